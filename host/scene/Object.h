#pragma once
// Base of everything that lives in the scene system (scene objects and their
// components), and the weak handle that reads as none once its object is gone.
//
// Lifetime: the scene system owns every object. Callers hold raw pointers for
// the current frame and WeakRef handles across frames. A destroyed object is
// marked destroyed at once and its memory is released at the end of the frame,
// so a raw pointer taken during a frame stays safe to read until that frame
// ends (IsAlive() tells whether it still counts).
//
// Everything here is main-thread only unless a member says otherwise.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace Host {

class Object;
class GameObject;
class Component;
class Transform;
template <class T> class WeakRef;

namespace detail {
/// Shared between an object and its weak handles; `object` is cleared when the
/// object is destroyed.
struct Liveness {
    Object* object = nullptr;
    bool released = false;  // the object's memory is gone (set by ~Object)
};
class World;
} // namespace detail

class Object {
public:
    /// Objects are released by the scene system only; weak handles read none afterwards.
    virtual ~Object();
    Object& operator=(const Object&) = delete;

    /// The object's name (a component answers its scene object's name).
    virtual const std::string& name() const = 0;
    /// Renames the object (a component renames its scene object).
    virtual void SetName(std::string name) = 0;
    /// Unique, increasing in creation order, never reused in a process.
    int GetInstanceID() const { return m_instanceId; }
    /// True once the object is destroyed (DestroyImmediate, a scene unload, or
    /// the end-of-frame pass after Destroy). A destroyed object compares as none.
    bool IsDestroyed() const { return m_life->object == nullptr; }
    /// Engine text of the object: "name (Full.Type.Name)".
    virtual std::string ToString() const = 0;

    /// True for a non-null object that is not destroyed.
    static bool IsAlive(const Object* object) { return object && !object->IsDestroyed(); }

    /// Destroys a scene object (with its children) or a component at the end of
    /// the current frame, or once `delaySeconds` of scaled time have passed. The
    /// object stays alive, active and findable until then. Destroying a
    /// Transform is refused with an error; destroying twice is harmless.
    static void Destroy(Object* object, float delaySeconds = 0.0f);
    /// Destroys at once: disable and destroy hooks run now, the object leaves
    /// its parent and scene, and weak handles read as none on return. Memory is
    /// released at the end of the frame.
    static void DestroyImmediate(Object* object);
    /// Keeps the root of the object's tree alive across scene loads (moves it
    /// into the "DontDestroyOnLoad" scene).
    static void DontDestroyOnLoad(Object* object);

    /// Clones a scene object with its subtree and components (see Component's
    /// clone hook). The clone's root is named after the original plus "(Clone)";
    /// with a parent it keeps the original's local placement under that parent
    /// unless `worldPositionStays`, without one it keeps its world placement.
    /// Creation hooks run for the clone's active objects before this returns.
    static GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr,
                                   bool worldPositionStays = false);
    /// Clones and places the clone's root at a world position and rotation.
    static GameObject* Instantiate(const GameObject* original, const glm::vec3& position,
                                   const glm::quat& rotation, Transform* parent = nullptr);
    /// Clones the scene object of a component; returns the clone's counterpart
    /// of that component.
    template <class T>
    static T* Instantiate(const T* original, Transform* parent = nullptr, bool worldPositionStays = false);

    /// First component of type T (subclasses included) that is active: its
    /// scene object is active in hierarchy and, for a Behaviour, it is enabled.
    /// Searched in creation order over the loaded scenes and the kept objects.
    /// With includeInactive every live component counts.
    template <class T>
    static T* FindObjectOfType(bool includeInactive = false);
    /// Every such component, in creation order.
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false);

protected:
    Object();
    /// A copy is a new object: fresh instance id, not destroyed, no handles.
    Object(const Object& other);

private:
    friend class detail::World;
    template <class T> friend class WeakRef;

    // Non-template halves of the templates above (defined in the scene system).
    static std::vector<Component*> ComponentsForSearch(bool includeInactive);
    static Component* InstantiateOwnerOf(const Component* original, Transform* parent, bool worldPositionStays);

    std::shared_ptr<detail::Liveness> m_life;
    int m_instanceId;
};

/// Weak handle to a scene object or component. Reads as none (null) once the
/// object is destroyed; never keeps it alive. Main thread.
template <class T>
class WeakRef {
public:
    /// An empty handle (reads as none).
    WeakRef() = default;
    WeakRef(std::nullptr_t) {}
    /// Handle to `object` (none for null or an already destroyed object).
    WeakRef(T* object) {
        if (object && !object->IsDestroyed()) {
            m_life = static_cast<const Object*>(object)->m_life;
            m_ptr = object;
        }
    }
    /// Converts from a handle to a derived type.
    template <class U>
        requires std::is_convertible_v<U*, T*>
    WeakRef(const WeakRef<U>& other) : WeakRef(static_cast<T*>(other.Get())) {}

    /// The object, or null once it is destroyed.
    T* Get() const { return (m_life && m_life->object) ? m_ptr : nullptr; }
    /// The object even after it was destroyed, for as long as its memory is
    /// still held (until the end of the frame it was destroyed in); null once
    /// the memory is released. For reading plain data of a destroyed object.
    T* GetHeld() const { return (m_life && !m_life->released) ? m_ptr : nullptr; }
    /// Access to the object; only valid while Get() is not null.
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    /// True while the object lives.
    explicit operator bool() const { return Get() != nullptr; }
    /// Drops the handle.
    void Reset() {
        m_life.reset();
        m_ptr = nullptr;
    }

    /// True once the object is gone (or for an empty handle).
    friend bool operator==(const WeakRef& a, std::nullptr_t) { return a.Get() == nullptr; }
    /// Two handles are equal when they name the same live object or both read as none.
    friend bool operator==(const WeakRef& a, const WeakRef& b) { return a.Get() == b.Get(); }
    /// True when the handle names `b` and it lives (a destroyed object only equals null).
    friend bool operator==(const WeakRef& a, const T* b) { return a.Get() == b; }

private:
    std::shared_ptr<detail::Liveness> m_life;
    T* m_ptr = nullptr;
};

} // namespace Host
