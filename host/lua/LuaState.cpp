/*
 * Runs a Lua state for the host: it creates and closes the state, calls script functions under
 * protection, resolves dotted names, and keeps the module tables that native code registers into.
 * Host-made calls meet in CallWithHandler, which turns a script error into a logged LuaException
 * carrying the trace that TracebackHandler stored in StateCore. Script values leave the stack as
 * registry references tied to a shared StateToken, whose alive flag lets a handle outlive the
 * state and find that out. Setting up runs in order: the constructor, SetLoader, then Start, which
 * needs the loader to find the base script. Modules are opened and closed as a stack between
 * BeginModule and EndModule, and FinishRegistration comes once they are in place.
 */
#include "host/lua/LuaState.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

#include "host/Log.h"
#include "host/LogFormat.h"
#include "host/MainThread.h"
#include "host/lua/DebugLog.h"
#include "host/lua/LuaFileLoader.h"

namespace Host::Lua {

namespace {

// Starts at 1, so no state gets serial 0. Atomic, so that states constructed at the same time on
// different threads still get different numbers.
std::atomic<std::uint64_t> g_nextSerial{1};

// Copies the error value into a std::string, so the text survives the lua_settop or lua_close that
// follows in the callers. The length comes from Lua, which keeps embedded zero bytes. A number is
// converted to a string in its stack slot; other types are only named, since turning a table into
// text could run a script's __tostring.
std::string ErrorText(lua_State* L, int idx) {
    if (lua_type(L, idx) == LUA_TSTRING || lua_type(L, idx) == LUA_TNUMBER) {
        size_t len = 0;
        const char* s = lua_tolstring(L, idx, &len);
        return std::string(s, len);
    }
    return std::string("(error object is a ") + luaL_typename(L, idx) + " value)";
}

/// The message handler of host-made calls: keeps the stack trace aside and
/// leaves the error value as it is.
int TracebackHandler(lua_State* L) {
    // The core arrives as an upvalue because Lua passes a message handler nothing but the error
    // value. Level 1 leaves this handler out of the trace. The trace has to be taken here, while
    // the failed frames still exist: once lua_pcall returns they are gone.
    auto* core = static_cast<StateCore*>(lua_touserdata(L, lua_upvalueindex(1)));
    luaL_traceback(L, L, nullptr, 1);
    size_t len = 0;
    const char* trace = lua_tolstring(L, -1, &len);
    core->lastTraceback.assign(trace ? trace : "", trace ? len : 0);
    lua_settop(L, 1);
    return 1;
}

/// package.loaders entry: reads modules through the state's script loader.
int LoaderSearcher(lua_State* L) {
    // Follows the contract of package.loaders: a returned function is the loaded module, a
    // returned string is a reason that require adds to its "not found" message while it tries the
    // next searcher, and a raised error stops the search. So a missing script falls through to the
    // next searcher, but one that fails to read or compile does not.
    auto* core = static_cast<StateCore*>(lua_touserdata(L, lua_upvalueindex(1)));
    const char* name = luaL_checkstring(L, 1);
    std::optional<std::vector<std::uint8_t>> bytes;
    {
        std::string error;
        try {
            if (core->loader) bytes = core->loader->ReadFile(name);
        } catch (const std::exception& e) {
            error = e.what();
        }
        // The C++ exception is turned into text first and the Lua error is raised after the catch
        // block has ended, so lua_error does not jump out of an active handler.
        if (!error.empty()) {
            lua_pushfstring(L, "error reading module '%s': %s", name, error.c_str());
            return lua_error(L);
        }
    }
    if (!bytes) {
        lua_pushfstring(L, "\n\tno script '%s' in the script loader", name);
        return 1;
    }
    // The leading "@" marks the chunk name as a file name in Lua's messages. Module "ui.main"
    // becomes "@ui.main.lua", while "main.lua" becomes "@main.lua" with no second suffix. The size
    // test comes first because size() - 4 would wrap around for a shorter name.
    std::string chunkName = std::string("@") + name;
    if (chunkName.size() < 4 || chunkName.compare(chunkName.size() - 4, 4, ".lua") != 0) chunkName += ".lua";
    if (luaL_loadbufferx(L, reinterpret_cast<const char*>(bytes->data()), bytes->size(), chunkName.c_str(), "t") != 0) {
        return luaL_error(L, "error loading module '%s' from the script loader:\n\t%s", name, lua_tostring(L, -1));
    }
    return 1;
}

// Scripts are text only: precompiled bytecode is never loaded, whether it
// comes from a bundle or from a string handed to the base library's loaders
// (the virtual machine does not verify bytecode). These replace the loaders
// with ones that always pass mode "t".
constexpr const char* TEXT_ONLY_LOADERS = R"lua(
local load, loadfile, error = load, loadfile, error
_G.load = function(chunk, name, mode, ...) return load(chunk, name, "t", ...) end
_G.loadstring = function(text, name) return load(text, name, "t") end
_G.loadfile = function(file, mode, ...) return loadfile(file, "t", ...) end
_G.dofile = function(file)
  local f, err = loadfile(file, "t")
  if not f then error(err, 2) end
  return f()
end
)lua";

// Plain t[k] as a C function, kept in the registry under getRef. Callers run it through
// CallProtected, so an error in an __index metamethod becomes a LuaException instead of reaching
// Lua's panic function.
int ProtectedGet(lua_State* L) {
    lua_settop(L, 2);
    lua_gettable(L, 1);
    return 1;
}

/// State set-up that may raise script errors runs protected.
int SetUp(lua_State* L) {
    // lua_cpcall passes the core as the single argument, so it sits at index 1 throughout and
    // lua_settop(L, 1) below clears everything else.
    auto* core = static_cast<StateCore*>(lua_touserdata(L, 1));
    luaL_openlibs(L);
    // Has to follow luaL_openlibs, because the chunk captures the library's loaders as locals
    // before it replaces the globals. On failure the message is already on top, where lua_error
    // expects it.
    if (luaL_loadbufferx(L, TEXT_ONLY_LOADERS, std::strlen(TEXT_ONLY_LOADERS), "=loaders", "t") != 0) lua_error(L);
    lua_call(L, 0, 0);

    lua_pushlightuserdata(L, core);
    lua_pushcclosure(L, &TracebackHandler, 1);
    core->tracebackRef = luaL_ref(L, LUA_REGISTRYINDEX);

    lua_newtable(L);  // object identity cache: weak values
    lua_newtable(L);
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    core->cacheRef = luaL_ref(L, LUA_REGISTRYINDEX);

    // With weak keys an entry disappears once its object is collected. The peer table itself is
    // held strongly, so a peer that refers back to its own object keeps both alive.
    lua_newtable(L);  // peers: weak keys
    lua_newtable(L);
    lua_pushliteral(L, "k");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    core->peersRef = luaL_ref(L, LUA_REGISTRYINDEX);

    lua_pushcfunction(L, &ProtectedGet);
    core->getRef = luaL_ref(L, LUA_REGISTRYINDEX);

    // No native module is ever loaded from disk, and no script either: every
    // module comes from the loader (or was opened by the host).
    lua_getfield(L, LUA_GLOBALSINDEX, "package");
    lua_pushliteral(L, "");
    lua_setfield(L, -2, "cpath");
    lua_pushliteral(L, "");
    lua_setfield(L, -2, "path");
    lua_getfield(L, -1, "loaders");
    int loaders = lua_gettop(L);
    int n = static_cast<int>(lua_objlen(L, loaders));
    // Shifts the searchers up by one from the top down, so none is overwritten before it is
    // copied. With four entries, 4 moves to 5, 3 to 4 and 2 to 3, which frees slot 2. Slot 1, the
    // package.preload searcher, stays first, so preloaded modules win over the script loader.
    for (int i = n; i >= 2; --i) {
        lua_rawgeti(L, loaders, i);
        lua_rawseti(L, loaders, i + 1);
    }
    lua_pushlightuserdata(L, core);
    lua_pushcclosure(L, &LoaderSearcher, 1);
    lua_rawseti(L, loaders, 2);
    lua_settop(L, 1);

    // Keeps this require in the registry, so LuaState::Require goes on using it even if a script
    // later assigns another value to the global.
    lua_getfield(L, LUA_GLOBALSINDEX, "require");
    core->requireRef = luaL_ref(L, LUA_REGISTRYINDEX);

    lua_pushcfunction(L, &DebugLog::Print);
    lua_setfield(L, LUA_GLOBALSINDEX, "print");
    // The runtime's own log for its base scripts (whatever the host registers).
    lua_newtable(L);
    lua_pushcfunction(L, &DebugLog::Log);
    lua_setfield(L, -2, "info");
    lua_pushcfunction(L, &DebugLog::LogWarning);
    lua_setfield(L, -2, "warning");
    lua_pushcfunction(L, &DebugLog::LogError);
    lua_setfield(L, -2, "error");
    lua_setfield(L, LUA_GLOBALSINDEX, "__vornlog");

    return 0;
}

} // namespace

