#pragma once
// Conversions between host values and script values: one Traits<T> per host
// type, each with
//   Value               what a read produces (held for the duration of a call)
//   Check(ctx, idx)     the checked read; throws ScriptError with the type
//                       error "bad argument #i to 'M.C.m' (X expected, got Y)"
//   Test(ctx, idx)      the strict type test used to choose between overloads
//                       (a numeric string is not a number here)
//   Push(ctx, v)        pushes one script value
//   Expected(ctx)       the expected-type text of the type error
//
// | host type                      | accepted (checked read)                    | pushed as               |
// |--------------------------------|--------------------------------------------|-------------------------|
// | integers up to 32 bits         | number or numeric string; the number rule  | number                  |
// |                                | of LuaCommon.h (truncate, saturate, wrap)  |                         |
// | int64 / uint64                 | int64_t / uint64_t value or number         | int64_t / uint64_t value|
// | float, double                  | number or numeric string (float narrowed)  | number                  |
// | bool                           | boolean                                    | boolean                 |
// | std::string, string_view, char*| string or number                           | string                  |
// | enumerations                   | a value of exactly that enumeration        | interned enum value     |
// | T* (registered class)          | object of T or a derived class, or nil; a  | object (nil for null or |
// |                                | destroyed engine object counts as nil      | a destroyed engine one) |
// | T& (registered class)          | the same without nil                       | object                  |
// | std::shared_ptr<T>             | the same as T*                             | object (holds it)       |
// | glm vectors, quat, Color       | table with the base script's metatable     | new such table          |
// | std::vector<uint8_t>           | string (raw bytes)                         | string                  |
// | std::vector<T>                 | table 1..n of T                            | table 1..n              |
// Function, table and any-value handles are in LuaRef.h, callbacks in
// Delegates.h, protocol messages in MessageTraits.h.
//
// Objects: a class pushes with its most derived registered class (RTTI for
// polymorphic types, then an alias, then the static type). How its memory is
// guarded follows LifetimeOf<T>(): engine objects (Host::Object) are watched
// through weak handles, enable_shared_from_this classes are held by a strong
// reference, and every other class must declare its lifetime with
// HOST_LUA_LIFETIME. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "host/TypeName.h"
#include "host/lua/LuaCore.h"
#include "host/lua/ValueTypes.h"

