#pragma once
// Registration of host types for scripts: one line per member.
//
//     void TavikGame_LandWrap::Register(Host::Lua::LuaState& L) {
//         auto c = L.BeginClass<TavikGame::Land>("Land");            // base: plain object
//         c.Method("Build", &Land::Build);
//         c.Overloads("GetKeyData", Fn<Row*(int)>(&T::GetKeyData), Fn<Row*(const std::string&)>(&T::GetKeyData));
//         c.Static("PlayMusic2D", &AudioSystem::PlayMusic2D, Defaults(1.0f, true, 0.5f, 0.0f));
//         c.Ctor<>();                                                   // New()
//         c.ToString();
//         c.Var("isGuide", &Land::isGuide);                             // read-write field
//         c.PropRO("x", &Land::x);                                      // getter only
//         c.End();
//     }
//
// A class names its base host type (BeginClass<T, Base>); the base may be
// registered later, and is linked when it is (at the end of registration an
// unresolved base is reported). Members are found on objects through the
// base chain; static members through the class tables.
//
// Script-visible behaviour of the members:
//   - methods and static functions dispatch as Glue.h says;
//   - `obj.field` runs the getter; `obj.field = v` the setter, a read-only
//     member refuses with "field or property 'f' is read-only in M.C", an
//     unknown one with "field or property 'f' does not exist in M.C" (objects
//     of a class with a peer table write unknown keys there instead);
//   - an instance getter or setter reached on the class table, or on a value
//     that is not a live host object, raises "attempt to index f on a nil value";
//   - unknown keys assigned on a class table are stored there (scripts may add helpers);
//   - enumeration values are read-only; IntToEnum(n) reads n as a number
//     without checks (a non-number reads as 0), truncates it toward zero and
//     gives the value with that number, named or not.
// Main thread only.
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "host/lua/Glue.h"

namespace Host::Lua {

/// The base of a class without a registered base type (the plain object).
struct NoBase {};

// Registration primitives (LuaCore.cpp).
ClassInfo* BeginClassInfo(StateCore* core, EntryKind kind, const std::string& name, std::type_index type,
                          bool hasBase, std::type_index baseType, const std::string& baseTypeName,
                          void* (*toBase)(void*), bool isEngine);
void EndClassInfo(StateCore* core, ClassInfo* cls);
FunctionDesc* NewFunction(ClassInfo* cls, const std::string& name, MemberKind kind);
void PublishFunction(FunctionDesc* fd);
void PublishVar(std::unique_ptr<VarDesc> var, MemberKind kind);
void PublishRawFunction(ClassInfo* cls, const std::string& name, lua_CFunction fn, MemberKind kind,
                        std::vector<int> counts);
void PublishToString(ClassInfo* cls);
void PublishEquality(ClassInfo* cls);
void PublishIntToEnum(ClassInfo* cls);
void AddAlias(ClassInfo* cls, std::type_index derived, void* (*fromComplete)(void*));

template <class T>
std::string DescribeObject(const ObjectBox* box) {
    void* held = box->Held();
    if (!held || (box->isEngine && !box->Live())) return "null";
    ClassInfo* target = ClassOf<T>(box->cls->core);
    T* object = target ? static_cast<T*>(CastTo(box, held, target)) : nullptr;
    if (!object) return box->cls->fullName;
    if constexpr (requires(const T& t) { std::string(t.ToString()); }) {
        return std::string(object->ToString());
    } else if constexpr (std::is_polymorphic_v<T>) {
        if (Host::TypeName::IsRegistered(typeid(*object))) return Host::TypeName::FullName(typeid(*object));
        return box->cls->fullName;
    } else {
        if (Host::TypeName::IsRegistered<T>() && box->cls->type == std::type_index(typeid(T)))
            return Host::TypeName::FullName<T>();
        return box->cls->fullName;
    }
}

/// Members shared by classes and static libraries.
template <class Self, class T>
class MemberBuilder {
public:
    explicit MemberBuilder(ClassInfo* cls) : m_cls(cls) {}

