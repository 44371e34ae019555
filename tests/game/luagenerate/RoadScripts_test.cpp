// The road content of LuaScripts in a real script host started with the
// production registrations (run model Develop, the scripts read from the
// staged folders): the login windows' functions on sample replies, the
// session keys they store, and the order in which opening the login window
// takes its UI packages. The login scene is a recording stand-in
// (road.login_scene), so each scene operation the scripts start is seen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Core/App/App.h"
#include "Core/Lua/Lua.h"
#include "Core/Lua/LuaBinder.h"
#include "Core/WindowUI/UIPackageRegistry.h"
#include "Scripts/Cookie.h"
#include "Scripts/LuaGenerate/LuaBindList.h"
#include "core/config/ConfigTestSupport.h"
#include "host/KeyValueStore.h"
#include "host/Log.h"
#include "host/scene/Engine.h"
#include "support/LogCapture.h"

namespace {

namespace fs = std::filesystem;
using VornEngine::Core::Lua;

// Parent folders are created first because fs::copy makes just the last level of a missing target
// path. Files already there are replaced instead of raising an error.
void StageRoadTree(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// The script host, run model, package registry and preferences are static state, so SetUp puts
// them in a known condition and TearDown undoes it. The scripts run on copies inside the scratch
// application's data folder, under the same relative paths as in the source tree.
class RoadScripts : public ::testing::Test {
protected:
    void SetUp() override {
        Host::Debug::SetStderrEnabled(false);
        const fs::path source = TAVIK_SOURCE_DIR;
        for (const char* folder : {"VornEngine/Runtime/Lua", "VornEngine/Scripts/Core/Lua/Libs", "LuaScripts"})
            StageRoadTree(source / folder, app.data() / folder);
        // Saved before it is overwritten, so TearDown can give later tests the run model they
        // started with.
        m_savedModel = VornEngine::App::runModel;
        VornEngine::App::runModel = VornEngine::AppRunModel::Develop;
        Host::PlayerPrefs::Close();
        VornEngine::WindowUI::UIPackageRegistry::Reset();
        VornEngine::Core::LuaBinder::SetProductionList(TavikGame::LuaGenerate::ProductionBindList());
        Lua::Initialize();
        // The login scene's stand-in: every operation noted with its arguments.
        Do(R"(
            scene_calls = {}
            road.login_scene = function()
                return setmetatable({}, { __index = function(_, op)
                    return function(self, ...)
                        local parts = { op }
                        for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end
                        scene_calls[#scene_calls + 1] = table.concat(parts, ' ')
                    end
                end })
            end)");
    }
    void TearDown() override {
        // GoogleTest calls TearDown even when SetUp has failed, so the host may not exist yet.
        if (Lua::Instance() && Lua::Instance()->luaState) Lua::Close();
        VornEngine::WindowUI::UIPackageRegistry::Reset();
        Host::PlayerPrefs::Close();
        VornEngine::App::runModel = m_savedModel;
    }

    void Do(const std::string& chunk) { Lua::Instance()->luaState->DoString(chunk); }
    std::string Eval(const std::string& chunk) { return Lua::Instance()->luaState->Eval<std::string>(chunk); }
    // An operation is noted as its name and arguments separated by spaces, and operations are
    // joined with ", ". An empty result means that the scripts started no scene operation.
    std::string SceneCalls() { return Eval("return table.concat(scene_calls, ', ')"); }

    TestSupport::ScratchApplication app;
    Host::Engine engine;
    VornEngine::AppRunModel m_savedModel = VornEngine::AppRunModel::Develop;
};

// The reply travels as JSON text through call_window to the window's function. Its serverKey is
// kept in road.homeServerKey, which the server list handler later uses for its choice.
TEST_F(RoadScripts, InitHomeServerReadsTheReplyAndAsksForTheServerList) {
    Lua::Call("manager.window.call_window", std::string("login_window"), std::string("init_home_server"),
              std::string(R"({"stats":"1","serverKey":"s1","ip":"127.0.0.1","port":7001})"));
    EXPECT_EQ(SceneCalls(), "PullServerList 0");
    EXPECT_EQ(Eval("return road.homeServerKey"), "s1");
    // The call itself is recorded with its window, function and reply.
    EXPECT_EQ(Eval("local c = manager.window.calls[#manager.window.calls] return c.fn .. ' ' .. c.name .. ' ' .. c.a"),
              "call_window login_window init_home_server");
}

TEST_F(RoadScripts, HandleServerDetailStoresTheServerAndConnects) {
    Lua::Call("manager.window.call_window", std::string("login_window"), std::string("handle_server_detail"),
              std::string(R"({"stats":"1","serverKey":"s2","ip":"127.0.0.1","port":7002})"));
    // Reading through the C++ Cookie class shows that the scripts wrote to the storage the client
    // itself reads, with the port arriving as a number.
    EXPECT_EQ(TavikGame::Cookie::GetServerKey(), "s2");
    EXPECT_EQ(TavikGame::Cookie::GetServerIP(), "127.0.0.1");
    EXPECT_EQ(TavikGame::Cookie::GetServerPort(), 7002);
    EXPECT_EQ(SceneCalls(), "ConnecteGameServer");
}

// The home reply is handled first, then the list. With home key s2 the list contains a match and
// s2 is requested; with s9 nothing matches, so the first server, s1, is taken.
TEST_F(RoadScripts, TheServerListPicksTheHomeServerElseTheFirst) {
    struct Row {
        const char* home;
        const char* list;
        const char* expected;
    } rows[] = {
        {R"({"serverKey":"s2"})", R"({"servers":[{"serverKey":"s1"},{"serverKey":"s2"}]})", "PullHomeServerDetail s2"},
        {R"({"serverKey":"s9"})", R"({"servers":[{"serverKey":"s1"},{"serverKey":"s2"}]})", "PullHomeServerDetail s1"},
    };
    for (const Row& row : rows) {
        Do("scene_calls = {}");
        Lua::Call("manager.window.call_window", std::string("login_window"), std::string("init_home_server"),
                  std::string(row.home));
        // Drops the server list request that init_home_server has just started, leaving the list
        // handler's own operation to compare.
        Do("scene_calls = {}");
        Lua::Call("manager.window.call_window", std::string("server_list_window"), std::string("handle_server_list"),
                  std::string(row.list));
        EXPECT_EQ(SceneCalls(), row.expected) << row.list;
    }
}

TEST_F(RoadScripts, BadRepliesAreReportedAndStoreNothing) {
    // A known key is stored beforehand so that a partial write would show: the second row is valid
    // JSON carrying s3 but lacks the address and port.
    TavikGame::Cookie::SetServerKey("kept");
    struct Row {
        const char* window;
        const char* function;
        const char* reply;
    } rows[] = {
        {"login_window", "init_home_server", "not json"},
        {"login_window", "handle_server_detail", R"({"serverKey":"s3"})"},
        {"login_window", "handle_server_detail", "[1,2"},
        {"server_list_window", "handle_server_list", R"({"servers":[]})"},
    };
    for (const Row& row : rows) {
        // loginError is cleared for each row, so an error left by the previous reply cannot
        // satisfy the check below.
        Do("scene_calls = {} road.loginError = nil");
        Lua::Call("manager.window.call_window", std::string(row.window), std::string(row.function), std::string(row.reply));
        EXPECT_EQ(SceneCalls(), "") << row.function << " " << row.reply;
        // tostring turns an unset error into the text "nil", which keeps the evaluated result a
        // string in both cases.
        EXPECT_NE(Eval("return tostring(road.loginError)"), "nil") << row.function << " " << row.reply;
    }
    EXPECT_EQ(TavikGame::Cookie::GetServerKey(), "kept");
}

TEST_F(RoadScripts, InitDevStoresADeviceIdThenStartsThePortal) {
    Lua::Call("manager.window.call_window", std::string("login_window"), std::string("init_dev"));
    EXPECT_EQ(SceneCalls(), "ConnectePortalServer");
    const std::string id = TavikGame::Cookie::GetDeviceUniqueIdentifier();  // run model Develop: the stored id
    // rfind with position 0 can match just at the start, so the result 0 means that the id begins
    // with "dev-".
    EXPECT_EQ(id.rfind("dev-", 0), 0u) << id;
    // A stored id is kept.
    Do("scene_calls = {}");
    Lua::Call("manager.window.call_window", std::string("login_window"), std::string("init_dev"));
    EXPECT_EQ(TavikGame::Cookie::GetDeviceUniqueIdentifier(), id);
}

// Opening the login window also prepares the wait window, whose package comes first in ui.order.
// That preparation is absent from manager.window.calls: the final list holds just the four calls
// made from this test.
TEST_F(RoadScripts, OpeningTheLoginWindowTakesTheWaitPackageFirst) {
    Lua::Call("manager.window.open_window", std::string("login_window"));
    EXPECT_EQ(Eval("return table.concat(ui.order, ',')"), "wait:true,login:true");
    EXPECT_EQ(Eval("return tostring(manager.window.objects.login_window.state)"), "Showing");
    // The overlay's window is made and put away; opening it later shows it.
    EXPECT_EQ(Eval("return tostring(manager.window.objects.wait_login_window.state)"), "Hided");
    Lua::Call("manager.window.open_window", std::string("wait_login_window"), std::string("Fetching..."));
    EXPECT_EQ(Eval("return tostring(manager.window.objects.wait_login_window.state)"), "Showing");
    EXPECT_EQ(Eval("return table.concat(ui.order, ',')"), "wait:true,login:true");  // taken once each
    Lua::Call("manager.window.hide_window", std::string("wait_login_window"));
    EXPECT_EQ(Eval("return tostring(manager.window.objects.wait_login_window.state)"), "Hided");
    Lua::Call("manager.window.destory_window", std::string("login_window"));
    // Destroying removes the window's entry from objects, whereas hiding the wait window above
    // kept its object with the state "Hided".
    EXPECT_EQ(Eval("return tostring(manager.window.objects.login_window)"), "nil");
    EXPECT_EQ(Eval("local n = {} for _, c in ipairs(manager.window.calls) do n[#n + 1] = c.fn .. ':' .. c.name end "
                   "return table.concat(n, ',')"),
              "open_window:login_window,open_window:wait_login_window,hide_window:wait_login_window,"
              "destory_window:login_window");
}

// Opening an unknown name still adds a trace line with its argument, but creates no entry in
// objects. Calling a function on it afterwards must pass quietly and start no scene operation.
TEST_F(RoadScripts, AnUnknownWindowIsRecordedWithoutAWindowObject) {
    Lua::Call("manager.window.open_window", std::string("nobody_window"), 3);
    EXPECT_EQ(Eval("return tostring(manager.window.objects.nobody_window)"), "nil");
    EXPECT_EQ(Eval("return road.trace[#road.trace]"), "open_window nobody_window 3");
    Lua::Call("manager.window.call_window", std::string("nobody_window"), std::string("anything"));
    EXPECT_EQ(SceneCalls(), "");
}

} // namespace
