#pragma once
// The script registrations of the platform modules beside the engine and the
// UI toolkit: the touch camera's input controller.
#include "host/lua/LuaState.h"

class TouchCamera_TouchControllerWrap {
public:
    static void Register(Host::Lua::LuaState& L);
};
