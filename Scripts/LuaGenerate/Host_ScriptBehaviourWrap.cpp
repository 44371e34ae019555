#include "Scripts/LuaGenerate/LuaEngineWraps.h"

#include "host/input/TouchCamera.h"
#include "host/media/VideoTexturePlayer.h"
#include "host/scene/GameObject.h"

void Host_ScriptBehaviourWrap::Register(Host::Lua::LuaState& L) {
    using Host::ScriptBehaviour;
    auto c = L.BeginClass<ScriptBehaviour, Host::Behaviour>("ScriptBehaviour");
    // Engine script behaviours without a class of their own reach scripts as
    // ScriptBehaviour (a registered class of the same type takes precedence).
    c.Alias<Host::TouchCamera>();
    c.Alias<Host::VideoTexturePlayer>();
    c.Method("StopAllCoroutines", &ScriptBehaviour::StopAllCoroutines);
    c.Eq();
    c.ToString();
    c.PropRO("executionOrder", &ScriptBehaviour::executionOrder);
    c.End();
}