// ---- calls ----

void PushCallHandler(StateCore* core) { lua_rawgeti(core->L, LUA_REGISTRYINDEX, core->tracebackRef); }

// Slips the handler in under a function that is already pushed. With a top of 7 and two arguments
// the function is at 5; the handler is pushed at 8 and inserted at 5, which moves the function to
// 6 and the arguments to 7 and 8. A single result then lands at 6, and removing the handler brings
// it down to 5, where the function was.
void CallProtected(StateCore* core, int nargs, int nresults) {
    lua_State* L = core->L;
    int fnIdx = lua_gettop(L) - nargs;
    PushCallHandler(core);
    lua_insert(L, fnIdx);
    CallWithHandler(core, fnIdx, nargs, nresults);
    if (nresults != 0) lua_remove(L, fnIdx);
}

void CallWithHandler(StateCore* core, int handlerIdx, int nargs, int nresults) {
    lua_State* L = core->L;
    // Drops the trace of an earlier error. Lua does not run the message handler when memory runs
    // out, so without this such an error would be reported with a stale trace.
    core->lastTraceback.clear();
    // depth counts the host-made calls under way, nested ones included. Dispose and the destructor
    // read it to avoid closing the state beneath a running script, so it has to go down again on
    // the error path too, before the throw.
    ++core->depth;
    int status = lua_pcall(L, nargs, nresults, handlerIdx);
    --core->depth;
    if (status == 0) {
        // With no results the handler is on top and goes; below results it
        // stays for the caller's cleanup (removing it would move them).
        if (nresults == 0) lua_settop(L, handlerIdx - 1);
        return;
    }
    // The message is copied out before lua_settop removes the error value from the stack.
    std::string message = status == LUA_ERRMEM ? std::string("not enough memory") : ErrorText(L, -1);
    std::string traceback = std::move(core->lastTraceback);
    core->lastTraceback.clear();
    lua_settop(L, handlerIdx - 1);
    Host::Debug::Write(Host::LogType::Error, "LuaException: " + message, traceback);
    throw LuaException(message, std::move(traceback));
}