namespace Host::Lua {

template <class T>
inline constexpr bool dependent_false = false;

// ---- lifetimes -----------------------------------------------------------------

/// Declares how scripts hold objects of a class (see Lifetime). Specialize
/// with HOST_LUA_LIFETIME(Type, Kind) at global scope.
template <class T>
struct ScriptLifetime {
    static constexpr bool declared = false;
};

template <class T>
constexpr Lifetime LifetimeOf() {
    if constexpr (ScriptLifetime<T>::declared) return ScriptLifetime<T>::value;
    else if constexpr (std::is_base_of_v<Host::Object, T>) return Lifetime::Engine;
    else if constexpr (requires(T* t) { t->weak_from_this(); }) return Lifetime::Shared;
    else {
        static_assert(dependent_false<T>,
                      "scripts cannot hold this class safely: derive it from std::enable_shared_from_this, "
                      "or declare its lifetime with HOST_LUA_LIFETIME(Type, Process | Borrowed | Shared)");
        return Lifetime::Borrowed;
    }
}

/// The registered class of T in this state (memoized per type and state), or null.
template <class T>
ClassInfo* ClassOf(StateCore* core) {
    static std::uint64_t serial = 0;
    static ClassInfo* cached = nullptr;
    if (cached && serial == core->serial) return cached;
    cached = core->FindClass(typeid(T));
    serial = cached ? core->serial : 0;
    return cached;
}

/// The dotted name of a host type for texts: the registered class, the host's
/// type name, or "object".
template <class T>
std::string HostTypeText(StateCore* core) {
    if (ClassInfo* c = ClassOf<T>(core)) return c->fullName;
    if (Host::TypeName::IsRegistered<T>()) return Host::TypeName::FullName<T>();
    return "object";
}

namespace detail {
/// The host type's full name for an opaque box ("VornEngine.Core.AudioPlayer").
std::string OpaqueTypeName(std::type_index type);

template <bool Owned, class U>
void PushObjectImpl(const Ctx& ctx, U* object, std::shared_ptr<void> owner, Host::Object* keeper = nullptr) {
    if (!object) {
        lua_pushnil(ctx.L);
        return;
    }
    Host::Object* engine = nullptr;
    ClassInfo* cls = nullptr;
    void* ptr = nullptr;
    const void* identity = object;
    if constexpr (std::is_polymorphic_v<U>) {
        engine = dynamic_cast<Host::Object*>(object);
        void* complete = dynamic_cast<void*>(object);
        identity = complete;
        std::type_index dyn = typeid(*object);
        if (ClassInfo* c = ctx.core->FindClass(dyn); c && c->kind == EntryKind::Class && !c->opaque) {
            cls = c;
            ptr = complete;  // the complete object is exactly of the class's type
        } else if (auto it = ctx.core->aliases.find(dyn); it != ctx.core->aliases.end()) {
            cls = it->second.cls;
            ptr = it->second.fromComplete(complete);
        }
    } else if constexpr (std::is_base_of_v<Host::Object, U>) {
        engine = object;
    }
    if (!engine) engine = keeper;  // an object that lives as long as its keeper
    if (engine && engine->IsDestroyed()) {
        lua_pushnil(ctx.L);
        return;
    }
    if (!cls) {
        cls = ClassOf<U>(ctx.core);
        ptr = static_cast<void*>(object);
        // No registered class in its chain: an opaque box.
        if (!cls) cls = EnsureOpaqueClass(ctx.core, typeid(U), OpaqueTypeName(typeid(U)));
        if (cls->kind != EntryKind::Class)
            throw ScriptError("cannot pass an object of " +
                              (Host::TypeName::IsRegistered<U>() ? Host::TypeName::FullName<U>()
                                                                 : std::string("an unregistered class")) +
                              " to scripts: its class is not registered");
    }
    if constexpr (!Owned) {
        if (!engine) {
            constexpr Lifetime lifetime = LifetimeOf<U>();
            if constexpr (lifetime == Lifetime::Shared) {
                std::shared_ptr<const void> strong = object->weak_from_this().lock();
                if (!strong)
                    throw ScriptError("cannot pass an object of " + cls->fullName +
                                      " to scripts: it is not held by shared ownership");
                owner = std::const_pointer_cast<void>(strong);
            }
        }
    }
    PushObjectBox(ctx, cls, ptr, identity, std::move(owner), engine);
}
} // namespace detail

/// Pushes an object (nil for null or a destroyed engine object); how the box
/// guards it follows LifetimeOf<T>().
template <class T>
void PushObject(const Ctx& ctx, T* p) {
    detail::PushObjectImpl<false>(ctx, const_cast<std::remove_cv_t<T>*>(p), nullptr);
}
/// An object that scripts may hold while an engine object (its keeper, which
/// owns it) lives: a getter returns KeptBy{object, keeper}; the box reads as
/// nil once the keeper is destroyed.
template <class T>
struct KeptBy {
    T* object = nullptr;
    Host::Object* keeper = nullptr;
};
/// Pushes an object whose box keeps `owner` (a strong reference to it).
template <class T>
void PushOwnedObject(const Ctx& ctx, T* p, std::shared_ptr<void> owner) {
    detail::PushObjectImpl<true>(ctx, const_cast<std::remove_cv_t<T>*>(p), std::move(owner));
}

/// The object at idx as T* (nil and destroyed engine objects give null);
/// throws the type error for anything else.
template <class T>
T* CheckObject(const Ctx& ctx, int idx, bool allowNil) {
    using U = std::remove_cv_t<T>;
    ClassInfo* target = ClassOf<U>(ctx.core);
    lua_State* L = ctx.L;
    if (lua_isnil(L, idx)) {
        if (allowNil) return nullptr;
        ThrowArgError(ctx, idx, HostTypeText<U>(ctx.core));
    }
    if (ObjectBox* box = ToObjectBox(L, idx)) {
        void* live = box->Live();
        if (!live) {
            if (allowNil) return nullptr;
            ThrowArgError(ctx, idx, HostTypeText<U>(ctx.core));
        }
        if (target)
            if (void* p = CastTo(box, live, target)) return static_cast<T*>(p);
    }
    ThrowArgError(ctx, idx, HostTypeText<U>(ctx.core));
}

template <class T>
bool TestObject(const Ctx& ctx, int idx) {
    lua_State* L = ctx.L;
    if (lua_isnil(L, idx)) return true;
    ObjectBox* box = ToObjectBox(L, idx);
    if (!box) return false;
    if (!box->Live()) return true;  // a destroyed engine object counts as nil
    ClassInfo* target = ClassOf<std::remove_cv_t<T>>(ctx.core);
    return target && box->cls->IsA(target);
}

// ---- Traits ------------------------------------------------------------------

template <class T>
struct Traits;

/// True for a type whose values are protocol messages (google::protobuf::Message
/// and its generated classes); their traits live in MessageTraits.h.
template <class T>
concept MessageLike = requires(const T& m) {
    m.GetDescriptor();
    m.SerializeAsString();
    m.GetReflection();
};
template <class M>
struct MessageOps;  // defined in MessageTraits.h

template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && sizeof(T) < 8)
struct Traits<T> {
    using Value = T;
    static std::string Expected(const Ctx&) { return "number"; }
    static T Check(const Ctx& ctx, int idx) {
        if (!lua_isnumber(ctx.L, idx)) ThrowArgError(ctx, idx, "number");
        return ToInteger<T>(lua_tonumber(ctx.L, idx));
    }
    static bool Test(const Ctx& ctx, int idx) { return lua_type(ctx.L, idx) == LUA_TNUMBER; }
    static int Push(const Ctx& ctx, T v) {
        lua_pushnumber(ctx.L, static_cast<lua_Number>(v));
        return 1;
    }
};

