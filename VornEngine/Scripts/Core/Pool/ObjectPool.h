#pragma once
// One pool of reusable objects per type T, reached through
// ObjectPool<T>::Instance() (created on first use, under the singleton's
// lock). T is an IPoolObject with a parameterless constructor.
//
//     auto record = ObjectPool<BundleRes>::Instance()->Allocate();
//     ...
//     ObjectPool<BundleRes>::Instance()->Recycle(record);   // or record->Recycle()
//
// An item is either in use (isRecycled false, owned by whoever allocated it)
// or free (isRecycled true, held by the pool). A second return of a free item
// is refused, and so is a return to a full pool (the item is then not kept
// and stays not recycled). Free items are only let go by a lower maxCount or
// by Dispose.
//
// Instance() may be called from any thread; the pool itself is main-thread only.
#include <memory>
#include <type_traits>

#include "Core/Pool/Pool.h"
#include "Core/Singleton/ISingleton.h"
#include "Core/Singleton/SingletonCreator.h"
#include "Core/Singleton/SingletonProperty.h"

namespace VornEngine::Core {

template <class T>
class ObjectPool : public Pool<T>, public ISingleton {
    static_assert(std::is_base_of_v<IPoolObject, T>, "ObjectPool<T>: T must be an IPoolObject");

public:
    /// The pool of T; a new, empty pool after Dispose.
    static ObjectPool* Instance() { return SingletonProperty<ObjectPool>::Instance(); }

    /// The most free items kept; 0 or less means no limit.
    int maxCount() const { return this->m_maxCount; }
    /// Sets the limit; a positive limit below the number of free items drops the surplus.
    void SetMaxCount(int value) {
        this->m_maxCount = value;
        if (value > 0)
            while (static_cast<int>(this->m_stacks.size()) > value) this->m_stacks.pop_back();
    }

    /// Sets maxCount, then makes and recycles new items until `initCount`
    /// (lowered to maxCount when maxCount > 0) are free. Nothing is made when
    /// that many are free already.
    void Init(int maxCount, int initCount) {
        SetMaxCount(maxCount);
        if (maxCount > 0 && initCount > maxCount) initCount = maxCount;
        while (this->count() < initCount) {
            if (!Recycle(this->m_factory->Create())) break;
        }
    }

    /// A free item or a new one, marked not recycled.
    std::shared_ptr<T> Allocate() override {
        std::shared_ptr<T> item = Pool<T>::Allocate();
        if (item) item->SetRecycled(false);
        return item;
    }

    /// False for null, for an item already recycled, and when the pool already
    /// holds maxCount (> 0) free items; otherwise marks the item recycled,
    /// keeps it and returns true.
    bool Recycle(std::shared_ptr<T> obj) override {
        if (!obj || obj->isRecycled()) return false;
        if (this->m_maxCount > 0 && static_cast<int>(this->m_stacks.size()) >= this->m_maxCount) return false;
        obj->SetRecycled(true);
        this->m_stacks.push_back(std::move(obj));
        return true;
    }

    /// Nothing to set up.
    void InitializeSingleton() override {}
    /// Drops this pool as the singleton (the next Instance() makes a new,
    /// empty pool) and lets go of its free items.
    void Dispose() override {
        SingletonProperty<ObjectPool>::Dispose();
        this->m_stacks.clear();
    }

protected:
    friend class VornEngine::SingletonCreator;
    ObjectPool() { this->m_factory = std::make_unique<ObjectFactory<T>>(); }
};

} // namespace VornEngine::Core
