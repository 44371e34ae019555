#pragma once
// Delegate factories: script functions as host callbacks (Host::Callback).
//
// A script-made callback holds its function and optional `self` table and
// calls function(self, args...) (or function(args...)) in a protected call;
// a script error reaches the invoker as LuaException. Two callbacks of one
// type are equal when they were made from the same function and the same
// self (or both without one), so a listener added twice is found again and
// removed by a freshly made callback of the same pair. Delegate constructors
// (registered by name) give the same script value for the same pair while it
// lives.
//
// After the state is closed a script-made callback does nothing (it returns
// R{}) and writes one warning; it never touches the closed state. Invoking one
// off the main thread throws std::logic_error. Copying and dropping callbacks
// is safe on any thread.
//
// Where a glue function reads a callback parameter it accepts a delegate
// value of that type, a script function (wrapped on the spot, no self) or
// nil (a null callback).
#include <memory>
#include <string>
#include <typeindex>
#include <utility>

#include "host/CallbackChain.h"
#include "host/Log.h"
#include "host/MainThread.h"
#include "host/lua/LuaRef.h"

namespace Host::Lua {

/// What a script-made callback holds.
struct ScriptTarget {
    std::shared_ptr<StateToken> token;
    int fnRef = LUA_NOREF;
    int selfRef = LUA_NOREF;
    std::string typeName;
    bool warned = false;
    ScriptTarget() = default;
    ScriptTarget(const ScriptTarget&) = delete;
    ScriptTarget& operator=(const ScriptTarget&) = delete;
    ~ScriptTarget();
};

/// Makes a target from the function at fnIdx and the table at selfIdx (0 = none). Main thread.
std::shared_ptr<ScriptTarget> MakeScriptTarget(StateCore* core, int fnIdx, int selfIdx, std::string typeName);
/// The identity of (function, self) in this state.
CallbackKey ScriptCallbackKey(StateCore* core, int fnIdx, int selfIdx);
/// True (with the one warning written) when the target's state is closed;
/// throws std::logic_error off the main thread.
bool ScriptTargetClosed(ScriptTarget& target);

template <class Sig>
struct DelegateTraits;

template <class R, class... A>
struct DelegateTraits<R(A...)> {
    using CallbackT = Host::Callback<R(A...)>;

    static std::string DefaultName() { return CallbackKind::Of<R(A...)>().Name(); }

    /// The state's delegate type of this signature (named by its registered
    /// constructor, else by the callback kind).
    static DelegateType* Type(StateCore* core) {
        static std::uint64_t serial = 0;
        static DelegateType* cached = nullptr;
        if (cached && serial == core->serial) return cached;
        cached = EnsureDelegateType(core, typeid(R(A...)), DefaultName(), &CallBox, &Equal, &MakeErased);
        serial = core->serial;
        return cached;
    }

    /// The callback for (function at fnIdx, self at selfIdx or 0).
    static CallbackT Make(StateCore* core, int fnIdx, int selfIdx) {
        DelegateType* type = Type(core);
        std::shared_ptr<ScriptTarget> target = MakeScriptTarget(core, fnIdx, selfIdx, type->name);
        return CallbackT::Keyed([target](A... args) -> R { return Run(*target, args...); },
                                ScriptCallbackKey(core, fnIdx, selfIdx));
    }

    static R Run(ScriptTarget& t, A... args) {
        if (ScriptTargetClosed(t)) {
            if constexpr (!std::is_void_v<R>) return R{};
            else return;
        }
        StateCore* core = t.token->core;
        lua_State* L = core->L;
        StackTopGuard guard(L);
        Ctx ctx{L, core, t.typeName.c_str()};
        int handler = lua_gettop(L) + 1;
        PushCallHandler(core);
        lua_rawgeti(L, LUA_REGISTRYINDEX, t.fnRef);
        int nargs = static_cast<int>(sizeof...(A));
        if (t.selfRef != LUA_NOREF) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, t.selfRef);
            ++nargs;
        }
        (PushArg(ctx, args), ...);
        if constexpr (std::is_void_v<R>) {
            CallWithHandler(core, handler, nargs, 0);
        } else {
            CallWithHandler(core, handler, nargs, 1);
            return ReadResult<R>(ctx, -1);
        }
    }

private:
    static std::shared_ptr<void> MakeErased(StateCore* core, int fnIdx, int selfIdx) {
        return std::make_shared<CallbackT>(Make(core, fnIdx, selfIdx));
    }
    static bool Equal(const void* a, const void* b) {
        return *static_cast<const CallbackT*>(a) == *static_cast<const CallbackT*>(b);
    }
    /// __call of a delegate value: the arguments follow the box at position 1.
    static int CallBox(lua_State* L, DelegateBox* box) {
        const CallbackT& cb = *static_cast<const CallbackT*>(box->callback.get());
        Ctx ctx{L, box->type->core, box->type->name.c_str()};
        return CallWith(ctx, cb, std::index_sequence_for<A...>{});
    }
    template <std::size_t... I>
    static int CallWith(const Ctx& ctx, const CallbackT& cb, std::index_sequence<I...>) {
        int n = lua_gettop(ctx.L) - 1;
        if (n != static_cast<int>(sizeof...(A))) ThrowCountError(n);
        std::tuple<typename Param<A>::Value...> values{Param<A>::Check(ctx, static_cast<int>(I) + 2)...};
        if (cb.IsNull()) return 0;
        if constexpr (std::is_void_v<R>) {
            cb(Param<A>::Pass(std::get<I>(values))...);
            return 0;
        } else {
            return PushResult<R>(ctx, cb(Param<A>::Pass(std::get<I>(values))...));
        }
    }
};

template <class R, class... A>
struct Traits<Host::Callback<R(A...)>> {
    using Value = Host::Callback<R(A...)>;
    using D = DelegateTraits<R(A...)>;
    static std::string Expected(const Ctx& ctx) { return D::Type(ctx.core)->name; }
    static Value Check(const Ctx& ctx, int idx) {
        lua_State* L = ctx.L;
        int t = lua_type(L, idx);
        if (t == LUA_TNIL || t == LUA_TNONE) return {};
        if (t == LUA_TFUNCTION) return D::Make(ctx.core, idx, 0);
        if (DelegateBox* box = ToDelegateBox(L, idx); box && box->type == D::Type(ctx.core))
            return *static_cast<const Value*>(box->callback.get());
        ThrowArgError(ctx, idx, Expected(ctx));
    }
    static bool Test(const Ctx& ctx, int idx) {
        int t = lua_type(ctx.L, idx);
        if (t == LUA_TNIL || t == LUA_TFUNCTION) return true;
        DelegateBox* box = ToDelegateBox(ctx.L, idx);
        return box && box->type == D::Type(ctx.core);
    }
    static int Push(const Ctx& ctx, const Value& v) {
        if (v.IsNull()) {
            lua_pushnil(ctx.L);
            return 1;
        }
        PushDelegateBox(ctx, D::Type(ctx.core), std::make_shared<Value>(v));
        return 1;
    }
};

} // namespace Host::Lua
