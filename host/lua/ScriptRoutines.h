#pragma once
// Script routines: script coroutines that wait across frames, driven by
// routines of a host component (the script host's own component).
//
// The base script "routine" builds on the functions installed here:
//     Routine.Start(f, ...)       runs f in a new coroutine up to its first wait
//     Routine.Wait(seconds)       resumes after that much scaled game time
//     Routine.WaitRealtime(s)     ... real time
//     Routine.Step(frames)        ... that many frames (default 1)
//     Routine.WaitFixed()         ... after the next fixed step
//     Routine.WaitEndOfFrame()    ... at the end of the frame
//     Routine.WaitUntil(pred)     ... on the first frame where pred() is true
//     Routine.Stop(co)            stops a waiting routine
// A routine stops silently when the host component is destroyed or the
// state is closed; a script error inside a resumed routine is logged with
// its stack trace and ends that routine.
// Main thread only.
namespace Host {
class ScriptBehaviour;
}

namespace Host::Lua {

class LuaState;

class ScriptRoutines {
public:
    /// Installs the routine functions (the global table "__vornroutine") that
    /// run routines on `owner`. Before this the base script's waits raise
    /// "script routines are not available".
    static void Register(LuaState& state, Host::ScriptBehaviour* owner);
    /// Routines of this state that are waiting now.
    static int WaitingCount(LuaState& state);
};

} // namespace Host::Lua
