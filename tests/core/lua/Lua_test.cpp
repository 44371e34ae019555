// The script host facade: start-up in Develop and bundle mode, the native
// modules, the entry scripts, calls by path, table reads with their logged
// fallbacks, and the closed state.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Core/App/App.h"
#include "Core/Lua/Lua.h"
#include "Core/Lua/LuaBinder.h"
#include "Core/Lua/LuaLoader.h"
#include "core/support/LuaHostTestSupport.h"
#include "host/bundle/AssetBundle.h"
#include "host/lua/LuaLooper.h"
#include "host/scene/GameObject.h"
#include "support/LogCapture.h"

namespace {

using VornEngine::Core::Lua;
using Host::Lua::LuaException;
using Host::Lua::LuaStateClosed;

// Starts the script host on a scratch folder and looks at it from both sides: C++ calls functions
// and reads tables by path, while Eval runs a piece of Lua and returns its result as a string.
// Scripts and bundles are prepared before Lua::Initialize, since start-up reads them. The scratch
// engine steps the frames that drive beats and routines. Calls into scripts need a started, open
// host; before the start and after Close they raise LuaStateClosed.
class LuaHost : public ::testing::Test {
protected:
    // Loaded bundles are held process-wide, so they are unloaded here for the next test. gtest
    // runs this before the fixture's members, scratch among them, are destroyed.
    void TearDown() override { Host::AssetBundle::UnloadAllAssetBundles(true); }
    // The result must convert to a string, so the Lua snippets wrap nil and boolean values in
    // tostring.
    std::string Eval(const std::string& code) { return Lua::Running("test").Eval<std::string>(code); }

