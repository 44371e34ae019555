#pragma once
// A script state of the embedded LuaJIT runtime, with the binding runtime
// around it: native module opening, the script loader, calls by dotted path,
// handles, registration of host types, delegates and the base scripts.
//
// Set-up, in the order a host uses it:
//     Host::Lua::LuaState state;                 // standard libraries; package.cpath and
//                                                // package.path empty: modules come from the loader only
//     state.OpenLib("lpeg", luaopen_lpeg);       // native modules into package.loaded
//     state.BeginModule(nullptr); ... register ... state.EndModule(); state.FinishRegistration();
//     state.SetLoader(&loader);                  // LuaFileLoader: folders or bundles
//     state.Start();                             // runs the base scripts (vornruntime)
//     state.DoFile("main");
//     state.Call("services.login.login");
//
// Calls from the host run under a message handler that records the script's
// stack trace; a script error is logged (error level, with the trace) and
// thrown as LuaException whose what() is the script's own text
// ("main.lua:3: boom"). Every operation on a disposed state throws
// LuaStateClosed; nothing touches a closed lua_State.
//
// Paths: "a.b.c" is field c of field b of the global a; each step reads the
// table's own field first and falls back to its metamethods (protected).
// Main thread only, except where a member says otherwise.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "host/lua/Delegates.h"
#include "host/lua/LuaCore.h"
#include "host/lua/LuaRef.h"
#include "host/lua/Registrar.h"
#include "host/lua/Stack.h"

namespace Host::Lua {

class LuaFileLoader;

class LuaState {
public:
    /// The module the base scripts start from.
    static constexpr const char* BASE_SCRIPT = "vornruntime";

    /// Creates the state with the standard libraries and the runtime's own set-up.
    LuaState();
    /// Disposes the state.
    ~LuaState();
    LuaState(const LuaState&) = delete;
    LuaState& operator=(const LuaState&) = delete;

    // ---- lifecycle ----
    /// False after Dispose.
    bool IsOpen() const { return m_core && m_core->token->alive; }
    /// Closes the script state: script callbacks and routines become no-ops,
    /// handles become invalid. Idempotent.
    void Dispose();
    /// True while a host-made call into this state (or a routine resume) is
    /// under way. Dispose during such a call closes the state for the host at
    /// once and leaves the lua_State itself to the destructor.
    bool executing() const { return m_core && m_core->depth > 0; }
    /// The main lua_State; throws LuaStateClosed after Dispose.
    lua_State* L() const;
    /// The runtime core (classes, caches); throws LuaStateClosed after Dispose.
    StateCore* core() const;

    // ---- native modules ----
    /// Runs a native module's open function with `name` as its argument and
    /// stores what it returns in package.loaded[name] (unless the module did
    /// so itself); the stack is left as it was. Throws LuaException on failure.
    void OpenLib(const char* name, lua_CFunction open);
    /// Runs a native module's open function and leaves its (first) result on
    /// the stack. Throws LuaException on failure.
    void PushLib(lua_CFunction open);

    // ---- scripts ----
    /// The loader that reads script files (not owned; may be replaced).
    void SetLoader(LuaFileLoader* loader);
    LuaFileLoader* loader() const;
    /// Runs the runtime's base scripts (through the loader) and picks up
    /// their value types (Vector2/3/4, Color, Quaternion). Once.
    void Start();
    bool started() const { return m_started; }
    /// Loads and runs a script file through the loader ("main", "ui/main/login").
    /// Throws LuaException when it is missing, does not compile or fails.
    void DoFile(const std::string& fileName);
    /// require(moduleName): runs a module once. Throws LuaException.
    void Require(const std::string& moduleName);
    /// Compiles and runs a chunk; results are dropped. Throws LuaException.
    void DoString(std::string_view chunk, const std::string& chunkName = "=chunk");
    /// Compiles and runs a chunk and converts its first result to R.
    template <class R>
    R Eval(std::string_view chunk, const std::string& chunkName = "=chunk") {
        lua_State* L = RequireL("Eval");
        StackTopGuard guard(L);
        LoadChunk(chunk, chunkName);
        CallProtected(m_core.get(), 0, 1);
        Ctx ctx{L, m_core.get(), chunkName.c_str()};
        return ReadResult<R>(ctx, -1);
    }
    /// lua_gc(what, data): LUA_GCCOLLECT for a full collection.
    int GC(int what, int data);

