#include "Scripts/LuaGenerate/Host_Lua_DebugWrap.h"

#include "host/lua/DebugLog.h"

void Host_Lua_DebugWrap::Register(Host::Lua::LuaState& L) {
    auto s = L.BeginStaticLib("Debug");
    s.RawFunction("Log", &Host::Lua::DebugLog::Log);
    s.RawFunction("LogWarning", &Host::Lua::DebugLog::LogWarning);
    s.RawFunction("LogError", &Host::Lua::DebugLog::LogError);
    s.End();
}
