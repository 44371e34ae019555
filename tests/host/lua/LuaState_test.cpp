// The script state: calls by dotted path, results, errors with their texts
// and stack traces, the loader (folder and bundle lookups), the empty native
// search path, and what happens after the state is closed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "host/bundle/AssetBundle.h"
#include "host/bundle/BundleFormat.h"
#include "host/MainThread.h"
#include "host/lua/LuaFileLoader.h"
#include "host/lua/LuaState.h"
#include "host/support/LuaTestApi.h"
#include "support/TempDir.h"
#include "support/LogCapture.h"

namespace {

using Host::Lua::LuaException;
using Host::Lua::LuaFunction;
using Host::Lua::LuaState;
using Host::Lua::LuaStateClosed;
using Host::Lua::LuaTable;

// Creates the folders on the way first. The stream is a temporary, so it is flushed and closed
// when the statement ends and a loader can read the file right after the call.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Unlike a fixture with its own cleanup, this one does not clear the Hub's static lists, so a test
// that adds a listener has to clear the chain itself before its state is destroyed.
class LuaStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        LuaTest::StartTestState(state, loader);
    }
    // Destroyed after the state, which was started with it.
    Host::Lua::LuaFileLoader loader;
    LuaState state;
};

TEST_F(LuaStateTest, CallFindsFunctionsByDottedPathAtEveryCall) {
    state.DoString(R"(
        services = { login = { calls = 0 } }
        function services.login.login() services.login.calls = services.login.calls + 1 end
    )");
    EXPECT_TRUE(state.Call("services.login.login"));
    // Replaced functions are found again: the lookup is made at every call.
    state.DoString("function services.login.login() services.login.calls = 100 end");
    EXPECT_TRUE(state.Call("services.login.login"));
    // The first call left 1. A remembered function would have made it 2, so 100 shows that the
    // replacement ran.
    EXPECT_EQ(state.Eval<int>("return services.login.calls"), 100);
    EXPECT_EQ(lua_gettop(state.L()), 0);
}

// A path that leads nowhere is a quiet miss: Call returns false, Invoke returns the default value,
// GetTable returns an invalid handle, and a warning names the full path.
TEST_F(LuaStateTest, MissingFunctionsAreLoggedAndSkipped) {
    TestSupport::LogCapture log;
    state.DoString("a = { b = { notAFunction = 5 } }");
    EXPECT_FALSE(state.Call("a.b.c"));
    EXPECT_FALSE(state.Call("a.b.notAFunction"));
    EXPECT_FALSE(state.Call("missing.x", 1, "two"));
    EXPECT_FALSE(state.Call("a..b"));
    EXPECT_EQ(state.Invoke<int>("a.b.c"), 0);
    // Here the walk meets the number 5 and has to go one step deeper. That counts as a miss too,
    // not as a script error for indexing a number.
    EXPECT_FALSE(state.Call("a.b.notAFunction.deeper", 1));
    EXPECT_EQ(state.Invoke<int>("a.b.notAFunction.deeper", 1), 0);
    // A miss leaves nothing of the walk (the tables on the way) on the stack.
    EXPECT_EQ(lua_gettop(state.L()), 0);
    auto warnings = log.Warnings();
    // Guards the indexed reads below, which would run past the end if fewer warnings had been
    // logged.
    ASSERT_GE(warnings.size(), 3u);
    EXPECT_EQ(warnings[0], "Lua function a.b.c not exists");
    EXPECT_EQ(warnings[2], "Lua function missing.x not exists");
    EXPECT_FALSE(state.GetTable("nothing.here").IsValid());
    EXPECT_EQ(log.Warnings().back(), "Lua table nothing.here not exists");
    EXPECT_EQ(lua_gettop(state.L()), 0);
}

TEST_F(LuaStateTest, ArgumentsArriveAsScriptValues) {
    state.DoString(R"(
        t = {}
        function t.f(b, n, s, o, v, nothing)
            t.seen = table.concat({type(b), tostring(b), type(n), tostring(n), s, tostring(o),
                                   tostring(getmetatable(v) == Vector2), tostring(v.x), tostring(v.y),
                                   tostring(nothing)}, "|")
        end
    )");
    auto land = std::make_shared<LuaTest::Land>();
    land->mapId = 12;
    // The script side sees 0.1f after widening to a double, and Lua prints 14 significant digits,
    // hence 0.10000000149012, while 2.0f prints as a plain 2. The glm vector arrives with the
    // script's Vector2 metatable, the object pointer as a Land, and nullptr as nil.
    EXPECT_TRUE(state.Call("t.f", true, 5, "s", land.get(), glm::vec2(0.1f, 2.0f), nullptr));
    EXPECT_EQ(state.Eval<std::string>("return t.seen"),
              "boolean|true|number|5|s|LuaTest.Land|true|0.10000000149012|2|nil");
}