    // ---- functions and tables by dotted path ----
    /// The function at the path, or an empty handle; a miss writes the warning
    /// "Lua function {path} not exists" when logMissing.
    LuaFunction GetFunction(std::string_view path, bool logMissing = true);
    /// The table at the path, or an empty handle; a miss writes the warning
    /// "Lua table {path} not exists" when logMissing.
    LuaTable GetTable(std::string_view path, bool logMissing = true);
    /// Looks the function up (now) and calls it; results are dropped. False,
    /// with the missing-function warning, when there is none. Throws
    /// LuaException for a script error.
    template <class... A>
    bool Call(std::string_view path, const A&... args) {
        lua_State* L = RequireL("Call");
        // A failing metamethod on the path or an argument that cannot be
        // pushed leaves no junk; the call itself cleans up after itself.
        StackTopGuard guard(L);
        int handler = guard.top + 1;
        PushCallHandler(m_core.get());
        if (!PushFunctionForCall(L, path, guard.top)) return false;
        if constexpr (sizeof...(A) > 0) {
            Ctx ctx{L, m_core.get(), "LuaState.Call"};
            (PushArg(ctx, args), ...);
        }
        guard.Dismiss();
        CallWithHandler(m_core.get(), handler, static_cast<int>(sizeof...(A)), 0);
        return true;
    }
    /// The same, returning the first result as R (R{} when the function is missing).
    template <class R, class... A>
    R Invoke(std::string_view path, const A&... args) {
        lua_State* L = RequireL("Invoke");
        StackTopGuard guard(L);
        int handler = guard.top + 1;
        PushCallHandler(m_core.get());
        if (!PushFunctionForCall(L, path, guard.top)) return R{};
        [[maybe_unused]] Ctx ctx{L, m_core.get(), "LuaState.Invoke"};
        (PushArg(ctx, args), ...);
        CallWithHandler(m_core.get(), handler, static_cast<int>(sizeof...(A)), 1);
        return ReadResult<R>(ctx, -1);
    }
    /// Pushes the value at the path (nil when a step is missing or not a
    /// table). Throws LuaException when a metamethod on the way fails.
    void PushPath(std::string_view path);
    /// Pushes the function at the path and returns true, or logs (when asked)
    /// and returns false with the stack unchanged.
    bool PushFunctionAt(std::string_view path, bool logMissing);

    // ---- values ----
    /// Pushes a host value with the conversions of Stack.h.
    template <class T>
    void Push(const T& value) {
        Ctx ctx{RequireL("Push"), m_core.get(), "LuaState.Push"};
        PushArg(ctx, value);
    }
    /// Sets a global (raw).
    template <class T>
    void SetGlobal(const std::string& name, const T& value) {
        lua_State* L = RequireL("SetGlobal");
        Push(value);
        lua_setfield(L, LUA_GLOBALSINDEX, name.c_str());
    }

