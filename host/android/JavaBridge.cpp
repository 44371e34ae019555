#include "host/android/JavaBridge.h"

#include <atomic>

namespace Host {

namespace {

struct ClassEntry {
    std::map<std::string, JavaMethod> staticMethods;
    std::map<std::string, JavaValue> staticFields;
};

struct World {
    std::mutex mutex;
    std::map<std::string, ClassEntry> classes;
    std::vector<JavaCall> calls;
};

World& world() {
    static World w;
    return w;
}

std::atomic<uint64_t> nextObjectId{1};

const char* TypeText(const JavaValue& value) {
    switch (value.index()) {
    case 0: return "null";
    case 1: return "boolean";
    case 2: return "int";
    case 3: return "long";
    case 4: return "double";
    case 5: return "String";
    default: return "Object";
    }
}

} // namespace

std::string JavaValueText(const JavaValue& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int32_t i) const { return std::to_string(i); }
        std::string operator()(int64_t l) const { return std::to_string(l) + "L"; }
        std::string operator()(double d) const { return std::to_string(d); }
        std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
        std::string operator()(const JavaRef& o) const { return o ? o->Name() : "null"; }
    };
    return std::visit(Visitor{}, value);
}

std::string JavaCall::ToString() const {
    std::string text = target + "." + member + "(";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) text += ", ";
        text += JavaValueText(args[i]);
    }
    return text + ")";
}

namespace detail {
void ThrowCast(const std::string& what, const char* expected, const JavaValue& got) {
    throw JavaException(std::string("ClassCastException: ") + what + " gave " + TypeText(got) + ", expected " +
                        expected);
}
} // namespace detail

// ---- JavaObject ------------------------------------------------------------

JavaObject::JavaObject(std::string className) : m_className(std::move(className)), m_id(nextObjectId++) {}

std::string JavaObject::Name() const {
    return m_className + "#" + std::to_string(m_id);
}

void JavaObject::ThrowIfDisposed(const std::string& member) const {
    std::lock_guard lock(m_mutex);
    if (m_disposed) throw JavaException("IllegalStateException: " + Name() + " used after dispose (" + member + ")");
}

void JavaObject::Dispose() {
    {
        std::lock_guard lock(m_mutex);
        if (m_disposed) return;
        m_disposed = true;
    }
    JavaWorld::Record({Name(), "dispose", {}});
}

bool JavaObject::disposed() const {
    std::lock_guard lock(m_mutex);
    return m_disposed;
}

void JavaObject::DefineMethod(const std::string& method, JavaMethod handler) {
    std::lock_guard lock(m_mutex);
    m_methods[method] = std::move(handler);
}

void JavaObject::SetFieldValue(const std::string& field, JavaValue value) {
    std::lock_guard lock(m_mutex);
    m_fields[field] = std::move(value);
}

JavaValue JavaObject::Invoke(const std::string& method, const JavaArgs& args) {
    JavaMethod handler;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_methods.find(method);
        if (it == m_methods.end()) throw JavaException("NoSuchMethodError: " + m_className + "." + method);
        handler = it->second;
    }
    return handler(args);
}

JavaValue JavaObject::CallValue(const std::string& method, const JavaArgs& args) {
    ThrowIfDisposed(method);
    JavaWorld::Record({Name(), method, args});
    return Invoke(method, args);
}

// ---- JavaProxy -------------------------------------------------------------

JavaProxy::JavaProxy(std::string interfaceName, std::map<std::string, JavaMethod> handlers)
    : JavaObject(std::move(interfaceName)), m_handlers(std::move(handlers)) {}

JavaValue JavaProxy::CallFromJava(const std::string& method, const JavaArgs& args) {
    JavaWorld::Record({Name(), method, args});
    return Invoke(method, args);
}

JavaValue JavaProxy::Invoke(const std::string& method, const JavaArgs& args) {
    auto it = m_handlers.find(method);
    if (it == m_handlers.end())
        throw JavaException("NoSuchMethodError: proxy of " + interfaceName() + " does not answer " + method);
    return it->second(args);
}

// ---- JavaWorld -------------------------------------------------------------