template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && sizeof(T) == 8)
struct Traits<T> {
    using Value = T;
    static std::string Expected(const Ctx&) { return std::is_signed_v<T> ? "int64" : "uint64"; }
    static T Check(const Ctx& ctx, int idx) {
        if (Int64Kind(ctx, idx) != 0) return static_cast<T>(Int64Bits(ctx.L, idx));
        if (!lua_isnumber(ctx.L, idx)) ThrowArgError(ctx, idx, Expected(ctx));
        return ToInteger<T>(lua_tonumber(ctx.L, idx));
    }
    static bool Test(const Ctx& ctx, int idx) {
        return lua_type(ctx.L, idx) == LUA_TNUMBER || Int64Kind(ctx, idx) != 0;
    }
    static int Push(const Ctx& ctx, T v) {
        if constexpr (std::is_signed_v<T>) PushInt64(ctx, static_cast<std::int64_t>(v));
        else PushUInt64(ctx, static_cast<std::uint64_t>(v));
        return 1;
    }
};

template <class T>
    requires std::is_floating_point_v<T>
struct Traits<T> {
    using Value = T;
    static std::string Expected(const Ctx&) { return "number"; }
    static T Check(const Ctx& ctx, int idx) {
        if (!lua_isnumber(ctx.L, idx)) ThrowArgError(ctx, idx, "number");
        double d = lua_tonumber(ctx.L, idx);
        if constexpr (std::is_same_v<T, float>) return ToFloat(d);
        else return static_cast<T>(d);
    }
    static bool Test(const Ctx& ctx, int idx) { return lua_type(ctx.L, idx) == LUA_TNUMBER; }
    static int Push(const Ctx& ctx, T v) {
        lua_pushnumber(ctx.L, static_cast<lua_Number>(v));
        return 1;
    }
};