    /// A static function, optionally with defaults for its trailing parameters.
    template <class F, class... D>
    Self& Static(const std::string& name, F f, DefaultArgs<D...> defaults = {}) {
        FunctionDesc* fd = NewFunction(m_cls, name, MemberKind::StaticFunction);
        bool isMethod = false;
        fd->overloads.push_back(MakeOverload<T>(std::move(f), std::move(defaults), isMethod));
        if (isMethod) throw RegistrationError(fd->fullName + ": a method registered as a static function");
        PublishFunction(fd);
        return self();
    }
    /// Several static signatures under one name, tried in this order.
    template <class... F>
    Self& StaticOverloads(const std::string& name, F... entries) {
        return AddOverloads(name, MemberKind::StaticFunction, std::move(entries)...);
    }
    /// A hand-written glue function (its own argument handling).
    Self& RawFunction(const std::string& name, lua_CFunction fn, MemberKind kind = MemberKind::StaticFunction,
                      std::vector<int> counts = {}) {
        PublishRawFunction(m_cls, name, fn, kind, std::move(counts));
        return self();
    }
    /// A static variable by address (read-write / read-only).
    template <class M>
    Self& StaticVar(const std::string& name, M* address) {
        return AddVar(std::make_unique<StaticFieldVar<M>>(address), name, true, true, MemberKind::StaticVariable);
    }
    template <class M>
    Self& StaticVarRO(const std::string& name, M* address) {
        return AddVar(std::make_unique<StaticFieldVar<M>>(address), name, true, false,
                      MemberKind::StaticReadOnlyVariable);
    }
    /// A static property: getter () -> R and setter (V).
    template <class G, class S>
    Self& StaticProp(const std::string& name, G getter, S setter) {
        return AddVar(std::make_unique<StaticPropertyVar<G, S>>(std::move(getter), std::move(setter)), name, true, true,
                      MemberKind::StaticVariable);
    }
    template <class G>
    Self& StaticPropRO(const std::string& name, G getter) {
        return AddVar(std::make_unique<StaticPropertyVar<G, std::nullptr_t>>(std::move(getter), nullptr), name, true,
                      false, MemberKind::StaticReadOnlyVariable);
    }
    /// A number fixed now (read-only).
    Self& Constant(const std::string& name, double value) {
        auto var = std::make_unique<ConstantVar>();
        var->number = value;
        return AddVar(std::move(var), name, true, false, MemberKind::Constant);
    }

    ClassInfo* info() const { return m_cls; }

protected:
    Self& self() { return static_cast<Self&>(*this); }

    template <class... F>
    Self& AddOverloads(const std::string& name, MemberKind kind, F... entries) {
        FunctionDesc* fd = NewFunction(m_cls, name, kind);
        int methods = 0;
        auto add = [&](auto entry) {
            bool isMethod = false;
            fd->overloads.push_back(MakeOverloadEntry<T>(std::move(entry), isMethod));
            methods += isMethod ? 1 : 0;
        };
        (add(std::move(entries)), ...);
        bool wantMethod = kind == MemberKind::Method;
        if (methods != (wantMethod ? static_cast<int>(sizeof...(F)) : 0))
            throw RegistrationError(fd->fullName + ": methods and static functions mixed under one name");
        PublishFunction(fd);
        return self();
    }

    Self& AddVar(std::unique_ptr<VarDesc> var, const std::string& name, bool isStatic, bool hasSetter,
                 MemberKind kind) {
        var->name = name;
        var->cls = m_cls;
        var->fullName = m_cls->fullName + "." + name;
        var->isStatic = isStatic;
        var->hasSetter = hasSetter;
        PublishVar(std::move(var), kind);
        return self();
    }

    ClassInfo* m_cls;
};

template <class T>
class ClassBuilder : public MemberBuilder<ClassBuilder<T>, T> {
    using Base = MemberBuilder<ClassBuilder<T>, T>;
    using Base::m_cls;

public:
    explicit ClassBuilder(ClassInfo* cls) : Base(cls) {}

