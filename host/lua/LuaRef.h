#pragma once
// Handles to script values held by host code: a registry reference shared
// by copies of the handle and released with the last copy. A handle whose
// state was closed reads as invalid; using it for a call throws
// LuaStateClosed. Copying and dropping handles is safe on any thread (the
// release is deferred to the main thread); calls are main thread only.
//
//   LuaFunction  a script function: Call(args...) / Invoke<R>(args...)
//   LuaTable     a script table: field reads and writes
//   LuaValue     any script value (the "any" parameter type)
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/lua/Stack.h"

namespace Host::Lua {

/// Restores a stack top on scope exit (also when an exception leaves).
struct StackTopGuard {
    lua_State* L;
    int top;
    bool active = true;
    explicit StackTopGuard(lua_State* l) : L(l), top(lua_gettop(l)) {}
    /// The top as it was `below` values ago (for values pushed just before).
    StackTopGuard(lua_State* l, int below) : L(l), top(lua_gettop(l) - below) {}
    ~StackTopGuard() {
        if (active) lua_settop(L, top);
    }
    /// Keeps the stack as it is on exit.
    void Dismiss() { active = false; }
    StackTopGuard(const StackTopGuard&) = delete;
    StackTopGuard& operator=(const StackTopGuard&) = delete;
};

/// Calls the function below the top `nargs` values with those arguments under
/// the state's message handler, leaving `nresults` results. A script error is
/// logged with its stack trace and thrown as LuaException; the stack is then
/// back where it was before the function was pushed.
void CallProtected(StateCore* core, int nargs, int nresults);
/// Pushes the state's message handler of host-made calls. The cheap form of
/// CallProtected: push the handler, then the function and its arguments, then
/// CallWithHandler (no stack shuffling for the handler).
void PushCallHandler(StateCore* core);
/// Calls the function above the handler at handlerIdx with the `nargs` values
/// above it. On success the `nresults` results are on top; with no results
/// the handler is gone too, with results it stays below them (for the
/// caller's StackTopGuard). On a script error (logged, thrown as
/// LuaException) the stack is back below the handler.
void CallWithHandler(StateCore* core, int handlerIdx, int nargs, int nresults);

/// Reads a result of a host-made call at idx as R; throws ScriptError
/// "bad result of '<where>' (X expected, got Y)" when it does not convert.
template <class R>
R ReadResult(const Ctx& ctx, int idx) {
    static_assert(!std::is_reference_v<R>, "results are returned by value");
    typename Param<R>::Value v = Param<R>::Check(ctx, idx);
    return static_cast<R>(Param<R>::Pass(v));
}

class LuaRef {
public:
    LuaRef() = default;

    /// True when the handle holds a value and its state is still open.
    bool IsValid() const { return m_holder && m_holder->token && m_holder->token->alive; }
    explicit operator bool() const { return IsValid(); }
    /// Pushes the value (nil for an empty handle) onto the state's stack. Main thread.
    void Push(lua_State* L) const;
    /// The state core the value lives in; null for an empty or closed handle.
    StateCore* core() const { return IsValid() ? m_holder->token->core : nullptr; }
    /// The Lua type of the value (LUA_TNIL for an empty or closed handle).
    int Type() const;

    /// A handle to the value at idx (an empty handle for nil). Main thread.
    static LuaRef FromStack(StateCore* core, int idx);

    /// Same script value (raw equality); two empty handles are equal.
    friend bool operator==(const LuaRef& a, const LuaRef& b);

protected:
    struct Holder {
        std::shared_ptr<StateToken> token;
        int ref = LUA_NOREF;
        ~Holder();
    };
    /// The open core, or throws LuaStateClosed naming `what`.
    StateCore* RequireOpen(const char* what) const;
    std::shared_ptr<Holder> m_holder;
};

class LuaFunction : public LuaRef {
public:
    LuaFunction() = default;
    explicit LuaFunction(LuaRef ref) : LuaRef(std::move(ref)) {}

