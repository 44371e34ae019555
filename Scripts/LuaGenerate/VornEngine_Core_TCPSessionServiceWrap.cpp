/*
 * Opens the static listener registry to scripts: add and remove listeners by integer id or
 * built-in event, broadcast to them, or clear. The id-based overloads accept either a single
 * callback or a table with a function. New is a raw Lua function that returns the class table
 * itself instead of building an object.
 */
#include <stdexcept>

#include "Core/Net/TCPSessionService.h"
#include "Scripts/LuaGenerate/LuaWraps.h"

namespace {

// TCPSessionService is a static class: New gives its class table, the one
// "instance" a static registry has, and refuses any argument.
int NewService(lua_State* L) {
    // Upvalue 1 must hold the ClassInfo pointer; the name and the registry reference used below
    // both come from it.
    auto* cls = static_cast<Host::Lua::ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    // An explicit nil counts too: New(nil) has a stack height of 1 and is refused.
    if (lua_gettop(L) != 0) {
        lua_pushfstring(L, "invalid arguments to ctor method: %s.New", cls->fullName.c_str());
        // lua_error does not return; the return statement just satisfies the int signature.
        return lua_error(L);
    }
    // Pushes the existing table from the registry, so repeated calls give the same table.
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->classRef);
    return 1;
}

} // namespace

void VornEngine_Core_TCPSessionServiceWrap::Register(Host::Lua::LuaState& L) {
    using VornEngine::Core::SocketPackPtr;
    using VornEngine::Core::TCPSessionService;
    using VornEngine::Core::TCPSessionServiceBuiltIn;
    using Host::Lua::Fn;
    using Host::Lua::LuaFunction;
    using Host::Lua::LuaTable;
    using Callback = VornEngine::Core::TCPSessionServiceEventCallabck;
    auto c = L.BeginClass<TCPSessionService>("TCPSessionService");
    c.StaticOverloads("AddListener", Fn<void(std::int32_t, const Callback&)>(&TCPSessionService::AddListener),
                      Fn<void(std::int32_t, const LuaTable&, const LuaFunction&)>(&TCPSessionService::AddListener));
    c.Static("AddBuiltInListener", &TCPSessionService::AddBuiltInListener);
    // Argument count separates the forms: one argument gives the id alone, two add the callback,
    // and three add a table and its function.
    c.StaticOverloads("RemoveListener", Fn<void(std::int32_t)>(&TCPSessionService::RemoveListener),
                      Fn<void(std::int32_t, const Callback&)>(&TCPSessionService::RemoveListener),
                      Fn<void(std::int32_t, const LuaTable&, const LuaFunction&)>(&TCPSessionService::RemoveListener));
    c.Static("RemoveBuiltInListener", &TCPSessionService::RemoveBuiltInListener);
    // A pack is tried first, and nil passes that test: a nil pack is refused
    // rather than broadcast.
    c.StaticOverloads(
        "Broadcast",
        [](const SocketPackPtr& pack) {
            if (!pack) throw std::invalid_argument("TCPSessionService.Broadcast: a SocketPack expected, got nil");
            TCPSessionService::Broadcast(pack);
        },
        Fn<void(TCPSessionServiceBuiltIn)>(&TCPSessionService::Broadcast));
    c.Static("Clear", &TCPSessionService::Clear);
    c.RawFunction("New", &NewService, Host::Lua::MemberKind::Constructor, {0});
    c.ToString();
    c.End();
}
