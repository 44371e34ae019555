// The map description's readiness flag: written last by the worker task,
// read by the main thread once per frame before it touches what the task
// built. The Concurrency suite runs under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "Core/Routine/ThreadTaskService.h"
#include "Scripts/Map/MapDescription.h"
#include "host/scene/Engine.h"

namespace {

using TavikGame::MapDescription;

TEST(MapDescriptionConcurrency, TheWorkersResultIsVisibleOnceTheFlagIs) {
    Host::Engine engine;
    MapDescription::ResetForTests();
    static std::vector<int> built;  // what the worker task builds
    built.clear();
    static std::atomic<int> runs{0};
    runs = 0;
    MapDescription::SetLoadStep([] {
        ++runs;
        for (int i = 0; i < 1000; ++i) built.push_back(i);
    });
    VornEngine::Core::ThreadTaskService::Instance();
    MapDescription::ThreadInitialize();
    MapDescription::ThreadInitialize();  // queued once only
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!MapDescription::initialized() && std::chrono::steady_clock::now() < deadline) {
        engine.Step(0.001f);
        std::this_thread::yield();
    }
    ASSERT_TRUE(MapDescription::initialized());
    EXPECT_EQ(built.size(), 1000u);  // read only after the flag
    EXPECT_EQ(built.back(), 999);
    EXPECT_EQ(runs.load(), 1);
    MapDescription::SetLoadStep(nullptr);
    MapDescription::ResetForTests();
}

} // namespace
