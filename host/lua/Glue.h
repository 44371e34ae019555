#pragma once
// The member glue: host signatures turned into overload entries, getters and
// setters, and the dispatch rules every registered function follows.
//
// Dispatch (FunctionDesc::Invoke), with n = the number of arguments (the
// object included for methods):
//   - one signature without defaults: n must equal its parameter count, else
//     "no overload for method takes 'n' arguments"; then checked reads;
//   - otherwise (overloads, trailing defaults, every constructor): each
//     signature accepts the counts from its required parameters to all of
//     them; no signature for n gives "invalid arguments to method: M.C.m"
//     ("invalid arguments to ctor method: M.C.New" for New); a count that one
//     signature has alone is read with checked reads; among signatures that
//     share a count the first, in registration order, whose strict type tests
//     pass from the first position where their parameter types differ wins;
//     none gives the same invalid-arguments text.
// Every glue function runs its body under one handler: a C++ exception
// becomes a script error carrying its what() text unchanged; the runtime's own
// errors (raised through lua_error) pass through untouched.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>

#include "host/lua/Delegates.h"
#include "host/lua/LuaRef.h"
#include "host/lua/Stack.h"

namespace Host::Lua {

// ---- callable signatures ------------------------------------------------------

template <class... P>
struct TypeList {};

template <class F>
struct CallableTraits : CallableTraits<decltype(&std::remove_cvref_t<F>::operator())> {
    static constexpr bool member = false;
};
template <class R, class... P>
struct CallableTraits<R (*)(P...)> {
    using Result = R;
    using Params = TypeList<P...>;
    static constexpr bool member = false;
};
template <class R, class... P>
struct CallableTraits<R (*)(P...) noexcept> : CallableTraits<R (*)(P...)> {};
template <class R, class C, class... P>
struct CallableTraits<R (C::*)(P...)> {
    using Result = R;
    using Params = TypeList<P...>;
    using Class = C;
    static constexpr bool member = true;
};
template <class R, class C, class... P>
struct CallableTraits<R (C::*)(P...) const> : CallableTraits<R (C::*)(P...)> {};
template <class R, class C, class... P>
struct CallableTraits<R (C::*)(P...) noexcept> : CallableTraits<R (C::*)(P...)> {};
template <class R, class C, class... P>
struct CallableTraits<R (C::*)(P...) const noexcept> : CallableTraits<R (C::*)(P...)> {};

/// Marks a free callable whose first parameter (T*) is the object: it is
/// registered as a method of T (the object is checked and not counted as nil).
template <class F>
struct SelfFn {
    F fn;
};
template <class F>
struct IsSelfFn : std::false_type {};
template <class F>
struct IsSelfFn<SelfFn<F>> : std::true_type {
    using Inner = F;
};
template <class F>
SelfFn<F> AsMethod(F f) {
    return SelfFn<F>{std::move(f)};
}

template <std::size_t I, class PL>
struct At;
template <std::size_t I, class... P>
struct At<I, TypeList<P...>> {
    using Type = std::tuple_element_t<I, std::tuple<P...>>;
};

template <class F>
struct DropFirst;
template <class First, class... Rest>
struct DropFirst<TypeList<First, Rest...>> {
    using Type = TypeList<Rest...>;
    using FirstType = First;
};

/// Values for trailing parameters: Defaults(1.0f, true, 0.5f) stands for the
/// last three parameters of a signature.
template <class... D>
struct DefaultArgs {
    std::tuple<D...> values;
};
template <class... D>
DefaultArgs<std::decay_t<D>...> Defaults(D&&... d) {
    return DefaultArgs<std::decay_t<D>...>{std::tuple<std::decay_t<D>...>(std::forward<D>(d)...)};
}

/// One entry of an overload list with its defaults: With(&T::Play, Defaults(1.0f)).
template <class F, class Dflt>
struct WithDefaults {
    F fn;
    Dflt defaults;
};
template <class F, class... D>
WithDefaults<F, DefaultArgs<D...>> With(F f, DefaultArgs<D...> d) {
    return WithDefaults<F, DefaultArgs<D...>>{std::move(f), std::move(d)};
}

/// Picks one host overload by signature: Fn<Row*(int)>(&T::GetKeyData),
/// Fn<void(int) const>(&T::Get) for a const member.
template <class Sig>
constexpr Sig* Fn(Sig* f) {
    return f;
}
template <class Sig, class C>
constexpr Sig C::*Fn(Sig C::*f) {
    return f;
}

/// The parameters of a constructor signature: Constructors<Args<>, Args<int, int>>().
template <class... P>
struct Args {};

// ---- overload entries -----------------------------------------------------------

template <class P, class D>
typename Param<P>::Value ToDefaultValue(const D& d) {
    using V = typename Param<P>::Value;
    if constexpr (std::is_constructible_v<V, const D&>) return V(d);
    else return static_cast<V>(d);
}

/// Self = void: a static function; otherwise a method of Self (the object at 1).
template <class Self, class F, class R, class PL, class DL>
class FnOverload;

template <class Self, class F, class R, class... P, class... D>
class FnOverload<Self, F, R, TypeList<P...>, TypeList<D...>> final : public Overload {
    static constexpr bool isMethod = !std::is_void_v<Self>;
    static constexpr int base = isMethod ? 1 : 0;
    static constexpr std::size_t np = sizeof...(P);
    static constexpr std::size_t nd = sizeof...(D);
    static_assert(nd <= np, "more defaults than parameters");

public:
    FnOverload(F fn, std::tuple<D...> defaults) : m_fn(std::move(fn)) {
        count = static_cast<int>(np) + base;
        required = count - static_cast<int>(nd);
        if constexpr (isMethod) params.push_back(typeid(Self));
        (params.push_back(typeid(std::remove_cvref_t<P>)), ...);
        SetDefaults(defaults, std::make_index_sequence<nd>{});
    }