    LuaHostTest::Scratch scratch;
};

TEST_F(LuaHost, DevelopStartOpensModulesAndRunsTheEntryScriptsInOrder) {
    TestSupport::LogCapture log;
    LuaHostTest::WriteJournalEntryScripts(scratch);
    Lua::Initialize();
    // The entries table records the scripts in the order they ran, so the joined text checks both
    // their presence and their sequence.
    EXPECT_EQ(Eval("return table.concat(entries, ',')"), "vornengine,luascript");
    // Looks in package.loaded without calling require, so the modules must already be there when
    // Initialize returns.
    EXPECT_EQ(Eval("local t = {} for _, m in ipairs({'pb', 'lpeg', 'bit', 'socket.core', 'cjson', 'cjson.safe'}) do "
                   "t[#t + 1] = type(package.loaded[m]) end return table.concat(t, ',')"),
              "table,table,table,table,table,table");
    // The safe variant returns nil for malformed JSON, where plain cjson would raise an error.
    EXPECT_EQ(Eval("return tostring(require('cjson.safe').decode('{bad'))"), "nil");
    EXPECT_EQ(Eval("return require('cjson').encode({1, 2})"), "[1,2]");
    // With an empty cpath, require has no place on disk to search for native libraries.
    EXPECT_EQ(Eval("return package.cpath"), "");
    // The registration list ran (modules without any built routine stay away).
    EXPECT_EQ(Eval("return type(Probe.Echo) .. type(VornEngine.AppBehaviourCallback) .. type(Empty)"),
              "functionfunctionnil");
    // The logged cost varies from run to run, so just the start of the line is compared.
    bool costLogged = false;
    for (const auto& line : log.Texts(Host::LogType::Log))
        costLogged = costLogged || line.rfind("Register lua type cost time: ", 0) == 0;
    EXPECT_TRUE(costLogged);
    Lua* lua = Lua::Instance();
    ASSERT_NE(lua, nullptr);
    EXPECT_EQ(lua->gameObject()->GetPath(), "VornEngine/Lua");
    EXPECT_NE(lua->luaLoop.Get(), nullptr);
    EXPECT_FALSE(lua->luaLoader->beZip);
    EXPECT_EQ(lua->luaLoader->searchPaths().size(), 3u);
}

TEST_F(LuaHost, TheSampleContentStartsAndAnswersTheClientsCalls) {
    TestSupport::LogCapture log;
    Lua::Initialize();
    Lua::Call("services.system.onSessionStatus");
    Lua::Call("services.login.login");
    // The calls mix strings, integers and booleans as arguments, and PlayMusic2D has no dots in
    // its path because it is a global function.
    Lua::Call("manager.window.open_window", std::string("wait_net_window"), 2);
    Lua::Call("ui.require_common", true);
    Lua::Call("manager.guide.trigger_guide_1");
    Lua::Call("PlayMusic2D", 3);
    EXPECT_EQ(Eval("return manager.window.order[1] .. tostring(ui.loaded.common) .. manager.guide.steps[1]"),
              "wait_net_windowtruetrigger_guide_1");
    EXPECT_EQ(Lua::GetTableIntValue("models.player", "newbieStep"), 0);
    // A round trip: the request is built from 1201 and 6, decoded by its message name, and must
    // give both numbers back.
    EXPECT_EQ(Eval("local m = Proto.Decode('TavikGame.PB.C2S_GetMapAreaInfo', Proto.MapAreaRequest(1201, 6)) "
                   "return m.centerCellId .. ',' .. m.radius"),
              "1201,6");
    // Beats and routines run: the heartbeat routine counts seconds of game time.
    scratch.engine.StepFrames(25, 0.05f);
    // 25 frames of 0.05 seconds make 1.25 seconds of game time, past the first full second and
    // short of the second, so the count is 1.
    EXPECT_EQ(Eval("return tostring(heartbeat.count)"), "1");
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

TEST_F(LuaHost, AMissingScriptFolderStopsTheStartBeforeTheEntryScripts) {
    LuaHostTest::WriteJournalEntryScripts(scratch);
    // The entry scripts were written just before, so the missing folder is what stops the start.
    scratch.RemoveFolder("LuaScripts");
    try {
        Lua::Initialize();
        FAIL() << "no error";
    } catch (const LuaException& e) {
        EXPECT_EQ(std::string(e.what()), "lua path not exists: " + scratch.dataPath().string() +
                                             "/LuaScripts, configer it in VornEngine LuaConfig");
    }
    // The failed start still leaves a state that can run code, and entries is nil in it because no
    // entry script got to run.
    EXPECT_EQ(Eval("return tostring(entries)"), "nil");
}

TEST_F(LuaHost, AnEntryScriptErrorLeavesInitialize) {
    // Assigning a field on a nil value raises a Lua error, which must leave Initialize as an
    // exception and not end as a log line.
    scratch.WriteScript("vornengine.lua", "local x = nil\nx.field = 1\n");
    EXPECT_THROW(Lua::Initialize(), LuaException);
}

TEST_F(LuaHost, BundleModeReadsTheScriptBundles) {
    LuaHostTest::WriteJournalEntryScripts(scratch);
    // The folder decides the bundle: a script under ui/main is found in lua_ui_main, with slashes
    // turned into underscores, while one at the top level goes into the bundle lua.
    scratch.WriteScript("ui/main/login.lua", "return 'login from its bundle'");
    scratch.WriteScript("main.lua", "return 'main from lua'");
    scratch.PackForRelease();
    Lua::Initialize();
    Lua* lua = Lua::Instance();
    EXPECT_TRUE(lua->luaLoader->beZip);
    EXPECT_NE(lua->luaLoader->FindSearchBundle("lua"), nullptr);
    EXPECT_NE(lua->luaLoader->FindSearchBundle("lua_ui_main"), nullptr);
    EXPECT_EQ(Eval("return table.concat(entries, ',')"), "vornengine,luascript");
    EXPECT_EQ(Eval("return require 'ui/main/login'"), "login from its bundle");
    EXPECT_EQ(Eval("return require 'main'"), "main from lua");
}

TEST_F(LuaHost, BundleModeWithoutTheLuaFolderFailsWithTheListingError) {
    // Changes the run model without packing anything, so there is no bundle folder to list. The
    // error that comes out is the one from the filesystem library, not a LuaException.
    VornEngine::App::runModel = VornEngine::AppRunModel::Release;
    EXPECT_THROW(Lua::Initialize(), std::filesystem::filesystem_error);
}

TEST_F(LuaHost, AddBundleOpensTheLowerCasedNameAndSkipsWhatIsMissing) {
    scratch.PackForRelease();
    namespace fs = std::filesystem;
    // The copy has capitals in its file name, so it is there on disk but not under the lower-cased
    // name that AddBundle opens.
    fs::copy_file(scratch.bundleRoot() / "lua" / "lua", scratch.bundleRoot() / "lua" / "Lua_Upper");
    VornEngine::Core::LuaLoader loader;
    TestSupport::LogCapture log;
    loader.AddBundle("lua/Lua_Upper");  // opened as lua/lua_upper: not there on a case-sensitive system
    loader.AddBundle("lua/missing");
    EXPECT_EQ(loader.FindSearchBundle("lua_upper"), nullptr);
    EXPECT_TRUE(log.Lines().empty());
    // The bundle is registered under its file name alone: "lua/lua" is looked up as "lua".
    loader.AddBundle("lua/lua");
    EXPECT_NE(loader.FindSearchBundle("lua"), nullptr);
}

TEST(LuaLoaderPaths, ToPackagePath) {
    using VornEngine::Core::LuaLoader;
    // Backslashes become slashes and one slash is put before the pattern unless the path already
    // ends in one, so "x/" gives "x/?.lua". Lua replaces the question mark with the module name.
    EXPECT_EQ(LuaLoader::ToPackagePath("C:\\game\\LuaScripts"), "C:/game/LuaScripts/?.lua");
    EXPECT_EQ(LuaLoader::ToPackagePath("x/"), "x/?.lua");
    EXPECT_EQ(LuaLoader::ToPackagePath("/data/LuaScripts"), "/data/LuaScripts/?.lua");
}

TEST_F(LuaHost, TableIntReadsLogAndFallBackToZero) {
    Lua::Initialize();
    const std::string E = "lua table value to int error! tableName: models.player fieldName: newbieStep";
    // Strings that hold a whole number convert, even with spaces around it, so "' -7 '" gives -7.
    // The value 3.5 is not whole and 2^31 is 2147483648, one more than a 32-bit int can hold, so
    // both give 0 with an error, as do nil, a boolean and a word.
    struct Row {
        const char* value;  // Lua expression for the field; nullptr: no models table at all
        int expected;
        bool error;
    } rows[] = {
        {"3", 3, false},     {"'42'", 42, false},  {"nil", 0, true},  {"'abc'", 0, true},
        {"true", 0, true},   {"3.5", 0, true},     {"2^31", 0, true}, {"' -7 '", -7, false},
        {nullptr, 0, true},
    };
    for (const Row& r : rows) {
        // The last row has a null value, which cannot be used as trace text, so a fixed label
        // takes its place.
        SCOPED_TRACE(r.value ? r.value : "(no table)");
        if (r.value) Lua::Running("test").DoString(std::string("models = { player = { newbieStep = ") + r.value + " } }");
        else Lua::Running("test").DoString("models = nil");
        // Opened after the table is set up, so the single expected error can come just from the
        // read below.
        TestSupport::LogCapture log;
        EXPECT_EQ(Lua::GetTableIntValue("models.player", "newbieStep"), r.expected);
        auto errors = log.Errors();
        if (r.error) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0], E);
        } else {
            EXPECT_TRUE(errors.empty());
        }
        // A missing table logs a warning that names it in addition to the conversion error. Other
        // warnings may come first, so the last one is compared.
        if (!r.value) {
            ASSERT_FALSE(log.Warnings().empty());
            EXPECT_EQ(log.Warnings().back(), "Lua table models.player not exists");
        }
    }
}