// Only the first result is converted: add also returns "second", which is ignored. A function that
// exists but returns nothing is read as nil and fails the conversion, whereas Invoke on a missing
// function gives 0.
TEST_F(LuaStateTest, InvokeConvertsTheFirstResult) {
    state.DoString(R"(
        m = {}
        function m.add(a, b) return a + b, "second" end
        function m.name() return "tavik" end
        function m.land() return Test.Land.New() end
        function m.nothing() end
    )");
    EXPECT_EQ(state.Invoke<int>("m.add", 2, 3), 5);
    EXPECT_EQ(state.Invoke<std::string>("m.name"), "tavik");
    EXPECT_NE(state.Invoke<LuaTest::Land*>("m.land"), nullptr);
    try {
        state.Invoke<int>("m.nothing");
        FAIL() << "no error";
    } catch (const Host::Lua::ScriptError& e) {
        EXPECT_STREQ(e.what(), "bad result of 'LuaState.Invoke' (number expected, got nil)");
    }
    // The stack must be empty after the failed conversion as well, so the result is popped before
    // the exception leaves.
    EXPECT_EQ(lua_gettop(state.L()), 0);
}

TEST_F(LuaStateTest, ScriptErrorsCarryTheirTextAndStackTrace) {
    TestSupport::LogCapture log;
    // The leading @ marks the chunk name as a file name, so messages start with "t.lua:" and not
    // with a quoted piece of source. The error call is on the third line.
    state.DoString("t = {}\nfunction t.err()\n  error('boom')\nend\n", "@t.lua");
    try {
        state.Call("t.err");
        FAIL() << "no error";
    } catch (const LuaException& e) {
        EXPECT_STREQ(e.what(), "t.lua:3: boom");
        // The trace travels apart from the message, so what() stays short while traceback() still
        // names the failing line.
        EXPECT_NE(e.traceback().find("stack traceback:"), std::string::npos);
        EXPECT_NE(e.traceback().find("t.lua:3"), std::string::npos);
    }
    ASSERT_FALSE(log.Errors().empty());
    // The error is both thrown and logged, and the log line puts the exception's type name in
    // front of the text.
    EXPECT_EQ(log.Errors().back(), "LuaException: t.lua:3: boom");
    EXPECT_EQ(lua_gettop(state.L()), 0);
    // A glue error reaching the host keeps its exact text.
    state.DoString("function t.bad() Test.Land.New(1) end");
    try {
        state.Call("t.bad");
        FAIL() << "no error";
    } catch (const LuaException& e) {
        // No chunk name or line number is put in front of the glue's message, so host code can
        // compare it as a whole.
        EXPECT_STREQ(e.what(), "invalid arguments to ctor method: Test.Land.New");
    }
}

TEST_F(LuaStateTest, PathsFollowMetatablesOfTables) {
    state.DoString(R"(
        local base = { open_window = function(name) opened = name end }
        manager = { window = setmetatable({}, { __index = base }) }
        strict = setmetatable({}, { __index = function(_, k) error("no field " .. k) end })
    )");
    // open_window lives in the base table and is reached only through __index, so the path walk
    // has to use normal indexing and not raw access.
    EXPECT_TRUE(state.Call("manager.window.open_window", "wait_net_window"));
    EXPECT_EQ(state.Eval<std::string>("return opened"), "wait_net_window");
    // When the lookup itself raises an error, that error is thrown. It is not turned into the
    // quiet miss used for an absent function.
    EXPECT_THROW(state.Call("strict.f"), LuaException);
    EXPECT_EQ(lua_gettop(state.L()), 0);
}

TEST_F(LuaStateTest, NoNativeModuleOrScriptComesFromTheSearchPaths) {
    // Both search paths are empty, so only the separator is left and require depends on the script
    // loader.
    EXPECT_EQ(state.Eval<std::string>("return package.cpath .. '|' .. package.path"), "|");
    auto r = LuaTest::RunSnippet(state, "require 'nothere'");
    ASSERT_FALSE(r.ok);
    EXPECT_NE(r.error.find("no script 'nothere' in the script loader"), std::string::npos) << r.error;
}