// ---- handles ----

LuaRef::Holder::~Holder() { ReleaseRef(token, ref); }

// L may be a coroutine of the handle's state, since coroutines share one registry. It must not
// belong to another state: the reference number would pick an unrelated value there.
void LuaRef::Push(lua_State* L) const {
    if (IsValid()) lua_rawgeti(L, LUA_REGISTRYINDEX, m_holder->ref);
    else lua_pushnil(L);
}

int LuaRef::Type() const {
    if (!IsValid()) return LUA_TNIL;
    lua_State* L = m_holder->token->L;
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_holder->ref);
    int t = lua_type(L, -1);
    lua_pop(L, 1);
    return t;
}

// Each call takes a new registry slot, even for a value that already has a handle, which is why
// operator== compares the values and not the slots. The value is duplicated first because luaL_ref
// pops what it stores. The holder is allocated before the slot is taken, so a failed allocation
// cannot strand a slot.
LuaRef LuaRef::FromStack(StateCore* core, int idx) {
    LuaRef ref;
    lua_State* L = core->L;
    if (lua_isnoneornil(L, idx)) return ref;
    lua_pushvalue(L, idx);
    auto holder = std::make_shared<Holder>();
    holder->token = core->token;
    holder->ref = luaL_ref(L, LUA_REGISTRYINDEX);
    ref.m_holder = std::move(holder);
    return ref;
}

// Empty and closed handles count as the same "no value", so two of them are equal even if they
// came from different states. Handles with different tokens belong to different states and are
// told apart before anything is pushed, since each reference has meaning in its own registry only.
bool operator==(const LuaRef& a, const LuaRef& b) {
    bool va = a.IsValid(), vb = b.IsValid();
    if (!va || !vb) return va == vb;
    if (a.m_holder == b.m_holder) return true;
    if (a.m_holder->token != b.m_holder->token) return false;
    lua_State* L = a.m_holder->token->L;
    lua_rawgeti(L, LUA_REGISTRYINDEX, a.m_holder->ref);
    lua_rawgeti(L, LUA_REGISTRYINDEX, b.m_holder->ref);
    bool same = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return same;
}

StateCore* LuaRef::RequireOpen(const char* what) const {
    if (!m_holder) throw LuaStateClosed(std::string(what) + ": the handle holds no script value");
    if (!m_holder->token || !m_holder->token->alive) throw LuaStateClosed(std::string(what) + ": the Lua state is closed");
    return m_holder->token->core;
}

int LuaTable::FieldType(std::string_view key) const {
    StateCore* core = RequireOpen("LuaTable.FieldType");
    StackTopGuard guard(core->L);
    PushField(core, key);
    return lua_type(core->L, -1);
}