template <>
struct Traits<bool> {
    using Value = bool;
    static std::string Expected(const Ctx&) { return "boolean"; }
    static bool Check(const Ctx& ctx, int idx) {
        if (lua_type(ctx.L, idx) != LUA_TBOOLEAN) ThrowArgError(ctx, idx, "boolean");
        return lua_toboolean(ctx.L, idx) != 0;
    }
    static bool Test(const Ctx& ctx, int idx) { return lua_type(ctx.L, idx) == LUA_TBOOLEAN; }
    static int Push(const Ctx& ctx, bool v) {
        lua_pushboolean(ctx.L, v ? 1 : 0);
        return 1;
    }
};

template <>
struct Traits<std::string> {
    using Value = std::string;
    static std::string Expected(const Ctx&) { return "string"; }
    static std::string Check(const Ctx& ctx, int idx) {
        int t = lua_type(ctx.L, idx);
        if (t != LUA_TSTRING && t != LUA_TNUMBER) ThrowArgError(ctx, idx, "string");
        size_t len = 0;
        const char* s = lua_tolstring(ctx.L, idx, &len);  // a number is converted in place (Lua 5.1)
        return std::string(s, len);
    }
    static bool Test(const Ctx& ctx, int idx) { return lua_type(ctx.L, idx) == LUA_TSTRING; }
    static int Push(const Ctx& ctx, const std::string& v) {
        lua_pushlstring(ctx.L, v.data(), v.size());
        return 1;
    }
};

template <>
struct Traits<std::string_view> : Traits<std::string> {
    static int Push(const Ctx& ctx, std::string_view v) {
        lua_pushlstring(ctx.L, v.data(), v.size());
        return 1;
    }
};

template <>
struct Traits<const char*> : Traits<std::string> {
    static int Push(const Ctx& ctx, const char* v) {
        if (v) lua_pushstring(ctx.L, v);
        else lua_pushnil(ctx.L);
        return 1;
    }
};

template <class E>
    requires std::is_enum_v<E>
struct Traits<E> {
    using Value = E;
    static ClassInfo* Info(StateCore* core) {
        if (ClassInfo* c = ClassOf<E>(core)) return c;
        return EnsureEnum(core, typeid(E),
                          Host::TypeName::IsRegistered<E>() ? Host::TypeName::FullName<E>() : std::string("enum"),
                          &FromNumber);
    }
    static std::int64_t FromNumber(double d) {
        return static_cast<std::int64_t>(ToInteger<std::underlying_type_t<E>>(d));
    }
    static std::string Expected(const Ctx& ctx) { return Info(ctx.core)->fullName; }
    static E Check(const Ctx& ctx, int idx) {
        EnumBox* box = ToEnumBox(ctx.L, idx);
        if (!box || box->info->type != std::type_index(typeid(E))) ThrowArgError(ctx, idx, Expected(ctx));
        return static_cast<E>(static_cast<std::underlying_type_t<E>>(box->value));
    }
    static bool Test(const Ctx& ctx, int idx) {
        EnumBox* box = ToEnumBox(ctx.L, idx);
        return box && box->info->type == std::type_index(typeid(E));
    }
    static int Push(const Ctx& ctx, E v) {
        PushEnumValue(ctx, Info(ctx.core), static_cast<std::int64_t>(static_cast<std::underlying_type_t<E>>(v)));
        return 1;
    }
};

/// Registered classes passed by pointer.
template <class T>
    requires(std::is_class_v<T> && !MessageLike<T>)
