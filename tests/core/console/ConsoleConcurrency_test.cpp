// Logging threads and the main thread working on the console's store at
// once: no race, no lost entry, and counters that agree with a rebuild.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Core/Console/VornConsole.h"
#include "core/console/ConsoleTestSupport.h"
#include "host/Log.h"

namespace {

class ConsoleConcurrency : public ConsoleTest::ConsoleFixture {};

TEST_F(ConsoleConcurrency, FourLoggingThreadsWhileTheMainThreadSwitchesFilters) {
    auto& c = Start();
    c.SetSearchTarget("m1.");  // fixed: a new search applies only from the next rebuild
    constexpr int kThreads = 4;
    constexpr int kMessages = 10000;
    std::atomic<int> running{kThreads};
    std::atomic<int> logged{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kMessages; ++i) {
                const std::string text = "t" + std::to_string(t) + " m" + std::to_string(i % 50);
                switch (i % 3) {
                case 0: c.ReceivedLog(text, "", Host::LogType::Log); break;
                case 1: c.ReceivedLog(text, "at Worker()", Host::LogType::Warning); break;
                default: c.ReceivedLog(text, "at Worker()", Host::LogType::Error); break;
                }
                logged.fetch_add(1);
            }
            running.fetch_sub(1);
        });
    int round = 0;
    bool cleaned = false;
    int seen = 0;
    while (running.load() > 0) {
        // A switch rebuilds the whole view under the console's lock: one per
        // few hundred new messages, so the loggers always get on.
        if (logged.load() < seen + 400) {
            std::this_thread::yield();
            continue;
        }
        seen = logged.load();
        switch (round++ % 4) {
        case 0: c.SetCollapsed(round % 2 == 0); break;
        case 1: c.SetInfoSelected(round % 3 != 0); break;
        case 2:
            if (!cleaned && c.logCount() > 1000) {
                c.Cleanup();
                cleaned = true;
            }
            break;
        default: engine->Step(0.001f); break;  // the deferred refresh renders rows
        }
    }
    for (auto& thread : threads) thread.join();

    const auto before = c.counts();
    c.Recalculate();
    const auto after = c.counts();
    EXPECT_EQ(before.info, after.info);
    EXPECT_EQ(before.warn, after.warn);
    EXPECT_EQ(before.error, after.error);
    EXPECT_EQ(before.rows, after.rows);
    if (!cleaned) {
        EXPECT_EQ(c.logCount(), static_cast<std::size_t>(kThreads * kMessages));
    }
    EXPECT_LE(c.logCount(), static_cast<std::size_t>(kThreads * kMessages));
    // Every entry is counted once when nothing is hidden and nothing collapses.
    c.SetSearchTarget(std::nullopt);
    c.SetCollapsed(false);
    c.SetInfoSelected(true);
    const auto all = c.counts();
    EXPECT_EQ(static_cast<std::size_t>(all.info + all.warn + all.error), c.logCount());
    EXPECT_EQ(static_cast<std::size_t>(all.rows), c.logCount());
}

} // namespace
