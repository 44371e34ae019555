#pragma once
// Pool contracts. Pooled items are shared objects: a pool hands out and takes
// back std::shared_ptr, and an item no pool keeps is freed with its last holder.
#include <memory>

namespace VornEngine::Core {

template <class T>
class IPool {
public:
    virtual ~IPool() = default;
    /// Number of free items.
    virtual int count() const = 0;
    /// A free item, or a new one.
    virtual std::shared_ptr<T> Allocate() = 0;
    /// Hands an item back; false when the pool does not keep it.
    virtual bool Recycle(std::shared_ptr<T> obj) = 0;
};

/// An item that knows its pool. A pooled class implements Recycle by handing
/// itself to its pool (e.g. ObjectPool<T>::Instance()->Recycle(shared_from_this())).
class IPoolObject {
public:
    virtual ~IPoolObject() = default;
    /// True while the item waits in its pool.
    virtual bool isRecycled() const = 0;
    virtual void SetRecycled(bool recycled) = 0;
    /// Hands the item back to its pool.
    virtual void Recycle() = 0;
};

template <class T>
class IObjectFactory {
public:
    virtual ~IObjectFactory() = default;
    /// A new item.
    virtual std::shared_ptr<T> Create() = 0;
};

/// Makes items with T's parameterless constructor.
template <class T>
class ObjectFactory : public IObjectFactory<T> {
public:
    std::shared_ptr<T> Create() override { return std::make_shared<T>(); }
};

} // namespace VornEngine::Core