struct Traits<T*> {
    using Value = T*;
    static std::string Expected(const Ctx& ctx) { return HostTypeText<std::remove_cv_t<T>>(ctx.core); }
    static T* Check(const Ctx& ctx, int idx) { return CheckObject<T>(ctx, idx, true); }
    static bool Test(const Ctx& ctx, int idx) { return TestObject<T>(ctx, idx); }
    static int Push(const Ctx& ctx, T* v) {
        PushObject(ctx, v);
        return 1;
    }
};

/// Registered classes held by shared pointer.
template <class T>
    requires(std::is_class_v<T> && !MessageLike<T>)
struct Traits<std::shared_ptr<T>> {
    using Value = std::shared_ptr<T>;
    static std::string Expected(const Ctx& ctx) { return HostTypeText<std::remove_cv_t<T>>(ctx.core); }
    static std::shared_ptr<T> Check(const Ctx& ctx, int idx) {
        T* p = CheckObject<T>(ctx, idx, true);
        if (!p) return nullptr;
        ObjectBox* box = ToObjectBox(ctx.L, idx);
        // Aliasing: shares the box's ownership (none for engine and process objects).
        return std::shared_ptr<T>(box->owner, p);
    }
    static bool Test(const Ctx& ctx, int idx) { return TestObject<T>(ctx, idx); }
    static int Push(const Ctx& ctx, const std::shared_ptr<T>& v) {
        PushOwnedObject(ctx, v.get(), std::const_pointer_cast<void>(std::shared_ptr<const void>(v)));
        return 1;
    }
};

template <class M>
    requires MessageLike<M>
struct Traits<std::shared_ptr<M>> : MessageOps<M> {};

/// Objects kept by an engine object (results only).
template <class T>
struct Traits<KeptBy<T>> {
    using Value = KeptBy<T>;
    static std::string Expected(const Ctx& ctx) { return HostTypeText<std::remove_cv_t<T>>(ctx.core); }
    static int Push(const Ctx& ctx, const KeptBy<T>& v) {
        detail::PushObjectImpl<true>(ctx, const_cast<std::remove_cv_t<T>*>(v.object), nullptr, v.keeper);
        return 1;
    }
};

namespace detail {
extern const char* const VECTOR_FIELDS[4];
extern const char* const COLOR_FIELDS[4];
} // namespace detail

template <class V, int N, int StateCore::*Ref, const char* const* Fields, const char* Name>
struct ValueTableTraits {
    using Value = V;
    static std::string Expected(const Ctx&) { return Name; }
    static V Check(const Ctx& ctx, int idx) {
        float f[4] = {0, 0, 0, 0};
        if (!ReadValueTable(ctx.L, idx, ctx.core->*Ref, Fields, N, f)) ThrowArgError(ctx, idx, Name);
        return Make(f);
    }
    static bool Test(const Ctx& ctx, int idx) {
        float f[4];
        return ReadValueTable(ctx.L, idx, ctx.core->*Ref, Fields, N, f);
    }
    static int Push(const Ctx& ctx, const V& v) {
        float f[4] = {0, 0, 0, 0};
        Split(v, f);
        PushValueTable(ctx.L, ctx.core->*Ref, Fields, N, f);
        return 1;
    }
    static V Make(const float* f) {
        if constexpr (std::is_same_v<V, Color>) return Color{f[0], f[1], f[2], f[3]};
        else if constexpr (std::is_same_v<V, glm::quat>) return glm::quat(f[3], f[0], f[1], f[2]);
        else {
            V v{};
            for (int i = 0; i < N; ++i) v[i] = f[i];
            return v;
        }
    }
    static void Split(const V& v, float* f) {
        if constexpr (std::is_same_v<V, Color>) {
            f[0] = v.r, f[1] = v.g, f[2] = v.b, f[3] = v.a;
        } else if constexpr (std::is_same_v<V, glm::quat>) {
            f[0] = v.x, f[1] = v.y, f[2] = v.z, f[3] = v.w;
        } else {
            for (int i = 0; i < N; ++i) f[i] = v[i];
        }
    }
};

