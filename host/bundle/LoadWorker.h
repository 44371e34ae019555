#pragma once
// The background loader thread shared by asynchronous bundle, asset and
// built-in resource loads. Tasks run one at a time in queueing order; they
// must touch only what they were handed and report back through
// Host::MainThread::Post.
#include <functional>

namespace Host {

class LoadWorker {
public:
    /// Queues a task for the loader thread (started on first use). Any thread.
    static void Enqueue(std::function<void()> task);
    /// Blocks until every task queued so far has run. Not from the loader thread.
    static void WaitIdle();
    /// True on the loader thread.
    static bool IsLoaderThread();
};

} // namespace Host
