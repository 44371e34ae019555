#pragma once
// Plain singletons: one object of type T per process, created lazily under
// T's lock with its parameterless constructor (public, or befriending
// Singleton<T>). The configuration tables are built on it.
//
//     class ArmyTable : public Singleton<ArmyTable> {
//     public:
//         void InitializeSingleton() override;   // loads the table
//     };
//     ArmyTable::Instance()->...
//
// Creation stores the new object before running its InitializeSingleton(), so
// a call of Instance() from inside InitializeSingleton() on the creating
// thread gets the object being initialized. Any other thread that asks while
// InitializeSingleton() runs waits until it has finished, so nobody else ever
// sees a half-initialized object. If InitializeSingleton() throws, the error
// reaches the caller and the object stays stored: later calls return it
// without initializing it again.
//
// Dispose() clears the stored instance (the next Instance() makes a new one)
// but leaves the object itself alone: holders of earlier pointers keep a valid
// object. Disposed objects are freed when the process ends.
//
// Threads: any. Each T has its own statics and its own lock.
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "Core/Singleton/ISingleton.h"

namespace VornEngine {

template <class T>
class Singleton : public ISingleton {
public:
    /// The singleton; created and initialized on first use (see above).
    static T* Instance();
    /// True while an instance is stored.
    static bool HasInstance() { return instance.load(std::memory_order_acquire) != nullptr; }

    void InitializeSingleton() override {}
    /// Clears the stored instance when set; the object itself is untouched.
    void Dispose() override;

protected:
    Singleton() = default;

private:
    inline static std::atomic<T*> instance{nullptr};
    // True once the stored instance's InitializeSingleton() has returned (or
    // failed); until then only the creating thread may use the instance.
    inline static std::atomic<bool> ready{false};
    inline static std::recursive_mutex obj;
    // Every object made for T, so that Dispose() never frees one that a caller still holds.
    inline static std::vector<std::unique_ptr<T>> made;
};

template <class T>
T* Singleton<T>::Instance() {
    T* current = instance.load(std::memory_order_acquire);
    if (current && ready.load(std::memory_order_acquire)) return current;

    std::lock_guard lock(obj);
    current = instance.load(std::memory_order_acquire);
    if (current) return current;  // ready, or being initialized by this very thread

    static_assert(requires { ::new T(); },
                  "Singleton<T>: T needs a parameterless constructor that Singleton<T> may call");
    made.push_back(std::unique_ptr<T>(::new T()));
    current = made.back().get();
    ready.store(false, std::memory_order_release);
    instance.store(current, std::memory_order_release);
    struct MarkReady {
        ~MarkReady() { ready.store(true, std::memory_order_release); }
    } markReady;
    current->InitializeSingleton();
    return current;
}

template <class T>
void Singleton<T>::Dispose() {
    std::lock_guard lock(obj);
    if (instance.load(std::memory_order_acquire)) {
        ready.store(false, std::memory_order_release);
        instance.store(nullptr, std::memory_order_release);
    }
}

} // namespace VornEngine
