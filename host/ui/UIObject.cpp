/*
 * Implements the UI object tree and the widgets built on it: placement, events, controllers,
 * transitions, scrolling, lists, loaders and creation by kind. Components own their children
 * through shared pointers, while children point back with a raw parent that RemoveChild and the
 * destructor reset. An event runs the object's OnEvent and then its listeners, and BubbleEvent
 * repeats this up the ancestors. Advance carries time down the tree. Callbacks may change the tree
 * or the listeners, so several loops walk a copy and check each entry again before using it.
 */
#include "host/ui/UIObject.h"

#include <algorithm>
#include <cmath>

#include "host/Log.h"
#include "host/LogFormat.h"
#include "host/ui/UIComboBox.h"
#include "host/ui/UIMovieClip.h"
#include "host/ui/UIPackage.h"
#include "host/ui/UIRelations.h"
#include "host/ui/UITexture.h"
#include "host/ui/UIRoot.h"
#include "host/ui/UIToolkitSettings.h"

namespace Host {

// UIObject ------------------------------------------------------------------

UIObject::UIObject() = default;

UIObject::~UIObject() {
    // Followers forget this target; this object's own relations unlink from theirs.
    auto followers = m_relationFollowers;
    for (UIObject* f : followers)
        if (f->m_relations) f->m_relations->ClearFor(this);
    m_relations.reset();
}

UIRelations& UIObject::relations() {
    if (!m_relations) m_relations = std::make_unique<UIRelations>(*this);
    return *m_relations;
}

// Stores the position first, then tells followers how far it moved, such as dx 5 for 10 to 15.
// While m_notifyingFollowers is set, a nested call still stores its values but notifies nobody,
// which ends cycles of objects that follow each other.
void UIObject::SetXY(float x, float y) {
    float dx = x - m_x, dy = y - m_y;
    m_x = x;
    m_y = y;
    if ((dx == 0 && dy == 0) || m_relationFollowers.empty() || m_notifyingFollowers) return;
    m_notifyingFollowers = true;
    // Handling one follower may unlink another, so each entry of the copy is checked against the
    // current list before it is used.
    auto followers = m_relationFollowers;
    for (UIObject* f : followers)
        if (f->m_relations && std::find(m_relationFollowers.begin(), m_relationFollowers.end(), f) != m_relationFollowers.end())
            f->m_relations->OnTargetMoved(*this, dx, dy);
    m_notifyingFollowers = false;
}

// Shares the guard flag with SetXY, so a move made while followers handle a resize is stored
// without a second round. Followers receive the old size and can read the new one here.
void UIObject::SetSize(float width, float height) {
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

// Climbs to the topmost object and gives null when that is not a UIRoot, which is how onStage
// recognises a detached subtree.
UIRoot* UIObject::root() const {
    const UIObject* o = this;
    while (o->m_parent) o = o->m_parent;
    return dynamic_cast<UIRoot*>(const_cast<UIObject*>(o));
}

bool UIObject::onStage() const { return root() != nullptr; }

bool UIObject::visibleOnStage() const {
    if (!onStage()) return false;
    for (const UIObject* o = this; o; o = o->m_parent)
        if (!o->m_visible) return false;
    return true;
}

std::string UIObject::path() const {
    std::vector<const UIObject*> chain;
    // Stops before the object that has no parent, so the root's name is left out: a label in a
    // panel under the root gives panel/label.
    for (const UIObject* o = this; o && o->m_parent; o = o->m_parent) chain.push_back(o);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!out.empty()) out += '/';
        out += (*it)->name;
    }
    return out;
}

// With the pivot as anchor, x and y place the pivot, so the origin is moved back: x 100, pivot
// 0.5, width 40 and scale 2 give 60, and local x 10 lands on 80 in the parent. The parent's scroll
// offset is taken off before climbing.
UIPoint UIObject::LocalToGlobal(UIPoint local) const {
    float ox = m_x, oy = m_y;
    if (m_pivotAsAnchor) {
        ox -= m_pivot.x * m_width * m_scaleX;
        oy -= m_pivot.y * m_height * m_scaleY;
    }
    UIPoint inParent{ox + local.x * m_scaleX, oy + local.y * m_scaleY};
    if (!m_parent) return inParent;
    if (auto* pane = m_parent->scrollPane()) inParent.y -= pane->posY();
    return m_parent->LocalToGlobal(inParent);
}

