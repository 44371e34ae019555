#pragma once
// The property kind of component singleton: created on the first Instance()
// when absent, without lock or quit flag. The game root derives from it and
// runs its whole initialization from InitializeSingleton().
//
// T must be default-constructible by the scene system and register its dotted
// name with HOST_TYPE_NAME. Main thread only.
#include <mutex>

#include "Core/Singleton/ComponentSingletonCreator.h"
#include "Core/Singleton/ISingleton.h"
#include "host/scene/Component.h"
#include "host/scene/Object.h"

namespace VornEngine {

template <class T>
class ComponentSingletonProperty : public Host::ScriptBehaviour, public ISingleton {
public:
    /// The singleton, created when absent (a destroyed one counts as absent).
    /// None outside play mode.
    static T* Instance() {
        if (!instance) instance = Host::WeakRef<T>(ComponentSingletonCreator::CreateComponentSingleton<T>());
        return instance.Get();
    }

    /// Hook run when the component is created.
    void InitializeSingleton() override {}
    /// Destroys the scene object of the stored instance (at the end of the
    /// frame) and clears the instance.
    void Dispose() override {
        if (T* current = instance.Get()) Host::Object::Destroy(current->gameObject());
        instance.Reset();
    }

protected:
    ComponentSingletonProperty() = default;

private:
    void Awake() final { InitializeSingleton(); }

    inline static Host::WeakRef<T> instance;
    // Kept for parity with the locking kind; creation here is main-thread only
    // and takes no lock.
    inline static std::mutex obj;
};

} // namespace VornEngine
