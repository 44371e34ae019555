/*
 * Implements scene objects as a thin layer over the World singleton, which creates, finds and
 * attaches on their behalf. An object keeps its own name, flags, layer and component list, while
 * the tree shape is read through its Transform, so parent and child walks go from transform to
 * transform and back to the owning object.
 */
#include "host/scene/GameObject.h"

#include "host/Log.h"
#include "host/scene/ComponentFactory.h"
#include "host/scene/detail/World.h"

namespace Host {

GameObject::GameObject(std::string name) : m_name(std::move(name)) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name) { return detail::World::Get().NewObject(std::move(name), false); }

GameObject* GameObject::Find(std::string_view name) { return detail::World::Get().FindByName(name); }

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    return detail::World::Get().FindByTag(tag);
}

std::string GameObject::ToString() const { return m_name + " (Host.GameObject)"; }

// The cast is unchecked and relies on the Transform being element 0 of the list; putting anything
// else there, or calling this on an empty list, is undefined behaviour.
Transform* GameObject::transform() const { return static_cast<Transform*>(m_components.front().get()); }

Scene GameObject::scene() const {
    detail::SceneRecord* r = detail::World::Get().SceneOf(this);
    // A destroyed object, or one with no scene record, yields a default Scene.
    return r && !IsDestroyed() ? Scene(r->handle) : Scene();
}

std::string GameObject::GetPath() const { return detail::World::PathOf(this); }

bool GameObject::activeInHierarchy() const {
    // Starts with this object's own flag and climbs to the root, so one inactive ancestor is
    // enough to give false.
    for (const Transform* t = transform(); t; t = t->parent())
        if (!t->gameObject()->m_activeSelf) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active || IsDestroyed()) return;
    // Changed before the sync, so activeInHierarchy already gives the new answer when
    // SyncActivation runs.
    m_activeSelf = active;
    detail::World::Get().SyncActivation(this);
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Debug::LogError("SetLayer: layer " + std::to_string(layer) + " for '" + GetPath() + "' is not in 0..31");
        return;
    }
    m_layer = layer;
}

void GameObject::SetLayerRecursively(int layer) {
    if (layer < 0 || layer > 31) {
        Debug::LogError("SetLayerRecursively: layer " + std::to_string(layer) + " for '" + GetPath() +
                        "' is not in 0..31");
        return;
    }
    m_layer = layer;
    Transform* t = transform();
    // Active state is not looked at, so inactive children get the layer too. A bad layer is
    // refused at the top, before any object changes.
    for (int i = 0; i < t->childCount(); ++i) t->GetChild(i)->gameObject()->SetLayerRecursively(layer);
}

Component* GameObject::AddComponent(std::string_view typeName) {
    // Create overwrites this with the slot stored at registration, so components added by name run
    // in the same order as those added by type.
    int order = ExecutionOrder::Default;
    std::unique_ptr<Component> c = ComponentFactory::Create(typeName, &order);
    if (!c) {
        Debug::LogError("AddComponent: no component type is registered as '" + std::string(typeName) + "' (object '" +
                        GetPath() + "')");
        return nullptr;
    }
    return AttachComponent(std::move(c), order);
}

Component* GameObject::GetComponent(std::string_view typeName) const {
    // Components are tried in list order and either name form matches, so with two of the same
    // type the earlier one is returned. Destroyed entries can still sit in the list and are passed
    // over.
    for (const auto& c : m_components)
        if (!c->IsDestroyed() && (c->TypeName() == typeName || c->ShortTypeName() == typeName)) return c.get();
    return nullptr;
}

std::vector<Component*> GameObject::GetAllComponents() const {
    std::vector<Component*> out;
    for (const auto& c : m_components)
        if (!c->IsDestroyed()) out.push_back(c.get());
    return out;
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component, int executionOrder) {
    // Ownership moves to the World here, and the returned pointer is a non-owning view.
    return detail::World::Get().Attach(this, std::move(component), executionOrder);
}

} // namespace Host

namespace Host {

std::vector<GameObject*> GameObject::ChildObjects() const {
    // A separate list of pointers, so changes to the hierarchy do not disturb a caller's loop over
    // it.
    std::vector<GameObject*> out;
    Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i) out.push_back(t->GetChild(i)->gameObject());
    return out;
}

GameObject* GameObject::ParentObject() const {
    Transform* p = transform()->parent();
    // Null at a root, which is what ends the climb in GetComponentInParent.
    return p ? p->gameObject() : nullptr;
}

} // namespace Host
