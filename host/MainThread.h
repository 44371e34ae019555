#pragma once
// Hand-off of work to the main thread. Producers on any thread Post; the frame
// loop drains the queue once at the start of every frame, in posting order.
#include <functional>

namespace Host {

class MainThread {
public:
    /// Queues fn to run on the main thread at the start of the next frame. Any thread.
    static void Post(std::function<void()> fn);
    /// Runs everything posted so far (what is posted meanwhile waits for the next
    /// drain). Main thread; called by the frame loop. Returns how many ran.
    static int Drain();
    /// Marks the calling thread as the main thread (the frame loop does this).
    static void BindCurrentThread();
    /// True on the thread bound as main (or when none is bound yet).
    static bool IsMainThread();
};

} // namespace Host