TEST_F(LuaHost, TableStringReads) {
    Lua::Initialize();
    Lua::Running("test").DoString("models = { player = { name = 'tavik', level = 5, flag = true } }");
    TestSupport::LogCapture log;
    EXPECT_EQ(Lua::GetTableStringValue("models.player", "name"), std::optional<std::string>("tavik"));
    EXPECT_EQ(Lua::GetTableStringValue("models.player", "level"), std::optional<std::string>("5"));
    // A missing field gives nullopt and logs nothing, unlike the integer read, which reports nil
    // as an error. A field of a type that does not convert, such as the boolean below, gives an
    // empty string and an error, so callers can tell the two cases apart.
    EXPECT_EQ(Lua::GetTableStringValue("models.player", "missing"), std::nullopt);
    // Has to come before the boolean read, which is the one that logs.
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(Lua::GetTableStringValue("models.player", "flag"), std::optional<std::string>(""));
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(log.Errors()[0], "lua table value to string error! tableName: models.player fieldName: flag");
}

TEST_F(LuaHost, CallsBeforeStartAndAfterCloseRaiseAClearError) {
    try {
        // Calls before the start and after Close raise the same exception type; the text tells
        // which of the two applies, and its prefix names the call that was made.
        Lua::Call("services.login.login");
        FAIL() << "no error";
    } catch (const LuaStateClosed& e) {
        EXPECT_STREQ(e.what(), "Lua.Call: the script host is not started");
    }
    Lua::Initialize();
    // Close drops the state and the looper, but the Lua component stays, so Instance() can still
    // be used in the checks below.
    Lua::Close();
    EXPECT_EQ(Lua::Instance()->luaState, nullptr);
    EXPECT_EQ(Lua::Instance()->luaLoop.Get(), nullptr);
    EXPECT_NE(Lua::Instance()->luaLoader, nullptr);  // the loader is kept
    try {
        Lua::Call("services.login.login");
        FAIL() << "no error";
    } catch (const LuaStateClosed& e) {
        EXPECT_STREQ(e.what(), "Lua.Call: the script host is closed");
    }
    // With the state gone, the other ways into the scripts must raise the same exception,
    // including the table reads that otherwise fall back to a default.
    EXPECT_THROW(Lua::Invoke<int>("x"), LuaStateClosed);
    EXPECT_THROW(Lua::DoFile("vornengine"), LuaStateClosed);
    EXPECT_THROW(Lua::Require("vector3"), LuaStateClosed);
    EXPECT_THROW(Lua::GC(), LuaStateClosed);
    EXPECT_THROW(Lua::GetTableIntValue("models.player", "newbieStep"), LuaStateClosed);
    EXPECT_THROW(Lua::GetTableStringValue("models.player", "name"), LuaStateClosed);
    // A second Close finds nothing left to shut down and must not raise.
    EXPECT_NO_THROW(Lua::Close());
}

