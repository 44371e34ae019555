// The stopwatch measures on the host's real-time clock, so under the
// engine's virtual clock its readings are exact.
#include <gtest/gtest.h>

#include "host/Stopwatch.h"
#include "host/scene/Engine.h"

namespace {

using Host::Engine;
using Host::Stopwatch;

TEST(Stopwatch, MeasuresVirtualRealTimeExactly) {
    Engine engine;
    engine.Step(0.016f);  // the start need not be zero
    Stopwatch watch;
    watch.Start();
    engine.AdvanceRealtime(0.0305);
    EXPECT_EQ(watch.ElapsedNanoseconds(), 30500000);
    EXPECT_DOUBLE_EQ(watch.ElapsedMillisecondsDouble(), 30.5);
    EXPECT_EQ(watch.ElapsedMilliseconds(), 30);
    watch.Stop();
    engine.AdvanceRealtime(1.0);  // stopped: no longer counted
    EXPECT_DOUBLE_EQ(watch.ElapsedMillisecondsDouble(), 30.5);
}

TEST(Stopwatch, ResumesAccumulatesAndResets) {
    Engine engine;
    Stopwatch watch = Stopwatch::StartNew();
    EXPECT_TRUE(watch.IsRunning());
    engine.AdvanceRealtime(0.010);
    watch.Stop();
    watch.Start();
    watch.Start();  // a second Start while running changes nothing
    engine.AdvanceRealtime(0.002);
    watch.Stop();
    EXPECT_EQ(watch.ElapsedNanoseconds(), 12000000);

    watch.Restart();
    EXPECT_EQ(watch.ElapsedNanoseconds(), 0);
    engine.AdvanceRealtime(0.1);
    EXPECT_DOUBLE_EQ(watch.ElapsedMillisecondsDouble(), 100.0);

    watch.Reset();
    EXPECT_FALSE(watch.IsRunning());
    EXPECT_EQ(watch.ElapsedNanoseconds(), 0);
}

TEST(Stopwatch, FrameStepsCountAsRealTime) {
    Engine engine;
    Stopwatch watch = Stopwatch::StartNew();
    engine.StepFrames(4, 0.25f);
    EXPECT_DOUBLE_EQ(watch.ElapsedSeconds(), 1.0);
}

} // namespace