namespace detail {
inline constexpr char VECTOR2_NAME[] = "Vector2";
inline constexpr char VECTOR3_NAME[] = "Vector3";
inline constexpr char VECTOR4_NAME[] = "Vector4";
inline constexpr char QUATERNION_NAME[] = "Quaternion";
inline constexpr char COLOR_NAME[] = "Color";
} // namespace detail

template <>
struct Traits<glm::vec2> : ValueTableTraits<glm::vec2, 2, &StateCore::vector2Ref, detail::VECTOR_FIELDS, detail::VECTOR2_NAME> {};
template <>
struct Traits<glm::vec3> : ValueTableTraits<glm::vec3, 3, &StateCore::vector3Ref, detail::VECTOR_FIELDS, detail::VECTOR3_NAME> {};
template <>
struct Traits<glm::vec4> : ValueTableTraits<glm::vec4, 4, &StateCore::vector4Ref, detail::VECTOR_FIELDS, detail::VECTOR4_NAME> {};
template <>
struct Traits<glm::quat>
    : ValueTableTraits<glm::quat, 4, &StateCore::quaternionRef, detail::VECTOR_FIELDS, detail::QUATERNION_NAME> {};
template <>
struct Traits<Color> : ValueTableTraits<Color, 4, &StateCore::colorRef, detail::COLOR_FIELDS, detail::COLOR_NAME> {};

template <>
struct Traits<std::vector<std::uint8_t>> {
    using Value = std::vector<std::uint8_t>;
    static std::string Expected(const Ctx&) { return "string"; }
    static Value Check(const Ctx& ctx, int idx) {
        if (lua_type(ctx.L, idx) != LUA_TSTRING) ThrowArgError(ctx, idx, "string");
        size_t len = 0;
        const char* s = lua_tolstring(ctx.L, idx, &len);
        return Value(reinterpret_cast<const std::uint8_t*>(s), reinterpret_cast<const std::uint8_t*>(s) + len);
    }
    static bool Test(const Ctx& ctx, int idx) { return lua_type(ctx.L, idx) == LUA_TSTRING; }
    static int Push(const Ctx& ctx, const Value& v) {
        lua_pushlstring(ctx.L, reinterpret_cast<const char*>(v.data()), v.size());
        return 1;
    }
};

template <class T>
struct Traits<std::vector<T>> {
    using Value = std::vector<T>;
    using Elem = Traits<T>;
    static std::string Expected(const Ctx&) { return "table"; }
    static Value Check(const Ctx& ctx, int idx) {
        lua_State* L = ctx.L;
        if (lua_type(L, idx) != LUA_TTABLE) ThrowArgError(ctx, idx, "table");
        int abs = idx > 0 ? idx : lua_gettop(L) + idx + 1;
        Value out;
        int n = static_cast<int>(lua_objlen(L, abs));
        out.reserve(static_cast<size_t>(n));
        for (int i = 1; i <= n; ++i) {
            lua_rawgeti(L, abs, i);
            struct Pop {
                lua_State* L;
                ~Pop() { lua_pop(L, 1); }
            } pop{L};
            if (!ElementOk(ctx)) ThrowArgError(ctx, idx, "table of " + Elem::Expected(ctx));
            out.push_back(static_cast<T>(Elem::Check(ctx, lua_gettop(L))));
        }
        return out;
    }
    static bool Test(const Ctx& ctx, int idx) { return lua_type(ctx.L, idx) == LUA_TTABLE; }
    static int Push(const Ctx& ctx, const Value& v) {
        lua_State* L = ctx.L;
        lua_createtable(L, static_cast<int>(v.size()), 0);
        int i = 1;
        for (const auto& e : v) {
            Elem::Push(ctx, e);
            lua_rawseti(L, -2, i++);
        }
        return 1;
    }

private:
    static bool ElementOk(const Ctx& ctx) { return Elem::Test(ctx, lua_gettop(ctx.L)); }
};

// ---- parameters and results ----------------------------------------------------

