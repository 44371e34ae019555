#pragma once
// Test classes registered in a real LuaJIT state: one of every member shape
// the registration scheme has (single signatures, defaults, overloads shared
// by count and told apart by type, constructors, fields, properties, statics,
// constants, enums, delegates, engine components), each recording what the
// host received so that dispatch is checked without side effects.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/CallbackChain.h"
#include "host/lua/LuaFileLoader.h"
#include "host/lua/LuaState.h"
#include "host/scene/Component.h"

namespace LuaTest {

enum class Scene { Launch = 0, Init = 1, Loader = 2, Login = 3, Main = 4, Battle = 5 };
enum class Style { Normal = 0, None = 1 };
/// Never registered: pushed with a generic enum box.
enum class Hidden { A = 7, B = 8 };

struct Record {
    std::string form;               // which host signature ran
    std::vector<std::string> args;  // its arguments, as text
};
/// The last call any probe member received.
Record& LastCall();
void ResetLastCall();

class Land : public std::enable_shared_from_this<Land> {
public:
    int mapId = 0;
    bool isGuide = false;
    void Build(int id);
    std::string Describe() const { return "land " + std::to_string(mapId); }
};

class Troop : public std::enable_shared_from_this<Troop> {
public:
    int troopId = 0;
};

/// The probe: overloads of every kind.
class Probe : public std::enable_shared_from_this<Probe> {
public:
    Probe() = default;
    explicit Probe(int v) : value(v) {}
    Probe(int v, const std::string& n) : value(v), name(n) {}

    int value = 0;
    std::string name;
    bool flag = false;
    float ratio = 0.0f;
    std::int64_t stamp = 0;
    std::uint8_t small = 0;
    Scene scene = Scene::Launch;
    std::vector<int> numbers;
    int readOnly = 42;

    // single signature
    int Add(int a, int b) { return a + b; }
    void Fail() { throw std::runtime_error("boom from host"); }
    Probe* Self() { return this; }
    std::string Echo(const std::string& s) { return s; }
    std::int64_t Stamp64(std::int64_t v) { return v; }
    Scene NextScene(Scene s) { return static_cast<Scene>(static_cast<int>(s) + 1); }
    glm::vec3 Scale(const glm::vec3& v, float k) { return v * k; }
    Host::Lua::Color Dim(const Host::Lua::Color& c) { return {c.r / 2, c.g / 2, c.b / 2, c.a}; }
    std::string Bytes(const std::vector<std::uint8_t>& b) { return std::to_string(b.size()); }
    int Sum(const std::vector<int>& v) {
        int s = 0;
        for (int x : v) s += x;
        return s;
    }
    std::shared_ptr<Land> MakeLand(int id) {
        auto l = std::make_shared<Land>();
        l->mapId = id;
        return l;
    }
    void Take(Land& land) { LastCall() = {"Take", {std::to_string(land.mapId)}}; }
    Hidden GetHidden() { return Hidden::B; }
    bool IsHidden(Hidden h) { return h == Hidden::B; }

    // overloads told apart by type (like a camera move)
    void Move(const glm::vec3& p);
    void Move(int cell, bool fast);
    void Move(const glm::vec3& p, bool fast);
    void Move(int cell, bool fast, Host::Callback<void()> done);
    void Move(int cell, bool fast, Host::Lua::LuaFunction fn);
    void Move(int cell, bool fast, Host::Lua::LuaFunction fn, Host::Lua::LuaTable self);

    // overloads with a shared count on objects
    void SetData(Land* land);
    void SetData(Troop* troop);

    // statics
    static std::string GetKeyData(int key);
    static std::string GetKeyData(int a, int b);
    static std::string GetKeyData(const std::string& key);
    static void PlayMusic(int id, const std::string& clip, float volume, bool loop, float fade, float delay);
    static int counter;
    static std::string version;
    static int Counter() { return counter; }
    /// Raises a script error with lua_error from inside a glue function (the
    /// state is set by the test): the runtime's own error must pass through.
    static void RaiseLuaError();
    inline static lua_State* raiseState = nullptr;
    static void SetCounter(int v) { counter = v; }
};

/// A plain class whose base is registered after it.
class TestBase : public std::enable_shared_from_this<TestBase> {
public:
    virtual ~TestBase() = default;
    int baseValue = 5;
    int BaseMethod() { return baseValue * 2; }
    static int BaseStatic() { return 99; }
};
class TestDerived : public TestBase {
public:
    int derivedValue = 3;
};
/// Not registered: pushed as TestDerived through an alias.
class TestHidden : public TestDerived {};

/// A component (engine object) with a plain field, a property that needs a
/// live object, a method and engine equality.
class TestComponent : public Host::ScriptBehaviour {
    HOST_COMPONENT(TestComponent, "LuaTest.TestComponent")
public:
    int score = 0;
    int Ping() { return ++score; }
    std::string Label() const { return gameObject() ? gameObject()->name() : std::string(); }
};

/// Listener hub for delegate tests.
class Hub {
public:
    static Host::CallbackChain<void(int)>& Chain();
    static void AddListener(Host::Callback<void(int)> cb);
    static void RemoveListener(Host::Callback<void(int)> cb);
    static void Fire(int v);
    static int Count();
    static std::vector<Host::Callback<void()>>& Saved();
    static void Save(Host::Callback<void()> cb);
};

/// Registers everything under the global module: Test.Land, Test.Troop,
/// Test.Probe, Test.Scene, Test.Style, Test.TestDerived, Test.TestBase,
/// Test.TestComponent, Test.Hub (static), Test.Sub.IntCallback,
/// Test.VoidCallback. Calls FinishRegistration.
void RegisterTestApi(Host::Lua::LuaState& state);

/// The folder of the runtime's base scripts in the source tree.
std::string BaseScriptFolder();

/// Points `loader` at the base scripts, registers the test API in `state`
/// and starts it: the usual set-up of a test state.
void StartTestState(Host::Lua::LuaState& state, Host::Lua::LuaFileLoader& loader);

/// Result of one snippet run under pcall: ok, the error text, and the
/// results as text joined by ",".
struct SnippetResult {
    bool ok = false;
    std::string error;
    std::string values;
};
SnippetResult RunSnippet(Host::Lua::LuaState& state, const std::string& code);

} // namespace LuaTest
