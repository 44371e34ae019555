#pragma once
// Script registration of VornEngine.App: AppRun, AppQuit, BindCallback (the
// no-argument callback form), __eq, __tostring and the read-only statics
// runModel, logEnabled, channel and package (nil until start-up when unset).
// Registered inside the module VornEngine; its base is
// VornEngine.ComponentSingleton_VornEngine_App.
#include "host/lua/LuaState.h"

class VornEngine_AppWrap {
public:
    static void Register(Host::Lua::LuaState& L);
};
