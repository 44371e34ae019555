/*
 * Turns a wait requested by a Lua coroutine into a host coroutine that sleeps and then resumes the
 * Lua one. Wait records an entry in the shared RoutineContext and starts RunWait on the owner; it
 * does not yield, so the script has to yield after calling it. RunWait clears the entry and calls
 * lua_resume once its delay has passed, while Stop removes the entry and cancels the host
 * coroutine. Register must run first, as it creates the context these functions reach through
 * their upvalue.
 */
#include "host/lua/ScriptRoutines.h"

#include <string>
#include <unordered_map>

#include "host/Log.h"
#include "host/lua/LuaState.h"
#include "host/scene/Component.h"

namespace Host::Lua {

namespace {

enum class WaitKind { Seconds, Realtime, Frames, Fixed, EndOfFrame };

// The serial tells successive waits of one coroutine apart, since they share the same map key.
struct Waiting {
    long long serial = 0;
    Host::Coroutine routine;
};

struct RoutineContext {
    std::shared_ptr<StateToken> token;
    Host::WeakRef<Host::ScriptBehaviour> owner;
    std::unordered_map<const void*, Waiting> waiting;  // coroutine -> its pending wait
    long long nextSerial = 1;
};

// Lives in RunWait's frame, so the registry reference is released however that frame ends, early
// return and destruction while suspended included. The serial check spares a newer wait: if wait 1
// resumes the script and it waits again as 2, guard 1 finds serial 2 and leaves the entry.
struct WaitGuard {
    std::shared_ptr<RoutineContext> ctx;
    int ref;
    const void* key;
    long long serial;
    ~WaitGuard() {
        auto it = ctx->waiting.find(key);
        if (it != ctx->waiting.end() && it->second.serial == serial) ctx->waiting.erase(it);
        ReleaseRef(ctx->token, ref);
    }
};

Host::Routine RunWait(std::shared_ptr<RoutineContext> ctx, int ref, const void* key, long long serial, WaitKind kind,
                      double value) {
    WaitGuard guard{ctx, ref, key, serial};
    switch (kind) {
    case WaitKind::Seconds: co_yield Host::WaitForSeconds(static_cast<float>(value)); break;
    case WaitKind::Realtime: co_yield Host::WaitForSecondsRealtime(static_cast<float>(value)); break;
    case WaitKind::Frames: {
        // Clamped before the cast to at least one frame and at most 1e9: 0 gives 1, 2.7 gives 2.
        long long frames = value < 1 ? 1 : static_cast<long long>(value > 1e9 ? 1e9 : value);
        for (long long i = 0; i < frames; ++i) co_yield nullptr;
        break;
    }
    case WaitKind::Fixed: co_yield Host::WaitForFixedUpdate{}; break;
    case WaitKind::EndOfFrame: co_yield Host::WaitForEndOfFrame{}; break;
    }
    // The state may have been closed during the delay, so this check must precede any use of core
    // or L.
    if (!ctx->token->alive) co_return;
    // Must happen before the resume: the script may wait again at once, and Wait rejects a
    // coroutine that still has an entry.
    auto it = ctx->waiting.find(key);
    if (it != ctx->waiting.end() && it->second.serial == serial) ctx->waiting.erase(it);
    StateCore* core = ctx->token->core;
    lua_State* L = core->L;
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);  // keeps the coroutine reachable while it runs
    lua_State* co = lua_tothread(L, -1);
    if (co) {
        ++core->depth;
        int status = lua_resume(co, 0);
        --core->depth;
        // LUA_YIELD means the script paused again, which is as normal as finishing with 0.
        if (status != 0 && status != LUA_YIELD) {
            const char* message = lua_tostring(co, -1);
            std::string text = message ? message : "(error object is not a string)";
            // A failed coroutine keeps its call stack, so the trace has to be taken before
            // lua_settop clears it.
            luaL_traceback(L, co, nullptr, 0);
            std::string trace = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
            lua_pop(L, 1);
            lua_settop(co, 0);
            Host::Debug::Write(Host::LogType::Error, "LuaException: " + text, trace);
        }
    }
    lua_pop(L, 1);
}

RoutineContext* ContextOf(lua_State* L) { return static_cast<RoutineContext*>(lua_touserdata(L, lua_upvalueindex(1))); }

int Wait(lua_State* L) {
    RoutineContext* ctx = ContextOf(L);
    luaL_checktype(L, 1, LUA_TTHREAD);
    const char* kindName = luaL_checkstring(L, 2);
    double value = luaL_optnumber(L, 3, 0);
    lua_State* co = lua_tothread(L, 1);
    if (!co || co == ctx->token->L) return luaL_error(L, "a routine wait must run inside a routine");
    std::string kind = kindName;
    WaitKind wk;
    if (kind == "seconds") wk = WaitKind::Seconds;
    else if (kind == "realtime") wk = WaitKind::Realtime;
    else if (kind == "frames") wk = WaitKind::Frames;
    else if (kind == "fixed") wk = WaitKind::Fixed;
    else if (kind == "endofframe") wk = WaitKind::EndOfFrame;
    else return luaL_error(L, "unknown routine wait '%s'", kindName);
    Host::ScriptBehaviour* owner = ctx->owner.Get();
    if (!owner) return luaL_error(L, "script routines are not available: their host component is gone");
    // The address works as a key because the registry reference taken below keeps the coroutine
    // from being collected and its address reused.
    const void* key = lua_topointer(L, 1);
    if (ctx->waiting.count(key)) return luaL_error(L, "this routine is already waiting");
    lua_pushvalue(L, 1);
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    long long serial = ctx->nextSerial++;
    std::shared_ptr<RoutineContext> shared =
        std::static_pointer_cast<RoutineContext>(ctx->token->core->routines);
    // Entered before the start so that RunWait can find it even if it runs inside StartCoroutine;
    // the handle is filled in afterwards, if the entry is still this wait's.
    ctx->waiting[key] = Waiting{serial, {}};
    Host::Coroutine handle = owner->StartCoroutine(RunWait(shared, ref, key, serial, wk, value));
    auto it = ctx->waiting.find(key);
    if (!handle.IsValid() || !handle.IsRunning()) {
        if (it != ctx->waiting.end() && it->second.serial == serial) ctx->waiting.erase(it);
        if (!handle.IsValid()) return luaL_error(L, "cannot start a routine on %s", owner->name().c_str());
        return 0;
    }
    if (it != ctx->waiting.end() && it->second.serial == serial) it->second.routine = handle;
    return 0;
}

int Stop(lua_State* L) {
    RoutineContext* ctx = ContextOf(L);
    if (lua_type(L, 1) != LUA_TTHREAD) return 0;
    auto it = ctx->waiting.find(lua_topointer(L, 1));
    if (it == ctx->waiting.end()) return 0;
    // Copied because the erase destroys the entry that holds it.
    Host::Coroutine handle = it->second.routine;
    ctx->waiting.erase(it);
    if (Host::ScriptBehaviour* owner = ctx->owner.Get()) owner->StopCoroutine(handle);
    return 0;
}

int Count(lua_State* L) {
    lua_pushnumber(L, static_cast<lua_Number>(ContextOf(L)->waiting.size()));
    return 1;
}

} // namespace

void ScriptRoutines::Register(LuaState& state, Host::ScriptBehaviour* owner) {
    StateCore* core = state.core();
    auto ctx = std::make_shared<RoutineContext>();
    ctx->token = core->token;
    ctx->owner = Host::WeakRef<Host::ScriptBehaviour>(owner);
    // This is the owning reference; the closures below carry just a raw pointer to the context.
    core->routines = ctx;
    lua_State* L = core->L;
    StackTopGuard guard(L);
    lua_newtable(L);
    const struct {
        const char* name;
        lua_CFunction fn;
    } fns[] = {{"wait", &Wait}, {"stop", &Stop}, {"count", &Count}};
    for (const auto& f : fns) {
        lua_pushlightuserdata(L, ctx.get());
        lua_pushcclosure(L, f.fn, 1);
        lua_setfield(L, -2, f.name);
    }
    lua_setfield(L, LUA_GLOBALSINDEX, "__vornroutine");
}

// Gives 0 when Register has not run for this state.
int ScriptRoutines::WaitingCount(LuaState& state) {
    auto ctx = std::static_pointer_cast<RoutineContext>(state.core()->routines);
    return ctx ? static_cast<int>(ctx->waiting.size()) : 0;
}

} // namespace Host::Lua