TEST_F(LuaStateTest, PrintWritesToTheHostLog) {
    TestSupport::LogCapture log;
    state.DoString("print('a', 1, nil, true)");
    auto lines = log.Texts(Host::LogType::Log);
    ASSERT_FALSE(lines.empty());
    // Follows Lua's own print: values are joined by tabs and nil is written out.
    EXPECT_EQ(lines.back(), "a\t1\tnil\ttrue");
}

TEST_F(LuaStateTest, GlueErrorsInsideNestedCallsReachTheOuterScript) {
    state.DoString(R"(
        inner = {}
        function inner.fail() error("deep", 0) end
    )");
    // Script -> host (delegate) -> script error -> back in the script as an error.
    auto r = LuaTest::RunSnippet(state,
                                 "Test.Hub.AddListener(function() inner.fail() end) "
                                 "local ok, e = pcall(Test.Hub.Fire, 1) return ok, e");
    EXPECT_TRUE(r.ok) << r.error;
    // Level 0 makes error add no position, so the bare "deep" shows that neither the host call nor
    // the delegate in between altered the text.
    EXPECT_EQ(r.values, "false,deep");
    // The listener refers to a function of this state and the chain is static, so it is emptied
    // before the state goes.
    LuaTest::Hub::Chain().Clear();
}

// The yield would have to cross the host's Fire frame, which a coroutine cannot suspend. The
// runtime raises an error, which ends the coroutine, and resume reports it as an ordinary failure.
TEST_F(LuaStateTest, YieldAcrossAHostCallIsAScriptError) {
    auto r = LuaTest::RunSnippet(state,
                                 "Test.Hub.AddListener(function() coroutine.yield() end) "
                                 "local co = coroutine.create(function() Test.Hub.Fire(1) end) "
                                 "local ok, e = coroutine.resume(co) return ok, e");
    // Done before the checks, so the static chain is emptied whatever they find.
    LuaTest::Hub::Chain().Clear();
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_NE(r.values.find("attempt to yield across C-call boundary"), std::string::npos) << r.values;
    // The state must still run code after the refused yield.
    EXPECT_EQ(state.Eval<int>("return 1 + 1"), 2);
}

// Handles and callbacks may outlive their state. Direct use of a handle then throws
// LuaStateClosed, but a callback held by host code turns into a no-op, because its caller may know
// nothing about scripts.
TEST_F(LuaStateTest, AClosedStateRefusesEverythingAndCallbacksBecomeNoOps) {
    TestSupport::LogCapture log;
    state.DoString("hits = 0 function hit() hits = hits + 1 end t = { x = 1 }");
    LuaFunction fn = state.GetFunction("hit");
    LuaTable table = state.GetTable("t");
    Host::Callback<void()> cb = state.MakeCallback<void()>(fn);
    cb();
    EXPECT_EQ(state.Eval<int>("return hits"), 1);

    state.Dispose();
    EXPECT_FALSE(state.IsOpen());
    EXPECT_THROW(state.Call("hit"), LuaStateClosed);
    EXPECT_THROW(state.DoString("x = 1"), LuaStateClosed);
    EXPECT_THROW(state.L(), LuaStateClosed);
    // Asking for validity must not throw, so that it can serve as the test before a use that
    // would.
    EXPECT_FALSE(fn.IsValid());
    EXPECT_THROW(fn.Call(), LuaStateClosed);
    EXPECT_THROW(table.Get<int>("x"), LuaStateClosed);
    cb();  // no-op with one warning
    cb();
    int warnings = 0;
    for (const auto& w : log.Warnings())
        if (w.find("ignored: the Lua state is closed") != std::string::npos) ++warnings;
    // Two calls give one warning, so a callback fired on every frame does not flood the log.
    EXPECT_EQ(warnings, 1);
    state.Dispose();  // idempotent
}

