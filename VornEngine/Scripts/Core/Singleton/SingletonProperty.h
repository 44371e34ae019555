#pragma once
// A static singleton holder for classes that cannot derive from Singleton<T>:
// Instance() takes T's lock on every call and makes the object with
// SingletonCreator (so T needs a non-public parameterless constructor that
// befriends SingletonCreator).
//
// Dispose() clears the stored instance; like Singleton<T>, the object itself
// is kept alive for earlier holders until the process ends. Any thread.
#include <memory>
#include <mutex>
#include <vector>

#include "Core/Singleton/SingletonCreator.h"

namespace VornEngine {

template <class T>
class SingletonProperty {
public:
    SingletonProperty() = delete;

    /// The singleton, made by SingletonCreator::CreateSingleton<T>() when
    /// unset. Its refusal (SingletonCreatorError) propagates and nothing is stored.
    static T* Instance() {
        std::lock_guard lock(obj);
        if (!instance) {
            std::unique_ptr<T> created = SingletonCreator::CreateSingleton<T>();
            instance = created.get();
            made.push_back(std::move(created));
        }
        return instance;
    }

    /// Clears the stored instance.
    static void Dispose() {
        std::lock_guard lock(obj);
        instance = nullptr;
    }

private:
    inline static T* instance = nullptr;
    inline static std::mutex obj;
    inline static std::vector<std::unique_ptr<T>> made;
};

} // namespace VornEngine
