/*
 * Immediate-mode GUI: each call places its element at the cursor of the innermost open area,
 * appends an operation to a per-frame record and returns any interaction result at once. Windows,
 * vertical groups and scroll views push areas on a shared stack, so begin and end calls must nest.
 * The overlay source later turns the record into rectangles, provided it belongs to the current
 * frame. Content heights of scroll views outlive the frame, because a view's limits depend on what
 * was measured when it was last closed.
 */
#include "host/gui/GUI.h"

#include <algorithm>
#include <map>

#include "host/Application.h"
#include "host/Log.h"
#include "host/Time.h"
#include "host/input/Input.h"
#include "host/render/BitmapFont.h"
#include "host/render/DrawList.h"

namespace Host {

std::string ToString(EventType type) {
    switch (type) {
        case EventType::MouseDown: return "MouseDown";
        case EventType::MouseUp: return "MouseUp";
        case EventType::MouseDrag: return "MouseDrag";
        case EventType::KeyDown: return "KeyDown";
        case EventType::KeyUp: return "KeyUp";
        case EventType::ScrollWheel: return "ScrollWheel";
        case EventType::Repaint: return "Repaint";
        case EventType::Layout: return "Layout";
        case EventType::Used: return "Used";
    }
    return "Repaint";
}

namespace {

constexpr float kTitle = 20.0f, kPad = 4.0f, kGap = 2.0f, kTabHeight = 24.0f;

struct Area {
    Rect rect;        // the area's box
    // Counted without the scroll offset; Place subtracts that only from the rectangle it returns,
    // so the cursor also measures content height.
    float cursorY;    // next element's top
    float scrollY;    // content offset of a scroll view
    bool scroll;
    int scrollKey;
};

struct GuiState {
    // -1 matches no real frame, so the first call starts a fresh record.
    int frame = -1;
    bool inPass = false;
    Event event;
    std::vector<GUIOp> ops;
    std::vector<Area> stack;
    int windowId = 0;
    // Number of the next scroll view within the current window; Window saves and restores it
    // around its callback.
    int scrollIndex = 0;
    std::map<long long, float> contentHeight;  // per window id and scroll view index, from the last frame
    int overlayId = 0;
};

GuiState& G() {
    static GuiState g;
    return g;
}

// A call outside RunPass belongs to the current frame's pass: the first one
// of a frame starts a fresh record.
void BeginCall() {
    GuiState& g = G();
    // RunPass has already cleared the record and stamped the frame.
    if (g.inPass) return;
    int frame = Time::frameCount();
    if (g.frame != frame) {
        g.frame = frame;
        g.ops.clear();
        g.stack.clear();
    }
}

int Depth() { return static_cast<int>(G().stack.size()); }

// Space for an element of `height` in the innermost area; the whole screen when outside any window.
Rect Place(float height) {
    GuiState& g = G();
    if (g.stack.empty()) {
        Rect r{0, 0, static_cast<float>(Screen::width()), height};
        return r;
    }
    // In an area at x 10, 200 wide, with the cursor at 120 and no scroll, a 24 high element gets x
    // 14, y 120, width 192, and the cursor moves to 146.
    Area& a = g.stack.back();
    Rect r{a.rect.x + kPad, a.cursorY - a.scrollY, a.rect.width - 2 * kPad, height};
    a.cursorY += height + kGap;
    return r;
}

glm::vec2 PressTopLeft(bool& pressed) {
    pressed = Input::GetMouseButtonDown(0);
    glm::vec2 p = Input::mousePosition();
    // Touch counts only when the mouse reports no press, so one press is not taken from both.
    if (!pressed && Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Began) {
        pressed = true;
        p = Input::GetTouch(0).position;
    }
    // Input positions count up from the bottom and GUI rectangles down from the top: on a 600 high
    // screen, y 580 becomes 20.
    return {p.x, static_cast<float>(Screen::height()) - p.y};
}

} // namespace

const Event& Event::current() { return G().event; }

Rect GUI::Window(int id, const Rect& rect, const std::function<void(int)>& func, const std::string& title) {
    BeginCall();
    GuiState& g = G();
    GUIOp op;
    op.kind = "window";
    op.id = id;
    op.rect = rect;
    op.text = title;
    op.depth = Depth();
    g.ops.push_back(op);
    // Saved so that a window opened inside another window's callback leaves the outer one's scroll
    // view numbering intact.
    int outerWindow = g.windowId, outerScroll = g.scrollIndex;
    g.windowId = id;
    g.scrollIndex = 0;
    // Content starts below the title strip: a window at y 100 places its first element at 120.
    g.stack.push_back(Area{rect, rect.y + kTitle, 0.0f, false, 0});
    size_t depthBefore = g.stack.size();
    if (func) {
        // Caught here so that the stack and the outer window's state are still restored below.
        try {
            func(id);
        } catch (const std::exception& e) {
            Debug::LogException(std::string("GUI window ") + std::to_string(id) + ": " + e.what());
        }
    }
    if (g.stack.size() != depthBefore)
        Debug::LogError("GUI window " + std::to_string(id) + ": a layout group was left open");
    // Drops the window's own area along with groups left open, including those whose end call was
    // skipped by an exception.
    g.stack.resize(depthBefore - 1);
    g.windowId = outerWindow;
    g.scrollIndex = outerScroll;
    return rect;
}

int GUI::Toolbar(int selected, const std::vector<std::string>& texts) {
    BeginCall();
    GuiState& g = G();
    int lines = 1;
    // The label with the most lines sets the height of the whole bar.
    for (const auto& t : texts) lines = std::max(lines, static_cast<int>(std::count(t.begin(), t.end(), '\n')) + 1);
    Rect r = Place(std::max(kTabHeight, static_cast<float>(lines * BitmapFont::kCellHeight + 4)));
    int result = selected;
    bool pressed = false;
    glm::vec2 p = PressTopLeft(pressed);
    if (pressed && !texts.empty() && r.Contains(p)) {
        // Equal-width tabs: with three tabs in a bar at x 4, 300 wide, a press at x 150 gives 146
        // / 100, tab 1. The clamp keeps the index valid when the division lands on the tab count.
        int index = static_cast<int>((p.x - r.x) / (r.width / static_cast<float>(texts.size())));
        result = std::clamp(index, 0, static_cast<int>(texts.size()) - 1);
    }
    GUIOp op;
    op.kind = "toolbar";
    op.rect = r;
    // The overlay splits this text at the bars again to draw the tabs.
    for (size_t i = 0; i < texts.size(); ++i) op.text += (i ? "|" : "") + texts[i];
    op.selected = result;
    op.depth = Depth();
    g.ops.push_back(op);
    return result;
}

void GUI::BeginVertical() {
    BeginCall();
    GuiState& g = G();
    GUIOp op;
    op.kind = "beginVertical";
    op.depth = Depth();
    g.ops.push_back(op);
    // A vertical group continues the flow of its parent.
    if (!g.stack.empty()) g.stack.push_back(g.stack.back());
    else g.stack.push_back(Area{Rect{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}, 0, 0, false, 0});
}

void GUI::EndVertical() {
    BeginCall();
    GuiState& g = G();
    if (g.stack.empty() || g.stack.size() == 1) {
        Debug::LogError("GUI.EndVertical without BeginVertical");
        return;
    }
    Area inner = g.stack.back();
    g.stack.pop_back();
    // The group worked on a copy of the parent's cursor, so its progress is handed back here; an
    // empty group leaves the parent where it was.
    g.stack.back().cursorY = std::max(g.stack.back().cursorY, inner.cursorY);
    GUIOp op;
    op.kind = "endVertical";
    op.depth = Depth();
    g.ops.push_back(op);
}

// Opens a view over the rest of the enclosing area and returns the corrected position. The
// position itself is not kept between frames, so the caller must store the result and pass it in
// next time.
glm::vec2 GUI::BeginScrollView(const glm::vec2& position) {
    BeginCall();
    GuiState& g = G();
    Rect view;
    if (g.stack.empty()) {
        view = Rect{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    } else {
        const Area& a = g.stack.back();
        float top = a.cursorY - a.scrollY;
        // With the area at y 100, 300 high, and the top at 146, the view is 100 + 300 - 4 - 146 =
        // 250 high; a full area gives 0 rather than a negative height.
        view = Rect{a.rect.x + kPad, top, a.rect.width - 2 * kPad, std::max(0.0f, a.rect.y + a.rect.height - kPad - top)};
    }
    // Window id above, view number below: the second view of window 2 gets 131072 + 1.
    long long key = (static_cast<long long>(g.windowId) << 16) + g.scrollIndex++;
    glm::vec2 pos = position;
    auto known = g.contentHeight.find(key);
    // Content 700 high in a 250 high view scrolls at most 450. Until the view has been closed once
    // its content height is unknown, and y passes through unchanged.
    if (known != g.contentHeight.end()) pos.y = std::clamp(pos.y, 0.0f, std::max(0.0f, known->second - view.height));
    pos.x = std::max(0.0f, pos.x);
    GUIOp op;
    op.kind = "beginScrollView";
    op.rect = view;
    op.scroll = pos;
    op.depth = Depth();
    g.ops.push_back(op);
    g.stack.push_back(Area{view, view.y, pos.y, true, static_cast<int>(key)});
    return pos;
}

void GUI::EndScrollView() {
    BeginCall();
    GuiState& g = G();
    if (g.stack.empty() || !g.stack.back().scroll) {
        Debug::LogError("GUI.EndScrollView without BeginScrollView");
        return;
    }
    Area a = g.stack.back();
    g.stack.pop_back();
    g.contentHeight[a.scrollKey] = a.cursorY - a.rect.y;
    // The parent moves on by the visible height, not by the content height.
    if (!g.stack.empty()) g.stack.back().cursorY += a.rect.height + kGap;
    GUIOp op;
    op.kind = "endScrollView";
    op.depth = Depth();
    g.ops.push_back(op);
}

void GUI::Label(const std::string& text, const GUIStyle& style) {
    BeginCall();
    // Empty text still takes one line, and a trailing newline adds another.
    int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    float lineHeight = static_cast<float>(BitmapFont::kCellHeight * BitmapFont::ScaleFor(style.fontSize));
    Rect r = Place(lineHeight * static_cast<float>(lines));
    GUIOp op;
    op.kind = "label";
    op.rect = r;
    op.text = text;
    op.fontSize = style.fontSize;
    op.textColor = style.textColor;
    op.depth = Depth();
    G().ops.push_back(op);
}

void GUI::RunPass(EventType type, const std::function<void()>& fn) {
    GuiState& g = G();
    // Cleared even within the same frame, so a later pass replaces the record of an earlier one.
    g.ops.clear();
    g.stack.clear();
    g.inPass = true;
    g.event.m_type = type;
    // Without this stamp the overlay would treat the record as stale and draw nothing.
    g.frame = Time::frameCount();
    if (fn) fn();
    g.inPass = false;
    g.event.m_type = EventType::Repaint;
}

const std::vector<GUIOp>& GUI::record() {
    // Empties a record left from an earlier frame. The returned reference is to the live list,
    // which later GUI calls change.
    BeginCall();
    return G().ops;
}

void GUI::EnsureOverlay() {
    GuiState& g = G();
    if (g.overlayId) return;
    g.overlayId = UIOverlay::AddSource([] {
        std::vector<OverlayRect> out;
        const auto& ops = G().ops;
        if (G().frame != Time::frameCount()) return out;  // nothing drawn this frame
        for (const auto& op : ops) {
            OverlayRect o;
            o.source = "gui";
            // Nested elements get a higher order than the window around them, whose own depth is
            // smaller.
            o.order = 1000 + op.depth;
            o.x = op.rect.x;
            o.y = op.rect.y;
            o.width = op.rect.width;
            o.height = op.rect.height;
            if (op.kind == "window") {
                o.color = {0.1f, 0.1f, 0.1f, 0.8f};
                o.text = op.text;
                out.push_back(o);
            } else if (op.kind == "toolbar") {
                o.color = {0.25f, 0.25f, 0.25f, 1.0f};
                out.push_back(o);
                // One more label than separators: "A|B|C" has two bars and yields three tabs.
                size_t n = std::count(op.text.begin(), op.text.end(), '|') + 1;
                size_t start = 0;
                for (size_t i = 0; i < n; ++i) {
                    size_t end = op.text.find('|', start);
                    OverlayRect tab = o;
                    tab.order += 1;
                    tab.width = op.rect.width / static_cast<float>(n);
                    tab.x = op.rect.x + tab.width * static_cast<float>(i);
                    tab.color = static_cast<int>(i) == op.selected ? glm::vec4(0.45f, 0.45f, 0.6f, 1) : glm::vec4(0.3f, 0.3f, 0.3f, 1);
                    tab.text = op.text.substr(start, end == std::string::npos ? std::string::npos : end - start);
                    out.push_back(tab);
                    // After the last label, start moves to the end of the text, which is still a
                    // valid position for substr.
                    start = end == std::string::npos ? op.text.size() : end + 1;
                }
            } else if (op.kind == "label") {
                o.color = glm::vec4(0.0f);
                o.text = op.text;
                o.textColor = op.textColor;
                o.fontSize = op.fontSize;
                out.push_back(o);
            }
        }
        return out;
    });
}

void GUI::Reset() {
    GuiState& g = G();
    // The source stays registered across a reset; losing its id would make EnsureOverlay add a
    // second one and draw everything twice.
    int overlay = g.overlayId;
    g = GuiState{};
    g.overlayId = overlay;
}

} // namespace Host
