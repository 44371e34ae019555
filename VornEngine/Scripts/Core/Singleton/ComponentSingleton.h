#pragma once
// Component singletons: one component of type T per process, living on a
// persistent scene object (ComponentSingletonPath), found or created on the
// first Instance().
//
//     class App : public ComponentSingleton<App> {
//     public:
//         static constexpr ComponentSingletonPath componentSingletonPath{"VornEngine/App"};
//     };
//     App* app = App::Instance();
//
// T must be default-constructible by the scene system (a public default
// constructor) and register its dotted name with HOST_TYPE_NAME, which the
// singleton's log lines print.
//
// Creation: the component's creation hook (Awake, run inside AddComponent or
// a scene load) clears the quit flag and then runs InitializeSingleton().
// Instance() stores the component only after the creator returns, so inside
// InitializeSingleton() the static instance is still none; a re-entrant
// Instance() on the creating thread takes the (recursive) lock again, finds
// the component being created through the host's type search and stores that
// one, so no second component is ever built.
//
// Disposal: Dispose() sets the quit flag, after which Instance() logs an error
// and gives none until a new T component is created.
//
// Main thread (scene objects are main-thread only); the quit flag is atomic
// so that a stray read from another thread is well defined.
#include <atomic>
#include <mutex>
#include <string>

#include "Core/Singleton/ComponentSingletonCreator.h"
#include "Core/Singleton/ISingleton.h"
#include "host/LogFormat.h"
#include "host/TypeName.h"
#include "host/scene/Component.h"
#include "host/scene/Object.h"

namespace VornEngine {

template <class T>
class ComponentSingleton : public Host::ScriptBehaviour, public ISingleton {
public:
    /// The singleton: created on first use; none outside play mode and after
    /// Dispose() (with the error line "Try To Call [ComponentSingleton]
    /// Instance <full name of T> When The Application Already Quit, return
    /// null inside"). A failure while creating propagates with the lock released.
    static T* Instance();
    /// True while the stored instance is a live component.
    static bool HasInstance();

    /// Hook for the subclass, run when the component is created.
    void InitializeSingleton() override {}
    /// Ends the singleton: sets the quit flag, logs "[ComponentSingleton]
    /// OnDestroy '<full name of T>'", clears the instance and destroys this
    /// component's scene object at the end of the frame.
    void Dispose() override;

protected:
    ComponentSingleton() = default;

    /// Run when the host destroys the component: clears the instance when it
    /// is carried by this component's scene object. Subclasses that override
    /// it do their own clean-up first and then call this.
    virtual void OnDestroyed();

private:
    // The creation and destroy hooks of the scene system; subclasses use
    // InitializeSingleton and OnDestroyed instead.
    void Awake() final;
    void OnDestroy() final;

    inline static Host::WeakRef<T> instance;
    inline static std::recursive_mutex obj;
    inline static std::atomic<bool> isQuitApplication{false};
};

// ---- templates -------------------------------------------------------------

template <class T>
T* ComponentSingleton<T>::Instance() {
    if (isQuitApplication.load(std::memory_order_acquire)) {
        Host::Debug::LogErrorFormat(
            "Try To Call [ComponentSingleton] Instance {0} When The Application Already Quit, return null inside",
            Host::TypeName::FullName<T>());
        return nullptr;
    }
    std::lock_guard lock(obj);
    if (!instance) instance = Host::WeakRef<T>(ComponentSingletonCreator::CreateComponentSingleton<T>());
    return instance.Get();
}

template <class T>
bool ComponentSingleton<T>::HasInstance() {
    std::lock_guard lock(obj);
    return static_cast<bool>(instance);
}

template <class T>
void ComponentSingleton<T>::Dispose() {
    isQuitApplication.store(true, std::memory_order_release);
    Host::Debug::Log("[ComponentSingleton] OnDestroy '" + Host::TypeName::FullName<T>() + "'");
    {
        std::lock_guard lock(obj);
        instance.Reset();
    }
    Host::Object::Destroy(gameObject());
}

template <class T>
void ComponentSingleton<T>::OnDestroyed() {
    std::lock_guard lock(obj);
    if (T* current = instance.Get(); current && current->gameObject() == gameObject()) instance.Reset();
}

template <class T>
void ComponentSingleton<T>::Awake() {
    isQuitApplication.store(false, std::memory_order_release);
    InitializeSingleton();
}

template <class T>
void ComponentSingleton<T>::OnDestroy() {
    OnDestroyed();
}

} // namespace VornEngine