TEST_F(LuaHost, ASecondInitializeIsIgnored) {
    LuaHostTest::WriteJournalEntryScripts(scratch);
    Lua::Initialize();
    TestSupport::LogCapture log;
    Lua::Initialize();
    ASSERT_EQ(log.Warnings().size(), 1u);
    EXPECT_EQ(log.Warnings()[0], "Lua.Initialize: the script host was started already; the call is ignored");
    // Still two entries: the entry scripts did not run again.
    EXPECT_EQ(Eval("return #entries"), "2");
    // A second looper on the object would mean that the repeated start had gone through in part.
    EXPECT_EQ(Lua::Instance()->gameObject()->GetComponents<Host::Lua::LuaLooper>().size(), 1u);
}

TEST_F(LuaHost, TheLooperBeatsUntilClose) {
    Lua::Initialize();
    // The handler adds one for each frame beat, so three frames give 3.
    Lua::Running("test").DoString("beats = 0 Beat.frame:Add(function() beats = beats + 1 end)");
    scratch.engine.StepFrames(3, 0.02f);
    EXPECT_EQ(Eval("return tostring(beats)"), "3");
    Host::Lua::LuaState* state = Lua::Instance()->luaState.get();
    (void)state;
    Lua::Close();
    // Frames go on after the host has closed, and they must not reach the state that was dropped.
    EXPECT_NO_THROW(scratch.engine.StepFrames(3, 0.02f));
}

