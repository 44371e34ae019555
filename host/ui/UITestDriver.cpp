/*
 * Turns slash-separated paths into live UI objects and feeds touches, keys and time steps into the
 * root that holds them. Calls that take a path resolve it afresh through Find, so no object
 * pointer is kept between calls. Touches and drags go through the root's touch methods in screen
 * space, while Scroll and Type act on the object itself. The observer set in the constructor fills
 * the event log until the driver is destroyed.
 */
#include "host/ui/UITestDriver.h"

#include <algorithm>
#include <cstdlib>
#include <fmt/format.h>

#include "host/scene/GameObject.h"
#include "host/ui/UISceneContent.h"

namespace Host {

namespace {

// Empty parts are dropped: "/a//b/" gives "a" and "b", and an empty path gives no parts.
std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    // After a trailing slash start equals the size; substr accepts that and yields an empty part,
    // which is skipped.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!part.empty()) parts.push_back(part);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

UIObject* ChildOf(UIObject* at, const std::string& part) {
    auto* comp = dynamic_cast<UIComponent*>(at);
    if (!comp) return nullptr;
    // An index counts the component's own children, so on a window "#0" is not looked up in the
    // content pane. A lone "#" is treated as a name.
    if (part.size() > 1 && part[0] == '#') return comp->GetChildAt(std::atoi(part.c_str() + 1));
    if (auto* c = comp->GetChild(part)) return c;
    // The content pane is searched only after the window's own children, which win when both hold
    // the name.
    if (auto* w = dynamic_cast<UIWindowBase*>(comp); w && w->contentPane()) return w->contentPane()->GetChild(part);
    return nullptr;
}

std::string Fmt(float v) {
    // Whole values print without decimals: 12 gives "12", while 12.5 gives "12.5".
    if (v == static_cast<float>(static_cast<long>(v))) return std::to_string(static_cast<long>(v));
    return fmt::format("{:.1f}", v);
}

void DumpInto(const UIObject& obj, int depth, std::string& out) {
    // Returning here also leaves out everything below a hidden object.
    if (!obj.displayed()) return;
    out += std::string(static_cast<size_t>(depth) * 2, ' ');
    out += obj.kind() + " \"" + obj.name + "\"";
    out += " (" + Fmt(obj.x()) + "," + Fmt(obj.y()) + " " + Fmt(obj.width()) + "x" + Fmt(obj.height()) + ")";
    if (obj.sortingOrder() != 0) out += " order=" + std::to_string(obj.sortingOrder());
    if (!obj.text().empty()) out += " text=\"" + obj.text() + "\"";
    auto* comp = dynamic_cast<const UIComponent*>(&obj);
    if (comp) {
        for (const auto& c : comp->controllers()) out += " " + c->name() + "=" + std::to_string(c->selectedIndex());
        for (const auto& t : comp->transitions())
            if (t->playing()) out += " playing:" + t->name();
        if (comp->scrollPane() && comp->scrollPane()->posY() != 0) out += " scroll=" + Fmt(comp->scrollPane()->posY());
    }
    if (auto* pb = dynamic_cast<const UIProgressBar*>(&obj)) out += " value=" + Fmt(static_cast<float>(pb->value)) + "/" + Fmt(static_cast<float>(pb->max));
    if (auto* b = dynamic_cast<const UIButton*>(&obj); b && b->selected()) out += " selected";
    if (auto* l = dynamic_cast<const UILoader*>(&obj); l && !l->url().empty()) out += " url=\"" + l->url() + "\"";
    out += "\n";
    if (comp)
        for (const auto& c : comp->children()) DumpInto(*c, depth + 1, out);
}

} // namespace

UITestDriver::UITestDriver(UIRoot& root) : m_root(root) {
    // The callback captures this driver, so the destructor has to clear it before the log goes
    // away.
    m_root.SetEventObserver([this](const UIEventContext& ctx, UIObject& target) { m_log.push_back(ctx.type + " " + target.path()); });
}

UITestDriver::~UITestDriver() { m_root.SetEventObserver({}); }

UIObject* UITestDriver::Find(const std::string& path) const {
    auto parts = Split(path);
    if (parts.empty()) return nullptr;
    UIObject* at = nullptr;
    for (const auto& c : m_root.children()) {
        // The first matching child in child order wins. A match on a content pane's name continues
        // from the pane, not from its window.
        if (c->name == parts[0] || (!c->displayObjectName.empty() && c->displayObjectName == parts[0])) at = c.get();
        else if (auto* w = dynamic_cast<UIWindowBase*>(c.get()); w && w->contentPane() && w->contentPane()->name == parts[0])
            at = w->contentPane();
        if (at) break;
    }
    // A part that is not found sets the pointer to null, which ends the loop and becomes the
    // result.
    for (size_t i = 1; at && i < parts.size(); ++i) at = ChildOf(at, parts[i]);
    return at;
}

bool UITestDriver::IsVisible(const std::string& path) const {
    auto* o = Find(path);
    return o && o->visibleOnStage();
}

std::string UITestDriver::Text(const std::string& path) const {
    auto* o = Find(path);
    return o ? o->text() : std::string();
}

int UITestDriver::Page(const std::string& path, const std::string& controller) const {
    auto* c = Find<UIComponent>(path);
    auto* ctrl = c ? c->GetController(controller) : nullptr;
    return ctrl ? ctrl->selectedIndex() : -1;
}

int UITestDriver::Order(const std::string& path) const {
    auto* o = Find(path);
    return o ? o->sortingOrder() : 0;
}

std::optional<UIPoint> UITestDriver::Position(const std::string& path) const {
    auto* o = Find(path);
    if (!o) return std::nullopt;
    UIRect r = o->globalRect();
    return UIPoint{r.x, r.y};
}

std::optional<UIPoint> UITestDriver::ScreenCenter(const std::string& path) const {
    auto* o = Find(path);
    if (!o) return std::nullopt;
    UIRect r = o->globalRect();
    // A rectangle at 100,50 of size 40x20 has its centre at 120,60 in root units; with a scale
    // factor of 2 the touch point is 240,120.
    return m_root.RootToScreen({r.x + r.width / 2, r.y + r.height / 2});
}

bool UITestDriver::Click(const std::string& path) {
    auto* o = Find(path);
    if (!o || !o->visibleOnStage()) return false;
    // The same path was just resolved, so the optional holds a value.
    ClickAt(*ScreenCenter(path));
    return true;
}

void UITestDriver::ClickAt(UIPoint screen, int touchId) {
    m_root.TouchBegin(touchId, screen);
    m_root.TouchEnd(touchId, screen);
}

void UITestDriver::Touch(int touchId, float x, float y, UITouchPhase phase) {
    switch (phase) {
    case UITouchPhase::Began: m_root.TouchBegin(touchId, {x, y}); break;
    case UITouchPhase::Moved: m_root.TouchMove(touchId, {x, y}); break;
    case UITouchPhase::Ended: m_root.TouchEnd(touchId, {x, y}); break;
    }
}

void UITestDriver::Key(int keyCode) { m_root.KeyDown(keyCode); }

bool UITestDriver::Type(const std::string& path, const std::string& text) {
    auto* in = Find<UITextInput>(path);
    if (!in) return false;
    in->RequestFocus();
    in->Type(text);
    return true;
}

void UITestDriver::DragAt(UIPoint from, UIPoint to, int steps, int touchId) {
    // Zero or negative counts become 1, which avoids a division by zero and ensures at least one
    // move.
    steps = std::max(1, steps);
    m_root.TouchBegin(touchId, from);
    for (int i = 1; i <= steps; ++i) {
        // From 0 to 100 in 4 steps the moves land on 25, 50, 75 and 100, so the touch is already
        // at its end point before the release.
        float k = static_cast<float>(i) / static_cast<float>(steps);
        m_root.TouchMove(touchId, {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k});
    }
    m_root.TouchEnd(touchId, to);
}

bool UITestDriver::Drag(const std::string& fromPath, const std::string& toPath, int steps) {
    // Both ends are resolved before the touch goes down, so a missing one sends no input at all.
    auto a = ScreenCenter(fromPath), b = ScreenCenter(toPath);
    if (!a || !b) return false;
    DragAt(*a, *b, steps);
    return true;
}

bool UITestDriver::Scroll(const std::string& path, float posY) {
    auto* c = Find<UIComponent>(path);
    if (!c || !c->scrollPane()) return false;
    // The offset is clamped there, and the result is true even if nothing moved.
    c->scrollPane()->setPosY(posY);
    return true;
}

void UITestDriver::Step(int frames, float dt) {
    // Each frame is a separate Advance: 3 frames of 0.1 are not one step of 0.3.
    for (int i = 0; i < frames; ++i) m_root.Advance(dt);
}

std::string UITestDriver::Dump() const { return Dump(m_root); }

std::string UITestDriver::Dump(const UIObject& obj) {
    std::string out;
    DumpInto(obj, 0, out);
    return out;
}

std::vector<UIDrawItem> UITestDriver::DrawList() const { return CollectUIDrawItems(m_root); }

} // namespace Host
