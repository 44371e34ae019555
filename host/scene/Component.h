#pragma once
// Components: the pieces of behaviour attached to scene objects.
//
//   Component        attached to one GameObject; creation and destroy hooks.
//   Behaviour        adds the enabled flag (OnEnable / OnDisable).
//   ScriptBehaviour  adds the frame hooks, an execution-order slot and routines.
//
// Hooks (all virtual, all optional, all on the main thread; an exception
// leaving any hook is caught and logged with the object's path and the
// component's type name, and the frame goes on):
//
// | hook                        | raised                                                              |
// |-----------------------------|---------------------------------------------------------------------|
// | Awake                       | once, inside AddComponent (or the scene load / Instantiate) when the |
// |                             | object is active in hierarchy, else when it first becomes active     |
// | OnEnable / OnDisable        | each time the behaviour becomes enabled-and-active / stops being so |
// | Start                       | once, in the Start phase of the first frame that begins after the   |
// |                             | behaviour became enabled-and-active, before its first Update        |
// | FixedUpdate                 | once per fixed step (Time::fixedDeltaTime), before Update           |
// | Update, LateUpdate          | once per frame each                                                 |
// | OnGUI                       | once per frame, after LateUpdate                                    |
// | OnDrawGizmos                | never on a device; only when the engine's gizmo flag is set        |
// | OnApplicationPause(bool)    | when the application is paused / resumed                           |
// | OnApplicationFocus(bool)    | when the application gains / loses focus                           |
// | OnApplicationQuit           | once, when the application quits, before objects are destroyed      |
// | OnSceneLoaded(scene)        | after a scene load finished (its objects awake), before the         |
// |                             | scene-loaded callbacks                                              |
// | OnDestroy                   | once, when the component (or its object) is destroyed, if it awoke  |
//
// Frame and application hooks go to behaviours that are enabled, awake, and
// whose object is active in hierarchy; Update, LateUpdate, FixedUpdate and
// OnGUI additionally only after Start ran.
//
// Type names: a class names itself with HOST_COMPONENT(Class, "Dotted.Name")
// inside its body, or through Host::TypeName registration; otherwise its C++
// name is used with "::" written as ".".
#include <string>
#include <string_view>
#include <unordered_map>

#include "host/scene/ExecutionOrder.h"
#include "host/scene/Object.h"
#include "host/scene/Routine.h"

namespace Host {

class Scene;
class SceneFields;
class CloneContext;
class TemplateInstance;

class Component : public Object {
public:
    /// Run by the scene system when it releases the component's memory.
    ~Component() override;

    /// The scene object this component is attached to (null only while it is
    /// being built by Instantiate or a scene load).
    GameObject* gameObject() const { return m_gameObject; }
    /// The scene object's transform.
    Transform* transform() const;
    /// The scene object's name ("" while unattached) / renames the scene object.
    const std::string& name() const override;
    void SetName(std::string name) override;
    /// "name (Full.Type.Name)".
    std::string ToString() const override;

    /// Full dotted type name, e.g. "VornEngine.Core.SDK".
    virtual std::string_view TypeName() const;
    /// The part of TypeName() after the last dot, e.g. "SDK".
    std::string_view ShortTypeName() const;

    /// Lookups on the same scene object (see GameObject).
    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    /// The scene object's tag / tag test.
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

protected:
    Component() = default;
    /// Copies of a component (made by its clone hook) start unattached; the
    /// deriving class's copy constructor copies its own fields.
    Component(const Component& other) : Object(other) {}

    /// Creation hook (see the table above).
    virtual void Awake() {}
    /// Destroy hook (see the table above).
    virtual void OnDestroy() {}

    /// Clone hook used by Instantiate: returns an unattached copy of this
    /// component. HOST_COMPONENT defines it with the class's copy constructor
    /// when the class is copyable. The default makes a fresh instance through a
    /// ComponentFactory registration of the dynamic type; null when there is
    /// none (the component is then left out of the clone, with an error).
    virtual std::unique_ptr<Component> CloneComponent() const;
    /// Called on a clone after the whole clone tree is built and before its
    /// creation hooks run: `context` maps objects of the original tree to their
    /// clones, to fix up references the copy took over from the original.
    virtual void OnAfterClone(const Component& original, const CloneContext& context);
    /// Called when a scene description creates this component, after every
    /// object of the scene exists and before any creation hook runs: reads the
    /// component's fields from the description.
    virtual void ReadFields(const SceneFields& fields);

private:
    friend class detail::World;
    friend class GameObject;
    friend class TemplateInstance;  // reads the fields of components made from a template
    GameObject* m_gameObject = nullptr;
    bool m_awoken = false;
    bool m_destroyHookDone = false;
    bool m_pendingDestroy = false;
};

class Behaviour : public Component {
public:
    /// Whether the behaviour is enabled (default true).
    bool enabled() const { return m_enabled; }
    /// Enables or disables; OnEnable / OnDisable run when enabled-and-active changes.
    void SetEnabled(bool enabled);
    /// Enabled, awake, and the scene object is active in hierarchy.
    bool isActiveAndEnabled() const;

protected:
    Behaviour() = default;
    /// A copy keeps the enabled flag.
    Behaviour(const Behaviour& other) : Component(other), m_enabled(other.m_enabled) {}