// Undoes LocalToGlobal from the topmost ancestor down, so a change to one must be mirrored in the
// other. A scale of 0 has no inverse and yields 0 on that axis.
UIPoint UIObject::GlobalToLocal(UIPoint global) const {
    UIPoint p = global;
    if (m_parent) {
        p = m_parent->GlobalToLocal(global);
        if (auto* pane = m_parent->scrollPane()) p.y += pane->posY();
    }
    float ox = m_x, oy = m_y;
    if (m_pivotAsAnchor) {
        ox -= m_pivot.x * m_width * m_scaleX;
        oy -= m_pivot.y * m_height * m_scaleY;
    }
    return {m_scaleX != 0 ? (p.x - ox) / m_scaleX : 0, m_scaleY != 0 ? (p.y - oy) / m_scaleY : 0};
}

UIRect UIObject::globalRect() const {
    UIPoint a = LocalToGlobal({0, 0});
    UIPoint b = LocalToGlobal({m_width, m_height});
    // A negative scale swaps the corners, so the smaller coordinate becomes the origin: x 100,
    // width 40 and scale -1 give left 60 and width 40.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

int UIObject::AddEventListener(const std::string& type, UIEventCallback callback) {
    // Ids count up across all event types of this object, but removal still needs the type,
    // because the id is searched in that type's list.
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
    return it != m_listeners.end() && !it->second.empty();
}

bool UIObject::DispatchEvent(const std::string& type, std::any data) {
    UIEventContext context;
    context.type = type;
    context.initiator = this;
    context.data = std::move(data);
    return DispatchEvent(context);
}

// OnEvent comes before the listeners, so a widget has updated its state when they look at it. The
// stopped flag is not read here: it ends the climb in BubbleEvent, while the other listeners of
// this object still run.
bool UIObject::DispatchEvent(UIEventContext& context) {
    // Keeps the object alive if a listener drops its last owner.
    auto keep = weak_from_this().lock();
    context.sender = this;
    if (!context.initiator) context.initiator = this;
    OnEvent(context);
    auto it = m_listeners.find(context.type);
    if (it != m_listeners.end()) {
        // Listeners may add or remove listeners: run over a copy, skipping removed ones.
        auto copy = it->second;
        for (auto& l : copy) {
            auto now = m_listeners.find(context.type);
            if (now == m_listeners.end()) break;
            bool still = std::any_of(now->second.begin(), now->second.end(), [&](const Listener& x) { return x.id == l.id; });
            if (!still) continue;
            // Set again for each listener, because an earlier one may have dispatched the same
            // context on another object.
            context.sender = this;
            l.callback(context);
        }
    }
    return context.isDefaultPrevented;
}

// The chain is fixed before the first dispatch, so reparenting during the event does not change
// the route. Shared pointers keep the objects alive, and raw ones are stored beside them because
// an object without a shared owner locks to null. A disposed object ends the climb.
bool UIObject::BubbleEvent(UIEventContext& context) {
    if (!context.initiator) context.initiator = this;
    std::vector<std::shared_ptr<UIObject>> chain;
    std::vector<UIObject*> raw;
    for (UIObject* o = this; o; o = o->m_parent) {
        chain.push_back(o->weak_from_this().lock());
        raw.push_back(o);
    }
    for (UIObject* o : raw) {
        if (context.stopped) break;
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

// The flag goes up first so that a nested call returns at once. The pointer from RemoveChild keeps
// the object alive until its listeners are cleared, since the parent may have been its last owner.
void UIObject::Dispose() {
    if (m_disposed) return;
    m_disposed = true;
    std::shared_ptr<UIObject> keep;
    if (m_parent) keep = m_parent->RemoveChild(this);
    m_listeners.clear();
}

// UIController --------------------------------------------------------------

UIController::UIController(std::string name, std::vector<std::string> pageNames)
    : m_name(std::move(name)), m_pages(std::move(pageNames)) {}

// An index outside the pages is logged and changes nothing, and the current page is accepted
// without a notification. Both indices are stored before the owner is told, so its handlers can
// read old and new.
void UIController::setSelectedIndex(int index) {
    if (index < 0 || index >= pageCount()) {
        Debug::LogErrorFormat("UI controller '{0}': page {1} out of range (0..{2})", m_name, index, pageCount() - 1);
        return;
    }
    if (index == m_selected) return;
    m_previous = m_selected;
    m_selected = index;
    if (m_owner) m_owner->OnControllerChanged(*this);
}

std::string UIController::selectedPage() const {
    return m_selected >= 0 && m_selected < pageCount() ? m_pages[static_cast<size_t>(m_selected)] : std::string();
}

void UIController::setSelectedPage(const std::string& page) {
    for (int i = 0; i < pageCount(); ++i)
        if (m_pages[static_cast<size_t>(i)] == page) return setSelectedIndex(i);
    Debug::LogErrorFormat("UI controller '{0}': no page named '{1}'", m_name, page);
}

// UITransition --------------------------------------------------------------

UITransition::UITransition(std::string name, std::vector<Item> items) : m_name(std::move(name)), m_items(std::move(items)) {}

// Items may overlap, so the length is the latest end and not the sum: ends at 0 + 1 and 0.5 + 2
// give 2.5.
float UITransition::totalDuration() const {
    float total = 0;
    for (const auto& i : m_items) total = std::max(total, i.time + i.duration);
    return total;
}

// A count of 0 means one round, and a negative one loops until Stop. Playing again during a run
// replaces its callback without calling it.
void UITransition::Play(std::function<void()> onComplete, int times, float delay) {
    m_onComplete = std::move(onComplete);
    m_times = times == 0 ? 1 : times;
    m_delay = std::max(0.0f, delay);
    m_elapsed = 0;
    m_playCount = 0;
    m_playing = true;
    // Shows the starting values at once instead of waiting for the next Advance.
    if (m_delay == 0) Apply(0);
}

void UITransition::Stop(bool setToComplete, bool processCallback) {
    if (!m_playing) return;
    m_playing = false;
    if (setToComplete) Apply(totalDuration());
    // Moved out before the call, so the callback can start the transition again without its new
    // callback being wiped.
    auto cb = std::move(m_onComplete);
    m_onComplete = {};
    if (processCallback && cb) cb();
}

// Targets are looked up by name on each call, with an empty name meaning the owner. Items whose
// target is missing or whose time has not come are skipped, and later items win when two drive the
// same property.
void UITransition::Apply(float t) {
    if (!m_owner) return;
    for (const auto& item : m_items) {
        UIObject* target = item.target.empty() ? static_cast<UIObject*>(m_owner) : m_owner->GetChild(item.target);
        if (!target || t < item.time) continue;
        // For 0 to 100 over 2 s starting at 1 s, t = 2 gives k = 0.5 and v = 50. An item without a
        // duration jumps to its end value.
        float k = item.duration > 0 ? std::clamp((t - item.time) / item.duration, 0.0f, 1.0f) : 1.0f;
        float v = item.from + (item.to - item.from) * k;
        if (item.property == "x") target->setX(v);
        else if (item.property == "y") target->setY(v);
        else if (item.property == "alpha") target->alpha = v;
        else if (item.property == "scale") target->SetScale(v, v);
        else if (item.property == "visible") target->setVisible(v != 0);
    }
}

void UITransition::Advance(float dt) {
    if (!m_playing) return;
    if (m_delay > 0) {
        float used = std::min(m_delay, dt);
        m_delay -= used;
        dt -= used;
        if (m_delay > 0) return;
    }
    float total = totalDuration();
    m_elapsed += dt;
    // One long step can finish several rounds: with a total of 1 s, three rounds and 2.5 s
    // elapsed, two are counted here and the third stands at 0.5 s.
    while (m_playing && m_elapsed >= total) {
        ++m_playCount;
        if (m_times < 0 || m_playCount < m_times) {
            Apply(total);
            if (total <= 0) return;  // an empty looping transition: one round per frame
            m_elapsed -= total;
            continue;
        }
        m_playing = false;
        Apply(total);
        auto cb = std::move(m_onComplete);
        m_onComplete = {};
        if (cb) cb();
        // The callback may have called Play, so the old elapsed time must not be applied to the
        // new run.
        return;
    }
    Apply(m_elapsed);
}

// UIComponent ---------------------------------------------------------------

UIComponent::UIComponent() = default;
// Children can outlive the component when someone else holds them, so their raw parent pointers
// must not be left dangling.
UIComponent::~UIComponent() {
    for (auto& c : m_children) c->m_parent = nullptr;
}

void UIComponent::AddChild(std::shared_ptr<UIObject> child) { AddChildAt(std::move(child), numChildren()); }

// Null and the component itself are ignored, and a child of another parent is removed from it
// first. For a child already here the index counts after its removal: with A, B, C, inserting A at
// 2 gives B, C, A. SortChildren runs last, so the index decides only among equal sorting orders.
void UIComponent::AddChildAt(std::shared_ptr<UIObject> child, int index) {
    if (!child || child.get() == this) return;
    if (child->m_parent == this) {
        auto keep = RemoveChild(child.get());
        index = std::min(index, numChildren());
    } else if (child->m_parent) {
        child->m_parent->RemoveChild(child.get());
    }
    index = std::clamp(index, 0, numChildren());
    child->m_parent = this;
    m_children.insert(m_children.begin() + index, child);
    SortChildren();
    OnChildrenChanged();
}

// Hands back the shared pointer, so the caller decides whether the child lives on, or null if it
// is no child. The parent is cleared before OnRemovedFromParent, so that hook sees a detached
// object.
std::shared_ptr<UIObject> UIComponent::RemoveChild(UIObject* child) {
    auto it = std::find_if(m_children.begin(), m_children.end(), [&](const auto& c) { return c.get() == child; });
    if (it == m_children.end()) return nullptr;
    auto keep = *it;
    m_children.erase(it);
    keep->m_parent = nullptr;
    keep->OnRemovedFromParent();
    OnChildrenChanged();
    return keep;
}

std::shared_ptr<UIObject> UIComponent::RemoveChildAt(int index) {
    if (index < 0 || index >= numChildren()) return nullptr;
    return RemoveChild(m_children[static_cast<size_t>(index)].get());
}

void UIComponent::RemoveChildren() {
    while (!m_children.empty()) RemoveChild(m_children.back().get());
}

UIObject* UIComponent::GetChildAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return m_children[static_cast<size_t>(index)].get();
}

int UIComponent::GetChildIndex(const UIObject* child) const {
    for (size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i].get() == child) return static_cast<int>(i);
    return -1;
}

UIObject* UIComponent::GetChild(const std::string& childName) const {
    for (const auto& c : m_children)
        if (c->name == childName) return c.get();
    return nullptr;
}

// Splits at dots and slashes alike, so panel/list.row looks up panel, then list, then row. Each
// step before the last must be a component, and the empty part after a trailing slash is searched
// for as an empty name.
UIObject* UIComponent::GetChildByPath(const std::string& p) const {
    const UIComponent* at = this;
    UIObject* found = nullptr;
    size_t start = 0;
    while (start <= p.size()) {
        size_t end = p.find_first_of("./", start);
        std::string part = p.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!at) return nullptr;
        found = at->GetChild(part);
        if (!found) return nullptr;
        if (end == std::string::npos) return found;
        at = dynamic_cast<UIComponent*>(found);
        start = end + 1;
    }
    return found;
}

