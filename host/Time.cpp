/*
 * Keeps the frame clock and the fixed-step clock, and answers the public reads from them.
 * TimeControl::BeginFrame moves the frame time forward; then FixedStepDue, BeginFixedStep and
 * EndFixedStep let the fixed time catch up in equal steps. While a fixed step is open, the delta
 * and time reads switch to fixed values. The main thread's state lives in g_time, while the
 * real-time and tick-count reads use separate atomics so that other threads can call them.
 */
#include "host/Time.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>

#include "host/Log.h"
#include "host/detail/TimeControl.h"

namespace Host {

namespace {

using SteadyClock = std::chrono::steady_clock;

struct TimeState {
    double time = 0.0;
    double unscaledTime = 0.0;
    double fixedTime = 0.0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    int frameCount = 0;
    bool inFixedStep = false;
    // Repeated in g_virtualClock for other threads; Reset writes both, and they must agree.
    bool virtualClock = true;
    SteadyClock::time_point start = SteadyClock::now();
};

TimeState g_time;
// Read from any thread (log lines carry the real time).
std::atomic<double> g_virtualRealtime{0.0};
std::atomic<bool> g_virtualClock{true};
std::atomic<int64_t> g_startNanos{SteadyClock::now().time_since_epoch().count()};
std::atomic<int32_t> g_tickBase{0};

// A fixed step is due when it would not end after the frame's time; the slack
// absorbs the rounding of summing steps such as 0.02 in binary.
constexpr double FIXED_SLACK = 1e-6;

} // namespace

float Time::deltaTime() { return g_time.inFixedStep ? g_time.fixedDeltaTime : g_time.deltaTime; }
// The unscaled delta switches to the fixed step as well, while unscaledTime() keeps the frame's
// value.
float Time::unscaledDeltaTime() { return g_time.inFixedStep ? g_time.fixedDeltaTime : g_time.unscaledDeltaTime; }
float Time::timeScale() { return g_time.timeScale; }
void Time::SetTimeScale(float scale) {
    if (!std::isfinite(scale)) {
        Debug::LogError("Time.SetTimeScale: the scale must be a finite number");
        return;
    }
    g_time.timeScale = std::max(0.0f, scale);
}
float Time::fixedDeltaTime() { return g_time.fixedDeltaTime; }
void Time::SetFixedDeltaTime(float seconds) {
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused too.
    if (!(seconds > 0.0f)) {
        Debug::LogError("Time.SetFixedDeltaTime: the fixed step must be positive");
        return;
    }
    g_time.fixedDeltaTime = seconds;
}
float Time::maximumDeltaTime() { return g_time.maximumDeltaTime; }
void Time::SetMaximumDeltaTime(float seconds) {
    if (!(seconds > 0.0f)) {
        Debug::LogError("Time.SetMaximumDeltaTime: the bound must be positive");
        return;
    }
    g_time.maximumDeltaTime = seconds;
}
float Time::time() { return static_cast<float>(timeAsDouble()); }
double Time::timeAsDouble() { return g_time.inFixedStep ? g_time.fixedTime : g_time.time; }
float Time::unscaledTime() { return static_cast<float>(g_time.unscaledTime); }
double Time::unscaledTimeAsDouble() { return g_time.unscaledTime; }
float Time::fixedTime() { return static_cast<float>(g_time.fixedTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(realtimeSinceStartupAsDouble()); }
double Time::realtimeSinceStartupAsDouble() {
    // On the virtual clock the stored sum is the answer, so two reads within a frame differ only
    // if AdvanceRealtime ran between them.
    if (g_virtualClock.load(std::memory_order_acquire)) return g_virtualRealtime.load(std::memory_order_acquire);
    int64_t now = SteadyClock::now().time_since_epoch().count();
    int64_t start = g_startNanos.load(std::memory_order_acquire);
    return std::chrono::duration<double>(SteadyClock::duration(now - start)).count();
}
int Time::frameCount() { return g_time.frameCount; }
bool Time::inFixedTimeStep() { return g_time.inFixedStep; }
int32_t Time::tickCount() {
    // Fractions of a millisecond are cut off. With a base of 2147483647 and 1.5 ms elapsed, ms is
    // 1 and the result is -2147483648.
    auto ms = static_cast<int64_t>(realtimeSinceStartupAsDouble() * 1000.0);
    // Wraps like a 32-bit tick counter: computed in unsigned arithmetic to keep the wrap defined.
    uint32_t v = static_cast<uint32_t>(g_tickBase.load(std::memory_order_relaxed)) + static_cast<uint32_t>(ms);
    return static_cast<int32_t>(v);
}
void Time::SetTickCountBase(int32_t base) { g_tickBase.store(base, std::memory_order_relaxed); }

namespace detail::TimeControl {

void Reset(bool virtualClock, float fixedDeltaTime) {
    g_time = TimeState{};
    g_time.virtualClock = virtualClock;
    if (fixedDeltaTime > 0.0f) g_time.fixedDeltaTime = fixedDeltaTime;
    g_time.start = SteadyClock::now();
    g_virtualRealtime.store(0.0, std::memory_order_release);
    g_startNanos.store(g_time.start.time_since_epoch().count(), std::memory_order_release);
    // Stored after the start values: a thread that acquires this flag value also sees the virtual
    // time and start point written above.
    g_virtualClock.store(virtualClock, std::memory_order_release);
    g_tickBase.store(0, std::memory_order_relaxed);
}

void BeginFrame(double step) {
    if (!std::isfinite(step) || step < 0.0) {
        Debug::LogError("Engine.Step: the frame step must be a finite number >= 0; stepping 0");
        step = 0.0;
    }
    // With the default bound, a 2 s stall on the real clock steps 1/3 s. Both the scaled and the
    // unscaled time take the bounded step, so they fall behind the real time.
    if (!g_time.virtualClock) step = std::min(step, static_cast<double>(g_time.maximumDeltaTime));
    g_time.frameCount += 1;
    g_time.unscaledDeltaTime = static_cast<float>(step);
    // Only game time is scaled: a step of 0.5 at scale 2 adds 1.0 to time and 0.5 to unscaledTime.
    // At scale 0 time stands still, and so no new fixed steps become due.
    double scaled = step * g_time.timeScale;
    g_time.deltaTime = static_cast<float>(scaled);
    g_time.time += scaled;
    g_time.unscaledTime += step;
    if (g_time.virtualClock)
        g_virtualRealtime.store(g_virtualRealtime.load(std::memory_order_relaxed) + step, std::memory_order_release);
}

bool FixedStepDue() { return g_time.fixedTime + g_time.fixedDeltaTime <= g_time.time + FIXED_SLACK; }

void BeginFixedStep() {
    // Advanced first, so callbacks inside the step see the time at which it ends.
    g_time.fixedTime += g_time.fixedDeltaTime;
    g_time.inFixedStep = true;
}

void EndFixedStep() { g_time.inFixedStep = false; }

// Gives up the steps still owed: with time at 1.0 and fixedTime at 0.4, the missing 0.6 s is never
// simulated, and the next step ends one fixedDeltaTime after 1.0.
void DropFixedBacklog() { g_time.fixedTime = g_time.time; }

// The frame's own time even inside a fixed step, where timeAsDouble() would give fixedTime.
double FrameTime() { return g_time.time; }

void AdvanceRealtime(double seconds) {
    // Does nothing on the real clock, which moves by itself; zero, negative and NaN amounts are
    // ignored without an error.
    if (!g_time.virtualClock || !(seconds > 0.0)) return;
    g_virtualRealtime.store(g_virtualRealtime.load(std::memory_order_relaxed) + seconds, std::memory_order_release);
}

bool IsVirtual() { return g_time.virtualClock; }

} // namespace detail::TimeControl

} // namespace Host