    bool Test(Ctx& ctx, int from, int n) const override {
        return TestAll(ctx, from, n, std::index_sequence_for<P...>{});
    }
    int Call(Ctx& ctx, int n) const override { return CallAll(ctx, n, std::index_sequence_for<P...>{}); }

private:
    template <std::size_t I>
    using PAt = std::tuple_element_t<I, std::tuple<P...>>;

    template <class T, std::size_t... I>
    void SetDefaults(const T& defaults, std::index_sequence<I...>) {
        ((std::get<np - nd + I>(m_defaults) = ToDefaultValue<PAt<np - nd + I>>(std::get<I>(defaults))), ...);
    }

    template <std::size_t... I>
    bool TestAll(Ctx& ctx, int from, int n, std::index_sequence<I...>) const {
        if constexpr (isMethod) {
            if (from <= 1 && n >= 1 && (lua_isnil(ctx.L, 1) || !TestObject<Self>(ctx, 1))) return false;
        }
        [[maybe_unused]] auto within = [&](int pos) { return pos >= from && pos <= n; };
        return ((!within(base + static_cast<int>(I) + 1) || Param<P>::Test(ctx, base + static_cast<int>(I) + 1)) && ...);
    }

    template <std::size_t I>
    typename Param<PAt<I>>::Value Read(Ctx& ctx, int n) const {
        int pos = base + static_cast<int>(I) + 1;
        if (pos <= n) return Param<PAt<I>>::Check(ctx, pos);
        return *std::get<I>(m_defaults);
    }

    template <std::size_t... I>
    int CallAll(Ctx& ctx, [[maybe_unused]] int n, std::index_sequence<I...>) const {
        Self* self = nullptr;
        if constexpr (isMethod) self = CheckObject<Self>(ctx, 1, false);
        // Braced initialisation reads the arguments left to right.
        std::tuple<typename Param<P>::Value...> values{Read<I>(ctx, n)...};
        (void)values;
        if constexpr (std::is_void_v<R>) {
            Run(self, Param<P>::Pass(std::get<I>(values))...);
            return 0;
        } else {
            return PushResult<R>(ctx, Run(self, Param<P>::Pass(std::get<I>(values))...));
        }
    }

    template <class... X>
    decltype(auto) Run([[maybe_unused]] Self* self, X&&... args) const {
        if constexpr (isMethod) return std::invoke(m_fn, self, std::forward<X>(args)...);
        else return std::invoke(m_fn, std::forward<X>(args)...);
    }