    /// An instance method (member function pointer, or AsMethod(fn) of a
    /// function taking T* first), optionally with defaults.
    template <class F, class... D>
    ClassBuilder& Method(const std::string& name, F f, DefaultArgs<D...> defaults = {}) {
        FunctionDesc* fd = NewFunction(m_cls, name, MemberKind::Method);
        bool isMethod = false;
        fd->overloads.push_back(MakeOverload<T>(std::move(f), std::move(defaults), isMethod));
        if (!isMethod) throw RegistrationError(fd->fullName + ": a static function registered as a method");
        PublishFunction(fd);
        return *this;
    }
    /// Several method signatures under one name, tried in this order. Each
    /// entry is a callable or With(callable, Defaults(...)).
    template <class... F>
    ClassBuilder& Overloads(const std::string& name, F... entries) {
        return this->AddOverloads(name, MemberKind::Method, std::move(entries)...);
    }
    /// New with these parameters (none: a parameterless New, which refuses
    /// any argument with the constructor error).
    template <class... P>
    ClassBuilder& Ctor() {
        FunctionDesc* fd = NewFunction(m_cls, "New", MemberKind::Constructor);
        fd->overloads.push_back(std::make_unique<CtorOverload<T, P...>>());
        PublishFunction(fd);
        return *this;
    }
    /// New with several signatures: Constructors<Args<>, Args<int, int>>().
    template <class... A>
    ClassBuilder& Constructors() {
        FunctionDesc* fd = NewFunction(m_cls, "New", MemberKind::Constructor);
        (AddCtor(fd, A{}), ...);
        PublishFunction(fd);
        return *this;
    }
    /// New from factory functions returning the object (std::shared_ptr<T>).
    template <class... F>
    ClassBuilder& Factories(F... factories) {
        FunctionDesc* fd = NewFunction(m_cls, "New", MemberKind::Constructor);
        auto add = [&](auto f) {
            bool isMethod = false;
            fd->overloads.push_back(MakeOverloadEntry<T>(std::move(f), isMethod));
        };
        (add(std::move(factories)), ...);
        PublishFunction(fd);
        return *this;
    }
    /// __tostring: the object's own text (a ToString() member, the engine's
    /// text of a scene object or component, else the full class name); nil
    /// for a value that is not an object.
    ClassBuilder& ToString() {
        if (!m_cls->describe) m_cls->describe = &DescribeObject<T>;
        PublishToString(m_cls);
        return *this;
    }
    /// __eq of engine objects: both arguments read as engine objects (nil
    /// allowed, a destroyed object equals nil).
    ClassBuilder& Eq() {
        static_assert(std::is_base_of_v<Host::Object, T>, "__eq is for engine objects");
        PublishEquality(m_cls);
        return *this;
    }
    /// A data member, read-write / read-only. Still read and written on a
    /// destroyed component while its memory is held.
    template <class M, class C>
    ClassBuilder& Var(const std::string& name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        return this->AddVar(std::make_unique<FieldVar<T, C, M>>(member), name, false, true, MemberKind::Variable);
    }
    template <class M, class C>
    ClassBuilder& VarRO(const std::string& name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        return this->AddVar(std::make_unique<FieldVar<T, C, M>>(member), name, false, false,
                            MemberKind::ReadOnlyVariable);
    }
    /// A property: getter (member function or callable taking T*) and setter
    /// (member function taking the value, or callable taking T* and the value).
    /// On engine objects it needs a live object.
    template <class G, class S>
    ClassBuilder& Prop(const std::string& name, G getter, S setter) {
        return this->AddVar(std::make_unique<PropertyVar<T, G, S>>(std::move(getter), std::move(setter), false), name,
                            false, true, MemberKind::Variable);
    }
    template <class G>
    ClassBuilder& PropRO(const std::string& name, G getter) {
        return this->AddVar(std::make_unique<PropertyVar<T, G, std::nullptr_t>>(std::move(getter), nullptr, false),
                            name, false, false, MemberKind::ReadOnlyVariable);
    }
    /// The same for a property that only reads plain data of the object, so
    /// that it works on a destroyed component like a field.
    template <class G, class S>
    ClassBuilder& PlainProp(const std::string& name, G getter, S setter) {
        return this->AddVar(std::make_unique<PropertyVar<T, G, S>>(std::move(getter), std::move(setter), true), name,
                            false, true, MemberKind::Variable);
    }
    template <class G>
    ClassBuilder& PlainPropRO(const std::string& name, G getter) {
        return this->AddVar(std::make_unique<PropertyVar<T, G, std::nullptr_t>>(std::move(getter), nullptr, true),
                            name, false, false, MemberKind::ReadOnlyVariable);
    }
    /// Objects of this class (and derived ones) get a peer table: unknown keys
    /// are written to and read from it.
    ClassBuilder& EnablePeer() {
        m_cls->peer = true;
        return *this;
    }
    /// Objects whose dynamic type is the unregistered D are pushed as this class.
    template <class D>
    ClassBuilder& Alias() {
        static_assert(std::is_base_of_v<T, D> && std::is_polymorphic_v<T>);
        AddAlias(m_cls, typeid(D), [](void* complete) -> void* {
            return static_cast<void*>(static_cast<T*>(static_cast<D*>(complete)));
        });
        return *this;
    }
    /// Ends the class.
    void End() { EndClassInfo(m_cls->core, m_cls); }

private:
    template <class... P>
    static void AddCtor(FunctionDesc* fd, Args<P...>) {
        fd->overloads.push_back(std::make_unique<CtorOverload<T, P...>>());
    }
};

template <class E>
class EnumBuilder {
public:
    explicit EnumBuilder(ClassInfo* cls) : m_cls(cls) { m_cls->enumFromNumber = &Traits<E>::FromNumber; }
    /// One named value (a read-only variable of the enumeration table).
    EnumBuilder& Value(const std::string& name, E value) {
        auto n = static_cast<std::int64_t>(static_cast<std::underlying_type_t<E>>(value));
        m_cls->enumNames[n] = name;
        auto var = std::make_unique<ConstantVar>();
        var->enumInfo = m_cls;
        var->enumValue = n;
        var->name = name;
        var->cls = m_cls;
        var->fullName = m_cls->fullName + "." + name;
        var->isStatic = true;
        var->hasSetter = false;
        PublishVar(std::move(var), MemberKind::EnumValue);
        return *this;
    }
    /// Adds IntToEnum and ends the enumeration.
    void End() {
        PublishIntToEnum(m_cls);
        EndClassInfo(m_cls->core, m_cls);
    }
    ClassInfo* info() const { return m_cls; }

private:
    ClassInfo* m_cls;
};

class StaticLibBuilder : public MemberBuilder<StaticLibBuilder, void> {
public:
    explicit StaticLibBuilder(ClassInfo* cls) : MemberBuilder(cls) {}
    void End() { EndClassInfo(m_cls->core, m_cls); }
};

} // namespace Host::Lua