// Leaves exactly one value on the stack. The handle must hold a table, because the first read is
// raw. The key is pushed twice: lua_rawget uses up one copy and the other stays for the fallback.
void LuaTable::PushField(StateCore* core, std::string_view key) const {
    lua_State* L = core->L;
    Push(L);
    lua_pushlstring(L, key.data(), key.size());
    lua_pushvalue(L, -1);
    lua_rawget(L, -3);
    // Plain case: the field exists, or it is nil and there is no metatable to ask. The stack is
    // table, key, value; the value replaces the table and the key is popped. lua_getmetatable
    // pushes something only when it succeeds, and then this branch is skipped.
    if (!lua_isnil(L, -1) || !lua_getmetatable(L, -3)) {
        lua_replace(L, -3);
        lua_pop(L, 1);
        return;
    }
    lua_pop(L, 2);  // the metatable and the nil: ask t[k] under protection
    lua_rawgeti(L, LUA_REGISTRYINDEX, core->getRef);
    // Turns table, key, getter into getter, table, key, the order CallProtected needs. If the
    // metamethod fails, the stack is back where it was before the table was pushed.
    lua_insert(L, -3);
    CallProtected(core, 2, 1);
}

// ---- script callbacks ----

ScriptTarget::~ScriptTarget() {
    ReleaseRef(token, fnRef);
    ReleaseRef(token, selfRef);
}

// selfIdx 0 means there is no self, which is unambiguous because 0 is not a valid stack index.
// Each luaL_ref pops the copy pushed just before it, so a negative selfIdx still names the right
// slot after the function has been stored.
std::shared_ptr<ScriptTarget> MakeScriptTarget(StateCore* core, int fnIdx, int selfIdx, std::string typeName) {
    lua_State* L = core->L;
    auto target = std::make_shared<ScriptTarget>();
    target->token = core->token;
    target->typeName = std::move(typeName);
    lua_pushvalue(L, fnIdx);
    target->fnRef = luaL_ref(L, LUA_REGISTRYINDEX);
    if (selfIdx != 0) {
        lua_pushvalue(L, selfIdx);
        target->selfRef = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    return target;
}

// Identifies a callback by the addresses of its function and self, with the token's address
// separating states. Lua may reuse an address after a collection, so a key is meaningful only
// while the function and self are kept alive.
CallbackKey ScriptCallbackKey(StateCore* core, int fnIdx, int selfIdx) {
    lua_State* L = core->L;
    CallbackKey key;
    key.scope = core->token.get();
    key.a = reinterpret_cast<std::uintptr_t>(lua_topointer(L, fnIdx));
    key.b = selfIdx != 0 ? reinterpret_cast<std::uintptr_t>(lua_topointer(L, selfIdx)) : 0;
    return key;
}

// Returns true when the callback must be skipped. The closed check comes before the thread check,
// so a late callback from another thread is ignored rather than throwing. The warning is given
// once per target, which keeps an event that fires repeatedly from flooding the log.
bool ScriptTargetClosed(ScriptTarget& target) {
    if (!target.token || !target.token->alive) {
        if (!target.warned) {
            target.warned = true;
            Host::Debug::LogWarning("Lua callback " + target.typeName + " ignored: the Lua state is closed");
        }
        return true;
    }
    if (!Host::MainThread::IsMainThread())
        throw std::logic_error("Lua callback " + target.typeName + " invoked off the main thread");
    // References dropped on other threads wait in the token's deferred list. Here the main thread
    // is certain, so they can be given back to the registry before the callback runs.
    DrainDeferredRefs(*target.token);
    return false;
}

// ---- the state ----

LuaState::LuaState() {
    m_core = std::make_unique<StateCore>();
    m_core->owner = this;
    m_core->serial = g_nextSerial.fetch_add(1);
    lua_State* L = luaL_newstate();
    if (!L) throw std::bad_alloc();
    m_core->L = L;
    m_core->token = std::make_shared<StateToken>();
    m_core->token->L = L;
    m_core->token->core = m_core.get();
    // lua_cpcall turns an error raised in SetUp into a status. The clean-up has to be done here,
    // since the destructor does not run for an object whose constructor throws. The error text is
    // copied before lua_close frees the string.
    if (lua_cpcall(L, &SetUp, m_core.get()) != 0) {
        std::string error = ErrorText(L, -1);
        m_core->token->alive = false;
        lua_close(L);
        m_core->L = nullptr;
        throw LuaException("cannot set up the Lua state: " + error);
    }
}

LuaState::~LuaState() {
    if (m_core && m_core->depth > 0) {
        // Destroyed from inside one of its own calls: closing now would pull the
        // state from under the running script. Leave it (closed for the host).
        Host::Debug::LogError("LuaState destroyed while a script call is under way; the state is leaked");
        // The core is abandoned together with the lua_State because the calls still on the C++
        // stack use it: CallWithHandler lowers core->depth when the script returns.
        m_core->token->alive = false;
        (void)m_core.release();
        return;
    }
    Dispose();
}

// May be called repeatedly: once the state is closed, m_core->L is null and the call does nothing.
void LuaState::Dispose() {
    if (!m_core || !m_core->L) return;
    {
        // The state is marked closed and the waiting references are dropped under one lock, so
        // another thread holding it sees either both changes or neither. The references need no
        // individual release, since lua_close frees the whole registry.
        std::lock_guard lock(m_core->token->mutex);
        m_core->token->alive.store(false, std::memory_order_release);
        m_core->token->deferred.clear();
    }
    // m_core->L stays set on this path, so a later Dispose gets past the first test. The
    // destructor makes that call, and closes the state if no script call is running by then.
    if (m_core->depth > 0) return;  // closed for everyone; the lua_State goes with the object
    // Finalizers of the remaining objects run inside lua_close. By then alive is already false, so
    // handles they touch read as invalid.
    lua_close(m_core->L);
    m_core->L = nullptr;
    m_core->token->L = nullptr;
}

void LuaState::ThrowClosed(const char* what) const {
    throw LuaStateClosed(std::string(what) + ": the Lua state is closed");
}

lua_State* LuaState::L() const { return RequireL("LuaState"); }

StateCore* LuaState::core() const {
    RequireL("LuaState");
    return m_core.get();
}

// Runs the opener the way require would, with the library name as its argument. A non-nil result
// is entered in _LOADED, the table scripts see as package.loaded, so that require(name) finds it.
// An entry the opener made itself is left in place.
void LuaState::OpenLib(const char* name, lua_CFunction open) {
    lua_State* L = RequireL("OpenLib");
    StackTopGuard guard(L);
    lua_pushcfunction(L, open);
    lua_pushstring(L, name);
    CallProtected(m_core.get(), 1, 1);
    if (lua_isnil(L, -1)) return;
    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
    lua_getfield(L, -1, name);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_pushvalue(L, -2);
        lua_setfield(L, -2, name);
    }
}