TEST_F(LuaStateTest, CallbacksRefuseOtherThreadsAndHandlesMayBeDroppedThere) {
    state.DoString("function f() end");
    Host::Callback<void()> cb = state.MakeCallback<void()>(state.GetFunction("f"));
    LuaFunction fn = state.GetFunction("f");
    bool refused = false;
    // Makes the test's own thread the main one, so the thread started below is certain to count as
    // another.
    Host::MainThread::BindCurrentThread();
    // The handle and the callback are captured as copies owned by the other thread, and mutable
    // lets the body empty its copy there. An exception of another type would escape the thread
    // function and terminate the process.
    std::thread other([&, copy = fn, cbCopy = cb]() mutable {
        try {
            cbCopy();
        } catch (const std::logic_error&) {
            refused = true;
        }
        copy = {};  // released later on the main thread
    });
    // Joining first makes the plain bool readable here without further synchronization.
    other.join();
    EXPECT_TRUE(refused);
    fn.Call();  // the main thread drains the dropped reference and carries on
    state.GC(LUA_GCCOLLECT, 0);
}

TEST_F(LuaStateTest, DisposingFromInsideAScriptCallIsDeferredSafely) {
    // A host function that closes the state while a script is running it.
    static LuaState* target = nullptr;
    // The lambda registered below is turned into a plain function pointer by the plus sign, which
    // is possible only without captures, so it reaches the state through this static pointer.
    target = &state;
    state.BeginModule(nullptr);
    auto lib = state.BeginStaticLib("Closer");
    lib.Static("Close", +[]() { target->Dispose(); });
    lib.End();
    state.EndModule();
    // The assignment after Close still has to execute, so the state cannot be torn down until the
    // outermost script call has returned.
    state.DoString("function run() Closer.Close() after = 1 end");
    EXPECT_NO_THROW(state.Call("run"));
    // The postponed close has taken effect by the time Call returns, so the next call is refused.
    EXPECT_FALSE(state.IsOpen());
    EXPECT_THROW(state.Call("run"), LuaStateClosed);
}

// ---- the loader ----

TEST(LuaFileLoaderTest, FolderModeTriesPatternsInOrder) {
    TestSupport::TempDir dir;
    WriteFile(dir / "first/main.lua", "return 'first'");
    WriteFile(dir / "second/main.lua", "return 'second'");
    WriteFile(dir / "second/only.lua", "return 'only'");
    WriteFile(dir / "second/ui/main/login.lua", "return 'login'");
    WriteFile(dir / "second/a.b.lua", "return 'dotted'");
    Host::Lua::LuaFileLoader loader;
    loader.AddSearchPath((dir / "first").string() + "/?.lua");
    loader.AddSearchPath((dir / "second").string() + "/?.lua");
    // The marker keeps a file that was not found apart from an empty one.
    auto text = [&](const std::string& name) {
        auto bytes = loader.ReadFile(name);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<none>");
    };
    // Both folders have a main.lua, and the pattern added first wins.
    EXPECT_EQ(text("main"), "return 'first'");
    EXPECT_EQ(text("main.lua"), "return 'first'");  // a trailing .lua is dropped
    EXPECT_EQ(text("only"), "return 'only'");
    EXPECT_EQ(text("ui/main/login"), "return 'login'");
    EXPECT_EQ(text("a.b"), "return 'dotted'");      // dots are not folders
    EXPECT_EQ(text("ui.main.login"), "<none>");
    EXPECT_EQ(text("missing"), "<none>");
}

// The key is "lua" followed by the folder parts, joined with underscores and put in lower case,
// while the asset keeps its case: UI/Main/Login gives lua_ui_main and Login.lua.bytes. A dot in a
// folder name stays as it is.
TEST(LuaFileLoaderTest, BundleLocationsFollowTheFolderPart) {
    struct Row {
        const char* name;
        const char* key;
        const char* asset;
    } rows[] = {
        {"ui/main/login", "lua_ui_main", "login.lua.bytes"},
        {"main", "lua", "main.lua.bytes"},
        {"main.lua", "lua", "main.lua.bytes"},
        {"UI/Main/Login", "lua_ui_main", "Login.lua.bytes"},
        {"a.b/c", "lua_a.b", "c.lua.bytes"},
    };
    for (const Row& r : rows) {
        std::string key, asset;
        Host::Lua::LuaFileLoader::BundleLocation(r.name, key, asset);
        EXPECT_EQ(key, r.key) << r.name;
        EXPECT_EQ(asset, r.asset) << r.name;
    }
}

