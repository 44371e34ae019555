// The login scene over the game root, a loopback portal and a fake game
// transport: the entry steps in order by run model, the request callbacks
// row by row, a second entry after a log-out, and the game-server connect.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Net/TCPSession.h"
#include "Scripts/Cookie.h"
#include "Scripts/MainGame.h"
#include "Scripts/Manager/ProtocolWaitManager.h"
#include "Scripts/Manager/SceneManager.h"
#include "game/scene/SceneTestSupport.h"

namespace {

using TavikGame::LoaderStyle;
using TavikGame::LoginScene;
using TavikGame::MainGame;
using TavikGame::SceneName;
using VornEngine::AppRunModel;

// Checks the scene through what it does to the scripts: their calls and the tracked events go into
// one list, which the tests compare as text.
class Login : public SceneTest::SceneFixture {
protected:
    /// The game root in `model`, the portal's URLs on the server, events
    /// written into the scripts' record, then the login scene entered.
    void BootAndEnter(AppRunModel model) {
        // Written before Boot() so that it is in place when the login scene is entered; the tests
        // then look for 1099 in the whitelist.
        app.Write(app.bundleRoot() / "config" / "ProtocolWaitConfig.json", R"({"whiteCmds":[1099]})");
        Boot(model);
        // Has to come before the scene is entered, because under Release the entry itself sends
        // the first portal request.
        PointServicesAt(server().Url(""));
        Host::Lua::LuaState& L = *VornEngine::Core::Lua::Instance()->luaState;
        // Replaces the scripts' release function with one that only leaves a mark, so leaving the
        // login scene can be seen in the list.
        L.DoString("services.login.release = function() calls[#calls + 1] = 'release' end");
        // Events are written into the same Lua list as the calls, which makes their order relative
        // to each other visible. The name is placed inside a quoted Lua string, so it must not
        // contain a quote.
        tracker->onEvent = [this](const std::string& name) {
            VornEngine::Core::Lua::Instance()->luaState->DoString("calls[#calls + 1] = 'event:" + name + "'");
        };
        // Reading the list also empties it; here that drops what booting left behind, so a test
        // sees only the entry's own calls.
        Calls();
        MainGame::SceneManager()->LoadScene(SceneName::LoginScene, LoaderStyle::None);
    }
    static void PointServicesAt(const std::string& base) {
        using G = TavikGame::GlobalConfig;
        // These are static settings, so changing one affects every later request of the test, as
        // the empty home-server URL does further down.
        G::URL_HomeServer = base + "/server/home";
        G::URL_HomeServerDetail = base + "/server/detail";
        G::URL_ServerList = base + "/server/list";
        G::URL_SystemIdToPeltaId = base + "/account/pelta";
        G::URL_RegistertPeltaId = base + "/account/register";
    }
    /// Frames until the scripts were called with `part`; all calls so far.
    std::string CallsUntil(const std::string& part) {
        // Calls() empties the list each time it is read, so the pieces from the separate frames
        // have to be collected here.
        std::string all;
        Until([&] {
            all += (all.empty() ? "" : "; ") + Calls();
            // A frame without calls adds only the separator: "a" becomes "a; " and is cut back to
            // "a". The size check keeps the start position from going below zero.
            if (all.size() >= 2 && all.compare(all.size() - 2, 2, "; ") == 0) all.resize(all.size() - 2);
            return all.find(part) != std::string::npos;
        });
        // Returned even if the wait ran out, so the caller's comparison fails and shows what did
        // arrive.
        return all;
    }
    /// The calls before the base resources' "ui.require_map", which may come
    /// in the same frame or later.
    static std::string WithoutRequire(std::string calls) {
        // The leading "; " is removed with the entry, so "a; require_map:true; b" becomes "a; b"
        // and the rest can be compared as usual.
        for (const char* part : {"; require_map:true", "; require_map:false"})
            if (auto at = calls.find(part); at != std::string::npos) calls.erase(at, std::string(part).size());
        return calls;
    }
    LoginScene* login() const { return MainGame::LoginScene(); }
};

// The portal is asked in two steps, first for the id and then for the home server, and each step
// opens the wait window and hides it when the reply is in.
TEST_F(Login, ReleaseEntersThroughThePortalInOrder) {
    Reply("/account/pelta", 200, R"({"stats":"1","peltaId":"P1"})");
    Reply("/server/home", 200, R"({"serverKey":"s1"})");
    BootAndEnter(AppRunModel::Release);
    EXPECT_EQ(WithoutRequire(Calls()),
              "event:Login_Start; status:NOT_CONNECTED; open:point_effect_window; open:login_window; "
              "call:login_window:init_portal_server:nil; open:wait_login_window:; open:wait_login_window:");
    EXPECT_TRUE(MainGame::ProtocolWaitManager()->whitelistHash.count(1099));
    // The replies come over the loopback server in later frames, so this part is collected until
    // the home server reaches the window.
    const std::string portal = WithoutRequire(CallsUntil("init_home_server"));
    EXPECT_EQ(portal,
              "hide:wait_login_window; event:Login_PortalService; open:wait_login_window:; hide:wait_login_window; "
              "event:Login_PullHomeServer; call:login_window:init_home_server:{\"serverKey\":\"s1\"}");
    // Exactly one request each: the entry neither repeats the sign-in nor asks for the home server
    // twice.
    EXPECT_EQ(server().RequestsFor("/account/pelta").size(), 1u);
    EXPECT_EQ(server().RequestsFor("/server/home").size(), 1u);
}

TEST_F(Login, TestAndDevelopHandTheSignInToTheScripts) {
    BootAndEnter(AppRunModel::Test);
    EXPECT_EQ(WithoutRequire(Calls()),
              "event:Login_Start; status:NOT_CONNECTED; open:point_effect_window; open:login_window; "
              "call:login_window:init_dev:nil");
    EXPECT_TRUE(MainGame::ProtocolWaitManager()->whitelistHash.count(1099));
    // A request sent by mistake would need some frames to reach the server, so the emptiness is
    // checked only after a few.
    engine.StepFrames(5, 0.1f);
    EXPECT_TRUE(server().RequestsFor("/account/pelta").empty());
    EXPECT_TRUE(server().RequestsFor("/server/home").empty());
}

TEST_F(Login, EachRequestCallbackHidesTheWaitFirst) {
    BootAndEnter(AppRunModel::Test);
    Calls();
    // Without a URL the request fails inside the call, so the whole chain for "id granted" is in
    // the list without stepping a frame.
    TavikGame::GlobalConfig::URL_HomeServer.clear();  // the home-server request after a granted id fails at once
    struct Row {
        const char* name;
        std::function<void()> call;
        std::string calls;
    };
    // Every failure, that of the server list included, is shown by the login window. Only a
    // successful list goes to server_list_window.
    const std::vector<Row> rows = {
        {"id failed", [] { LoginScene::OnPortalService(false, "E1"); },
         "hide:wait_login_window; call:login_window:set_login_error:E1"},
        {"id granted", [] { LoginScene::OnPortalService(true, ""); },
         "hide:wait_login_window; event:Login_PortalService; open:wait_login_window:; hide:wait_login_window; "
         "call:login_window:set_login_error:request home server error: empty url"},
        {"home failed", [] { LoginScene::OnPullHomeServer(false, "", "E2"); },
         "hide:wait_login_window; call:login_window:set_login_error:E2"},
        {"home", [] { LoginScene::OnPullHomeServer(true, "R1", ""); },
         "hide:wait_login_window; event:Login_PullHomeServer; call:login_window:init_home_server:R1"},
        {"detail", [] { LoginScene::OnPullHomeServerDetail(true, "R2", ""); },
         "hide:wait_login_window; call:login_window:handle_server_detail:R2"},
        {"detail failed", [] { LoginScene::OnPullHomeServerDetail(false, "", "E3"); },
         "hide:wait_login_window; call:login_window:set_login_error:E3"},
        {"list", [] { LoginScene::OnPullServerList(true, "R3", ""); },
         "hide:wait_login_window; call:server_list_window:handle_server_list:R3"},
        {"list failed", [] { LoginScene::OnPullServerList(false, "", "E4"); },
         "hide:wait_login_window; call:login_window:set_login_error:E4"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.call();
        // Reading empties the list, so each row is compared with its own calls only, although all
        // rows share one session.
        EXPECT_EQ(Calls(), row.calls);
    }
}

TEST_F(Login, TheServerRequestsPassTheirRepliesOnUnparsed) {
    // Neither reply is JSON, so it can reach the scripts unchanged only if the scene does not try
    // to parse it.
    Reply("/server/list", 200, "list text");
    Reply("/server/detail", 200, "detail text");
    BootAndEnter(AppRunModel::Test);
    Calls();
    login()->PullServerList(3);
    EXPECT_EQ(WithoutRequire(CallsUntil("handle_server_list")),
              "open:wait_login_window:; hide:wait_login_window; call:server_list_window:handle_server_list:list text");
    login()->PullHomeServerDetail("s9");
    EXPECT_EQ(WithoutRequire(CallsUntil("handle_server_detail")),
              "open:wait_login_window:; hide:wait_login_window; call:login_window:handle_server_detail:detail text");
    // The sizes are asserted first because the next line reads element 0.
    ASSERT_EQ(server().RequestsFor("/server/list").size(), 1u);
    EXPECT_NE(server().RequestsFor("/server/list")[0].body.find("tagType=3"), std::string::npos);
    ASSERT_EQ(server().RequestsFor("/server/detail").size(), 1u);
    EXPECT_NE(server().RequestsFor("/server/detail")[0].body.find("serverKey=s9"), std::string::npos);
}

TEST_F(Login, SwitchAccountOpensTheWindowAgainAndStartsTheSignIn) {
    BootAndEnter(AppRunModel::Test);
    Calls();
    login()->SwitchAccount();
    // Shorter than an entry: no Login_Start event, no status change and no point_effect_window,
    // because the scene itself is not left.
    EXPECT_EQ(Calls(), "open:login_window; call:login_window:init_dev:nil");
}

TEST_F(Login, ASecondEntryAfterALogOutStartsAFreshSession) {
    BootAndEnter(AppRunModel::Test);
    // Gives the session something to lose, so the disconnected state at the end is a result of the
    // log-out.
    ConnectAndLogin();
    MainGame::SceneManager()->LoadScene(SceneName::MainScene, LoaderStyle::None);
    EXPECT_NE(Calls().find("release"), std::string::npos);  // leaving the login scene
    // Emptied by hand, so finding 1099 again at the end proves that the second entry reads the
    // configuration anew.
    MainGame::ProtocolWaitManager()->whitelistHash.clear();
    game->Logout();
    // Waits for the scene's name and for isDone together, so that the calls are read only when the
    // change is complete.
    ASSERT_TRUE(Until([&] {
        return MainGame::currentSceneName == SceneName::LoginScene && MainGame::SceneManager()->isDone;
    }));
    const std::string calls = Calls();
    const std::string entry = "event:Login_Start; status:NOT_CONNECTED; open:point_effect_window; open:login_window; "
                              "call:login_window:init_dev:nil";
    // Searched for and not compared as a whole, because the log-out adds calls of its own around
    // the entry.
    EXPECT_NE(calls.find(entry), std::string::npos) << calls;
    EXPECT_EQ(game->sessionStatus, TavikGame::GAME_SESSION_STATUS::NOT_CONNECTED);
    EXPECT_TRUE(MainGame::ProtocolWaitManager()->whitelistHash.count(1099));
    EXPECT_FALSE(VornEngine::Core::TCPSession::isConnected());
}

TEST_F(Login, ConnecteGameServerConnectsAtTheEndOfTheNextFrame) {
    BootAndEnter(AppRunModel::Test);
    // ConnecteGameServer() takes no arguments; the address and port come from the cookie and are
    // checked again at the socket's endpoint.
    TavikGame::Cookie::SetServerIP("127.0.0.1");
    TavikGame::Cookie::SetServerPort(4321);
    Calls();
    const std::size_t sockets = transport->socketCount();
    login()->ConnecteGameServer();
    EXPECT_EQ(Calls(), "event:Login_ConnecteGameServer; open:wait_net_window:1");
    // No socket may exist yet when the call returns, only the opened wait window; the connect
    // follows in the next step.
    EXPECT_EQ(transport->socketCount(), sockets);
    engine.Step(0.1f);
    ASSERT_EQ(transport->socketCount(), sockets + 1);
    ASSERT_TRUE(transport->last()->endpoint());
    EXPECT_EQ(transport->last()->endpoint()->ToString(), "127.0.0.1:4321");
    // The fake transport connects only when told to. Only then is the wait window hidden and the
    // login sent, in that order.
    transport->last()->CompleteConnect(true);
    EXPECT_NE(StepUntilCalls().find("hide:wait_net_window; login"), std::string::npos);
}

TEST_F(Login, ConnecteGameServerWhileConnectedLeavesTheWaitToTheScripts) {
    BootAndEnter(AppRunModel::Test);
    ConnectAndLogin();
    ASSERT_TRUE(VornEngine::Core::TCPSession::isConnected());
    Calls();
    const std::size_t sockets = transport->socketCount();
    // The opening calls are the same as without a connection; the difference shows only in the
    // frames after them.
    login()->ConnecteGameServer();
    EXPECT_EQ(Calls(), "event:Login_ConnecteGameServer; open:wait_net_window:1");
    engine.StepFrames(5, 0.1f);
    EXPECT_EQ(transport->socketCount(), sockets);  // no second connect
    EXPECT_EQ(Calls(), "");                        // nobody hides the window
    EXPECT_TRUE(VornEngine::Core::TCPSession::isConnected());
}

} // namespace
