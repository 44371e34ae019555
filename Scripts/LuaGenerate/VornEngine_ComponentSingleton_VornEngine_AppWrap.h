#pragma once
// Script registration of App's singleton base under the name
// ComponentSingleton_VornEngine_App: InitializeSingleton, HasInstance,
// Dispose, __eq, __tostring and the read-only static Instance. Registered
// inside the module VornEngine; its base is the engine's component class.
#include "host/lua/LuaState.h"

class VornEngine_ComponentSingleton_VornEngine_AppWrap {
public:
    static void Register(Host::Lua::LuaState& L);
};