TEST_F(LuaHost, AScriptCallbackBoundToAppQuitIsANoOpAfterClose) {
    Lua::Initialize();
    Lua::Running("test").DoString("quitRan = false cb = VornEngine.AppBehaviourCallback(function() quitRan = true end)");
    // Takes the Lua function out as a C++ delegate, which the app then holds beyond the life of
    // the script state.
    auto cb = Lua::Running("test").Eval<VornEngine::AppBehaviourCallback<>>("return cb");
    VornEngine::App* app = VornEngine::App::Instance();
    ASSERT_NE(app, nullptr);
    app->BindCallback(VornEngine::AppBehaviour::AppQuit, cb);
    Lua::Close();  // the shutdown order: the script host closes before AppQuit callbacks run
    TestSupport::LogCapture log;
    EXPECT_NO_THROW(app->BroadcastCallback(VornEngine::AppBehaviour::AppQuit));
    // The second broadcast adds no warning: the callback reports that it was ignored once and is
    // silent afterwards.
    EXPECT_NO_THROW(app->BroadcastCallback(VornEngine::AppBehaviour::AppQuit));
    ASSERT_EQ(log.Warnings().size(), 1u);
    EXPECT_NE(log.Warnings()[0].find("ignored: the Lua state is closed"), std::string::npos);
}

TEST_F(LuaHost, DelegateConstructorsTakeAFunctionAndAnOptionalSelf) {
    Lua::Initialize();
    auto& state = Lua::Running("test");
    // The plain function counts its arguments and must see 0, so no hidden self is passed to it.
    // The other one is built with the table t, receives it as its first argument and stores its
    // name.
    state.DoString("ran = nil t = { name = 't' } "
                   "plain = VornEngine.AppBehaviourCallback(function(...) ran = select('#', ...) end) "
                   "method = VornEngine.AppBehaviourCallback(function(self) ran = self.name end, t)");
    state.Eval<VornEngine::AppBehaviourCallback<>>("return plain")();
    EXPECT_EQ(Eval("return tostring(ran)"), "0");
    state.Eval<VornEngine::AppBehaviourCallback<>>("return method")();
    EXPECT_EQ(Eval("return ran"), "t");
    // When pcall catches an error it returns false and the message; the snippet passes on just the
    // message, which names the delegate type, what was expected and what came.
    EXPECT_EQ(Eval("local ok, e = pcall(VornEngine.AppBehaviourCallback, 5) return e"),
              "VornEngine.AppBehaviourCallback: function expected, got number");
    EXPECT_EQ(Eval("local ok, e = pcall(VornEngine.AppBehaviourCallback, function() end, 5) return e"),
              "VornEngine.AppBehaviourCallback: table expected as self, got number");
}

TEST_F(LuaHost, ArgumentsOfTheClientsCallsArriveConverted) {
    Lua::Initialize();
    auto& state = Lua::Running("test");
    // The function joins its arguments into one text: true, 5, s, 1.5 and 2 become "true5s1.52".
    // The vector arrives with x and y fields, and 2.0 prints without a decimal part.
    state.DoString("t = {} function t.f(b, n, s, v) t.seen = tostring(b) .. n .. s .. v.x .. v.y end "
                   "function t.sum(a, b) return a + b end");
    Lua::Call("t.f", true, 5, std::string("s"), glm::vec2(1.5f, 2.0f));
    EXPECT_EQ(Eval("return t.seen"), "true5s1.52");
    EXPECT_EQ(Lua::Invoke<int>("t.sum", 2, 3), 5);
    // A path that leads to no function gives the default value of the return type, here 0, and
    // does not raise.
    EXPECT_EQ(Lua::Invoke<int>("t.missing", 2, 3), 0);
}

TEST_F(LuaHost, CloseFromInsideAScriptCallIsSafe) {
    Lua::Initialize();
    // Probe.Close runs while shut is still executing in the same state. Destroying the state at
    // that point would remove the stack the function is running on, so its release has to wait.
    Lua::Running("test").DoString("function shut() Probe.Close() after = true end");
    EXPECT_NO_THROW(Lua::Call("shut"));
    // The host counts as closed straight away, so a new call is refused even though the state has
    // not been released yet.
    EXPECT_THROW(Lua::Call("shut"), LuaStateClosed);
    scratch.engine.StepFrames(2, 0.02f);  // the state itself goes at the next frame
}

} // namespace
