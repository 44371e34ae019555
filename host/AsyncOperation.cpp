/*
 * Queues callbacks under a mutex until completion sets the flag and takes the list in one locked
 * step, so none is missed.
 */
#include "host/AsyncOperation.h"

#include "host/MainThread.h"

namespace Host {

void AsyncOperation::OnCompleted(std::function<void()> fn) {
    {
        std::lock_guard lock(m_mutex);
        if (!m_done.load(std::memory_order_acquire)) {
            m_callbacks.push_back(std::move(fn));
            return;
        }
    }
    // Runs outside the lock, so fn may call OnCompleted again without deadlocking.
    fn();
}

void AsyncOperation::Complete() {
    std::vector<std::function<void()>> callbacks;
    {
        std::lock_guard lock(m_mutex);
        if (m_done.load(std::memory_order_acquire)) return;
        m_progress.store(1.0f, std::memory_order_relaxed);
        m_done.store(true, std::memory_order_release);
        callbacks.swap(m_callbacks);
    }
    if (callbacks.empty()) return;
    // Needs a shared_ptr owner; the captured self keeps the operation alive until the posted
    // callbacks have run.
    auto self = shared_from_this();
    MainThread::Post([self, cbs = std::move(callbacks)]() mutable {
        for (auto& cb : cbs) cb();
    });
}

} // namespace Host
