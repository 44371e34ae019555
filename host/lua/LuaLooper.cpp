/*
 * Calls three script functions from the component's frame callbacks, all through Beat. SetState
 * has to come first: it takes the state's shared token, and Beat does nothing without a token or
 * once the state is closed. Stop and OnDestroy let go of the functions and the token.
 */
#include "host/lua/LuaLooper.h"

#include "host/Time.h"
#include "host/lua/LuaState.h"

namespace Host::Lua {

void LuaLooper::SetState(LuaState* state) {
    m_token = state->core()->token;
    m_frame = state->GetFunction(FRAME_BEAT, false);
    m_late = state->GetFunction(LATE_BEAT, false);
    m_fixed = state->GetFunction(FIXED_BEAT, false);
}

void LuaLooper::Stop() {
    m_frame = {};
    m_late = {};
    m_fixed = {};
    m_token.reset();
    Host::Object::Destroy(this);
}

bool LuaLooper::Ready() const { return m_token && m_token->alive; }

void LuaLooper::Beat(const LuaFunction& fn, int& counter, int kind) {
    if (!Ready()) return;
    // Comes ahead of the validity test, so queued references are released even when this script
    // function is missing.
    DrainDeferredRefs(*m_token);
    if (!fn.IsValid()) return;
    // Counted before the call, so a beat that throws still counts.
    ++counter;
    try {
        switch (kind) {
        case 0: fn.Call(Host::Time::deltaTime(), Host::Time::unscaledDeltaTime(), Host::Time::time()); break;
        case 1: fn.Call(); break;
        default: fn.Call(Host::Time::fixedDeltaTime()); break;
        }
    } catch (const LuaException&) {
        // Already logged with its stack trace; the other beats go on.
    }
}

void LuaLooper::Update() { Beat(m_frame, m_frameBeats, 0); }
void LuaLooper::LateUpdate() { Beat(m_late, m_lateBeats, 1); }
void LuaLooper::FixedUpdate() { Beat(m_fixed, m_fixedBeats, 2); }

void LuaLooper::OnDestroy() {
    m_frame = {};
    m_late = {};
    m_fixed = {};
    m_token.reset();
}

} // namespace Host::Lua
