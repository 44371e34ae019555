/*
 * Drives the frame loop: every stepping method goes through Step into RunFrame, which runs the
 * clock, behaviour phases, routines and destroys in a fixed order. The world, the time control and
 * the current-engine pointer are global state, so the constructor resets them and refuses a second
 * live engine. Quitting sets a flag that makes later steps do nothing, and the destructor quits
 * first if that has not happened yet.
 */
#include "host/scene/Engine.h"

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "host/Application.h"
#include "host/Log.h"
#include "host/MainThread.h"
#include "host/Time.h"
#include "host/detail/ApplicationControl.h"
#include "host/detail/TimeControl.h"
#include "host/scene/detail/World.h"

namespace Host {

namespace {
Engine* g_current = nullptr;
// A runaway step (a huge dt, a tiny fixed step) must not hang the frame.
constexpr int MAX_FIXED_STEPS_PER_FRAME = 100000;
} // namespace

Engine::Engine() : Engine(Options{}) {}

Engine::Engine(const Options& options) : m_options(options) {
    // Checked before any global state is touched, so a refused second engine leaves the running
    // one undisturbed.
    if (g_current) throw std::logic_error("Host::Engine: another engine is already running");
    g_current = this;
    MainThread::BindCurrentThread();
    detail::TimeControl::Reset(options.virtualClock, options.fixedDeltaTime);
    detail::ApplicationControl::ResetForEngine();
    detail::World::Get().Reset();
}

Engine::~Engine() {
    // Quit hooks must run while the world still holds its objects, so this comes before Shutdown.
    // The current pointer is cleared last, which keeps Current() valid during both.
    if (!m_quitDone) CarryOutQuit();
    detail::World::Get().Shutdown();
    detail::ApplicationControl::EndPlayMode();
    g_current = nullptr;
}

Engine* Engine::Current() { return g_current; }

bool Engine::isRunning() const { return !m_quitDone; }

bool Engine::Step(float dt) {
    if (m_quitDone) return false;
    // A callback that calls Step would nest one frame in another. The call is dropped and true is
    // returned because the engine has not quit.
    if (m_inFrame) {
        Debug::LogError("Engine.Step: called from inside a frame; ignored");
        return true;
    }
    RunFrame(dt);
    return !m_quitDone;
}

int Engine::StepFrames(int n, float dt) {
    int ran = 0;
    for (int i = 0; i < n && !m_quitDone; ++i) {
        Step(dt);
        ++ran;
    }
    return ran;
}

bool Engine::RunUntil(const std::function<bool()>& done, int maxFrames, float dt) {
    for (int i = 0; i < maxFrames && !m_quitDone; ++i) {
        Step(dt);
        // Tested after each frame and not before the first, so maxFrames of 0 gives false even if
        // the condition already holds. A frame that ends in a quit is still tested.
        if (done()) return true;
    }
    return false;
}

int Engine::RunRealTime(float fps, int maxFrames, const std::function<bool()>& stop) {
    using Clock = std::chrono::steady_clock;
    // Written as a negation so that NaN, as well as zero and negative rates, falls back to 30.
    if (!(fps > 0.0f)) fps = 30.0f;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    int ran = 0;
    auto last = Clock::now() - period;  // the first frame steps one nominal period
    auto next = Clock::now();
    while (!m_quitDone && (maxFrames < 0 || ran < maxFrames) && !(stop && stop())) {
        std::this_thread::sleep_until(next);
        auto now = Clock::now();
        double step = std::chrono::duration<double>(now - last).count();
        last = now;
        next += period;
        // At 50 fps the period is 20 ms. If a frame due at 100 ms starts at 170 ms, next would be
        // 120 ms, already past, so it becomes 190 ms instead of triggering a burst of short
        // frames.
        if (next < now) next = now + period;  // fell behind: do not try to catch up
        Step(static_cast<float>(step));
        ++ran;
    }
    return ran;
}

void Engine::AdvanceRealtime(double seconds) { detail::TimeControl::AdvanceRealtime(seconds); }

void Engine::Quit() {
    if (!m_quitDone) CarryOutQuit();
}

void Engine::CarryOutQuit() {
    // Set before the broadcast so that a Quit() made from a quit hook finds the flag and does not
    // broadcast again.
    m_quitDone = true;
    detail::World::Get().BroadcastQuit();
    detail::ApplicationControl::SetRunning(false);
}

void Engine::RunFrame(double step) {
    auto& w = detail::World::Get();
    m_inFrame = true;
    MainThread::BindCurrentThread();
    MainThread::Drain();
    detail::TimeControl::BeginFrame(step);
    w.UpdateAsyncLoads();
    w.RunStartPhase();
    // With a 0.02 s fixed step and 0.05 s of scaled time due, the body runs twice and about 0.01 s
    // carries over to a later frame.
    for (int steps = 0; detail::TimeControl::FixedStepDue(); ++steps) {
        // Reached when the full limit has run and yet another step is due; exactly the limit gives
        // no warning.
        if (steps == MAX_FIXED_STEPS_PER_FRAME) {
            Debug::LogWarning("Engine: more than " + std::to_string(MAX_FIXED_STEPS_PER_FRAME) +
                              " fixed steps due in one frame; the rest are dropped");
            detail::TimeControl::DropFixedBacklog();
            break;
        }
        detail::TimeControl::BeginFixedStep();
        ++w.fixedSerial;
        w.RunPhase(detail::Phase::FixedUpdate);
        w.ResumeRoutines(detail::RoutinePass::Fixed);
        detail::TimeControl::EndFixedStep();
    }
    w.RunPhase(detail::Phase::Update);
    w.ResumeRoutines(detail::RoutinePass::AfterUpdate);
    w.RunPhase(detail::Phase::LateUpdate);
    w.RunPhase(detail::Phase::GUI);
    if (m_gizmos) w.RunPhase(detail::Phase::Gizmos);
    ++w.endSerial;
    w.ResumeRoutines(detail::RoutinePass::EndOfFrame);
    w.ProcessTimedDestroys();
    w.ProcessPendingDestroys();
    w.FreeDead();
    ++m_framesRun;
    m_inFrame = false;
    // Done after m_inFrame is cleared, once the frame is complete. Step then returns false for a
    // frame that did run, and StepFrames still counts it.
    if (Application::quitRequested()) CarryOutQuit();
}

} // namespace Host