// The controller is held by unique_ptr, so the returned pointer stays valid as more are added. The
// owner link carries page changes to OnControllerChanged.
UIController* UIComponent::AddController(std::string ctrlName, std::vector<std::string> pageNames) {
    auto c = std::make_unique<UIController>(std::move(ctrlName), std::move(pageNames));
    c->m_owner = this;
    m_controllers.push_back(std::move(c));
    return m_controllers.back().get();
}

// Pages are named by index: a count of 3 gives 0, 1 and 2.
UIController* UIComponent::AddController(std::string ctrlName, int pageCount) {
    std::vector<std::string> pages;
    for (int i = 0; i < pageCount; ++i) pages.push_back(std::to_string(i));
    return AddController(std::move(ctrlName), std::move(pages));
}

UIController* UIComponent::GetController(const std::string& ctrlName) const {
    for (const auto& c : m_controllers)
        if (c->name() == ctrlName) return c.get();
    return nullptr;
}

UITransition* UIComponent::AddTransition(std::string transName, std::vector<UITransition::Item> items) {
    auto t = std::make_unique<UITransition>(std::move(transName), std::move(items));
    t->m_owner = this;
    m_transitions.push_back(std::move(t));
    return m_transitions.back().get();
}

UITransition* UIComponent::GetTransition(const std::string& transName) const {
    for (const auto& t : m_transitions)
        if (t->name() == transName) return t.get();
    return nullptr;
}

