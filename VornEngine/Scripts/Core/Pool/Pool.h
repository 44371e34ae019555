#pragma once
// Base of the pools: free items wait in a stack, so the most recently
// returned (still warm) item is handed out first; when none is free the
// factory makes a new one. At most 12 free items are kept unless a subclass
// changes the limit. Main thread only.
#include <memory>
#include <vector>

#include "Core/Pool/IPool.h"

namespace VornEngine::Core {

template <class T>
class Pool : public IPool<T> {
public:
    /// Default limit of free items.
    static constexpr int DEFAULT_MAX_COUNT = 12;

    /// Number of free items.
    int count() const override { return static_cast<int>(m_stacks.size()); }
    /// Pops the most recently returned free item, or makes a new one.
    std::shared_ptr<T> Allocate() override {
        if (!m_stacks.empty()) {
            std::shared_ptr<T> item = std::move(m_stacks.back());
            m_stacks.pop_back();
            return item;
        }
        return m_factory ? m_factory->Create() : nullptr;
    }
    bool Recycle(std::shared_ptr<T> obj) override = 0;

protected:
    Pool() = default;

    std::unique_ptr<IObjectFactory<T>> m_factory;
    std::vector<std::shared_ptr<T>> m_stacks;  // back() is the top
    int m_maxCount = DEFAULT_MAX_COUNT;
};

} // namespace VornEngine::Core