    // ---- registration ----
    /// Opens a module: nullptr opens the global table; a name opens (or
    /// reuses) that table field of the current module.
    void BeginModule(const char* name);
    void EndModule();
    /// Begins a class of host type T named `name` in the current module, with
    /// the base host type Base (NoBase: the plain object).
    template <class T, class Base = NoBase>
    ClassBuilder<T> BeginClass(const std::string& name) {
        constexpr bool hasBase = !std::is_same_v<Base, NoBase>;
        void* (*toBase)(void*) = nullptr;
        if constexpr (hasBase) {
            static_assert(std::is_base_of_v<Base, T>, "the base type must be a base of the class");
            toBase = [](void* p) -> void* { return static_cast<void*>(static_cast<Base*>(static_cast<T*>(p))); };
        }
        std::string baseName;
        if constexpr (hasBase)
            baseName = Host::TypeName::IsRegistered<Base>() ? Host::TypeName::FullName<Base>() : typeid(Base).name();
        ClassInfo* cls = BeginClassInfo(core(), EntryKind::Class, name, typeid(T), hasBase,
                                        hasBase ? std::type_index(typeid(Base)) : std::type_index(typeid(void)),
                                        baseName, toBase, std::is_base_of_v<Host::Object, T>);
        return ClassBuilder<T>(cls);
    }
    /// Begins an enumeration of host type E.
    template <class E>
    EnumBuilder<E> BeginEnum(const std::string& name) {
        static_assert(std::is_enum_v<E>);
        ClassInfo* cls = BeginClassInfo(core(), EntryKind::Enum, name, typeid(E), false, typeid(void), {}, nullptr, false);
        return EnumBuilder<E>(cls);
    }
    /// Begins a static library (functions, variables and constants; no instances).
    StaticLibBuilder BeginStaticLib(const std::string& name);
    /// Registers the delegate constructor `name` of callbacks of Sig in the
    /// current module: name(f) or name(f, self).
    template <class Sig>
    void RegisterDelegate(const std::string& name) {
        DelegateType* type = DelegateTraits<Sig>::Type(core());
        RegisterDelegateCtor(type, name);
    }
    /// Ends registration: every class whose base type was never registered is
    /// logged as an error and left based on the plain object. Returns those
    /// messages.
    std::vector<std::string> FinishRegistration();
    /// Discovery: from now on each read of a member that no registration
    /// answers, on a class or module table of the modules `modules` (dotted
    /// paths; their sub-modules included), is handed to `sink` as its full
    /// name, "Host.GameObject.member" or "Host.member". Module tables get a
    /// metatable that reports the read and gives nil. Main thread.
    void WatchMissingMembers(const std::vector<std::string>& modules, std::function<void(const std::string&)> sink);
    /// The same for every state whose registration finishes after this call
    /// (FinishRegistration applies it); an empty list turns it off. Main thread.
    static void SetDiscovery(std::vector<std::string> modules, std::function<void(const std::string&)> sink);
    /// What was registered, in order.
    const Registry& registry() const;

    // ---- delegates and peers ----
    /// Prepares the delegate factories (the caches of script-made callbacks).
    void InitDelegateFactories();
    /// A host callback of Sig calling fn (with self first when given).
    template <class Sig>
    Host::Callback<Sig> MakeCallback(const LuaFunction& fn, const LuaTable& self = {}) {
        lua_State* L = RequireL("MakeCallback");
        if (!fn.IsValid()) return {};
        StackTopGuard guard(L);
        fn.Push(L);
        int fnIdx = lua_gettop(L);
        int selfIdx = 0;
        if (self.IsValid()) {
            self.Push(L);
            selfIdx = lua_gettop(L);
        }
        return DelegateTraits<Sig>::Make(m_core.get(), fnIdx, selfIdx);
    }
    /// The peer table of an object pushed earlier (made on first use), or an
    /// empty handle when the object's class has no peer.
    template <class T>
    LuaTable PeerOf(T* object) {
        lua_State* L = RequireL("PeerOf");
        StackTopGuard guard(L);
        Push(object);
        return PeerAt(lua_gettop(L));
    }
    LuaTable PeerAt(int idx);

private:
    lua_State* RequireL(const char* what) const {
        if (IsOpen() && m_core->L) [[likely]]
            return m_core->L;
        ThrowClosed(what);
    }
    [[noreturn]] void ThrowClosed(const char* what) const;
    /// PushPath on an open state.
    void PushPathOpen(lua_State* L, std::string_view path);
    /// Walks the path leaving the value on top and, when keepHolders, the
    /// tables passed on the way below it (a call clears them with the rest of
    /// its frame). Returns the value's type.
    int WalkPath(lua_State* L, std::string_view path, bool keepHolders);
    /// Call/Invoke: pushes the function at the path (possibly above the
    /// tables that hold it) or, with the missing-function warning, restores
    /// the stack to `top` and returns false.
    bool PushFunctionForCall(lua_State* L, std::string_view path, int top);
    void LoadChunk(std::string_view chunk, const std::string& chunkName);
    void RegisterDelegateCtor(DelegateType* type, const std::string& name);

    std::unique_ptr<StateCore> m_core;
    bool m_started = false;
};

} // namespace Host::Lua