UIScrollPane* UIComponent::EnableScrolling() {
    if (!m_scrollPane) m_scrollPane = std::make_unique<UIScrollPane>(*this);
    return m_scrollPane.get();
}

namespace {

// Starts at the parent, so an object's own controllers do not govern its own bindings, and the
// nearest ancestor wins when names repeat.
UIController* FindController(const UIObject& obj, const std::string& ctrl) {
    for (UIComponent* c = obj.parent(); c; c = c->parent())
        if (auto* found = c->GetController(ctrl)) return found;
    return nullptr;
}

// Every binding with a known controller must agree: pages {0, 2} with page 1 selected hide the
// object, while a controller that is not found has no say. Objects without bindings keep their
// visibility, and the walk continues into children in both cases.
void ApplyBindings(UIObject& obj) {
    if (!obj.pageBindings().empty()) {
        bool show = true;
        for (const auto& b : obj.pageBindings()) {
            auto* c = FindController(obj, b.controller);
            if (c && !b.pages.count(c->selectedIndex())) show = false;
        }
        obj.setVisible(show);
    }
    if (auto* comp = dynamic_cast<UIComponent*>(&obj))
        for (const auto& child : comp->children()) ApplyBindings(*child);
}

} // namespace

void UIComponent::ApplyControllers() {
    for (const auto& child : m_children) ApplyBindings(*child);
}

// Visibility is settled first, so the page's transition can still alter it and Changed listeners
// find the new page in place.
void UIComponent::OnControllerChanged(UIController& controller) {
    ApplyControllers();
    auto it = controller.m_pageTransitions.find(controller.selectedIndex());
    if (it != controller.m_pageTransitions.end()) {
        if (auto* t = GetTransition(it->second)) t->Play();
        else Debug::LogWarningFormat("UI controller '{0}': no transition '{1}' in '{2}'", controller.name(), it->second, name);
    }
    DispatchEvent(UIEvents::Changed, controller.name());
}

