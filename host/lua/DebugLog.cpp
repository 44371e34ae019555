/*
 * Joins a script call's arguments into one string through the global tostring and writes it to the
 * host log; the entry points differ only in level and separator.
 */
#include "host/lua/DebugLog.h"

#include <string>

#include "host/Log.h"

namespace Host::Lua::DebugLog {

namespace {

std::string Join(lua_State* L, const char* separator) {
    std::string text;
    // Taken before tostring is pushed, so only the arguments are counted.
    int n = lua_gettop(L);
    lua_getfield(L, LUA_GLOBALSINDEX, "tostring");
    for (int i = 1; i <= n; ++i) {
        lua_pushvalue(L, -1);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        size_t len = 0;
        const char* s = lua_tolstring(L, -1, &len);
        if (!s) {
            luaL_error(L, "'tostring' must return a string");
            return text;
        }
        if (i > 1) text += separator;
        // The explicit length keeps text with embedded zero bytes whole.
        text.append(s, len);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return text;
}

int Write(lua_State* L, Host::LogType type, const char* separator) {
    std::string text = Join(L, separator);
    Host::Debug::Write(type, text);
    return 0;
}

} // namespace

int Log(lua_State* L) { return Write(L, Host::LogType::Log, " "); }
int LogWarning(lua_State* L) { return Write(L, Host::LogType::Warning, " "); }
int LogError(lua_State* L) { return Write(L, Host::LogType::Error, " "); }
// With print(1, nil) the text is 1, a tab, then nil.
int Print(lua_State* L) { return Write(L, Host::LogType::Log, "\t"); }

} // namespace Host::Lua::DebugLog