    /// Calls the function; results are dropped. Throws LuaException for a
    /// script error and LuaStateClosed for an empty or closed handle.
    template <class... A>
    void Call(const A&... args) const {
        StateCore* core = RequireOpen("LuaFunction.Call");
        lua_State* L = core->L;
        StackTopGuard guard(L);
        [[maybe_unused]] Ctx ctx{L, core, "LuaFunction.Call"};
        int handler = lua_gettop(L) + 1;
        PushCallHandler(core);
        Push(L);
        (PushArg(ctx, args), ...);
        CallWithHandler(core, handler, static_cast<int>(sizeof...(A)), 0);
    }
    /// Calls the function and converts its first result to R.
    template <class R, class... A>
    R Invoke(const A&... args) const {
        StateCore* core = RequireOpen("LuaFunction.Invoke");
        lua_State* L = core->L;
        StackTopGuard guard(L);
        [[maybe_unused]] Ctx ctx{L, core, "LuaFunction.Invoke"};
        int handler = lua_gettop(L) + 1;
        PushCallHandler(core);
        Push(L);
        (PushArg(ctx, args), ...);
        CallWithHandler(core, handler, static_cast<int>(sizeof...(A)), 1);
        return ReadResult<R>(ctx, -1);
    }
};

class LuaTable : public LuaRef {
public:
    LuaTable() = default;
    explicit LuaTable(LuaRef ref) : LuaRef(std::move(ref)) {}

    /// The field as T (metamethods apply); none when the field is nil.
    /// Throws ScriptError when it does not convert, LuaException when a
    /// metamethod fails.
    template <class T>
    std::optional<T> Get(std::string_view key) const {
        StateCore* core = RequireOpen("LuaTable.Get");
        lua_State* L = core->L;
        StackTopGuard guard(L);
        PushField(core, key);
        if (lua_isnil(L, -1)) return std::nullopt;
        Ctx ctx{L, core, "LuaTable.Get"};
        return ReadResult<T>(ctx, -1);
    }
    /// Sets the field (raw).
    template <class T>
    void Set(std::string_view key, const T& value) const {
        StateCore* core = RequireOpen("LuaTable.Set");
        lua_State* L = core->L;
        StackTopGuard guard(L);
        Ctx ctx{L, core, "LuaTable.Set"};
        Push(L);
        lua_pushlstring(L, key.data(), key.size());
        PushArg(ctx, value);
        lua_rawset(L, -3);
    }
    /// The Lua type of the field (LUA_TNIL when missing).
    int FieldType(std::string_view key) const;
    /// Pushes the field's value (metamethods apply, under protection). Main thread.
    void PushField(StateCore* core, std::string_view key) const;
};

class LuaValue : public LuaRef {
public:
    LuaValue() = default;
    explicit LuaValue(LuaRef ref) : LuaRef(std::move(ref)) {}
};

template <>
struct Traits<LuaFunction> {
    using Value = LuaFunction;
    static std::string Expected(const Ctx&) { return "function"; }
    static LuaFunction Check(const Ctx& ctx, int idx) {
        int t = lua_type(ctx.L, idx);
        if (t == LUA_TNIL || t == LUA_TNONE) return {};
        if (t != LUA_TFUNCTION) ThrowArgError(ctx, idx, "function");
        return LuaFunction(LuaRef::FromStack(ctx.core, idx));
    }
    static bool Test(const Ctx& ctx, int idx) {
        int t = lua_type(ctx.L, idx);
        return t == LUA_TFUNCTION || t == LUA_TNIL;
    }
    static int Push(const Ctx& ctx, const LuaFunction& v) {
        v.Push(ctx.L);
        return 1;
    }
};

template <>
struct Traits<LuaTable> {
    using Value = LuaTable;
    static std::string Expected(const Ctx&) { return "table"; }
    static LuaTable Check(const Ctx& ctx, int idx) {
        int t = lua_type(ctx.L, idx);
        if (t == LUA_TNIL || t == LUA_TNONE) return {};
        if (t != LUA_TTABLE) ThrowArgError(ctx, idx, "table");
        return LuaTable(LuaRef::FromStack(ctx.core, idx));
    }
    static bool Test(const Ctx& ctx, int idx) {
        int t = lua_type(ctx.L, idx);
        return t == LUA_TTABLE || t == LUA_TNIL;
    }
    static int Push(const Ctx& ctx, const LuaTable& v) {
        v.Push(ctx.L);
        return 1;
    }
};

template <>
struct Traits<LuaValue> {
    using Value = LuaValue;
    static std::string Expected(const Ctx&) { return "value"; }
    static LuaValue Check(const Ctx& ctx, int idx) { return LuaValue(LuaRef::FromStack(ctx.core, idx)); }
    static bool Test(const Ctx&, int) { return true; }
    static int Push(const Ctx& ctx, const LuaValue& v) {
        v.Push(ctx.L);
        return 1;
    }
};

} // namespace Host::Lua