    F m_fn;
    std::tuple<std::optional<typename Param<P>::Value>...> m_defaults;
};

template <class T, class... P>
class CtorOverload final : public Overload {
public:
    CtorOverload() {
        count = static_cast<int>(sizeof...(P));
        required = count;
        (params.push_back(typeid(std::remove_cvref_t<P>)), ...);
    }
    bool Test(Ctx& ctx, int from, int n) const override { return TestAll(ctx, from, n, std::index_sequence_for<P...>{}); }
    int Call(Ctx& ctx, int n) const override {
        (void)n;
        return Make(ctx, std::index_sequence_for<P...>{});
    }

private:
    template <std::size_t... I>
    bool TestAll(Ctx& ctx, int from, int n, std::index_sequence<I...>) const {
        [[maybe_unused]] auto within = [&](int pos) { return pos >= from && pos <= n; };
        return ((!within(static_cast<int>(I) + 1) || Param<P>::Test(ctx, static_cast<int>(I) + 1)) && ...);
    }
    template <std::size_t... I>
    int Make(Ctx& ctx, std::index_sequence<I...>) const {
        std::tuple<typename Param<P>::Value...> values{Param<P>::Check(ctx, static_cast<int>(I) + 1)...};
        (void)values;
        auto object = std::make_shared<T>(Param<P>::Pass(std::get<I>(values))...);
        PushOwnedObject(ctx, object.get(), std::static_pointer_cast<void>(object));
        return 1;
    }
};

/// Builds the overload entry of a callable (member pointer: method; SelfFn:
/// method; anything else: static) for the class T (void outside a class).
template <class T, class F, class... D>
std::unique_ptr<Overload> MakeOverload(F f, DefaultArgs<D...> defaults, bool& isMethod) {
    if constexpr (std::is_member_function_pointer_v<F>) {
        using Tr = CallableTraits<F>;
        static_assert(!std::is_void_v<T>, "a member function needs a class");
        isMethod = true;
        return std::make_unique<FnOverload<T, F, typename Tr::Result, typename Tr::Params, TypeList<D...>>>(
            f, defaults.values);
    } else if constexpr (IsSelfFn<F>::value) {
        using Inner = typename IsSelfFn<F>::Inner;
        using Tr = CallableTraits<Inner>;
        using Rest = typename DropFirst<typename Tr::Params>::Type;
        static_assert(std::is_pointer_v<typename DropFirst<typename Tr::Params>::FirstType>,
                      "the object parameter of AsMethod must be a pointer");
        isMethod = true;
        return std::make_unique<FnOverload<T, Inner, typename Tr::Result, Rest, TypeList<D...>>>(f.fn, defaults.values);
    } else {
        using Tr = CallableTraits<F>;
        isMethod = false;
        return std::make_unique<FnOverload<void, F, typename Tr::Result, typename Tr::Params, TypeList<D...>>>(
            f, defaults.values);
    }
}

template <class T, class F>
std::unique_ptr<Overload> MakeOverloadEntry(F f, bool& isMethod) {
    return MakeOverload<T>(std::move(f), DefaultArgs<>{}, isMethod);
}
template <class T, class F, class Dflt>
std::unique_ptr<Overload> MakeOverloadEntry(WithDefaults<F, Dflt> w, bool& isMethod) {
    return MakeOverload<T>(std::move(w.fn), std::move(w.defaults), isMethod);
}

// ---- getters and setters ----------------------------------------------------------

/// The object of a getter or setter at objIdx, or the error "attempt to index
/// <name> on a nil value" when it is not a host object or is gone. `held`
/// accepts a destroyed engine object whose memory is still held.
void* VarObject(lua_State* L, int objIdx, const VarDesc& var, ClassInfo* target, bool held);

template <class T>
T* VarSelf(lua_State* L, int objIdx, const VarDesc& var, bool held) {
    ClassInfo* target = ClassOf<T>(var.cls->core);
    return static_cast<T*>(VarObject(L, objIdx, var, target, held));
}

/// Reads a value for a setter: like a parameter of type M.
template <class M>
M ReadSetterValue(const Ctx& ctx, int idx) {
    typename Param<M>::Value v = Param<M>::Check(ctx, idx);
    return static_cast<M>(Param<M>::Pass(v));
}

/// A data member: a plain field, still read and written on a destroyed
/// component while its memory is held. A class-typed field without its own
/// conversion is handed to scripts as a copy.
template <class T, class C, class M>
struct FieldVar final : VarDesc {
    M C::*member;
    explicit FieldVar(M C::*m) : member(m) {}
    int Get(lua_State* L, int objIdx) override {
        T* self = VarSelf<T>(L, objIdx, *this, true);
        Ctx ctx{L, cls->core, fullName.c_str()};
        if constexpr (Param<M>::objectRef) return PushResult<M>(ctx, M(self->*member));
        else return PushResult<const M&>(ctx, self->*member);
    }
    void Set(lua_State* L, int objIdx, int valIdx) override {
        T* self = VarSelf<T>(L, objIdx, *this, true);
        Ctx ctx{L, cls->core, fullName.c_str()};
        if constexpr (std::is_copy_assignable_v<M>) self->*member = ReadSetterValue<M>(ctx, valIdx);
        else throw ScriptError("field or property '" + name + "' is read-only in " + cls->fullName);
    }
};

/// A property: getter (and setter) functions. On engine objects it needs a
/// live object unless registered as plain.
template <class T, class G, class S>
struct PropertyVar final : VarDesc {
    G getter;
    S setter;
    bool plain;
    PropertyVar(G g, S s, bool p) : getter(std::move(g)), setter(std::move(s)), plain(p) {}
    int Get(lua_State* L, int objIdx) override {
        T* self = VarSelf<T>(L, objIdx, *this, plain);
        Ctx ctx{L, cls->core, fullName.c_str()};
        using R = decltype(std::invoke(getter, self));
        return PushResult<R>(ctx, std::invoke(getter, self));
    }
    void Set(lua_State* L, int objIdx, int valIdx) override {
        if constexpr (std::is_same_v<S, std::nullptr_t>) {
            (void)L, (void)objIdx, (void)valIdx;
            throw ScriptError("field or property '" + name + "' is read-only in " + cls->fullName);
        } else {
            T* self = VarSelf<T>(L, objIdx, *this, plain);
            Ctx ctx{L, cls->core, fullName.c_str()};
            using CT = CallableTraits<S>;
            using V = typename At<CT::member ? 0 : 1, typename CT::Params>::Type;
            std::invoke(setter, self, ReadSetterValue<std::remove_cvref_t<V>>(ctx, valIdx));
        }
    }
};

/// A static variable held by address.
template <class M>
struct StaticFieldVar final : VarDesc {
    M* address;
    explicit StaticFieldVar(M* a) : address(a) {}
    int Get(lua_State* L, int) override {
        Ctx ctx{L, cls->core, fullName.c_str()};
        if constexpr (Param<M>::objectRef) return PushResult<M>(ctx, M(*address));
        else return PushResult<const M&>(ctx, *address);
    }
    void Set(lua_State* L, int, int valIdx) override {
        Ctx ctx{L, cls->core, fullName.c_str()};
        *address = ReadSetterValue<M>(ctx, valIdx);
    }
};

/// A static property: getter () -> R and optional setter (V).
template <class G, class S>
struct StaticPropertyVar final : VarDesc {
    G getter;
    S setter;
    StaticPropertyVar(G g, S s) : getter(std::move(g)), setter(std::move(s)) {}
    int Get(lua_State* L, int) override {
        Ctx ctx{L, cls->core, fullName.c_str()};
        using R = decltype(std::invoke(getter));
        return PushResult<R>(ctx, std::invoke(getter));
    }
    void Set(lua_State* L, int, int valIdx) override {
        if constexpr (std::is_same_v<S, std::nullptr_t>) {
            (void)L, (void)valIdx;
            throw ScriptError("field or property '" + name + "' is read-only in " + cls->fullName);
        } else {
            Ctx ctx{L, cls->core, fullName.c_str()};
            using V = typename At<0, typename CallableTraits<S>::Params>::Type;
            std::invoke(setter, ReadSetterValue<std::remove_cvref_t<V>>(ctx, valIdx));
        }
    }
};

/// A number fixed at registration, or an enumeration value.
struct ConstantVar final : VarDesc {
    double number = 0;
    ClassInfo* enumInfo = nullptr;  // set: an enumeration value
    std::int64_t enumValue = 0;
    int Get(lua_State* L, int) override;
    void Set(lua_State*, int, int) override;
};

} // namespace Host::Lua