void UIComponent::Advance(float dt) {
    for (auto& t : m_transitions) t->Advance(dt);
    // A child's Advance may add or remove siblings, so the loop walks a copy and skips children
    // that have left.
    auto copy = m_children;
    for (auto& c : copy)
        if (c->parent() == this) c->Advance(dt);
}

void UIComponent::Dispose() {
    if (isDisposed()) return;
    // Each child leaves m_children as it is disposed, hence the copy.
    auto copy = m_children;
    for (auto& c : copy) c->Dispose();
    UIObject::Dispose();
}

void UIComponent::SortChildren() {
    // Must be stable, or siblings of equal order would lose the sequence in which they were
    // inserted.
    std::stable_sort(m_children.begin(), m_children.end(),
                     [](const auto& a, const auto& b) { return a->sortingOrder() < b->sortingOrder(); });
}

// UIScrollPane --------------------------------------------------------------

float UIScrollPane::contentHeight() const {
    // A fixed height wins, which a virtual list needs because it holds rows for the view and not
    // for all items. Otherwise the lowest child edge counts.
    if (m_contentHeight) return *m_contentHeight;
    float bottom = 0;
    for (const auto& c : m_owner.children()) bottom = std::max(bottom, c->y() + c->height());
    return bottom;
}

// Clamps to the scrollable range: with content 500 and view 200, 350 becomes 300, and content
// shorter than the view stays at 0.
void UIScrollPane::setPosY(float y) {
    float maxY = std::max(0.0f, contentHeight() - viewHeight());
    y = std::clamp(y, 0.0f, maxY);
    if (y == m_posY) return;
    m_posY = y;
    // The list lays out before the event, so Scroll listeners find the rows of the new position.
    if (auto* list = dynamic_cast<UIList*>(&m_owner)) list->OnScrolled();
    m_owner.DispatchEvent(UIEvents::Scroll, m_posY);
}

// Widgets -------------------------------------------------------------------

void UITextField::setText(const std::string& value) {
    m_text = value;
    if (autoSizeHeight) SetSize(width(), textHeight());
}

// Counts line breaks and does not wrap: two lines at size 20 give 2 x 20 x 1.25 = 50.
float UITextField::textHeight() const {
    if (m_text.empty()) return 0;
    auto lines = 1 + std::count(m_text.begin(), m_text.end(), '\n');
    return static_cast<float>(lines) * fontSize * 1.25f;
}

std::string UITextField::effectiveFont() const { return font.empty() ? UIToolkitSettings::defaultFont() : font; }

std::string UITextField::fontResource() const {
    const auto& fonts = UIToolkitSettings::registeredFonts();
    auto it = fonts.find(effectiveFont());
    return it == fonts.end() ? std::string() : it->second;
}

bool UIScrollPane::ReleasePullPastBottom(float distance) {
    if (distance <= 0 || !isBottomMost()) return false;
    m_owner.DispatchEvent(UIEvents::PullUpRelease, distance);
    return true;
}

void UITextInput::Type(const std::string& value) {
    setText(value);
    DispatchEvent(UIEvents::Changed, value);
}

// Page 1 stands for selected and page 0 for not; a controller with fewer than two pages is left
// alone. A page change also raises Changed on the button through OnControllerChanged.
void UIButton::setSelected(bool s) {
    m_selected = s;
    if (auto* c = GetController("button"); c && c->pageCount() >= 2) c->setSelectedIndex(s ? 1 : 0);
}

// DispatchEvent calls this before the click listeners, so they see the new selection. Clicking a
// selected radio button leaves it selected.
void UIButton::OnEvent(UIEventContext& context) {
    if (context.type != UIEvents::Click || context.sender != this) return;
    if (!sound.empty())
        if (auto* r = root()) r->PlayOneShotSound(sound, soundVolumeScale);
    if (mode == Mode::Check) setSelected(!m_selected);
    else if (mode == Mode::Radio) setSelected(true);
}

void UILoader::setUrl(const std::string& newUrl) {
    if (newUrl == m_url) return;
    // External content is handed back before the state is reset. The pointer is null after a
    // failed load, so overrides have to accept that.
    if (m_external) FreeExternal(std::move(m_texture));
    m_texture.reset();
    m_uiTexture.reset();
    m_external = false;
    m_failed = false;
    m_url = newUrl;
    if (m_url.empty()) return;
    if (m_url.rfind(UIPackage::URL_PREFIX, 0) == 0) {
        auto* item = UIPackage::GetItemByURL(m_url);
        if (item && item->type == UIPackageItem::Type::Image) m_texture = item->owner->GetTexture(*item);
        if (!m_texture) {
            m_failed = true;
            Debug::LogWarningFormat("UI loader '{0}': cannot show '{1}'", name, m_url);
        }
        return;
    }
    m_external = true;
    LoadExternal();
}

