#pragma once
// The Java interop of the Android build, as an in-process registry.
//
// The client talks to Java through three kinds of handle:
//   JavaClass   a class by its full name: static methods and static fields;
//   JavaObject  an object: instance methods and fields, and Dispose();
//   JavaProxy   a client object implementing a Java interface: Java calls it
//               by method name and the proxy answers.
// On this host there is no Java virtual machine: JavaWorld holds the classes
// that stand-ins (host/android/AndroidStandIn.h) or tests define, answers
// calls with their handlers, and records every call in order as
// (target, member, args) so tests can assert the exact sequence.
//
// Errors of the Java side (unknown class, method or field, a wrong result
// type, a null receiver, a call on a disposed handle, an exception thrown by a
// handler) reach the caller as JavaException, the interop's single error kind.
//
// Threads: any. The registry and every object guard their own state; handlers
// run outside those locks, on the calling thread, so a handler may call back
// into the bridge.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace Host {

class JavaObject;
using JavaRef = std::shared_ptr<JavaObject>;

/// One Java value: null, boolean, int, long, double, String or an object.
using JavaValue = std::variant<std::monostate, bool, int32_t, int64_t, double, std::string, JavaRef>;
using JavaArgs = std::vector<JavaValue>;
/// Answers one method call: receives the arguments, returns the result
/// (std::monostate for void). May throw JavaException.
using JavaMethod = std::function<JavaValue(const JavaArgs& args)>;

/// An error raised on the Java side or by the interop itself.
class JavaException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Text of a value for the call record: null, true/false, decimal numbers,
/// strings in double quotes, objects as "<class>#<id>".
std::string JavaValueText(const JavaValue& value);

/// One recorded call.
struct JavaCall {
    /// Class name for static members, "<class>#<id>" for objects and proxies.
    std::string target;
    /// Method name, "get <field>", "set <field>" or "dispose".
    std::string member;
    JavaArgs args;
    /// "<target>.<member>(<arg>, <arg>)".
    std::string ToString() const;
};

namespace detail {
template <class R>
R JavaCast(const JavaValue& value, const std::string& what);
template <class T>
JavaValue ToJava(T&& value);
} // namespace detail

/// A Java object. Objects made by stand-ins answer the methods registered on
/// them; proxies override Invoke.
class JavaObject {
public:
    explicit JavaObject(std::string className);
    virtual ~JavaObject() = default;
    JavaObject(const JavaObject&) = delete;
    JavaObject& operator=(const JavaObject&) = delete;

    const std::string& className() const { return m_className; }
    /// Process-wide number of this object, for the call record.
    uint64_t id() const { return m_id; }
    /// "<class>#<id>".
    std::string Name() const;

    /// Calls an instance method and converts its result to R (void, bool,
    /// int32_t, int64_t, double, std::string, JavaRef); recorded.
    template <class R = void, class... A>
    R Call(const std::string& method, A&&... args);
    /// Reads an instance field; recorded as "get <field>".
    template <class R>
    R Get(const std::string& field);
    /// Writes an instance field; recorded as "set <field>".
    template <class T>
    void Set(const std::string& field, T&& value);
    /// Releases the handle; later calls through it raise JavaException.
    /// Recorded as "dispose"; a second Dispose does nothing.
    void Dispose();
    bool disposed() const;

    // ---- the Java side (stand-ins, tests): not recorded --------------------
    /// Answers `method` with the handler from now on.
    void DefineMethod(const std::string& method, JavaMethod handler);
    void SetFieldValue(const std::string& field, JavaValue value);

    /// Runs a method for the Java side, unrecorded, as the virtual machine
    /// would dispatch it. Objects answer their registered handlers; proxies
    /// answer by method name. Throws JavaException when nothing answers.
    virtual JavaValue Invoke(const std::string& method, const JavaArgs& args);

    /// Recorded call with already converted arguments.
    JavaValue CallValue(const std::string& method, const JavaArgs& args);

private:
    void ThrowIfDisposed(const std::string& member) const;

    std::string m_className;
    uint64_t m_id;
    mutable std::mutex m_mutex;
    std::map<std::string, JavaMethod> m_methods;
    std::map<std::string, JavaValue> m_fields;
    bool m_disposed = false;
};

/// A client object that implements the Java interface `interfaceName`: Java
/// calls it by method name. Subclasses override Invoke, or pass a table of
/// handlers to the constructor.
class JavaProxy : public JavaObject {
public:
    explicit JavaProxy(std::string interfaceName, std::map<std::string, JavaMethod> handlers = {});
    const std::string& interfaceName() const { return className(); }

    /// Called by the Java side (on a thread of its choosing); recorded in the
    /// call log with the proxy as target, then answered by Invoke.
    JavaValue CallFromJava(const std::string& method, const JavaArgs& args);

    JavaValue Invoke(const std::string& method, const JavaArgs& args) override;

private:
    std::map<std::string, JavaMethod> m_handlers;
};

/// The registry of Java classes and the call record.
class JavaWorld {
public:
    /// The engine's player class, whose static field "currentActivity" is the
    /// running activity.
    static constexpr const char* PLAYER_CLASS = "com.vorn.player.VornPlayerActivity";

    static bool HasClass(const std::string& className);
    /// Answers the static method of the class with the handler (defines the class).
    static void DefineStaticMethod(const std::string& className, const std::string& method, JavaMethod handler);
    /// Static field as the Java side sees it (unrecorded); null when unset.
    static JavaValue StaticFieldValue(const std::string& className, const std::string& field);
    /// Sets a static field from the Java side (unrecorded; defines the class).
    static void SetStaticFieldValue(const std::string& className, const std::string& field, JavaValue value);
    /// Forgets one class.
    static void RemoveClass(const std::string& className);
    /// Forgets every class and the call record.
    static void Clear();