// Leaves one value on the stack for the caller, nil if the opener returned nothing, so there is no
// StackTopGuard here.
void LuaState::PushLib(lua_CFunction open) {
    lua_State* L = RequireL("PushLib");
    lua_pushcfunction(L, open);
    CallProtected(m_core.get(), 0, 1);
}

// Stored as a plain pointer and read again at each require and DoFile, so the loader must live as
// long as scripts may still load modules. Null is accepted: require then reports the script as not
// found and DoFile throws.
void LuaState::SetLoader(LuaFileLoader* loader) {
    RequireL("SetLoader");
    m_core->loader = loader;
}

LuaFileLoader* LuaState::loader() const { return m_core ? m_core->loader : nullptr; }

void LuaState::Start() {
    lua_State* L = RequireL("Start");
    if (m_started) return;
    // Comes before the lookup below, so that type tables the base script defines can be found. If
    // it throws, m_started is still false and Start can be called again.
    Require(BASE_SCRIPT);
    struct {
        const char* name;
        int StateCore::*ref;
    } const types[] = {{"Vector2", &StateCore::vector2Ref},
                       {"Vector3", &StateCore::vector3Ref},
                       {"Vector4", &StateCore::vector4Ref},
                       {"Color", &StateCore::colorRef},
                       {"Quaternion", &StateCore::quaternionRef}};
    // Stores a reference for each global that is a table; for anything else the core's field keeps
    // its previous value. luaL_ref pops the table and the other branch pops by hand, so the stack
    // is level after each round.
    for (const auto& t : types) {
        lua_getfield(L, LUA_GLOBALSINDEX, t.name);
        if (lua_istable(L, -1)) m_core.get()->*t.ref = luaL_ref(L, LUA_REGISTRYINDEX);
        else lua_pop(L, 1);
    }
    m_started = true;
}

// Leaves the compiled chunk on the stack as a function for the caller to run. A syntax error is
// thrown but not logged, unlike an error while running, which CallWithHandler logs.
void LuaState::LoadChunk(std::string_view chunk, const std::string& chunkName) {
    lua_State* L = RequireL("Load");
    if (luaL_loadbufferx(L, chunk.data(), chunk.size(), chunkName.c_str(), "t") != 0) {
        std::string error = ErrorText(L, -1);
        lua_pop(L, 1);
        throw LuaException(error);
    }
}

// Runs the file on each call, whereas Require goes through package.loaded and runs a module once.
// An exception from ReadFile passes to the caller unchanged.
void LuaState::DoFile(const std::string& fileName) {
    lua_State* L = RequireL("DoFile");
    std::optional<std::vector<std::uint8_t>> bytes;
    if (m_core->loader) bytes = m_core->loader->ReadFile(fileName);
    if (!bytes) throw LuaException("cannot open " + fileName + ": the script loader does not find it");
    std::string chunkName = "@" + fileName;
    if (chunkName.size() < 4 || chunkName.compare(chunkName.size() - 4, 4, ".lua") != 0) chunkName += ".lua";
    StackTopGuard guard(L);
    LoadChunk(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), chunkName);
    CallProtected(m_core.get(), 0, 0);
}

