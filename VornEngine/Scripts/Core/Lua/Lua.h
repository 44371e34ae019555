#pragma once
// The script host facade: one LuaJIT script state with the client's native
// modules, API and loader, its per-frame looper, and the client's calls into
// scripts by dotted function path.
//
// Lua is the component singleton on "VornEngine/Lua". App's start-up calls
// Lua::Initialize() (at once in run model Develop, otherwise when
// "HOTFIX_FINISHED" arrives) and its shutdown Lua::Close(). Initialize, in
// this order: a new state; the native modules pb, lpeg, bit and socket.core;
// cjson and cjson.safe stored in the loaded-modules table; LuaBinder::Bind;
// the delegate factories; script routines on this component; the LuaLoader
// for the run model; the base scripts; the looper on this scene object; the
// entry scripts "vornengine" then "luascript". Any failure on the way
// (missing script folder, script error in an entry script) leaves Initialize.
// A second Initialize is ignored with a warning.
//
// Calls: Call(path, args...) looks the function up at every call ("a.b.c" is
// field c of field b of the global a); a missing one writes "Lua function
// {path} not exists" and nothing runs; a script error comes back as
// Host::Lua::LuaException. Invoke<R>(path, args...) returns the first result
// as R (R{} when the function is missing). Call, Invoke, DoFile, Require, GC
// and the table reads throw Host::Lua::LuaStateClosed before Initialize and
// after Close.
//
// Table reads: GetTableIntValue("models.player", "newbieStep") reads the
// field as text (a string as it is, a number in its text form) and parses a
// decimal int; any failure writes "lua table value to int error! tableName:
// {t} fieldName: {f}" to the error log and gives 0. GetTableStringValue gives
// none for a missing field (no message) and "" with "lua table value to
// string error! ..." for other failures. A missing table also writes the
// warning "Lua table {t} not exists".
//
// Closing: the looper stops, then the state closes. Script-made callbacks
// that outlive it do nothing (with one warning). A Close that a script
// triggers from inside its own call closes the state for the host at once;
// the state itself is released at the next frame, after that call returned.
// Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "Core/Singleton/ComponentSingleton.h"
#include "Core/Singleton/ComponentSingletonPath.h"
#include "host/lua/LuaState.h"
#include "host/scene/Object.h"

namespace Host::Lua {
class LuaLooper;
}

namespace VornEngine::Core {

class LuaLoader;

class Lua : public ComponentSingleton<Lua> {
public:
    static constexpr ComponentSingletonPath componentSingletonPath{"VornEngine/Lua"};

    Lua();
    ~Lua() override;

    /// The script state (none before Initialize and after Close).
    std::unique_ptr<Host::Lua::LuaState> luaState;
    /// The looper component that fires the scripts' beats (none when stopped).
    Host::WeakRef<Host::Lua::LuaLooper> luaLoop;
    /// The loader in use (kept by Close).
    std::unique_ptr<LuaLoader> luaLoader;

    // ---- the static facade (each goes to the running instance) ----
    static void Initialize();
    static void DoFile(const std::string& fileName);
    static void Require(const std::string& fileName);
    static void GC();
    static void Close();
    template <class... A>
    static void Call(const std::string& funcName, const A&... args) {
        Running("Lua.Call").Call(funcName, args...);
    }
    template <class R, class... A>
    static R Invoke(const std::string& funcName, const A&... args) {
        return Running("Lua.Invoke").template Invoke<R>(funcName, args...);
    }
    static int GetTableIntValue(const std::string& tableName, const std::string& fieldName);
    static std::optional<std::string> GetTableStringValue(const std::string& tableName, const std::string& fieldName);

    // ---- the instance side ----
    void _Initialize();
    void _DoFile(const std::string& fileName);
    void _Require(const std::string& fileName);
    void _GC();
    void _Close();

    /// The state of the running script host; throws LuaStateClosed naming
    /// `what` before Initialize and after Close.
    static Host::Lua::LuaState& Running(const char* what) {
        // The client calls scripts many times per frame: the open state is
        // found without a call.
        Lua* lua = s_running;
        if (lua && lua->luaState && lua->luaState->IsOpen()) [[likely]]
            return *lua->luaState;
        return RunningInstance(what)->State(what);
    }
    /// The instance the facade goes to (the one whose state is open, else
    /// Instance()); throws LuaStateClosed when there is none.
    static Lua* RunningInstance(const char* what);

protected:
    void OnDestroyed() override;

private:
    Host::Lua::LuaState& State(const char* what);

    bool m_initialized = false;
    bool m_closed = false;
    inline static Lua* s_running = nullptr;  // the instance whose state is open
};

} // namespace VornEngine::Core