    /// Every call recorded so far, oldest first.
    static std::vector<JavaCall> calls();
    /// The record as lines of JavaCall::ToString.
    static std::vector<std::string> callTexts();
    static void ClearCalls();
    /// Appends to the record (the handles do this themselves).
    static void Record(JavaCall call);

    // Used by JavaClass.
    static JavaValue CallStatic(const std::string& className, const std::string& method, const JavaArgs& args);
    static JavaValue GetStatic(const std::string& className, const std::string& field);
    static void SetStatic(const std::string& className, const std::string& field, JavaValue value);
};

/// Handle on a Java class for its static members.
class JavaClass {
public:
    /// Throws JavaException "ClassNotFoundException: <name>" when the class is unknown.
    explicit JavaClass(std::string className);
    const std::string& className() const { return m_className; }

    /// Calls a static method; the result converted to R; recorded.
    template <class R = void, class... A>
    R CallStatic(const std::string& method, A&&... args) {
        JavaArgs list;
        (list.push_back(detail::ToJava(std::forward<A>(args))), ...);
        JavaValue result = JavaWorld::CallStatic(m_className, method, list);
        return detail::JavaCast<R>(result, m_className + "." + method);
    }
    /// Reads a static field; recorded as "get <field>".
    template <class R>
    R GetStatic(const std::string& field) {
        return detail::JavaCast<R>(JavaWorld::GetStatic(m_className, field), m_className + "." + field);
    }
    /// Writes a static field; recorded as "set <field>".
    template <class T>
    void SetStatic(const std::string& field, T&& value) {
        JavaWorld::SetStatic(m_className, field, detail::ToJava(std::forward<T>(value)));
    }

private:
    std::string m_className;
};

// ---- templates -------------------------------------------------------------

namespace detail {

template <class T>
JavaValue ToJava(T&& value) {
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, JavaValue>) {
        return value;
    } else if constexpr (std::is_same_v<D, bool>) {
        return JavaValue(value);
    } else if constexpr (std::is_same_v<D, int32_t> || std::is_same_v<D, int>) {
        return JavaValue(static_cast<int32_t>(value));
    } else if constexpr (std::is_same_v<D, int64_t>) {
        return JavaValue(value);
    } else if constexpr (std::is_floating_point_v<D>) {
        return JavaValue(static_cast<double>(value));
    } else if constexpr (std::is_same_v<D, std::nullptr_t>) {
        // Before the text case: a null pointer also converts to std::string.
        return JavaValue();
    } else if constexpr (std::is_convertible_v<T, std::string>) {
        return JavaValue(std::string(std::forward<T>(value)));
    } else {
        static_assert(std::is_convertible_v<D, JavaRef>, "not a Java value");
        return JavaValue(JavaRef(std::forward<T>(value)));
    }
}

[[noreturn]] void ThrowCast(const std::string& what, const char* expected, const JavaValue& got);

template <class R>
R JavaCast(const JavaValue& value, const std::string& what) {
    if constexpr (std::is_void_v<R>) {
        (void)value;
        (void)what;
        return;
    } else if constexpr (std::is_same_v<R, JavaValue>) {
        return value;
    } else if constexpr (std::is_same_v<R, std::string>) {
        if (std::holds_alternative<std::monostate>(value)) return std::string();
        if (const auto* s = std::get_if<std::string>(&value)) return *s;
        ThrowCast(what, "String", value);
    } else if constexpr (std::is_same_v<R, JavaRef>) {
        if (std::holds_alternative<std::monostate>(value)) return nullptr;
        if (const auto* o = std::get_if<JavaRef>(&value)) return *o;
        ThrowCast(what, "Object", value);
    } else if constexpr (std::is_same_v<R, bool>) {
        if (const auto* b = std::get_if<bool>(&value)) return *b;
        ThrowCast(what, "boolean", value);
    } else if constexpr (std::is_same_v<R, int32_t>) {
        if (const auto* i = std::get_if<int32_t>(&value)) return *i;
        ThrowCast(what, "int", value);
    } else if constexpr (std::is_same_v<R, int64_t>) {
        if (const auto* l = std::get_if<int64_t>(&value)) return *l;
        if (const auto* i = std::get_if<int32_t>(&value)) return *i;
        ThrowCast(what, "long", value);
    } else {
        static_assert(std::is_same_v<R, double>, "not a Java result type");
        if (const auto* d = std::get_if<double>(&value)) return *d;
        ThrowCast(what, "double", value);
    }
}

} // namespace detail

template <class R, class... A>
R JavaObject::Call(const std::string& method, A&&... args) {
    JavaArgs list;
    (list.push_back(detail::ToJava(std::forward<A>(args))), ...);
    return detail::JavaCast<R>(CallValue(method, list), Name() + "." + method);
}

template <class R>
R JavaObject::Get(const std::string& field) {
    ThrowIfDisposed("get " + field);
    JavaWorld::Record({Name(), "get " + field, {}});
    JavaValue value;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_fields.find(field);
        if (it == m_fields.end()) throw JavaException("NoSuchFieldError: " + m_className + "." + field);
        value = it->second;
    }
    return detail::JavaCast<R>(value, Name() + "." + field);
}

template <class T>
void JavaObject::Set(const std::string& field, T&& value) {
    ThrowIfDisposed("set " + field);
    JavaValue v = detail::ToJava(std::forward<T>(value));
    JavaWorld::Record({Name(), "set " + field, {v}});
    std::lock_guard lock(m_mutex);
    m_fields[field] = std::move(v);
}

} // namespace Host
