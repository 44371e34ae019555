#pragma once
// The binding runtime's debug-log library for scripts, registered as the
// static library `Debug` in the global module:
//     Debug.Log(...)  Debug.LogWarning(...)  Debug.LogError(...)
// Each writes its arguments converted with tostring and joined by a blank
// to the host log at that level. `print` writes to the info level as well.
// The same three functions are in the hidden global table __vornlog (info,
// warning, error) for the runtime's base scripts.
#include "host/lua/LuaCommon.h"

namespace Host::Lua::DebugLog {

int Log(lua_State* L);
int LogWarning(lua_State* L);
int LogError(lua_State* L);
/// Replacement of the global print (arguments joined by a tab).
int Print(lua_State* L);

} // namespace Host::Lua::DebugLog
