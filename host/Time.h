#pragma once
// The frame clock. Every value is set by the frame loop (Host::Engine) at the
// start of a frame and holds for the whole frame, so all callbacks of one frame
// see the same time. The clock is injectable: with the engine's virtual clock
// (tests, the runner's --dt mode) real time advances exactly by each frame's
// step; with the real clock it is read from a steady clock.
//
// Inside FixedUpdate, deltaTime() is fixedDeltaTime() and time() is fixedTime().
// Reads are main-thread only except realtimeSinceStartup(), which any thread may call.
#include <cstdint>

namespace Host {

class Time {
public:
    /// Scaled seconds of this frame: the frame's step times timeScale.
    static float deltaTime();
    /// Unscaled seconds of this frame.
    static float unscaledDeltaTime();
    /// Scale applied to game time (default 1; 0 pauses game time and fixed steps).
    static float timeScale();
    /// Sets the scale; negative values are clamped to 0, NaN and infinities are
    /// refused with an error.
    static void SetTimeScale(float scale);
    /// Length of a fixed step in scaled seconds (default 0.02).
    static float fixedDeltaTime();
    /// Sets the fixed step; values <= 0 are refused with an error.
    static void SetFixedDeltaTime(float seconds);
    /// Upper bound on a real-clock frame's step (default 1/3 s), so a long
    /// stall does not flood the fixed steps. Virtual-clock steps are not bounded.
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);

    /// Scaled seconds since start-up as of the start of this frame.
    static float time();
    static double timeAsDouble();
    /// Unscaled seconds since start-up as of the start of this frame.
    static float unscaledTime();
    static double unscaledTimeAsDouble();
    /// Scaled time of the last fixed step.
    static float fixedTime();
    /// Real seconds since start-up (virtual clock: the sum of the steps so far
    /// plus any AdvanceRealtime of the engine). Any thread.
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();
    /// Frames begun since start-up (0 before the first frame).
    static int frameCount();
    /// True while FixedUpdate callbacks run.
    static bool inFixedTimeStep();
    /// Milliseconds since an arbitrary base as a signed 32-bit value that wraps,
    /// like a system tick count; follows realtimeSinceStartup. Any thread.
    static int32_t tickCount();
    /// Sets the tick count's value at start-up (tests put it near the wrap). Main thread.
    static void SetTickCountBase(int32_t base);
};

} // namespace Host