void UILoader::LoadExternal() { OnExternalLoadFailed(); }
void UILoader::FreeExternal(std::shared_ptr<Texture2D> texture) { (void)texture; }

void UILoader::OnExternalLoadSuccess(std::shared_ptr<Texture2D> texture) {
    m_texture = std::move(texture);
    m_failed = false;
}

void UILoader::OnExternalLoadSuccess(std::shared_ptr<UITexture> texture) {
    // A wrapper without a native texture counts as a failure, so success through this overload
    // sets both pointers.
    if (!texture || !texture->nativeTexture()) return OnExternalLoadFailed();
    m_texture = texture->nativeTexture();
    m_uiTexture = std::move(texture);
    m_failed = false;
}

void UILoader::OnExternalLoadFailed() {
    m_texture.reset();
    m_uiTexture.reset();
    m_failed = true;
}

// UIGraph -------------------------------------------------------------------

UIColor UIColor::FromRGBA32(std::uint32_t v) {
    // Red sits in the top byte and alpha in the lowest: 0xFF800040 gives about 1, 0.502, 0 and
    // 0.251.
    return FromBytes(static_cast<int>((v >> 24) & 0xFF), static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                     static_cast<int>(v & 0xFF));
}

UIColor UIColor::FromBytes(int r, int g, int b, int a) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            static_cast<float>(a) / 255.0f};
}