    /// Became enabled-and-active (see the table above).
    virtual void OnEnable() {}
    /// Stopped being enabled-and-active, or is about to be destroyed.
    virtual void OnDisable() {}

private:
    friend class detail::World;
    bool m_enabled = true;
    bool m_enableDelivered = false;  // OnEnable ran and OnDisable has not yet
};

class ScriptBehaviour : public Behaviour {
public:
    /// The execution-order slot (from the class's `executionOrder`, see ExecutionOrder.h).
    int executionOrder() const { return m_executionOrder; }

    /// Starts a routine on this component: it runs synchronously to its first
    /// yield before this returns. Refused with an error (empty handle) when the
    /// scene object is inactive or the component is destroyed.
    Coroutine StartCoroutine(Routine routine);
    /// Stops one routine of this component (no effect on others' or ended ones).
    void StopCoroutine(const Coroutine& routine);
    /// Stops every routine running on this component.
    void StopAllCoroutines();

protected:
    ScriptBehaviour() = default;
    /// A copy keeps the slot; it has not started and runs no routines.
    ScriptBehaviour(const ScriptBehaviour& other) : Behaviour(other), m_executionOrder(other.m_executionOrder) {}

    /// Once, before the first Update.
    virtual void Start() {}
    /// Once per fixed step.
    virtual void FixedUpdate() {}
    /// Once per frame.
    virtual void Update() {}
    /// Once per frame, after every Update and the routines.
    virtual void LateUpdate() {}
    /// Once per frame, after every LateUpdate.
    virtual void OnGUI() {}
    /// Editor gizmo pass; off on a device (Engine::SetGizmosEnabled).
    virtual void OnDrawGizmos() {}
    /// The application was paused (true) or resumed (false).
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    /// The application gained (true) or lost (false) focus.
    virtual void OnApplicationFocus(bool focused) { (void)focused; }
    /// The application quits; objects are destroyed after this.
    virtual void OnApplicationQuit() {}
    /// A scene finished loading (its objects are awake).
    virtual void OnSceneLoaded(const Scene& scene) { (void)scene; }

private:
    friend class detail::World;
    friend class GameObject;
    int m_executionOrder = ExecutionOrder::Default;
    bool m_started = false;
    long long m_sequence = 0;  // creation sequence, the tie-break within a slot
};

/// Maps objects of an original tree to their counterparts in a clone (see
/// Component::OnAfterClone). Objects outside the cloned tree map to themselves.
class CloneContext {
public:
    /// The clone of `original`, or `original` itself when it is not in the cloned tree.
    template <class T>
    T* Map(T* original) const {
        if (!original) return nullptr;
        auto it = m_map.find(static_cast<const Object*>(original));
        return it == m_map.end() ? original : static_cast<T*>(it->second);
    }
    /// Records a pair (used by Instantiate).
    void Add(const Object* original, Object* clone) { m_map[original] = clone; }

private:
    std::unordered_map<const Object*, Object*> m_map;
};

} // namespace Host

/// Names a component class and gives it a copying clone hook. Put it first in
/// the class body; it leaves the access at `public:`.
///     class Launch : public Host::ScriptBehaviour { HOST_COMPONENT(Launch, "TavikGame.Launch") ... };
#define HOST_COMPONENT(Class, FullName)                                                    \
public:                                                                                    \
    static constexpr std::string_view kTypeName = FullName;                                \
    std::string_view TypeName() const override { return kTypeName; }                       \
    std::unique_ptr<::Host::Component> CloneComponent() const override {                   \
        if constexpr (std::is_copy_constructible_v<Class>) return std::make_unique<Class>(*this); \
        else return ::Host::Component::CloneComponent();                                   \
    }                                                                                      \
                                                                                           \
public:

#include "host/scene/GameObject.h"
