#pragma once
// An operation that finishes later (bundle load, asset load, web request).
// Routines can yield on it; completion callbacks always run on the main thread.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Host {

class AsyncOperation : public std::enable_shared_from_this<AsyncOperation> {
public:
    virtual ~AsyncOperation() = default;

    /// True once the operation has finished and its completion callbacks have
    /// been scheduled. Any thread.
    bool isDone() const { return m_done.load(std::memory_order_acquire); }
    /// 0..1. Any thread.
    float progress() const { return m_progress.load(std::memory_order_relaxed); }

    /// Runs fn on the main thread once the operation is done (at once when it
    /// already is and the caller is on the main thread). Main thread.
    void OnCompleted(std::function<void()> fn);

protected:
    void SetProgress(float p) { m_progress.store(p, std::memory_order_relaxed); }
    /// Marks the operation done. Any thread: callbacks are posted to the main thread.
    void Complete();

private:
    std::atomic<bool> m_done{false};
    std::atomic<float> m_progress{0.0f};
    std::mutex m_mutex;
    std::vector<std::function<void()>> m_callbacks;
};

} // namespace Host
