/*
 * Starts, serves and closes the one script state behind the static facade. A facade call finds the
 * instance through s_running, or through Instance() when none is running, and State then either
 * hands out the open state or throws with the reason. _Initialize builds the state in a fixed
 * order, because the entry scripts at its end need the modules, API and loader set up before them.
 * _Close undoes this and also runs when the component is destroyed. The table reads turn a field
 * into text first and convert it afterwards.
 */
#include "Core/Lua/Lua.h"

#include <cctype>
#include <charconv>
#include <limits>

#include "Core/Lua/LuaBinder.h"
#include "Core/Lua/LuaLoader.h"
#include "Core/Lua/pb/LuaPb.h"
#include "host/Format.h"
#include "host/Log.h"
#include "host/MainThread.h"
#include "host/TypeName.h"
#include "host/lua/LuaLooper.h"
#include "host/lua/ScriptRoutines.h"
#include "host/scene/GameObject.h"

extern "C" {
int luaopen_lpeg(lua_State* L);
int luaopen_socket_core(lua_State* L);
int luaopen_cjson(lua_State* L);
int luaopen_cjson_safe(lua_State* L);
}

namespace VornEngine::Core {

HOST_TYPE_NAME(Lua, "VornEngine.Core.Lua");
using LuaSingletonBase = ComponentSingleton<Lua>;
HOST_TYPE_NAME(LuaSingletonBase, "VornEngine.ComponentSingleton`1[VornEngine.Core.Lua]");

namespace {

/// The field of a table as text: a string as it is, a number in its text
/// form, none for nil; throws for any other kind.
std::optional<std::string> FieldText(Host::Lua::LuaState& state, const Host::Lua::LuaTable& table,
                                     const std::string& fieldName) {
    lua_State* L = state.L();
    // No branch below pops the pushed field; the guard covers the returns and the throw alike.
    Host::Lua::StackTopGuard guard(L);
    table.PushField(state.core(), fieldName);
    // lua_type tells a number from a numeric string, which lua_isstring would not.
    switch (lua_type(L, -1)) {
    case LUA_TNIL: return std::nullopt;
    case LUA_TSTRING: {
        size_t len = 0;
        const char* s = lua_tolstring(L, -1, &len);
        // Built from pointer and length, so zero bytes inside the string are kept.
        return std::string(s, len);
    }
    case LUA_TNUMBER: return Host::ToText(static_cast<double>(lua_tonumber(L, -1)));
    default: throw std::runtime_error(std::string("the field is a ") + luaL_typename(L, -1));
    }
}

/// A decimal int: optional blanks around an optional sign and digits.
int ParseInt(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    // std::from_chars accepts a minus sign but no plus, so a leading plus is skipped by hand.
    if (begin < end && text[begin] == '+') ++begin;
    int value = 0;
    auto [ptr, ec] = std::from_chars(text.data() + begin, text.data() + end, value);
    // The whole remaining text must be digits: " +12 " gives 12, while "12a" stops at the "a" and
    // throws, as do blank text and values beyond the range of int.
    if (begin == end || ec != std::errc() || ptr != text.data() + end) throw std::runtime_error("not an int: " + text);
    return value;
}

} // namespace

Lua::Lua() = default;

Lua::~Lua() {
    // Running dereferences s_running unchecked for lifetime, so it must not outlive the object;
    // another instance's pointer is left alone.
    if (s_running == this) s_running = nullptr;
}

Lua* Lua::RunningInstance(const char* what) {
    Lua* lua = s_running;
    // After a Close s_running is null, and going on to the instance lets State tell "closed" from
    // "not started".
    if (!lua) lua = Instance();
    if (!lua) throw Host::Lua::LuaStateClosed(std::string(what) + ": there is no script host");
    return lua;
}

Host::Lua::LuaState& Lua::State(const char* what) {
    if (luaState && luaState->IsOpen()) return *luaState;
    if (m_closed) throw Host::Lua::LuaStateClosed(std::string(what) + ": the script host is closed");
    throw Host::Lua::LuaStateClosed(std::string(what) + ": the script host is not started");
}

void Lua::Initialize() {
    Lua* lua = Instance();
    if (!lua) throw Host::Lua::LuaStateClosed("Lua.Initialize: there is no script host");
    lua->_Initialize();
}

void Lua::DoFile(const std::string& fileName) { RunningInstance("Lua.DoFile")->_DoFile(fileName); }
void Lua::Require(const std::string& fileName) { RunningInstance("Lua.Require")->_Require(fileName); }
void Lua::GC() { RunningInstance("Lua.GC")->_GC(); }

void Lua::Close() {
    // Closing never makes a script host: without one there is nothing to close.
    Lua* lua = s_running ? s_running : (HasInstance() ? Instance() : nullptr);
    if (lua) lua->_Close();
}

void Lua::_Initialize() {
    if (m_initialized) {
        Host::Debug::LogWarning("Lua.Initialize: the script host was started already; the call is ignored");
        return;
    }
    // Set before the first step and not cleared again, so a start that failed halfway, or a closed
    // host, cannot be started a second time on this instance.
    m_initialized = true;
    // 1. The state.
    luaState = std::make_unique<Host::Lua::LuaState>();
    // Set this early so that facade calls made during the later steps already reach the new state.
    s_running = this;
    // 2. Native modules.
    luaState->OpenLib("pb", &luaopen_pb);
    LuaPb::AddMessageFunctions(*luaState);
    luaState->OpenLib("lpeg", &luaopen_lpeg);
    luaState->OpenLib("bit", &luaopen_bit);
    luaState->OpenLib("socket.core", &luaopen_socket_core);
    // 3. cjson and cjson.safe straight into the loaded-modules table.
    {
        lua_State* L = luaState->L();
        // This registry table is package.loaded, so require("cjson") finds the module there
        // without asking a loader.
        lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
        luaState->PushLib(&luaopen_cjson);
        // The library lies on top of the stack and the table below it at -2; lua_setfield pops the
        // library, which leaves the table on top for the next one.
        lua_setfield(L, -2, "cjson");
        luaState->PushLib(&luaopen_cjson_safe);
        lua_setfield(L, -2, "cjson.safe");
        lua_settop(L, 0);
    }
    // 4. The client's API.
    LuaBinder::Bind(*luaState);
    // 5. Script functions as host callbacks.
    luaState->InitDelegateFactories();
    // 6. Script waits and routines run as routines of this component.
    Host::Lua::ScriptRoutines::Register(*luaState, this);
    // 7. The loader.
    luaLoader = std::make_unique<LuaLoader>();
    luaLoader->Initialize();
    // The search paths or bundles are in place before the state gets the loader, and the state has
    // it before the base and entry scripts run.
    luaState->SetLoader(luaLoader.get());
    // 8. The binding runtime's base scripts.
    luaState->Start();
    // 9. The beats.
    Host::Lua::LuaLooper* looper = gameObject()->AddComponent<Host::Lua::LuaLooper>();
    looper->SetState(luaState.get());
    luaLoop = looper;
    // 10. The entry scripts.
    luaState->DoFile("vornengine");
    luaState->DoFile("luascript");
}

void Lua::_DoFile(const std::string& fileName) { State("Lua.DoFile").DoFile(fileName); }
void Lua::_Require(const std::string& fileName) { State("Lua.Require").Require(fileName); }
void Lua::_GC() { State("Lua.GC").GC(LUA_GCCOLLECT, 0); }

void Lua::_Close() {
    // The looper goes first, so no beat is fired into a state that is being disposed of.
    if (Host::Lua::LuaLooper* looper = luaLoop.Get()) looper->Stop();
    luaLoop.Reset();
    if (luaState) {
        // Set only when there was a state: a Close before Initialize leaves the host startable.
        m_closed = true;
        if (s_running == this) s_running = nullptr;
        if (luaState->executing()) {
            // Closed for everyone now; the lua_State goes once the running call returned.
            luaState->Dispose();
            // The state must outlive the script call that is still on the C++ stack. The posted
            // callback has an empty body because its captured pointer is what keeps the state
            // alive; the last copy to go frees it. luaState is null from here on, so a repeated
            // _Close finds nothing to do.
            std::shared_ptr<Host::Lua::LuaState> doomed(std::move(luaState));
            Host::MainThread::Post([doomed] {});
        } else {
            luaState->Dispose();
            luaState.reset();
        }
    }
}

void Lua::OnDestroyed() {
    // Harmless after an explicit Close, since the looper reference and the state are then already
    // empty.
    _Close();
    ComponentSingleton<Lua>::OnDestroyed();
}

int Lua::GetTableIntValue(const std::string& tableName, const std::string& fieldName) {
    // Stands outside the try block, so a host that is not open throws to the caller instead of
    // being logged as a bad value.
    Host::Lua::LuaState& state = Running("Lua.GetTableIntValue");
    try {
        Host::Lua::LuaTable table = state.GetTable(tableName);
        if (!table) throw std::runtime_error("no table");
        std::optional<std::string> text = FieldText(state, table, fieldName);
        // An int read has no way to report "none", so a missing field takes the error path and
        // gives 0.
        if (!text) throw std::runtime_error("no field");
        return ParseInt(*text);
    } catch (const Host::Lua::LuaStateClosed&) {
        // Caught ahead of the general handler, so a state closed during the read is not turned
        // into 0.
        throw;
    } catch (const std::exception&) {
        Host::Debug::LogError("lua table value to int error! tableName: " + tableName + " fieldName: " + fieldName);
        return 0;
    }
}

std::optional<std::string> Lua::GetTableStringValue(const std::string& tableName, const std::string& fieldName) {
    Host::Lua::LuaState& state = Running("Lua.GetTableStringValue");
    try {
        Host::Lua::LuaTable table = state.GetTable(tableName);
        if (!table) throw std::runtime_error("no table");
        // A missing field passes through as none without a log line; a field of another kind, such
        // as a table, throws and ends as "" below.
        return FieldText(state, table, fieldName);
    } catch (const Host::Lua::LuaStateClosed&) {
        throw;
    } catch (const std::exception&) {
        Host::Debug::LogError("lua table value to string error! tableName: " + tableName + " fieldName: " + fieldName);
        return std::string();
    }
}

} // namespace VornEngine::Core