bool JavaWorld::HasClass(const std::string& className) {
    std::lock_guard lock(world().mutex);
    return world().classes.count(className) != 0;
}

void JavaWorld::DefineStaticMethod(const std::string& className, const std::string& method, JavaMethod handler) {
    std::lock_guard lock(world().mutex);
    world().classes[className].staticMethods[method] = std::move(handler);
}

JavaValue JavaWorld::StaticFieldValue(const std::string& className, const std::string& field) {
    std::lock_guard lock(world().mutex);
    auto c = world().classes.find(className);
    if (c == world().classes.end()) return {};
    auto f = c->second.staticFields.find(field);
    return f == c->second.staticFields.end() ? JavaValue() : f->second;
}

void JavaWorld::SetStaticFieldValue(const std::string& className, const std::string& field, JavaValue value) {
    std::lock_guard lock(world().mutex);
    world().classes[className].staticFields[field] = std::move(value);
}

void JavaWorld::RemoveClass(const std::string& className) {
    std::lock_guard lock(world().mutex);
    world().classes.erase(className);
}

void JavaWorld::Clear() {
    std::map<std::string, ClassEntry> dropped;
    std::vector<JavaCall> droppedCalls;
    {
        std::lock_guard lock(world().mutex);
        dropped.swap(world().classes);
        droppedCalls.swap(world().calls);
    }
    // Handlers and recorded objects are released outside the lock: their
    // destructors may call back into the bridge.
}

std::vector<JavaCall> JavaWorld::calls() {
    std::lock_guard lock(world().mutex);
    return world().calls;
}

std::vector<std::string> JavaWorld::callTexts() {
    std::vector<std::string> out;
    for (const auto& c : calls()) out.push_back(c.ToString());
    return out;
}

void JavaWorld::ClearCalls() {
    std::vector<JavaCall> dropped;
    std::lock_guard lock(world().mutex);
    dropped.swap(world().calls);
}

void JavaWorld::Record(JavaCall call) {
    std::lock_guard lock(world().mutex);
    world().calls.push_back(std::move(call));
}

JavaValue JavaWorld::CallStatic(const std::string& className, const std::string& method, const JavaArgs& args) {
    JavaMethod handler;
    {
        std::lock_guard lock(world().mutex);
        auto c = world().classes.find(className);
        if (c == world().classes.end()) throw JavaException("ClassNotFoundException: " + className);
        world().calls.push_back({className, method, args});
        auto m = c->second.staticMethods.find(method);
        if (m == c->second.staticMethods.end()) throw JavaException("NoSuchMethodError: " + className + "." + method);
        handler = m->second;
    }
    return handler(args);
}

JavaValue JavaWorld::GetStatic(const std::string& className, const std::string& field) {
    std::lock_guard lock(world().mutex);
    auto c = world().classes.find(className);
    if (c == world().classes.end()) throw JavaException("ClassNotFoundException: " + className);
    world().calls.push_back({className, "get " + field, {}});
    auto f = c->second.staticFields.find(field);
    if (f == c->second.staticFields.end()) throw JavaException("NoSuchFieldError: " + className + "." + field);
    return f->second;
}

void JavaWorld::SetStatic(const std::string& className, const std::string& field, JavaValue value) {
    std::lock_guard lock(world().mutex);
    auto c = world().classes.find(className);
    if (c == world().classes.end()) throw JavaException("ClassNotFoundException: " + className);
    world().calls.push_back({className, "set " + field, {value}});
    // A Java class has a fixed set of fields: only a declared one can be set.
    auto f = c->second.staticFields.find(field);
    if (f == c->second.staticFields.end()) throw JavaException("NoSuchFieldError: " + className + "." + field);
    if (f->second.index() != value.index() && f->second.index() != 0)
        detail::ThrowCast(className + "." + field, TypeText(f->second), value);
    f->second = std::move(value);
}

// ---- JavaClass -------------------------------------------------------------

JavaClass::JavaClass(std::string className) : m_className(std::move(className)) {
    if (!JavaWorld::HasClass(m_className)) throw JavaException("ClassNotFoundException: " + m_className);
}

} // namespace Host
