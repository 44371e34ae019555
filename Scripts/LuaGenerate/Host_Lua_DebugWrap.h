#pragma once
#include "host/lua/LuaState.h"

/// The binding runtime's debug-log library, `Debug` in the global module:
/// Debug.Log / Debug.LogWarning / Debug.LogError(...).
class Host_Lua_DebugWrap {
public:
    static void Register(Host::Lua::LuaState& L);
};