void LuaState::Require(const std::string& moduleName) {
    lua_State* L = RequireL("Require");
    StackTopGuard guard(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_core->requireRef);
    lua_pushlstring(L, moduleName.data(), moduleName.size());
    CallProtected(m_core.get(), 1, 0);
}

void LuaState::DoString(std::string_view chunk, const std::string& chunkName) {
    lua_State* L = RequireL("DoString");
    StackTopGuard guard(L);
    LoadChunk(chunk, chunkName);
    CallProtected(m_core.get(), 0, 0);
}

int LuaState::GC(int what, int data) { return lua_gc(RequireL("GC"), what, data); }

void LuaState::PushPath(std::string_view path) { PushPathOpen(RequireL("PushPath"), path); }

void LuaState::PushPathOpen(lua_State* L, std::string_view path) { WalkPath(L, path, false); }

// Pushes the value at a dotted path and returns its Lua type; a path that cannot be followed gives
// nil. Without keepHolders exactly one value is added. With it, the tables passed on the way may
// stay below the result, which saves moving stack slots when the caller resets the stack anyway.
int LuaState::WalkPath(lua_State* L, std::string_view path, bool keepHolders) {
    // Every step reads the table's own field first (rawget, no interning or
    // lookup beyond the raw one) and only falls back to its metatable, under
    // protection, when the field is absent: the common path of a call by
    // name costs about what lua_getglobal + lua_getfield cost.
    std::size_t start = 0;
    bool first = true;
    while (true) {
        // Names are a few characters: a plain scan beats a library search here.
        std::size_t end = start;
        while (end < path.size() && path[end] != '.') ++end;
        const bool last = end >= path.size();
        const char* name = path.data() + start;
        std::size_t len = end - start;
        // An empty path and an empty part, as in "a..b" or "a.", both end here and give nil.
        if (len == 0) {
            if (!first && !keepHolders) lua_pop(L, 1);
            lua_pushnil(L);
            return LUA_TNIL;
        }
        // Index -2 is right both before and after the raw read: first the name lies above the
        // holder, then the value that took the name's place does.
        int holder = first ? LUA_GLOBALSINDEX : -2;
        lua_pushlstring(L, name, len);
        lua_rawget(L, first ? LUA_GLOBALSINDEX : -2);
        int type = lua_type(L, -1);
        if (type == LUA_TNIL && lua_getmetatable(L, holder)) {
            // The holder becomes an argument of the protected call and is used up by it, so on
            // this branch it does not stay on the stack even with keepHolders. For the first part
            // the global table is pushed to play the same role.
            lua_pop(L, 2);  // the metatable and the nil: ask t[k] under protection
            if (first) lua_pushvalue(L, LUA_GLOBALSINDEX);
            lua_rawgeti(L, LUA_REGISTRYINDEX, m_core->getRef);
            lua_insert(L, -2);
            lua_pushlstring(L, name, len);
            CallProtected(m_core.get(), 2, 1);
            type = lua_type(L, -1);
        } else if (!first && !keepHolders) {
            lua_replace(L, -2);  // the value takes the table's slot
        }
        first = false;
        if (last) return type;
        // Only real tables are stepped into. For "a.b" where a is a string or an object, the
        // result is nil even if its metatable could supply b.
        if (type != LUA_TTABLE) {
            if (!keepHolders) lua_pop(L, 1);
            lua_pushnil(L);
            return LUA_TNIL;
        }
        start = end + 1;
    }
}

// The caller has pushed its call handler at top + 1. On success the function is on top, possibly
// with holder tables between it and the handler, which does no harm because lua_pcall takes the
// handler by index. On failure the handler is left in place.
bool LuaState::PushFunctionForCall(lua_State* L, std::string_view path, int top) {
    if (WalkPath(L, path, true) == LUA_TFUNCTION) return true;
    // Back to the caller's stack with its handler (just above `top`).
    lua_settop(L, top + 1);
    Host::Debug::LogWarningFormat("Lua function {0} not exists", path);
    return false;
}

bool LuaState::PushFunctionAt(std::string_view path, bool logMissing) {
    lua_State* L = RequireL("GetFunction");
    PushPathOpen(L, path);
    if (lua_isfunction(L, -1)) return true;
    lua_pop(L, 1);
    if (logMissing) Host::Debug::LogWarningFormat("Lua function {0} not exists", path);
    return false;
}

LuaFunction LuaState::GetFunction(std::string_view path, bool logMissing) {
    lua_State* L = RequireL("GetFunction");
    StackTopGuard guard(L);
    if (!PushFunctionAt(path, logMissing)) return {};
    return LuaFunction(LuaRef::FromStack(m_core.get(), -1));
}

