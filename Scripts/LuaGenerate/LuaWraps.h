#pragma once
// The script registrations of the transport, audio and UI toolkit classes:
// one class per exposed type, each with Register(state), which declares the
// type inside the module the bind list has open (LuaBindList.cpp) and binds
// every script-visible member in registration order. One source file per
// class, named like the class.
#include "host/lua/LuaState.h"

#define TAVIK_LUA_WRAP(Name)                          \
    class Name {                                      \
    public:                                           \
        static void Register(Host::Lua::LuaState& L); \
    }

// ---- VornEngine ----
TAVIK_LUA_WRAP(VornEngine_ComponentSingleton_VornEngine_Core_TCPSessionWrap);
TAVIK_LUA_WRAP(VornEngine_ComponentSingleton_VornEngine_Core_AudioSystemWrap);

// ---- VornEngine.Core ----
TAVIK_LUA_WRAP(VornEngine_Core_SocketPackWrap);
TAVIK_LUA_WRAP(VornEngine_Core_TCPSessionWrap);
TAVIK_LUA_WRAP(VornEngine_Core_TCPSessionServiceWrap);
TAVIK_LUA_WRAP(VornEngine_Core_TCPSessionServiceBuiltInWrap);
TAVIK_LUA_WRAP(VornEngine_Core_AudioSystemWrap);
TAVIK_LUA_WRAP(VornEngine_Core_AudioAssetWrap);

#undef TAVIK_LUA_WRAP
