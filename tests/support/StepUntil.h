#pragma once
// Steps the engine's frames until a condition holds, for work that completes
// in real time (network, worker threads): bounded by a real-time limit, never
// by a count of sleeps. Each frame is one Engine::Step of `dt`; between frames
// the thread yields briefly so the workers get the processor.
#include <chrono>
#include <functional>
#include <thread>

#include "host/scene/Engine.h"

namespace TestSupport {

/// True as soon as done() holds after a frame; false when `limit` of real
/// time passed first.
inline bool StepUntil(Host::Engine& engine, const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(10), float dt = 1.0f / 60.0f) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        engine.Step(dt);
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
}

} // namespace TestSupport