LuaTable LuaState::GetTable(std::string_view path, bool logMissing) {
    lua_State* L = RequireL("GetTable");
    StackTopGuard guard(L);
    PushPath(path);
    if (!lua_istable(L, -1)) {
        if (logMissing) Host::Debug::LogWarningFormat("Lua table {0} not exists", path);
        return {};
    }
    return LuaTable(LuaRef::FromStack(m_core.get(), -1));
}

// ---- registration ----

void LuaState::BeginModule(const char* name) {
    lua_State* L = RequireL("BeginModule");
    StackTopGuard guard(L);
    auto& modules = m_core->modules;
    std::string path;
    // A null name opens the global table as the root frame with an empty path, and nothing else
    // can be opened before it.
    if (!name) {
        if (!modules.empty()) throw RegistrationError("the global module can only be opened first");
        lua_pushvalue(L, LUA_GLOBALSINDEX);
    } else {
        if (modules.empty()) throw RegistrationError(std::string("module ") + name + ": open the global module first");
        const auto& parent = modules.back();
        // Children of the root take their bare name: "UI" stays "UI", and "Button" opened inside
        // it becomes "UI.Button".
        path = parent.path.empty() ? std::string(name) : parent.path + "." + name;
        lua_rawgeti(L, LUA_REGISTRYINDEX, parent.tableRef);
        lua_getfield(L, -1, name);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            // lua_setfield pops the value it stores, so the copy leaves the new table on top,
            // where luaL_ref below expects it.
            lua_pushvalue(L, -1);
            lua_setfield(L, -3, name);
        } else if (!lua_istable(L, -1)) {
            throw RegistrationError("module " + path + ": the name is taken by a value that is not a table");
        }
    }
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    modules.push_back(StateCore::ModuleFrame{path, ref});
    auto& known = m_core->registry.modules;
    // A module may be opened again to add to it; its path is listed once all the same.
    if (std::find(known.begin(), known.end(), path) == known.end()) known.push_back(path);
}

// Closes the innermost module. Only the frame's reference is released; the table lives on in its
// parent.
void LuaState::EndModule() {
    lua_State* L = RequireL("EndModule");
    auto& modules = m_core->modules;
    if (modules.empty()) throw RegistrationError("EndModule without an open module");
    luaL_unref(L, LUA_REGISTRYINDEX, modules.back().tableRef);
    modules.pop_back();
}

StaticLibBuilder LuaState::BeginStaticLib(const std::string& name) {
    ClassInfo* cls = BeginClassInfo(core(), EntryKind::StaticLib, name, typeid(void), false, typeid(void), {}, nullptr,
                                    false);
    return StaticLibBuilder(cls);
}

void LuaState::RegisterDelegateCtor(DelegateType* type, const std::string& name) {
    lua_State* L = RequireL("RegisterDelegate");
    auto& modules = m_core->modules;
    if (modules.empty()) throw RegistrationError("delegate " + name + ": no module is open");
    const auto& module = modules.back();
    std::string fullName = module.path.empty() ? name : module.path + "." + name;
    // The first registration gives the delegate type its name. Registering it again under another
    // name adds a second constructor but leaves the type's name alone.
    if (!type->named) {
        type->name = fullName;
        type->named = true;
    }
    StackTopGuard guard(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, module.tableRef);
    PushDelegateConstructor(m_core.get(), type, fullName);
    lua_setfield(L, -2, name.c_str());
    EntryRecord entry;
    entry.module = module.path;
    entry.name = name;
    entry.kind = EntryKind::Delegate;
    m_core->registry.entries.push_back(std::move(entry));
}

namespace {
struct LuaDiscoverySetting {
    std::vector<std::string> modules;
    std::function<void(const std::string&)> sink;
};
// One setting shared by the whole process, created on first use. It has no lock, so it has to be
// set before states that finish registration on other threads read it.
LuaDiscoverySetting& LuaDiscovery() {
    static LuaDiscoverySetting d;
    return d;
}

// Matches a module and whatever is nested in it: "UI" covers "UI" and "UI.Button" but not "UIKit",
// where the character after the prefix is not a dot. The size test keeps path[m.size()] within the
// string.
bool InDiscoveryModule(const std::vector<std::string>& modules, const std::string& path) {
    for (const std::string& m : modules)
        if (path == m || (path.size() > m.size() && path.compare(0, m.size(), m) == 0 && path[m.size()] == '.'))
            return true;
    return false;
}

// Called by Lua as __index when a watched module lacks a key. It reports the full name, such as
// "UI.Foo", and returns nil, so the script sees an ordinary missing field. Exceptions from the
// sink are logged here and not allowed to pass through Lua's frames.
int DiscoveryModuleIndex(lua_State* L) {
    auto* core = static_cast<StateCore*>(lua_touserdata(L, lua_upvalueindex(1)));
    if (core->missingMember && lua_type(L, 2) == LUA_TSTRING) {
        size_t len = 0;
        const char* path = lua_tolstring(L, lua_upvalueindex(2), &len);
        try {
            core->missingMember(std::string(path, len) + "." + lua_tostring(L, 2));
        } catch (const std::exception& e) {
            Host::Debug::LogWarning(std::string("script discovery: ") + e.what());
        }
    }
    lua_pushnil(L);
    return 1;
}
} // namespace

