/*
 * Implements the base display object: geometry, coordinate conversion, events, focus, disposal and
 * loading from JSON. Position and size changes are stored first and then passed to the objects in
 * m_relationFollowers, whose relations react to them. Coordinate conversion, bubbling and the
 * stage checks walk the m_parent chain, and an object counts as on stage when that chain ends in a
 * UIRoot. ReadProperties uses the ordinary setters, so loading can also move followers and re-sort
 * siblings.
 */
#include "host/Log.h"
#include "host/LogFormat.h"
#include "host/ui/UIObjectBase.h"

#include <algorithm>

#include "host/ui/UIPackageNode.h"
#include "host/ui/UIObject.h"
#include "host/ui/UIRelations.h"
#include "host/ui/UIRoot.h"
#include "host/JsonRead.h"

namespace Host {

UIObject::UIObject() = default;

UIObject::~UIObject() {
    // Followers forget this target; this object's own relations unlink from theirs.
    auto followers = m_relationFollowers;
    for (UIObject* f : followers)
        if (f->m_relations) f->m_relations->ClearFor(this);
    // Released here, while the members of this object still exist, because UIRelations was built
    // with a reference to it.
    m_relations.reset();
}

UIRelations& UIObject::relations() {
    // Built on first use, so m_relations stays null for an object that never asked for relations.
    if (!m_relations) m_relations = std::make_unique<UIRelations>(*this);
    return *m_relations;
}

void UIObject::SetXY(float x, float y) {
    float dx = x - m_x, dy = y - m_y;
    m_x = x;
    m_y = y;
    // The flag, shared with SetSize, stops recursion between objects that follow each other: a
    // nested call still stores its values but starts no second round of notifications.
    if ((dx == 0 && dy == 0) || m_relationFollowers.empty() || m_notifyingFollowers) return;
    m_notifyingFollowers = true;
    auto followers = m_relationFollowers;
    for (UIObject* f : followers)
        if (f->m_relations && std::find(m_relationFollowers.begin(), m_relationFollowers.end(), f) != m_relationFollowers.end())
            f->m_relations->OnTargetMoved(*this, dx, dy);
    m_notifyingFollowers = false;
}

void UIObject::SetSize(float width, float height) {
    // Followers receive the old size rather than a difference, and can read the new one from this
    // object.
    float oldW = m_width, oldH = m_height;
    m_width = width;
    m_height = height;
    if ((oldW == width && oldH == height) || m_relationFollowers.empty() || m_notifyingFollowers) return;
    m_notifyingFollowers = true;
    auto followers = m_relationFollowers;
    for (UIObject* f : followers)
        if (f->m_relations && std::find(m_relationFollowers.begin(), m_relationFollowers.end(), f) != m_relationFollowers.end())
            f->m_relations->OnTargetResized(*this, oldW, oldH);
    m_notifyingFollowers = false;
}

void UIObject::setSortingOrder(int order) {
    if (m_sortingOrder == order) return;
    m_sortingOrder = order;
    if (m_parent) m_parent->SortChildren();
}

UIRoot* UIObject::root() const {
    const UIObject* o = this;
    while (o->m_parent) o = o->m_parent;
    // The cast gives null when the topmost object is not a UIRoot, which is how a detached subtree
    // is recognised.
    return dynamic_cast<UIRoot*>(const_cast<UIObject*>(o));
}

bool UIObject::onStage() const { return root() != nullptr; }

bool UIObject::visibleOnStage() const {
    if (!onStage()) return false;
    for (const UIObject* o = this; o; o = o->m_parent)
        if (!o->displayed()) return false;
    return true;
}

std::string UIObject::path() const {
    std::vector<const UIObject*> chain;
    // The topmost object is left out: a root holding "panel" holding "ok" gives "panel/ok", and
    // the root itself gives an empty string.
    for (const UIObject* o = this; o && o->m_parent; o = o->m_parent) chain.push_back(o);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!out.empty()) out += '/';
        out += (*it)->name;
    }
    return out;
}

UIPoint UIObject::LocalToGlobal(UIPoint local) const {
    float ox = m_x, oy = m_y;
    // With the pivot as anchor, x and y place the pivot, so the origin shifts back by the scaled
    // pivot offset. For x 100, width 50, scale 2 and pivot 0.5 the origin is 50, and local x 10
    // lands at 70.
    if (m_pivotAsAnchor) {
        ox -= m_pivot.x * m_width * m_scaleX;
        oy -= m_pivot.y * m_height * m_scaleY;
    }
    UIPoint inParent{ox + local.x * m_scaleX, oy + local.y * m_scaleY};
    if (!m_parent) return inParent;
    // Scrolling is applied in the parent's space, before the parent's own scale and offset.
    if (auto* pane = m_parent->scrollPane()) inParent.y -= pane->posY();
    return m_parent->LocalToGlobal(inParent);
}

UIPoint UIObject::GlobalToLocal(UIPoint global) const {
    UIPoint p = global;
    if (m_parent) {
        // Undoes LocalToGlobal in reverse order: ancestors first, then the parent's scroll, then
        // this object's offset and scale.
        p = m_parent->GlobalToLocal(global);
        if (auto* pane = m_parent->scrollPane()) p.y += pane->posY();
    }
    float ox = m_x, oy = m_y;
    if (m_pivotAsAnchor) {
        ox -= m_pivot.x * m_width * m_scaleX;
        oy -= m_pivot.y * m_height * m_scaleY;
    }
    // A zero scale has no inverse, so that axis yields 0 instead of dividing by zero.
    return {m_scaleX != 0 ? (p.x - ox) / m_scaleX : 0, m_scaleY != 0 ? (p.y - oy) / m_scaleY : 0};
}