TEST(LuaFileLoaderTest, BundleModeReadsRegisteredBundlesAndUnloadsTheAsset) {
    using Host::BundleFormat::InputAsset;
    auto bytesOf = [](const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
    // The bundle is built in memory. Its own name has a "lua/" prefix, but the loader finds it by
    // the key passed to AddSearchBundle.
    auto ui = Host::AssetBundle::LoadFromMemory(
        Host::BundleFormat::Write("lua/lua_ui_main", {},
                                  {InputAsset{"login.lua.bytes", Host::AssetKind::Bytes, bytesOf("return 'login'")}}));
    auto top = Host::AssetBundle::LoadFromMemory(
        Host::BundleFormat::Write("lua/lua", {},
                                  {InputAsset{"main.lua.bytes", Host::AssetKind::Bytes, bytesOf("return 'main'")}}));
    ASSERT_TRUE(ui && top);
    Host::Lua::LuaFileLoader loader;
    // Switches ReadFile from the folder patterns to the registered bundles.
    loader.beZip = true;
    loader.AddSearchBundle("lua_ui_main", ui);
    loader.AddSearchBundle("lua", top);
    auto login = loader.ReadFile("ui/main/login");
    ASSERT_TRUE(login.has_value());
    EXPECT_EQ(std::string(login->begin(), login->end()), "return 'login'");
    auto main = loader.ReadFile("main");
    ASSERT_TRUE(main.has_value());
    EXPECT_EQ(std::string(main->begin(), main->end()), "return 'main'");
    EXPECT_FALSE(loader.ReadFile("ui/other/x").has_value());  // key not registered
    // A different miss from the one above: a bare name maps to the key "lua", which is registered,
    // but that bundle holds no such asset.
    EXPECT_FALSE(loader.ReadFile("nothing").has_value());
    ui->Unload(true);
    top->Unload(true);
}

// Precompiled chunks are refused wherever a script source is loaded: from a
// bundle (require and DoFile), and through the base library's loaders. None
// of them runs.
TEST_F(LuaStateTest, ScriptsLoadAsTextOnly) {
    // Dumped by the same runtime that is asked to load it, so a refusal cannot come from a foreign
    // format. If the chunk ever ran, it would set the global ran.
    const std::string bytecode = state.Eval<std::string>("return string.dump(function() ran = true end)");
    ASSERT_FALSE(bytecode.empty());
    // The escape byte is what marks a chunk as precompiled, so this confirms that the rest of the
    // test works with real bytecode.
    ASSERT_EQ(bytecode[0], '\x1b');
    auto bundle = Host::AssetBundle::LoadFromMemory(Host::BundleFormat::Write(
        "lua/lua", {},
        {Host::BundleFormat::InputAsset{"evil.lua.bytes", Host::AssetKind::Bytes,
                                        std::vector<std::uint8_t>(bytecode.begin(), bytecode.end())}}));
    ASSERT_TRUE(bundle);
    loader.beZip = true;
    loader.AddSearchBundle("lua", bundle);

    try {
        state.Require("evil");
        ADD_FAILURE() << "require took bytecode";
    } catch (const LuaException& e) {
        const std::string what = e.what();
        // require wraps the loader's refusal in its own message, so the module name and the reason
        // are checked separately.
        EXPECT_NE(what.find("error loading module 'evil'"), std::string::npos) << what;
        EXPECT_NE(what.find("wrong mode"), std::string::npos) << what;
    }
    EXPECT_THROW(state.DoFile("evil"), LuaException);
    state.SetGlobal("code", bytecode);
    EXPECT_EQ(state.Eval<std::string>("local f, err = loadstring(code) return tostring(f) .. ' ' .. err"),
              "nil attempt to load chunk with wrong mode");
    // Mode 'b' asks for binary chunks explicitly and is refused all the same.
    EXPECT_EQ(state.Eval<std::string>("local f, err = load(code, 'x', 'b') return tostring(f) .. ' ' .. err"),
              "nil attempt to load chunk with wrong mode");
    EXPECT_FALSE(state.Eval<bool>("return pcall(dofile, 'nowhere')"));
    // The error texts alone would not prove that nothing was executed. The global still being nil
    // does.
    EXPECT_EQ(state.Eval<std::string>("return tostring(ran)"), "nil");
    // Text still loads through every path.
    EXPECT_EQ(state.Eval<int>("return loadstring('return 1 + 1')() + load('return 3', 'x', 'b')()"), 5);
    bundle->Unload(true);
}

} // namespace
