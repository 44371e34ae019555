#pragma once
// The frame loop. One Engine exists at a time; constructing it starts play
// mode with an empty start-up scene, destroying it quits (if not yet done) and
// destroys every object. Tests drive frames with Step / StepFrames; the runner
// uses the same calls or RunRealTime.
//
// One frame, in this order:
//   1. main-thread hand-off: MainThread::BindCurrentThread(), MainThread::Drain();
//   2. clock: frameCount + 1, deltaTime = step * timeScale, time += deltaTime;
//   3. asynchronous scene loads advance (an allowed activation loads here);
//   4. Start: every enabled-and-active behaviour that has not started
//      (components added during this phase start in it too);
//   5. fixed steps: while a whole fixedDeltaTime of scaled time is due,
//      FixedUpdate on every behaviour, then routines waiting for the fixed step;
//   6. Update on every behaviour;
//   7. routines: every routine whose wait is over resumes, in start order;
//   8. LateUpdate on every behaviour;
//   9. OnGUI on every behaviour (exactly once per frame);
//  10. OnDrawGizmos, only when SetGizmosEnabled(true) (never on a device);
//  11. routines waiting for the end of the frame resume;
//  12. due timed destroys, then every deferred Destroy is carried out
//      (OnDisable, OnDestroy; weak handles read as none from here on);
//  13. memory of objects destroyed this frame is released;
//  14. a Quit() request is carried out: OnApplicationQuit on every behaviour,
//      then isRunning() is false and further steps do nothing.
// Behaviours run in execution-order slots within each of phases 4-10
// (ExecutionOrder.h). Components added during phases 5-13 get Start in the
// next frame's Start phase, so their first Update is in the next frame.
// An exception leaving any callback is caught and logged with
// Debug::LogException ("<Hook> of <Type> on '<path>': <what>"); the frame goes on.
// Main thread only.
#include <functional>

namespace Host {

class Engine {
public:
    struct Options {
        /// Virtual clock: real time advances exactly by each step. Off: a steady clock.
        bool virtualClock = true;
        /// Fixed step length in seconds.
        float fixedDeltaTime = 0.02f;
    };

    /// Starts play mode. Throws std::logic_error when another Engine exists.
    Engine();
    explicit Engine(const Options& options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The live engine, or null.
    static Engine* Current();

    /// Runs one frame whose step is `dt` seconds (virtual clock: real time also
    /// advances by dt). Returns false once the engine has quit (the frame is not run).
    bool Step(float dt);
    /// Runs up to n frames of dt each; stops early after a quit. Returns frames run.
    int StepFrames(int n, float dt);
    /// Steps frames of dt until `done()` is true after a frame, at most maxFrames.
    /// Returns whether `done()` became true.
    bool RunUntil(const std::function<bool()>& done, int maxFrames, float dt);
    /// Real-time loop: steps at `fps` frames per second with the measured step
    /// (bounded by Time::maximumDeltaTime), sleeping between frames, until
    /// quit, `maxFrames` frames (< 0: no bound) or `stop()` is true. Returns frames run.
    int RunRealTime(float fps, int maxFrames, const std::function<bool()>& stop = {});

    /// Virtual clock only: advances real time without a frame (a simulated stall).
    void AdvanceRealtime(double seconds);
    /// Carries out a quit now (outside a frame): OnApplicationQuit, isRunning false.
    void Quit();
    /// True until the quit has been carried out.
    bool isRunning() const;
    /// Frames run by this engine.
    int framesRun() const { return m_framesRun; }

    /// Gizmo pass on or off (off by default, as on a device).
    void SetGizmosEnabled(bool enabled) { m_gizmos = enabled; }
    bool gizmosEnabled() const { return m_gizmos; }

private:
    void RunFrame(double step);
    void CarryOutQuit();

    Options m_options;
    bool m_gizmos = false;
    bool m_quitDone = false;
    bool m_inFrame = false;
    int m_framesRun = 0;
};

} // namespace Host
