/*
 * Maintains the tree of UI objects: a component owns its children through shared pointers, and
 * they point back with a raw parent pointer that is set and cleared here. ReadProperties fills a
 * component from JSON, building the children through UIBuilder before it ties their relations and
 * applies the controller pages. At run time a page change arrives in OnControllerChanged, which
 * refreshes the visibility of descendants, starts the bound transition and tells listeners.
 * Advance and Dispose pass down the tree over copies of the child list.
 */
#include "host/Log.h"
#include "host/LogFormat.h"
#include "host/ui/UIComponent.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>

#include "host/ui/UIPackage.h"
#include "host/ui/UIPackageNode.h"
#include "host/ui/UIRelations.h"
#include "host/ui/UIRoot.h"
#include "host/ui/UIScrollPane.h"
#include "host/JsonRead.h"

namespace Host {

UIComponent::UIComponent() = default;
UIComponent::~UIComponent() {
    // Children that are also held elsewhere outlive the component, so their back pointers are
    // cleared before they dangle.
    for (auto& c : m_children) c->m_parent = nullptr;
}

void UIComponent::AddChild(std::shared_ptr<UIObject> child) { AddChildAt(std::move(child), numChildren()); }

// Inserts a child, taking it from its former parent first; null and the component itself are
// ignored. The index is only a starting place: SortChildren may move the child by its sorting
// order, and only among equal orders does the inserted position hold.
void UIComponent::AddChildAt(std::shared_ptr<UIObject> child, int index) {
    if (!child || child.get() == this) return;
    if (child->m_parent == this) {
        // Removal shortens the list, so the index is limited again: with A, B, C, adding A at 3
        // leaves B, C and puts A at 2. The move runs OnRemovedFromParent too, which for example
        // closes a combo box's drop-down.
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

std::shared_ptr<UIObject> UIComponent::RemoveChild(UIObject* child) {
    auto it = std::find_if(m_children.begin(), m_children.end(), [&](const auto& c) { return c.get() == child; });
    if (it == m_children.end()) return nullptr;
    // Erasing may drop the last other reference, so this one keeps the child alive for the calls
    // below and for the caller. The parent is cleared before the hook runs, so the hook sees a
    // detached object.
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

// Goes through RemoveChild so that the removal hooks run, and looks at the list afresh on each
// pass, so a hook may itself remove children.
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

// Resolves one name per level: "a.b/c" finds a here, b in a and c in b. The result is null as soon
// as a name is missing or an inner part is not a component.
UIObject* UIComponent::GetChildByPath(const std::string& p) const {
    const UIComponent* at = this;
    UIObject* found = nullptr;
    size_t start = 0;
    // The <= lets a trailing separator count as one more, empty part, so "a." does not return a
    // itself.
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

// The component owns the controller, and the returned pointer stays valid when more are added,
// since the vector holds unique pointers. A second controller of the same name is stored, but
// GetController finds the first.
UIController* UIComponent::AddController(std::string ctrlName, std::vector<std::string> pageNames) {
    auto c = std::make_unique<UIController>(std::move(ctrlName), std::move(pageNames));
    c->m_owner = this;
    m_controllers.push_back(std::move(c));
    return m_controllers.back().get();
}

UIController* UIComponent::AddController(std::string ctrlName, int pageCount) {
    std::vector<std::string> pages;
    // Pages are named by their index: a count of 3 gives "0", "1" and "2".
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

// Searches from the parent upwards, so the nearest ancestor with that controller wins and the
// object's own controllers are not considered.
UIController* FindController(const UIObject& obj, const std::string& ctrl) {
    for (UIComponent* c = obj.parent(); c; c = c->parent())
        if (auto* found = c->GetController(ctrl)) return found;
    return nullptr;
}

// Shows an object when each bound controller that can be found is on one of the listed pages; with
// pages 0 and 2 listed, page 1 hides it. A controller that is not found hides nothing, and objects
// without bindings keep their state.
void ApplyBindings(UIObject& obj) {
    if (!obj.pageBindings().empty()) {
        bool show = true;
        for (const auto& b : obj.pageBindings()) {
            auto* c = FindController(obj, b.controller);
            if (c && !b.pages.count(c->selectedIndex())) show = false;
        }
        obj.setPageShown(show);
    }
    if (auto* comp = dynamic_cast<UIComponent*>(&obj))
        for (const auto& child : comp->children()) ApplyBindings(*child);
}

} // namespace

// Starts at the children, because the component's own bindings refer to controllers further up and
// belong to an ancestor's pass.
void UIComponent::ApplyControllers() {
    for (const auto& child : m_children) ApplyBindings(*child);
}

// The order matters to listeners: when the event fires, the bindings already match the new page
// and its transition has been started.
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
    // A child may remove itself or others while advancing, as a drop-down does when its combo box
    // is hidden. The copy keeps the loop valid and the children alive, and the parent check skips
    // those removed meanwhile.
    auto copy = m_children;
    for (auto& c : copy)
        if (c->parent() == this) c->Advance(dt);
}

void UIComponent::Dispose() {
    if (isDisposed()) return;
    // The copy keeps the loop valid should a child's Dispose change the list. The component's own
    // base part comes last.
    auto copy = m_children;
    for (auto& c : copy) c->Dispose();
    UIObject::Dispose();
}

void UIComponent::SortChildren() {
    // Must be stable: children of equal order keep their sequence, which an unstable sort could
    // change on any insertion. Higher orders end later in the list and so later in the draw items.
    std::stable_sort(m_children.begin(), m_children.end(),
                     [](const auto& a, const auto& b) { return a->sortingOrder() < b->sortingOrder(); });
}

namespace {

bool ParseController(const nlohmann::json& c, UIComponent& comp, std::string& error) {
    if (!c.is_object() || !c.contains("name") || !c["name"].is_string()) {
        error = "controller without a name";
        return false;
    }
    std::vector<std::string> pages;
    // Without "pages" a controller gets two, named "0" and "1".
    const auto& p = c.value("pages", nlohmann::json(2));
    if (p.is_number_integer()) {
        int n = 0;
        // A count below 1 is refused, as a new controller starts on page 0 and needs that page to
        // exist.
        if (!JsonRead::ToInteger(p, n) || n < 1 || n > 1000) {
            error = "controller '" + c["name"].get<std::string>() + "': bad page count";
            return false;
        }
        for (int i = 0; i < n; ++i) pages.push_back(std::to_string(i));
    } else if (p.is_array() && !p.empty()) {
        for (const auto& n : p) pages.push_back(n.is_string() ? n.get<std::string>() : n.dump());
    } else {
        error = "controller '" + c["name"].get<std::string>() + "': pages must be a count or a list of names";
        return false;
    }
    auto* ctrl = comp.AddController(c["name"].get<std::string>(), std::move(pages));
    // Keys are page indexes written as text, not page names: {"1": "show"} plays "show" on
    // entering page 1.
    if (auto t = c.find("transitions"); t != c.end() && t->is_object())
        for (auto& [page, trans] : t->items())
            if (trans.is_string()) ctrl->BindPageTransition(std::atoi(page.c_str()), trans.get<std::string>());
    return true;
}

bool ParseTransition(const nlohmann::json& t, UIComponent& comp, std::string& error) {
    if (!t.is_object() || !t.contains("name") || !t["name"].is_string()) {
        error = "transition without a name";
        return false;
    }
    // Items are collected first and the transition is added after the last one passes, so a bad
    // item leaves no partial transition behind. Absent times count as 0.
    std::vector<UITransition::Item> items;
    for (const auto& i : t.value("items", nlohmann::json::array())) {
        if (!i.is_object()) {
            error = "transition item must be an object";
            return false;
        }
        UITransition::Item item;
        item.target = i.value("target", "");
        item.property = i.value("property", "");
        item.time = i.value("time", 0.0f);
        item.duration = i.value("duration", 0.0f);
        item.from = i.value("from", 0.0f);
        item.to = i.value("to", 0.0f);
        if (item.property.empty() || item.duration < 0 || item.time < 0) {
            error = "transition '" + t["name"].get<std::string>() + "': item needs a property and non-negative times";
            return false;
        }
        items.push_back(std::move(item));
    }
    comp.AddTransition(t["name"].get<std::string>(), std::move(items));
    return true;
}

std::optional<UIRelationType> RelationTypeByName(const std::string& n) {
    static const std::map<std::string, UIRelationType> names = {
        {"Left_Left", UIRelationType::Left_Left},         {"Left_Center", UIRelationType::Left_Center},
        {"Left_Right", UIRelationType::Left_Right},       {"Center_Center", UIRelationType::Center_Center},
        {"Right_Left", UIRelationType::Right_Left},       {"Right_Center", UIRelationType::Right_Center},
        {"Right_Right", UIRelationType::Right_Right},     {"Top_Top", UIRelationType::Top_Top},
        {"Top_Middle", UIRelationType::Top_Middle},       {"Top_Bottom", UIRelationType::Top_Bottom},
        {"Middle_Middle", UIRelationType::Middle_Middle}, {"Bottom_Top", UIRelationType::Bottom_Top},
        {"Bottom_Middle", UIRelationType::Bottom_Middle}, {"Bottom_Bottom", UIRelationType::Bottom_Bottom},
        {"Width", UIRelationType::Width},                 {"Height", UIRelationType::Height},
        {"Size", UIRelationType::Size},
    };
    auto it = names.find(n);
    // The match is exact, including case; ParseRelations turns an unknown name into an error.
    if (it == names.end()) return std::nullopt;
    return it->second;
}

/// "relations" of a child: targets are "" (the parent) or a sibling's name.
bool ParseRelations(const nlohmann::json& list, UIObject& child, UIComponent& parent, std::string& error) {
    if (!list.is_array()) {
        error = "relations of '" + child.name + "' must be a list";
        return false;
    }
    for (const auto& r : list) {
        if (!r.is_object()) {
            error = "a relation of '" + child.name + "' must be an object";
            return false;
        }
        std::string targetName = r.value("target", "");
        UIObject* target = targetName.empty() ? static_cast<UIObject*>(&parent) : parent.GetChild(targetName);
        auto type = RelationTypeByName(r.value("type", ""));
        // GetChild returns the first match, so with two children named "a", a relation from the
        // first one to "a" is refused as pointing at itself.
        if (!target || target == &child || !type) {
            error = "relation of '" + child.name + "': bad target '" + targetName + "' or type '" + r.value("type", "") + "'";
            return false;
        }
        child.relations().Add(target, *type, r.value("percent", false));
    }
    return true;
}

} // namespace

// Stops at the first step that fails and returns false; whatever was read before it stays on the
// object.
bool UIComponent::ReadProperties(const UIPackageNode& node) {
    if (!UIObject::ReadProperties(node) || !ReadComponentProperties(node)) return false;
    const nlohmann::json& n = node.json;
    for (const auto& c : n.value("controllers", nlohmann::json::array()))
        if (!ParseController(c, *this, node.error)) return false;
    for (const auto& t : n.value("transitions", nlohmann::json::array()))
        if (!ParseTransition(t, *this, node.error)) return false;
    if (n.value("scroll", "") == "vertical") EnableScrolling();
    // Comes after "scroll", since a bar is ignored unless the component has a scroll pane. The bar
    // is kept by the pane and not added as a child, so child indexes and name lookups don't meet
    // it.
    if (auto bar = n.find("scrollBar"); bar != n.end() && bar->is_string() && scrollPane()) {
        auto barNode = nlohmann::json{{"src", bar->get<std::string>()}, {"name", "scrollBar"}};
        auto made = std::dynamic_pointer_cast<UIComponent>(UIBuilder::Build(barNode, node.package, node.error, node.depth + 1));
        if (!made) return false;
        scrollPane()->scrollBar = std::move(made);
    }
    if (auto ch = n.find("children"); ch != n.end()) {
        if (!ch->is_array()) {
            node.error = "children of '" + name + "' must be a list";
            return false;
        }
        // The pointers hold until they are used below: AddChild keeps the children alive, and the
        // JSON is not changed meanwhile.
        std::vector<std::pair<UIObject*, const nlohmann::json*>> related;
        for (const auto& c : *ch) {
            auto child = UIBuilder::Build(c, node.package, node.error, node.depth + 1);
            if (!child) return false;
            if (c.contains("relations")) related.emplace_back(child.get(), &c["relations"]);
            AddChild(std::move(child));
        }
        // Relations name siblings, so they are tied once every child exists.
        for (auto& [child, list] : related)
            if (!ParseRelations(*list, *child, *this, node.error)) return false;
    }
    if (!ReadPropertiesAfterChildren(node)) return false;
    // FindController looks upwards, and the children had no parent here while they were being
    // built, so bindings to this component's controllers can take effect only now.
    ApplyControllers();
    return true;
}

} // namespace Host