// Clamps and rounds to the nearest byte, so 0.5 becomes 128, and a colour built by FromBytes from
// values in 0..255 comes back unchanged. Values that are not finite become 0.
std::uint32_t UIColor::ToRGBA32() const {
    auto ch = [](float v) {
        if (!std::isfinite(v)) v = 0;
        return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return (ch(r) << 24) | (ch(g) << 16) | (ch(b) << 8) | ch(a);
}

void UIGraph::DrawRegularPolygon(int sides, float lineSize, UIColor centerColor, UIColor lineColor, UIColor fillColor,
                                 float rotation, std::vector<float> distances) {
    if (sides < 3) {
        Clear();
        Debug::LogErrorFormat("UI graph '{0}': a regular polygon needs at least 3 sides, not {1}", name, sides);
        return;
    }
    UIPolygonShape shape;
    shape.sides = sides;
    shape.lineSize = std::isfinite(lineSize) ? std::max(0.0f, lineSize) : 0.0f;
    shape.centerColor = centerColor;
    shape.lineColor = lineColor;
    shape.fillColor = fillColor;
    shape.rotation = std::isfinite(rotation) ? rotation : 0.0f;
    // Pads with full radius or cuts to one entry per side: three sides with {0.5} give {0.5, 1,
    // 1}.
    distances.resize(static_cast<size_t>(sides), 1.0f);
    for (float& d : distances)
        if (!std::isfinite(d) || d < 0) d = 0;
    shape.distances = std::move(distances);
    polygonSides = sides;
    polygonDistances = shape.distances;
    m_shape = std::move(shape);
}

void UIGraph::Clear() {
    m_shape.reset();
    polygonSides = 0;
    polygonDistances.clear();
}

std::vector<UIPoint> UIGraph::polygonPoints() const {
    std::vector<UIPoint> out;
    if (!m_shape) return out;
    constexpr double kPi = 3.14159265358979323846;
    // The shorter side sets the radius: 200 x 100 gives centre (100, 50) and radius 50, which puts
    // the first vertex at (100, 0) without rotation at distance 1.
    const double cx = width() / 2.0, cy = height() / 2.0, radius = std::min(width(), height()) / 2.0;
    for (int i = 0; i < m_shape->sides; ++i) {
        // Screen y grows downwards: straight up is -90 degrees, clockwise is increasing angle.
        double deg = -90.0 + m_shape->rotation + 360.0 * i / m_shape->sides;
        double rad = deg * kPi / 180.0;
        double r = radius * m_shape->distances[static_cast<size_t>(i)];
        out.push_back({static_cast<float>(cx + r * std::cos(rad)), static_cast<float>(cy + r * std::sin(rad))});
    }
    return out;
}

// UIObjectPool --------------------------------------------------------------

std::shared_ptr<UIObject> UIObjectPool::GetObject(const std::string& url) {
    // The object returned last is handed out first, in the state it was returned in, so callers
    // reset what matters to them.
    auto it = m_pool.find(url);
    if (it != m_pool.end() && !it->second.empty()) {
        auto obj = std::move(it->second.back());
        it->second.pop_back();
        return obj;
    }
    return UIPackage::CreateObjectFromURL(url);
}

void UIObjectPool::ReturnObject(std::shared_ptr<UIObject> obj) {
    if (!obj) return;
    if (auto* p = obj->parent()) p->RemoveChild(obj.get());
    // Filed under its resourceURL, so GetObject finds it again only when asked with that same
    // string.
    m_pool[obj->resourceURL].push_back(std::move(obj));
}

int UIObjectPool::count() const {
    int n = 0;
    for (const auto& [_, v] : m_pool) n += static_cast<int>(v.size());
    return n;
}

// UIList --------------------------------------------------------------------

UIList::UIList() { EnableScrolling(); }

void UIList::SetVirtual() {
    if (m_virtual) return;
    m_virtual = true;
    // Rows made in plain mode have no entries in m_rowItems, which Layout expects to match the
    // children.
    RemoveChildrenToPool();
}

std::shared_ptr<UIObject> UIList::MakeRow(const std::string& url) {
    std::string u = url.empty() ? defaultItem : url;
    int before = m_pool.count();
    auto row = m_pool.GetObject(u);
    // With 3 pooled rows before and 3 after, the row was newly created; 2 after would mean reuse.
    if (row && m_pool.count() == before) ++m_created;
    if (!row) Debug::LogErrorFormat("UI list '{0}': cannot make a row from '{1}'", name, u);
    return row;
}

float UIList::rowHeight() const {
    for (const auto& c : children())
        if (c->height() > 0) return c->height();
    return 0;
}

std::shared_ptr<UIObject> UIList::GetFromPool(const std::string& url) { return MakeRow(url); }

UIObject* UIList::AddItemFromPool(const std::string& url) {
    auto row = MakeRow(url);
    if (!row) return nullptr;
    float y = 0;
    if (numChildren() > 0) {
        auto* last = GetChildAt(numChildren() - 1);
        y = last->y() + last->height() + lineGap;
    }
    row->SetXY(0, y);
    row->setVisible(true);
    AddChild(row);
    return row.get();
}

void UIList::RemoveChildToPoolAt(int index) {
    auto row = RemoveChildAt(index);
    if (row) m_pool.ReturnObject(std::move(row));
}

void UIList::RemoveChildrenToPool() {
    while (numChildren() > 0) RemoveChildToPoolAt(numChildren() - 1);
    m_rowItems.clear();
}

int UIList::ChildIndexToItemIndex(int childIndex) const {
    if (!m_virtual) return childIndex;
    if (childIndex < 0 || childIndex >= static_cast<int>(m_rowItems.size())) return -1;
    return m_rowItems[static_cast<size_t>(childIndex)];
}

void UIList::setNumItems(int n) {
    m_numItems = std::max(0, n);
    if (!m_virtual) {
        scrollPane()->setContentHeight(std::nullopt);
        while (numChildren() < m_numItems)
            if (!AddItemFromPool()) break;
        while (numChildren() > m_numItems) RemoveChildToPoolAt(numChildren() - 1);
        float y = 0;
        for (int i = 0; i < numChildren(); ++i) {
            auto* row = GetChildAt(i);
            if (itemRenderer) itemRenderer(i, *row);
            row->SetXY(row->x(), y);
            y += row->height() + lineGap;
        }
        return;
    }
    m_rowItems.assign(m_rowItems.size(), -1);  // every held row is rendered afresh
    Layout();
}

void UIList::RefreshVirtualList() {
    if (!m_virtual) return setNumItems(m_numItems);
    m_rowItems.assign(m_rowItems.size(), -1);
    Layout();
}

void UIList::OnScrolled() {
    if (m_virtual) Layout();
}

// Places rows at index times step, so they are taken to share the height that rowHeight reports.
// Scrolling within one step leaves the first index unchanged, and rows already rendered for their
// item are only repositioned.
void UIList::Layout() {
    if (m_numItems > 0 && numChildren() == 0) {
        auto probe = MakeRow({});
        if (!probe) return;
        AddChild(probe);
        m_rowItems.assign(1, -1);
    }
    float rh = rowHeight();
    float step = rh + lineGap;
    // Guards the divisions below when rows have no height or a negative gap cancels it.
    if (step <= 0) step = 1;
    scrollPane()->setContentHeight(m_numItems > 0 ? m_numItems * step - lineGap : 0.0f);
    float maxY = std::max(0.0f, scrollPane()->contentHeight() - height());
    // Happens when items are removed under a scrolled list. The nested Layout does the whole job,
    // so this pass stops.
    if (scrollPane()->posY() > maxY) {
        scrollPane()->setPosY(maxY);  // re-enters Layout through OnScrolled
        return;
    }
    int first = static_cast<int>(std::floor(scrollPane()->posY() / step));
    // A height of 210 and a step of 50 give 5 + 1 = 6 rows, the last for a view that cuts through
    // its first row.
    int inView = static_cast<int>(std::ceil(height() / step)) + 1;
    int count = std::clamp(m_numItems - first, 0, inView);
    while (numChildren() < count) {
        auto row = MakeRow({});
        if (!row) break;
        AddChild(row);
        m_rowItems.push_back(-1);
    }
    while (numChildren() > count) {
        RemoveChildToPoolAt(numChildren() - 1);
        m_rowItems.pop_back();
    }
    m_rowItems.resize(static_cast<size_t>(numChildren()), -1);
    // Keep the rows whose item stays in view where they are; re-render the others.
    std::vector<int> wanted;
    for (int i = 0; i < numChildren(); ++i) wanted.push_back(first + i);
    for (int i = 0; i < numChildren(); ++i) {
        int index = wanted[static_cast<size_t>(i)];
        auto* row = GetChildAt(i);
        row->SetXY(row->x(), static_cast<float>(index) * step);
        row->setVisible(true);
        if (m_rowItems[static_cast<size_t>(i)] != index) {
            m_rowItems[static_cast<size_t>(i)] = index;
            if (itemRenderer) itemRenderer(index, *row);
        }
    }
    m_firstIndex = first;
}

// An item fully in view causes no movement. With step 30, row height 25 and view 100, item 5 spans
// 150 to 175, so position 0 becomes 75.
void UIList::ScrollToView(int index) {
    if (index < 0 || index >= m_numItems) return;
    float step = rowHeight() + lineGap;
    float top = static_cast<float>(index) * step;
    if (top < scrollPane()->posY()) scrollPane()->setPosY(top);
    else if (top + rowHeight() > scrollPane()->posY() + height()) scrollPane()->setPosY(top + rowHeight() - height());
}

// Turns a click bubbling up from inside a row into ClickItem on the list. The climb ends at the
// direct child, so a click on a label within a row still reports the row.
void UIList::OnEvent(UIEventContext& context) {
    if (context.type != UIEvents::Click || context.sender != this || context.initiator == this) return;
    UIObject* row = context.initiator;
    while (row && row->parent() != this) row = row->parent();
    if (!row) return;
    UIEventContext item;
    item.type = UIEvents::ClickItem;
    item.initiator = row;
    item.touchId = context.touchId;
    item.position = context.position;
    item.data = row;
    DispatchEvent(item);
}

// UIObjectFactory -----------------------------------------------------------

namespace {
std::map<std::type_index, UIObjectFactory::LoaderCreator>& LoaderTypes() {
    // A function-local static is built on first use, so types can be registered from static
    // initialisers in any order.
    static std::map<std::type_index, UIObjectFactory::LoaderCreator> types;
    return types;
}
} // namespace

void UIObjectFactory::RegisterLoaderType(std::type_index type, LoaderCreator creator) { LoaderTypes()[type] = std::move(creator); }

// Prefers the loader type named in the toolkit settings. If no maker is registered, or the maker
// returns null, it falls back to a plain UILoader, so the result is not null.
std::shared_ptr<UILoader> UIObjectFactory::NewLoader() {
    if (auto ext = UIToolkitSettings::loaderExtension()) {
        auto it = LoaderTypes().find(*ext);
        if (it != LoaderTypes().end() && it->second) {
            if (auto loader = it->second()) return loader;
        }
        // Said once per type: every loader of every package would repeat it.
        static std::set<std::type_index> told;
        if (told.insert(*ext).second)
            Debug::LogErrorFormat("UI loader type '{0}' is set but has no registered maker; using the plain loader",
                                  UIToolkitSettings::loaderExtensionName());
    }
    return std::make_shared<UILoader>();
}

// Matching is exact, and an unknown kind gives null, which the caller must handle. Loaders go
// through NewLoader so that a configured type can replace the plain one.
std::shared_ptr<UIObject> UIObjectFactory::NewObject(const std::string& kind) {
    if (kind == "object") return std::make_shared<UIObject>();
    if (kind == "component") return std::make_shared<UIComponent>();
    if (kind == "button") return std::make_shared<UIButton>();
    if (kind == "text") return std::make_shared<UITextField>();
    if (kind == "richtext") return std::make_shared<UIRichTextField>();
    if (kind == "input") return std::make_shared<UITextInput>();
    if (kind == "image") return std::make_shared<UIImage>();
    if (kind == "loader") return NewLoader();
    if (kind == "progress") return std::make_shared<UIProgressBar>();
    if (kind == "list") return std::make_shared<UIList>();
    if (kind == "graph") return std::make_shared<UIGraph>();
    if (kind == "movieclip") return std::make_shared<UIMovieClip>();
    if (kind == "combobox") return std::make_shared<UIComboBox>();
    return nullptr;
}

} // namespace Host
