#pragma once
// Pausable routines that resume on later frames, run by the routine scheduler
// on the App component (App hands it over with SetRoutineHost; this folder
// does not know App).
//
//     Host::Routine Steps() { ...; co_yield nullptr; ...; co_yield Host::WaitForSeconds(1); ... }
//     FrameRoutine r = FrameRoutineFactory::CreateAndStart(Steps(), [](bool stopped) { ... });
//     r.Pause(); r.Unpause(); r.Stop();
//
// A FrameRoutine is a handle: copies name the same routine (the same flags,
// the same wrapped routine). The scheduler keeps the routine alive while it
// runs, so dropping every handle does not end it.
//
// What the scheduler does with a started routine (its wrapper):
//   - on Start it yields at once, so the wrapped routine takes its first step
//     on the next frame, not on the frame of Start;
//   - on every later resume: after Stop it ends; while paused it waits one
//     more frame; otherwise it advances the wrapped routine one step and hands
//     what that yielded (null: next frame; a wait: until it is satisfied) to
//     the scheduler; when the wrapped routine has run out (or there is none)
//     `running` becomes false and it ends;
//   - when it ends it calls the completion callback with `stopped`.
// So Stop takes effect at the next resume, not inside Stop; a paused routine
// costs one check per frame; Start twice runs two wrappers over the same
// wrapped routine, which then advances twice per frame; a routine restarted
// after Stop reports true at its end even when it ran out. An exception from
// the wrapped routine is logged by the scheduler and ends the routine without
// its callback; so does destroying the App component.
//
// Main thread only.
#include <memory>

#include "host/CallbackChain.h"
#include "host/scene/Component.h"
#include "host/scene/Routine.h"

namespace VornEngine::Core {

/// Completion callback: true when the routine ended because Stop was called,
/// false when it ran to its end.
using FrameRoutineEventCallback = Host::Callback<void(bool)>;

/// Gives the component frame routines run on (the App singleton, created on
/// first use); null when it cannot be had.
using FrameRoutineHost = Host::ScriptBehaviour* (*)();

class FrameRoutine {
public:
    /// Installs where Start runs routines; App installs its component when
    /// the program starts. Without one, Start runs nothing.
    static void SetRoutineHost(FrameRoutineHost host);

    /// Stores the routine (may be empty) and the callback (may be null);
    /// starts at once when autoStart.
    explicit FrameRoutine(Host::Routine routine, bool autoStart = false,
                          FrameRoutineEventCallback completeCallback = nullptr);

    /// True from Start until the routine ends or Stop is called.
    bool running() const;
    /// Set by Pause, cleared by Unpause.
    bool paused() const;
    /// Set by Stop; never cleared.
    bool stopped() const;

    /// running = true; starts a new wrapper on the App component. When App
    /// cannot be had (disposed; the singleton logs why) or refuses routines
    /// (its object inactive), nothing runs and running stays false.
    void Start();
    void Pause();
    void Unpause();
    /// stopped = true, running = false; the routine ends, and its callback
    /// runs, the next time the scheduler resumes it.
    void Stop();

    /// Same routine.
    friend bool operator==(const FrameRoutine& a, const FrameRoutine& b) { return a.m_state == b.m_state; }

private:
    struct State;
    static Host::Routine Wrapper(std::shared_ptr<State> state);
    std::shared_ptr<State> m_state;
};

class FrameRoutineFactory {
public:
    FrameRoutineFactory() = delete;
    /// A routine that is not started.
    static FrameRoutine Create(Host::Routine routine, FrameRoutineEventCallback completeCallback = nullptr);
    /// Creates the routine, starts it and returns it. The callback may be null.
    static FrameRoutine CreateAndStart(Host::Routine routine, FrameRoutineEventCallback completeCallback = nullptr);
};

} // namespace VornEngine::Core
