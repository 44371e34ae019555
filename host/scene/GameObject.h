#pragma once
// Scene objects: named nodes of a scene tree, each with one Transform and any
// number of components. Created with GameObject::Create (in the active scene,
// at the root), by scene loads and by Instantiate; owned by the scene system.
// Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/scene/Component.h"
#include "host/scene/Object.h"
#include "host/scene/Scene.h"

namespace Host {

class GameObject final : public Object {
public:
    /// Run by the scene system when it releases the object's memory.
    ~GameObject() override;

    /// Creates an active root object in the active scene.
    static GameObject* Create(std::string name = "GameObject");
    /// First object with this name that is active in hierarchy, in creation
    /// order over the loaded scenes and the kept objects; null when none.
    static GameObject* Find(std::string_view name);
    /// Every live object with this tag that is active in hierarchy, in creation order.
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    /// The object's name / renames it.
    const std::string& name() const override { return m_name; }
    void SetName(std::string name) override { m_name = std::move(name); }
    /// "name (Host.GameObject)".
    std::string ToString() const override;

    /// The object's transform (never null while the object lives).
    Transform* transform() const;
    /// The scene the object's tree belongs to.
    Scene scene() const;
    /// Slash-separated names from the root: "Root/Child/Leaf".
    std::string GetPath() const;

    /// The object's own active flag.
    bool activeSelf() const { return m_activeSelf; }
    /// Active itself and every ancestor active.
    bool activeInHierarchy() const;
    /// Sets the own flag; runs Awake / OnEnable / OnDisable for the components
    /// whose active state changes, and stops the routines of components whose
    /// object becomes inactive.
    void SetActive(bool active);

    /// Layer index 0..31 (see LayerMask for names).
    int layer() const { return m_layer; }
    /// Sets this object's layer only; out of 0..31 is refused with an error.
    void SetLayer(int layer);
    /// Sets the layer on this object and every descendant, inactive ones included.
    void SetLayerRecursively(int layer);
    /// Tag text, "Untagged" by default.
    const std::string& tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    /// True when the tag is exactly `tag`.
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }

    /// Adds a component of type T. Its Awake (and OnEnable) runs before this
    /// returns when the object is active in hierarchy; while it runs the
    /// component is already found by GetComponent and FindObjectOfType. A
    /// second Transform is refused (returns the existing one, with an error).
    /// Null when the object is destroyed.
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    /// Adds a component made by the ComponentFactory registration `typeName`;
    /// null with an error when no such registration exists.
    Component* AddComponent(std::string_view typeName);
    /// First component of type T (subclasses included) on this object, in the
    /// order added; the Transform comes first. Null when none.
    template <class T> T* GetComponent() const;
    /// First component whose full or short type name is `typeName`.
    Component* GetComponent(std::string_view typeName) const;
    /// Every component of type T on this object.
    template <class T> std::vector<T*> GetComponents() const;
    /// First T on this object or its descendants (depth first, children in
    /// order); inactive objects are skipped unless includeInactive.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    /// Every T on this object and its descendants, in the same order.
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    /// First T on this object or its ancestors.
    template <class T> T* GetComponentInParent() const;
    /// Every live component on this object, the Transform first.
    std::vector<Component*> GetAllComponents() const;

private:
    friend class detail::World;
    friend class Transform;
    friend class Component;
    explicit GameObject(std::string name);

    Component* AttachComponent(std::unique_ptr<Component> component, int executionOrder);
    std::vector<GameObject*> ChildObjects() const;
    GameObject* ParentObject() const;

    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_pendingDestroy = false;   // Destroy() asked, carried out at the end of the frame
    bool m_dying = false;            // destroy hooks running: no new components
    bool m_building = false;         // part of a tree still being built: no hooks yet
    bool m_activeDelivered = false;  // activeInHierarchy as the hooks last saw it
    int m_scene = 0;          // scene handle; meaningful for roots
    std::vector<std::unique_ptr<Component>> m_components;  // [0] is the Transform
};

// ---- templates -------------------------------------------------------------

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent<T>: T must derive from Host::Component");
    if constexpr (std::is_same_v<T, Transform>) {
        return static_cast<T*>(AttachComponent(nullptr, 0));
    } else {
        return static_cast<T*>(AttachComponent(std::make_unique<T>(std::forward<Args>(args)...),
                                               ExecutionOrder::Of<T>()));
    }
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : m_components)
        if (c && !c->IsDestroyed())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : m_components)
        if (c && !c->IsDestroyed())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* Component::GetComponent() const {
    return m_gameObject ? m_gameObject->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return m_gameObject ? m_gameObject->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent() const {
    return m_gameObject ? m_gameObject->GetComponentInParent<T>() : nullptr;
}

template <class T>
T* Object::FindObjectOfType(bool includeInactive) {
    for (Component* c : ComponentsForSearch(includeInactive))
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Object::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (Component* c : ComponentsForSearch(includeInactive))
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
}

template <class T>
T* Object::Instantiate(const T* original, Transform* parent, bool worldPositionStays) {
    return static_cast<T*>(InstantiateOwnerOf(original, parent, worldPositionStays));
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (GameObject* child : ChildObjects())
        if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (GameObject* child : ChildObjects())
        for (T* t : child->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->ParentObject())
        if (auto* t = g->GetComponent<T>()) return t;
    return nullptr;
}

} // namespace Host

#include "host/scene/Transform.h"
