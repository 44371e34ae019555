#pragma once
// The static description of every map cell, loaded once on the framework's
// worker thread. Here only its readiness: ThreadInitialize queues one worker
// task (never a second while one is queued or done) whose last act is the
// release store of `initialized`; the main thread reads the flag with an
// acquire load once per frame (the loader scene) before touching anything
// the task built. The parsing of the map files comes with the map data.
#include <atomic>
#include <functional>

namespace TavikGame {

class MapDescription {
public:
    /// True once the worker task has finished. Any thread.
    static bool initialized() { return s_initialized.load(std::memory_order_acquire); }
    /// Queues the load on the worker thread once.
    static void ThreadInitialize();

    /// What the worker task does before it publishes (the map data's parser;
    /// tests put their own here). Set on the main thread before ThreadInitialize.
    static void SetLoadStep(std::function<void()> step);
    /// Back to "not loaded, nothing queued" (tests).
    static void ResetForTests();

private:
    inline static std::atomic<bool> s_initialized{false};
    inline static std::atomic<bool> s_queued{false};
    // A reset leaves a task still queued from before it without effect.
    inline static std::atomic<int> s_generation{0};
};

} // namespace TavikGame
