#pragma once
// The per-frame looper: a component that fires the scripts' beats.
//
// Each frame, in the script-looper slot (after every other slot's callbacks):
//   Update      -> OnFrameBeat(deltaTime, unscaledDeltaTime, time)
//   LateUpdate  -> OnLateFrameBeat()
//   FixedUpdate -> OnFixedBeat(fixedDeltaTime)    (once per fixed step)
// The three are global script functions (the base script "beat" defines
// them on top of the Beat events), looked up when the state is handed over;
// a missing one is simply not called. A script error in a beat is logged
// with its stack trace and the frame goes on. The looper also releases
// script references that other threads dropped.
// Main thread only.
#include "host/lua/LuaRef.h"
#include "host/scene/Component.h"
#include "host/scene/ExecutionOrder.h"

namespace Host::Lua {

class LuaState;

class LuaLooper : public Host::ScriptBehaviour {
    HOST_COMPONENT(LuaLooper, "Host.Lua.LuaLooper")

    static constexpr int executionOrder = Host::ExecutionOrder::ScriptLooper;

    /// Global names of the beats.
    static constexpr const char* FRAME_BEAT = "OnFrameBeat";
    static constexpr const char* LATE_BEAT = "OnLateFrameBeat";
    static constexpr const char* FIXED_BEAT = "OnFixedBeat";

    LuaLooper() = default;
    LuaLooper(const LuaLooper&) = delete;
    LuaLooper& operator=(const LuaLooper&) = delete;

    /// Starts beating into this state (its beat functions are looked up now).
    void SetState(LuaState* state);
    /// Drops the beats and removes this component (at the end of the frame).
    void Stop();
    /// Beats fired so far (frame, late, fixed).
    int frameBeats() const { return m_frameBeats; }
    int lateBeats() const { return m_lateBeats; }
    int fixedBeats() const { return m_fixedBeats; }

protected:
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    bool Ready() const;
    void Beat(const LuaFunction& fn, int& counter, int kind);

    std::shared_ptr<StateToken> m_token;
    LuaFunction m_frame;
    LuaFunction m_late;
    LuaFunction m_fixed;
    int m_frameBeats = 0;
    int m_lateBeats = 0;
    int m_fixedBeats = 0;
};

} // namespace Host::Lua