UIRect UIObject::globalRect() const {
    UIPoint a = LocalToGlobal({0, 0});
    UIPoint b = LocalToGlobal({m_width, m_height});
    // A negative scale swaps the corners; min and abs keep the rectangle normalised. Corners at x
    // 100 and 50 give x 50, width 50.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

int UIObject::AddEventListener(const std::string& type, UIEventCallback callback) {
    // One counter serves all event types, but removal needs the type as well as the id.
    int id = m_nextListener++;
    m_listeners[type].push_back({id, std::move(callback)});
    return id;
}

void UIObject::RemoveEventListener(const std::string& type, int id) {
    auto it = m_listeners.find(type);
    if (it == m_listeners.end()) return;
    std::erase_if(it->second, [id](const Listener& l) { return l.id == id; });
}

void UIObject::RemoveEventListeners(const std::string& type) { m_listeners.erase(type); }
void UIObject::RemoveEventListeners() { m_listeners.clear(); }

bool UIObject::HasEventListeners(const std::string& type) const {
    auto it = m_listeners.find(type);
    // Removing by id can leave an empty list behind, so finding the key is not enough.
    return it != m_listeners.end() && !it->second.empty();
}

bool UIObject::DispatchEvent(const std::string& type, std::any data) {
    UIEventContext context;
    context.type = type;
    context.initiator = this;
    context.data = std::move(data);
    return DispatchEvent(context);
}

bool UIObject::DispatchEvent(UIEventContext& context) {
    // Keeps a shared-owned object alive if a callback drops its last other owner.
    auto keep = weak_from_this().lock();
    context.sender = this;
    if (!context.initiator) context.initiator = this;
    OnEvent(context);
    auto it = m_listeners.find(context.type);
    if (it != m_listeners.end()) {
        // Listeners may add or remove listeners: run over a copy, skipping removed ones.
        auto copy = it->second;
        for (auto& l : copy) {
            // Looked up afresh each time because a callback may erase the whole entry. Listeners
            // added meanwhile wait for the next dispatch.
            auto now = m_listeners.find(context.type);
            if (now == m_listeners.end()) break;
            bool still = std::any_of(now->second.begin(), now->second.end(), [&](const Listener& x) { return x.id == l.id; });
            if (!still) continue;
            // Set again because an earlier callback may have dispatched this same context through
            // another object.
            context.sender = this;
            l.callback(context);
        }
    }
    return context.isDefaultPrevented;
}

bool UIObject::BubbleEvent(UIEventContext& context) {
    if (!context.initiator) context.initiator = this;
    std::vector<std::shared_ptr<UIObject>> chain;
    std::vector<UIObject*> raw;
    // The route is fixed before the first dispatch, so reparenting in a callback does not change
    // it.
    for (UIObject* o = this; o; o = o->m_parent) {
        chain.push_back(o->weak_from_this().lock());
        raw.push_back(o);
    }
    for (UIObject* o : raw) {
        if (context.stopped) break;
        // A disposed object ends the climb for its ancestors too.
        if (o->m_disposed) break;
        o->DispatchEvent(context);
    }
    return context.isDefaultPrevented;
}

void UIObject::RequestFocus() {
    if (auto* r = root()) r->SetFocus(this);
}

bool UIObject::focused() const {
    auto* r = root();
    return r && r->focus() == this;
}

void UIObject::Dispose() {
    if (m_disposed) return;
    // Set before detaching, so a nested Dispose returns at once.
    m_disposed = true;
    std::shared_ptr<UIObject> keep;
    // Holds the reference returned by the parent until the listeners are cleared.
    if (m_parent) keep = m_parent->RemoveChild(this);
    m_listeners.clear();
}

namespace {

void ParseBindings(const nlohmann::json& v, UIObject& obj) {
    auto one = [&](const nlohmann::json& b) {
        if (!b.is_object() || !b.contains("controller")) return;
        UIPageBinding binding;
        binding.controller = b.value("controller", "");
        for (const auto& p : b.value("pages", nlohmann::json::array()))
            if (int page = 0; p.is_number_integer() && JsonRead::ToInteger(p, page)) binding.pages.insert(page);
        obj.AddPageBinding(std::move(binding));
    };
    // Accepts a single binding or an array of them; non-integer pages are dropped, so [0, 2, "x"]
    // adds 0 and 2.
    if (v.is_array())
        for (const auto& b : v) one(b);
    else
        one(v);
}

} // namespace

bool UIObject::ReadProperties(const UIPackageNode& node) {
    const nlohmann::json& n = node.json;
    if (n.contains("name")) name = n.value("name", "");
    // Missing keys fall back to the current values, so a partial node leaves the rest of the
    // geometry unchanged.
    float px = n.value("x", x()), py = n.value("y", y());
    SetXY(px, py);
    SetSize(n.value("width", width()), n.value("height", height()));
    if (n.contains("visible")) setVisible(n.value("visible", true));
    if (n.contains("touchable")) touchable = n.value("touchable", true);
    if (n.contains("draggable")) draggable = n.value("draggable", false);
    if (n.contains("sortingOrder")) setSortingOrder(n.value("sortingOrder", 0));
    if (n.contains("alpha")) alpha = n.value("alpha", 1.0f);
    if (n.contains("rotation")) setRotation(n.value("rotation", 0.0f));
    // The anchor flag is read only alongside a two-element pivot.
    if (auto p = n.find("pivot"); p != n.end() && p->is_array() && p->size() == 2)
        SetPivot((*p)[0].get<float>(), (*p)[1].get<float>(), n.value("anchor", false));
    if (n.contains("pages")) ParseBindings(n["pages"], *this);
    return true;
}

} // namespace Host