void LuaState::SetDiscovery(std::vector<std::string> modules, std::function<void(const std::string&)> sink) {
    LuaDiscovery().modules = std::move(modules);
    LuaDiscovery().sink = std::move(sink);
}

void LuaState::WatchMissingMembers(const std::vector<std::string>& modules,
                                   std::function<void(const std::string&)> sink) {
    lua_State* L = RequireL("WatchMissingMembers");
    StackTopGuard guard(L);
    // Index handlers read the sink from the core at each miss, so a second call also redirects the
    // modules already being watched.
    m_core->missingMember = std::move(sink);
    for (const auto& cls : m_core->classes)
        if (cls->registered && !cls->opaque && InDiscoveryModule(modules, cls->module)) cls->watchMissing = true;
    for (const std::string& path : m_core->registry.modules) {
        if (path.empty() || !InDiscoveryModule(modules, path)) continue;
        // Walks the dotted path from the global table.
        lua_pushvalue(L, LUA_GLOBALSINDEX);
        size_t from = 0;
        // For "UI.Button" the first round reads "UI" and sets from to 3, and the second reads
        // "Button" and stops. lua_remove drops the holder, so one value is on the stack after each
        // round. The raw read keeps the walk from setting off handlers installed on modules
        // earlier in this loop.
        while (lua_istable(L, -1) && from <= path.size()) {
            size_t dot = path.find('.', from);
            std::string part = path.substr(from, dot == std::string::npos ? std::string::npos : dot - from);
            lua_pushlstring(L, part.data(), part.size());
            lua_rawget(L, -2);
            lua_remove(L, -2);
            if (dot == std::string::npos) break;
            from = dot + 1;
        }
        // A module that is also a class table reports through the class.
        if (lua_istable(L, -1) && !lua_getmetatable(L, -1)) {
            lua_newtable(L);
            lua_pushlightuserdata(L, m_core.get());
            lua_pushlstring(L, path.data(), path.size());
            lua_pushcclosure(L, &DiscoveryModuleIndex, 2);
            lua_setfield(L, -2, "__index");
            lua_setmetatable(L, -2);
        }
        // Clears whatever this round left, including the metatable that lua_getmetatable pushes
        // when the module already has one.
        lua_settop(L, guard.top);
    }
}

std::vector<std::string> LuaState::FinishRegistration() {
    RequireL("FinishRegistration");
    // Runs once the modules exist, because only modules and classes registered by now get watched.
    // Both a module list and a sink are needed; otherwise discovery stays off.
    if (!LuaDiscovery().modules.empty() && LuaDiscovery().sink) WatchMissingMembers(LuaDiscovery().modules, LuaDiscovery().sink);
    std::vector<std::string> messages;
    // Classes still pending here named a base that was never registered. This is reported and
    // returned to the caller, not thrown.
    for (ClassInfo* cls : m_core->pending) {
        std::string message = "Lua class " + cls->fullName + ": its base " + cls->baseTypeName + " is not registered";
        Host::Debug::LogWarning(message);
        messages.push_back(std::move(message));
    }
    m_core->pending.clear();
    return messages;
}

const Registry& LuaState::registry() const { return core()->registry; }

void LuaState::InitDelegateFactories() {
    // Delegate types and their (function, self) caches are made per type on
    // first use; what is left to do here is to drop references released
    // while the state was being built.
    DrainDeferredRefs(*core()->token);
}

// Returns the extra table that belongs to an object, making it on the first request. A value that
// is not a boxed object, or whose class has no peers, gives an empty handle.
LuaTable LuaState::PeerAt(int idx) {
    lua_State* L = RequireL("PeerOf");
    ObjectBox* box = ToObjectBox(L, idx);
    if (!box || !box->cls->HasPeer()) return {};
    // Made absolute before anything is pushed, since a negative index would then point elsewhere:
    // -1 with a top of 5 becomes 5. idx must be an ordinary stack index, not a pseudo-index.
    int abs = idx > 0 ? idx : lua_gettop(L) + idx + 1;
    StackTopGuard guard(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_core->peersRef);
    lua_pushvalue(L, abs);
    lua_rawget(L, -2);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, abs);
        // The stack is now peers, new table, object, new table. lua_rawset stores the last two in
        // peers and leaves the new table on top for FromStack.
        lua_pushvalue(L, -2);
        lua_rawset(L, -4);
    }
    return LuaTable(LuaRef::FromStack(m_core.get(), -1));
}

} // namespace Host::Lua
