#pragma once
#include "host/lua/LuaState.h"

/// VornEngine.Core.LogUser: a base class without members of its own.
class VornEngine_Core_LogUserWrap {
public:
    static void Register(Host::Lua::LuaState& L);
};
