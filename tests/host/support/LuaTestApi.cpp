/*
 * Exposes a set of small C++ types to Lua and runs Lua snippets against them, so tests can see how
 * calls cross the binding. StartTestState prepares a state, RunSnippet then executes code in it,
 * and the recording functions reached that way write their signature and arguments as text into
 * one shared record. Tests read that record through LastCall and can clear it with ResetLastCall.
 * The record, the Hub's listeners and its saved callbacks are static, so they outlive a single
 * state and carry over between tests in one process unless cleared.
 */
#include "host/support/LuaTestApi.h"

#include "host/Format.h"
#include "host/TypeName.h"

namespace LuaTest {

using namespace Host::Lua;

HOST_TYPE_NAME(LuaTest::Land, "LuaTest.Land");

namespace {
// Holds the latest recorded call only, as each one replaces the whole record.
Record g_last;

std::string Text(const glm::vec3& v) {
    return "(" + Host::ToText(v.x) + "," + Host::ToText(v.y) + "," + Host::ToText(v.z) + ")";
}
std::string Text(bool b) { return b ? "true" : "false"; }
} // namespace

Record& LastCall() { return g_last; }
void ResetLastCall() { g_last = {}; }

void Land::Build(int id) {
    mapId = id;
    g_last = {"Build", {std::to_string(id)}};
}

// The label spells out the parameter types, so a test can tell which of the Move overloads the
// binding picked and not merely that one ran.
void Probe::Move(const glm::vec3& p) { g_last = {"Move(v3)", {Text(p)}}; }
void Probe::Move(int cell, bool fast) { g_last = {"Move(int,bool)", {std::to_string(cell), Text(fast)}}; }
void Probe::Move(const glm::vec3& p, bool fast) { g_last = {"Move(v3,bool)", {Text(p), Text(fast)}}; }
// Records first and calls back second. A callback that makes another recorded call therefore
// leaves that call in the record, not this one.
void Probe::Move(int cell, bool fast, Host::Callback<void()> done) {
    g_last = {"Move(int,bool,cb)", {std::to_string(cell), Text(fast), done ? "cb" : "null"}};
    if (done) done();
}
// Differs from the overload above only in its third parameter, and a Lua function could suit
// either. The "fn" label shows which one was chosen. The function is noted here but not called.
void Probe::Move(int cell, bool fast, Host::Lua::LuaFunction fn) {
    g_last = {"Move(int,bool,fn)", {std::to_string(cell), Text(fast), fn ? "fn" : "nil"}};
}
// Passes the table as the function's first argument, the way a Lua method receives self.
void Probe::Move(int cell, bool fast, Host::Lua::LuaFunction fn, Host::Lua::LuaTable self) {
    g_last = {"Move(int,bool,fn,t)", {std::to_string(cell), Text(fast), fn ? "fn" : "nil", self ? "t" : "nil"}};
    if (fn) fn.Call(self);
}
// A null pointer is recorded as "null". The label still tells the Land and Troop overloads apart
// in that case.
void Probe::SetData(Land* land) { g_last = {"SetData(Land)", {land ? std::to_string(land->mapId) : "null"}}; }
void Probe::SetData(Troop* troop) { g_last = {"SetData(Troop)", {troop ? std::to_string(troop->troopId) : "null"}}; }

// The prefix of the result names the overload that ran: 7 gives "int:7", the pair 1 and 2 gives
// "pair:1,2", and the string "7" gives "str:7".
std::string Probe::GetKeyData(int key) {
    g_last = {"GetKeyData(int)", {std::to_string(key)}};
    return "int:" + std::to_string(key);
}
std::string Probe::GetKeyData(int a, int b) {
    g_last = {"GetKeyData(int,int)", {std::to_string(a), std::to_string(b)}};
    return "pair:" + std::to_string(a) + "," + std::to_string(b);
}
std::string Probe::GetKeyData(const std::string& key) {
    g_last = {"GetKeyData(string)", {key}};
    return "str:" + key;
}
void Probe::PlayMusic(int id, const std::string& clip, float volume, bool loop, float fade, float delay) {
    g_last = {"PlayMusic",
              {std::to_string(id), clip, Host::ToText(volume), Text(loop), Host::ToText(fade), Host::ToText(delay)}};
}
// Leaves with an error by one of two routes: a C++ exception when raiseState is null, otherwise a
// Lua error raised on that state. The local's destructor writes "unwound", so the record shows
// whether C++ destructors ran on the way out.
void Probe::RaiseLuaError() {
    struct Witness {
        ~Witness() { LastCall() = {"RaiseLuaError", {"unwound"}}; }
    } witness;
    if (!raiseState) throw std::runtime_error("boom from host");
    // Does not return. Where Lua raises errors with longjmp, destructors are skipped and the
    // record stays as it was.
    luaL_error(raiseState, "raised by lua_error");
}
int Probe::counter = 0;
std::string Probe::version = "1.0";

// Created on first use and then shared by all the Hub functions that work on listeners.
Host::CallbackChain<void(int)>& Hub::Chain() {
    static Host::CallbackChain<void(int)> chain;
    return chain;
}
// Adding a callback the chain already contains changes nothing, so adding the same one twice still
// leaves a count of 1 and one call for each Fire.
void Hub::AddListener(Host::Callback<void(int)> cb) {
    if (!Chain().Contains(cb)) Chain().Add(cb);
}
void Hub::RemoveListener(Host::Callback<void(int)> cb) { Chain().Remove(cb); }
void Hub::Fire(int v) { Chain().Invoke(v); }
int Hub::Count() { return static_cast<int>(Chain().Count()); }
std::vector<Host::Callback<void()>>& Hub::Saved() {
    static std::vector<Host::Callback<void()>> saved;
    return saved;
}
// Keeps the callback after the Lua call that passed it has returned, so it can be invoked later
// from C++.
void Hub::Save(Host::Callback<void()> cb) { Saved().push_back(std::move(cb)); }

// Names land in whichever module is open at that moment, so the Begin and End calls have to stay
// balanced. Several derived classes are registered ahead of their bases, which makes the order of
// the blocks part of what is exercised.
void RegisterTestApi(LuaState& L) {
    L.BeginModule(nullptr);
    L.BeginModule("Test");
    {
        auto c = L.BeginClass<Land>("Land");
        c.Method("Build", &Land::Build);
        c.Method("Describe", &Land::Describe);
        c.Ctor<>();
        c.ToString();
        c.Var("mapId", &Land::mapId);
        c.Var("isGuide", &Land::isGuide);
        c.End();
    }
    {
        auto c = L.BeginClass<Troop>("Troop");
        c.Ctor<>();
        c.ToString();
        c.Var("troopId", &Troop::troopId);
        c.End();
    }
    {
        auto c = L.BeginClass<Probe>("Probe");
        c.Method("Add", &Probe::Add);
        c.Method("Fail", &Probe::Fail);
        c.Method("Self", &Probe::Self);
        c.Method("Echo", &Probe::Echo);
        c.Method("Stamp64", &Probe::Stamp64);
        c.Method("NextScene", &Probe::NextScene);
        c.Method("Scale", &Probe::Scale);
        c.Method("Dim", &Probe::Dim);
        c.Method("Bytes", &Probe::Bytes);
        c.Method("Sum", &Probe::Sum);
        c.Method("MakeLand", &Probe::MakeLand);
        c.Method("Take", &Probe::Take);
        c.Method("GetHidden", &Probe::GetHidden);
        c.Method("IsHidden", &Probe::IsHidden);
        // The unary plus turns the lambda into a plain function pointer, and its first parameter
        // serves as self. With value 3 and k 5 the result is 30.
        c.Method("Twice", AsMethod(+[](Probe* p, int k) { return p->value * k * 2; }));
        // The bare name &Probe::Move is ambiguous, so each Fn<> selects one overload by its
        // signature. An overload missing from this list cannot be reached from Lua.
        c.Overloads("Move", Fn<void(const glm::vec3&)>(&Probe::Move), Fn<void(int, bool)>(&Probe::Move),
                    Fn<void(const glm::vec3&, bool)>(&Probe::Move),
                    Fn<void(int, bool, Host::Callback<void()>)>(&Probe::Move),
                    Fn<void(int, bool, LuaFunction)>(&Probe::Move),
                    Fn<void(int, bool, LuaFunction, LuaTable)>(&Probe::Move));
        c.Overloads("SetData", Fn<void(Land*)>(&Probe::SetData), Fn<void(Troop*)>(&Probe::SetData));
        c.StaticOverloads("GetKeyData", Fn<std::string(int)>(&Probe::GetKeyData),
                          Fn<std::string(int, int)>(&Probe::GetKeyData),
                          Fn<std::string(const std::string&)>(&Probe::GetKeyData));
        // The defaults belong to the last four parameters, in order: volume 1, loop true, fade 0.5
        // and delay 0. Lua may then pass just the id and the clip.
        c.Static("PlayMusic", &Probe::PlayMusic, Defaults(1.0f, true, 0.5f, 0.0f));
        c.Static("RaiseLuaError", &Probe::RaiseLuaError);
        c.Constructors<Args<>, Args<int>, Args<int, const std::string&>>();
        c.ToString();
        c.Constant("LIMIT", 0.01f);
        c.Var("value", &Probe::value);
        c.Var("name", &Probe::name);
        c.Var("flag", &Probe::flag);
        c.Var("ratio", &Probe::ratio);
        c.Var("stamp", &Probe::stamp);
        c.Var("small", &Probe::small);
        c.Var("scene", &Probe::scene);
        c.Var("numbers", &Probe::numbers);
        c.VarRO("readOnly", &Probe::readOnly);
        c.StaticVar("counter", &Probe::counter);
        c.StaticVarRO("version", &Probe::version);
        // Goes through a getter and a setter, unlike "counter" above, which is bound to the
        // variable itself. Lua names are case-sensitive, so the two can share a table.
        c.StaticProp("Counter", &Probe::Counter, &Probe::SetCounter);
        c.End();
    }
    {
        auto e = L.BeginEnum<Scene>("Scene");
        e.Value("Launch", Scene::Launch);
        e.Value("Init", Scene::Init);
        e.Value("Loader", Scene::Loader);
        e.Value("Login", Scene::Login);
        e.Value("Main", Scene::Main);
        e.Value("Battle", Scene::Battle);
        e.End();
    }
    {
        auto e = L.BeginEnum<Style>("Style");
        e.Value("Normal", Style::Normal);
        e.Value("None", Style::None);
        e.End();
    }
    {
        // Registered before its base.
        auto c = L.BeginClass<TestDerived, TestBase>("TestDerived");
        c.Ctor<>();
        c.ToString();
        c.Var("derivedValue", &TestDerived::derivedValue);
        c.Alias<TestHidden>();
        c.End();
    }
    {
        auto c = L.BeginClass<TestBase>("TestBase");
        c.Method("BaseMethod", &TestBase::BaseMethod);
        c.Static("BaseStatic", &TestBase::BaseStatic);
        c.Ctor<>();
        c.ToString();
        c.Var("baseValue", &TestBase::baseValue);
        c.End();
    }
    {
        // Its base ScriptBehaviour is registered in the next block, and that class's own base
        // Component in the one after.
        auto c = L.BeginClass<TestComponent, Host::ScriptBehaviour>("TestComponent");
        c.Method("Ping", &TestComponent::Ping);
        c.Eq();
        c.ToString();
        c.Var("score", &TestComponent::score);
        c.PropRO("label", &TestComponent::Label);
        c.End();
    }
    {
        auto c = L.BeginClass<Host::ScriptBehaviour, Host::Component>("ScriptBehaviour");
        c.Eq();
        c.ToString();
        c.End();
    }
    {
        auto c = L.BeginClass<Host::Component>("Component");
        c.Eq();
        c.ToString();
        c.PropRO("name", [](Host::Component* self) { return self->name(); });
        c.End();
    }
    {
        auto s = L.BeginStaticLib("Hub");
        s.Static("AddListener", &Hub::AddListener);
        s.Static("RemoveListener", &Hub::RemoveListener);
        s.Static("Fire", &Hub::Fire);
        s.Static("Count", &Hub::Count);
        s.Static("Save", &Hub::Save);
        s.Constant("ANSWER", 42);
        s.End();
    }
    L.RegisterDelegate<void()>("VoidCallback");
    L.BeginModule("Sub");
    // Sub is open here, so this name belongs to Test.Sub, while VoidCallback above belongs to
    // Test.
    L.RegisterDelegate<void(int)>("IntCallback");
    // A second constructor of a signature that already has one.
    L.RegisterDelegate<void()>("OtherVoidCallback");
    L.EndModule();
    L.EndModule();
    L.EndModule();
    // Comes after every module is closed, when all classes and their bases have been registered.
    L.FinishRegistration();
}

std::string BaseScriptFolder() {
    // Appended in place: gcc warns falsely about the bounds of a short
    // temporary in `std::string(dir) + "..."` once it is inlined.
    std::string folder(TAVIK_SOURCE_DIR);
    folder.append("/VornEngine/Runtime/Lua");
    return folder;
}

// The search path, the loader and the test API are all in place before Start. The loader is handed
// over by address and stays the caller's, so it should live as long as the state may load scripts.
void StartTestState(LuaState& state, Host::Lua::LuaFileLoader& loader) {
    loader.AddSearchPath(BaseScriptFolder() + "/?.lua");
    state.SetLoader(&loader);
    RegisterTestApi(state);
    state.Start();
}

// Runs the code as the body of a function under pcall and returns its results as one
// comma-separated string. At most four results are kept, and trailing nils are dropped: "return 1,
// nil, 3" gives "1,nil,3". If the code raises an error, the message takes the place of the values.
SnippetResult RunSnippet(LuaState& state, const std::string& code) {
    lua_State* L = state.L();
    // Nothing below pops what it pushes, on the early returns either, so restoring the stack is
    // left to this guard.
    Host::Lua::StackTopGuard guard(L);
    // The snippet starts on the wrapper's first line, which keeps line numbers in error messages
    // equal to its own. All four slots are scanned for the last non-nil one because the length
    // operator is unreliable on a table with holes.
    std::string wrapped = "local ok, a, b, c, d = pcall(function() " + code +
                          " end)\n"
                          "local out = {}\n"
                          "local vals = {a, b, c, d}\n"
                          "local n = 0 for i = 1, 4 do if vals[i] ~= nil then n = i end end\n"
                          "for i = 1, n do out[#out + 1] = tostring(vals[i]) end\n"
                          "return ok, table.concat(out, \",\")";
    SnippetResult r;
    // The leading "=" makes Lua show the chunk name as it stands, so messages begin with
    // "snippet:" and not with a quoted piece of source.
    if (luaL_loadbuffer(L, wrapped.data(), wrapped.size(), "=snippet") != 0) {
        r.error = std::string("compile: ") + lua_tostring(L, -1);
        return r;
    }
    // Errors in the snippet itself are caught by the inner pcall. This branch is for failures
    // outside it, such as a __tostring metamethod that raises while the results are being joined.
    if (lua_pcall(L, 0, 2, 0) != 0) {
        r.error = std::string("run: ") + lua_tostring(L, -1);
        return r;
    }
    // The two results are the flag at -2 and the joined text at -1. Success is judged by the flag
    // alone, since error(nil) fails with an empty message.
    r.ok = lua_toboolean(L, -2) != 0;
    const char* s = lua_tostring(L, -1);
    if (r.ok) r.values = s ? s : "";
    else r.error = s ? s : "";
    return r;
}

} // namespace LuaTest