/// How one parameter type is read and handed to the host function.
template <class P>
struct Param {
    using D = std::remove_cvref_t<P>;
    // Registered classes by reference (T&, const T&) or by value (a copy is
    // handed over): read as a non-null object.
    static constexpr bool objectRef = std::is_class_v<D> && !MessageLike<D> && !requires { typename Traits<D>::Value; };
    static constexpr bool messageRef = MessageLike<D> && std::is_reference_v<P>;

    using Value = std::conditional_t<objectRef, D*,
                  std::conditional_t<messageRef, std::shared_ptr<D>, typename Traits<std::conditional_t<objectRef || messageRef, int, D>>::Value>>;

    static Value Check(const Ctx& ctx, int idx) {
        if constexpr (objectRef) return CheckObject<D>(ctx, idx, false);
        else if constexpr (messageRef) {
            auto m = Traits<std::shared_ptr<D>>::Check(ctx, idx);
            if (!m) ThrowArgError(ctx, idx, Traits<std::shared_ptr<D>>::Expected(ctx));
            return m;
        } else return Traits<D>::Check(ctx, idx);
    }
    static bool Test(const Ctx& ctx, int idx) {
        if constexpr (objectRef) return !lua_isnil(ctx.L, idx) && TestObject<D>(ctx, idx);
        else if constexpr (messageRef) return Traits<std::shared_ptr<D>>::Test(ctx, idx);
        else return Traits<D>::Test(ctx, idx);
    }
    static decltype(auto) Pass(Value& v) {
        if constexpr (objectRef || messageRef) return static_cast<P>(*v);
        else if constexpr (std::is_same_v<D, std::string_view>) return std::string_view(v);
        else if constexpr (std::is_same_v<D, const char*>) return v.c_str();
        else if constexpr (std::is_rvalue_reference_v<P>) return std::move(v);
        else if constexpr (std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>) return static_cast<P>(v);
        else return static_cast<const Value&>(v);
    }
};

/// Pushes a host function's result; returns the number of values pushed.
template <class R, class V>
int PushResult(const Ctx& ctx, V&& value) {
    using D = std::remove_cvref_t<R>;
    if constexpr (std::is_pointer_v<D> && std::is_class_v<std::remove_pointer_t<D>> &&
                  !MessageLike<std::remove_cv_t<std::remove_pointer_t<D>>>) {
        PushObject(ctx, value);
        return 1;
    } else if constexpr (std::is_class_v<D> && !MessageLike<D> && !requires { typename Traits<D>::Value; }) {
        if constexpr (std::is_lvalue_reference_v<R>) {
            PushObject(ctx, &value);  // the host's own object, under its lifetime
        } else {
            // A class returned by value: the script gets its own copy.
            auto copy = std::make_shared<D>(std::forward<V>(value));
            PushOwnedObject(ctx, copy.get(), std::static_pointer_cast<void>(copy));
        }
        return 1;
    } else {
        return Traits<D>::Push(ctx, value);
    }
}

/// Pushes one argument of a host-made call.
template <class A>
void PushArg(const Ctx& ctx, const A& a) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, std::nullptr_t>) lua_pushnil(ctx.L);
    else if constexpr (std::is_array_v<A> || std::is_same_v<D, char*> || std::is_same_v<D, const char*>)
        Traits<const char*>::Push(ctx, a);
    else PushResult<const A&>(ctx, a);
}

} // namespace Host::Lua

/// Declares how scripts hold objects of a class that is neither an engine
/// object nor shared-owned: Process (lives until exit), Borrowed (the host
/// guarantees it outlives every script reference) or Shared. Global scope.
#define HOST_LUA_LIFETIME(Type, Kind)                                          \
    template <>                                                                \
    struct Host::Lua::ScriptLifetime<Type> {                                   \
        static constexpr bool declared = true;                                 \
        static constexpr ::Host::Lua::Lifetime value = ::Host::Lua::Lifetime::Kind; \
    }
