// The game root's session table through the real session and listeners:
// each row with the status the scripts read back at every
// "services.system.onSessionStatus" call, the wait window, the reconnect
// delays and counts, kicks and log-outs; and the pause handling.
#include <gtest/gtest.h>

#include <limits>

#include <climits>

#include "Scripts/Manager/ProtocolWaitManager.h"
#include "Scripts/Manager/SceneManager.h"
#include "Scripts/Map/MapManager.h"
#include "Scripts/Scene/Scenes.h"
#include "game/GameRootSupport.h"
#include "host/Application.h"
#include "host/Time.h"

namespace {

using GameRootTest::GameRootFixture;
using TavikGame::GAME_SESSION_STATUS;
using TavikGame::MainGame;
using VornEngine::Core::TCPSession;

class MainGameSession : public GameRootFixture {};

TEST_F(MainGameSession, TheFirstConnectLogsIn) {
    ConnectAndLogin();
    // The script reads the status from inside the call, so CONNECTED has to be stored before the
    // scripts are told.
    EXPECT_EQ(Calls(), "status:CONNECTED; hide:wait_net_window; login");
    EXPECT_EQ(game->sessionStatus, GAME_SESSION_STATUS::CONNECTED);
    game->OnConnected();  // a second -1 while connected: nothing
    EXPECT_EQ(Calls(), "");
}

TEST_F(MainGameSession, ALiveDropRetriesEveryFiveSecondsSixTimesThenRestarts) {
    ConnectAndLogin();
    Calls();
    EXPECT_EQ(Drop(), "status:DISCONNECTED; open:wait_net_window:2; status:RECONNECT");
    // The drop only schedules the first retry; the counter moves when an attempt fails.
    EXPECT_EQ(game->sessionReconnectTimes, 0);
    std::size_t sockets = transport->socketCount();
    for (int attempt = 1; attempt <= 6; ++attempt) {
        // Every attempt opens a new socket, so the socket count shows when a retry happened.
        const float waited = UntilSockets(sockets + 1);
        ASSERT_GE(waited, 0.0f) << "attempt " << attempt;
        // Time moves in frames of 0.25 s, so a 5 s delay can be noticed up to one frame late.
        EXPECT_NEAR(waited, 5.0f, 0.26f) << "attempt " << attempt;
        sockets = transport->socketCount();
        // Failures 1 to 5 schedule another retry, and the sixth gives up with RESTART.
        EXPECT_EQ(FailConnect(), attempt < 6 ? "status:RECONNECT" : "status:RESTART") << "attempt " << attempt;
    }
    EXPECT_EQ(game->sessionStatus, GAME_SESSION_STATUS::RESTART);
    // 80 frames are 20 s, four times the retry delay.
    EXPECT_LT(UntilSockets(sockets + 1, 80), 0.0f) << "no seventh attempt";
}

TEST_F(MainGameSession, ASuccessfulReconnectTellsTheScriptsBeforeTheLogin) {
    ConnectAndLogin();
    Drop();
    ASSERT_GE(UntilSockets(transport->socketCount() + 1), 0.0f);
    transport->last()->CompleteConnect(true);
    engine.Step(0.25f);
    // Drop has already drained its own calls, so this is the reconnect alone. Unlike a first
    // connect, it starts with onReconnected, before the status call and the login.
    EXPECT_EQ(Calls(), "reconnected; status:CONNECTED; hide:wait_net_window; login");
}

TEST_F(MainGameSession, AFailedFirstConnectRetriesAndCountsOn) {
    TCPSession::Connecte("127.0.0.1", 4000);
    EXPECT_EQ(FailConnect(), "status:RECONNECT");
    // With no live connection before it, the failure itself counts as one, whereas a drop after a
    // login leaves the counter at 0.
    EXPECT_EQ(game->sessionReconnectTimes, 1);
    ASSERT_GE(UntilSockets(2), 0.0f);
    transport->last()->CompleteConnect(true);
    engine.Step(0.25f);
    EXPECT_EQ(Calls(), "reconnected; status:CONNECTED; hide:wait_net_window; login");
    EXPECT_EQ(game->sessionReconnectTimes, 1);  // a success does not reset the count
}

TEST_F(MainGameSession, AKickThenTheServersCloseLeavesKickAndNoReconnect) {
    ConnectAndLogin();
    Calls();
    ASSERT_TRUE(transport->last()->InjectReceive(NetTest::Wire::Frame(MainGame::PUSH_KICK, 0, {})));
    engine.Step(0.25f);
    EXPECT_EQ(Calls(), "status:KICK");
    // The close after a kick only hides the wait window. The status stays KICK, and no retry
    // follows within 60 frames, which is 15 s or three delays.
    EXPECT_EQ(Drop(), "hide:wait_net_window");
    EXPECT_LT(UntilSockets(transport->socketCount() + 1, 60), 0.0f);
    EXPECT_EQ(game->sessionStatus, GAME_SESSION_STATUS::KICK);
}

TEST_F(MainGameSession, Push204DisconnectsAndReconnectsAfresh) {
    ConnectAndLogin();
    Calls();
    ASSERT_TRUE(transport->last()->InjectReceive(NetTest::Wire::Frame(MainGame::PUSH_RELOGIN, 0, {})));
    // The push makes the client close the connection itself, and the close event comes back
    // through the session's queue, so the test steps until the scripts are called.
    EXPECT_EQ(StepUntilCalls(), "status:DISCONNECTED; open:wait_net_window:2; status:RECONNECT");
    EXPECT_GE(UntilSockets(transport->socketCount() + 1), 0.0f);
}

TEST_F(MainGameSession, LogoutDuringAPendingReconnectConnectsNothing) {
    ConnectAndLogin();
    Drop();
    ASSERT_TRUE(game->reconnectPending());
    Calls();
    game->Logout();
    // Logout must cancel the waiting retry as well as set the status; the 15 s below would
    // otherwise see a new socket after 5 s.
    EXPECT_FALSE(game->reconnectPending());
    EXPECT_EQ(game->sessionStatus, GAME_SESSION_STATUS::LOGOUT);
    EXPECT_LT(UntilSockets(transport->socketCount() + 1, 60), 0.0f);
}

TEST_F(MainGameSession, AKickDuringAPendingReconnectConnectsNothing) {
    ConnectAndLogin();
    Drop();
    // Called directly because the connection that could carry the push is gone. The null argument
    // means the handler has to work without reading a pack.
    game->OnReceivedKick(nullptr);
    EXPECT_LT(UntilSockets(transport->socketCount() + 1, 60), 0.0f);
    EXPECT_EQ(game->sessionStatus, GAME_SESSION_STATUS::KICK);
}

TEST_F(MainGameSession, PauseAndResumeWhileReconnectingLeaveOnePendingDelay) {
    // Pause handling acts in the main scene; in the login and start-up scenes it does nothing.
    MainGame::SceneManager()->scene = MainGame::MainScene();
    ConnectAndLogin();
    Drop();
    const std::size_t sockets = transport->socketCount();
    Frames(8);  // 2 s of the first delay
    Host::Application::SendPause(true);
    Host::Application::SendPause(false);  // short, not connected: the RECONNECT row once more
    EXPECT_EQ(game->sessionReconnectTimes, 1);
    // 2 s have passed and 19 more frames add 4.75 s, 6.75 s since the drop. The first delay would
    // have fired at 5 s, so the resume restarted it; two more frames reach 5.25 s after the
    // resume.
    EXPECT_LT(UntilSockets(sockets + 1, 19), 0.0f) << "the first delay was replaced";
    EXPECT_GE(UntilSockets(sockets + 1, 2), 0.0f);
    EXPECT_FALSE(game->reconnectPending());
    // The attempt is left unanswered, so 10 s more must not bring a second socket from a leftover
    // delay.
    EXPECT_LT(UntilSockets(sockets + 2, 40), 0.0f) << "one attempt only";
}

TEST_F(MainGameSession, ALoginRequestSentInsideTheLoginIsClearedByTheOverlaysRelease) {
    // Set before connecting, because the script reads it inside login, which runs while the
    // connect is still being handled.
    VornEngine::Core::Lua::Instance()->luaState->DoString("sendOnLogin = 1001");
    ConnectAndLogin();
    EXPECT_EQ(Calls(), "status:CONNECTED; hide:wait_net_window; login");
    auto* wait = MainGame::ProtocolWaitManager();
    ASSERT_TRUE(wait);
    // Request 1001 has had no answer, yet nothing is left waiting, while the overlay itself stays
    // installed in the session.
    EXPECT_TRUE(wait->sendTcpHash.empty());
    EXPECT_EQ(TCPSession::waitOverlay(), wait);
}

TEST_F(MainGameSession, TheClockStaysContinuousAcrossTheTickWrap) {
    Host::Time::SetTickCountBase(0);
    // With the base at 0 the counter shows the elapsed milliseconds alone. Subtracting them from
    // the target gives the base that lands exactly on INT_MAX - 400; unsigned arithmetic keeps
    // that subtraction free of signed overflow.
    const std::uint32_t ms = static_cast<std::uint32_t>(Host::Time::tickCount());
    // Put the counter 400 ms below its largest value.
    Host::Time::SetTickCountBase(static_cast<std::int32_t>(static_cast<std::uint32_t>(INT_MAX - 400) - ms));
    ASSERT_EQ(Host::Time::tickCount(), INT_MAX - 400);
    MainGame::SetServerTime(5'000'000);
    const std::int64_t before = MainGame::timestamp();
    // The counter uses up its last 400 ms and runs about 600 ms into the negative range. The clock
    // must still advance by 1000, so the elapsed ticks have to be taken across the wrap.
    engine.AdvanceRealtime(1.0);
    EXPECT_LT(Host::Time::tickCount(), 0) << "wrapped";
    EXPECT_NEAR(static_cast<double>(MainGame::timestamp() - before), 1000.0, 1.0);
    EXPECT_NEAR(static_cast<double>(before), 5'000'000.0, 1.0);
}

TEST_F(MainGameSession, AServerTimeAtTheEndsOfTheRangeStaysThere) {
    Host::Time::SetTickCountBase(0);
    engine.AdvanceRealtime(0.02);
    // Adding the elapsed time must saturate. In the second row 1000 ms are added with only 100
    // left below the maximum, so a plain sum would overflow.
    const struct {
        std::int64_t serverTime;
        double advance;
        std::int64_t expected;
    } rows[] = {
        {std::numeric_limits<std::int64_t>::max(), 0.5, std::numeric_limits<std::int64_t>::max()},
        {std::numeric_limits<std::int64_t>::max() - 100, 1.0, std::numeric_limits<std::int64_t>::max()},
    };
    for (const auto& row : rows) {
        MainGame::SetServerTime(row.serverTime);
        engine.AdvanceRealtime(row.advance);
        EXPECT_EQ(MainGame::timestamp(), row.expected) << row.serverTime;
    }
    // Behind the tick it was set at (the counter moved back), the low end holds.
    MainGame::SetServerTime(std::numeric_limits<std::int64_t>::min());
    // The counter is now lower than when the time was set, so the elapsed time is negative and
    // would push the result below the minimum.
    Host::Time::SetTickCountBase(-1000);
    EXPECT_EQ(MainGame::timestamp(), std::numeric_limits<std::int64_t>::min());
}

TEST_F(MainGameSession, BeforeAnyServerTimeTheClockIsTheRawTickCount) {
    // SetUp leaves the server time and its recorded tick at 0, so the clock adds nothing to the
    // counter. The second base gives a negative tick, which must keep its sign when widened to 64
    // bits.
    for (std::int32_t base : {1000, -2'000'000'000}) {
        Host::Time::SetTickCountBase(base);
        EXPECT_EQ(MainGame::timestamp(), static_cast<std::int64_t>(Host::Time::tickCount()));
    }
    EXPECT_LT(MainGame::timestamp(), 0);
}

// ---- pause ---------------------------------------------------------------------

class MainGamePause : public GameRootFixture {
protected:
    /// Pause, then resume `ms` of tick time later (the tick base moved exactly).
    void AwayFor(std::int32_t ms) {
        // No frame is stepped between the two pauses, so only the base moves and the ticks differ
        // by exactly `ms`.
        const std::int32_t base = 1'000'000;
        Host::Time::SetTickCountBase(base);
        Host::Application::SendPause(true);
        Host::Time::SetTickCountBase(base + ms);
        Host::Application::SendPause(false);
    }
};

TEST_F(MainGamePause, InTheMainSceneTimeAwayDecides) {
    // `calls` is what the scripts see during the resume itself, `resets` the map resets it causes,
    // and `disconnected` tells whether it closes a live connection.
    struct Case {
        std::int32_t ms;
        bool connected;
        GAME_SESSION_STATUS before;
        const char* calls;
        int resets;
        bool disconnected;
    };
    // The limit is inclusive: 299,999 ms still counts as short and 300,000 as long. A short
    // absence while connected resets the map, and a long one drops the connection. Without a
    // connection, the long one starts a reconnect and the short one, in status KICK, only hides
    // the wait window.
    const Case cases[] = {
        {299'999, true, GAME_SESSION_STATUS::CONNECTED, "", 1, false},
        {300'000, true, GAME_SESSION_STATUS::CONNECTED, "", 0, true},
        {300'000, false, GAME_SESSION_STATUS::KICK, "status:DISCONNECTED; open:wait_net_window:2; status:RECONNECT", 0,
         false},
        {299'999, false, GAME_SESSION_STATUS::KICK, "hide:wait_net_window", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ms) + (c.connected ? " connected" : " not connected"));
        // Rows inherit the connection from the row before, so each one first brings it to the
        // state it needs: row 1 logs in, row 2 reuses that login and loses it.
        if (c.connected && !TCPSession::isConnected()) ConnectAndLogin();
        if (!c.connected && TCPSession::isConnected()) {
            TCPSession::Close();
            engine.StepFrames(4, 0.25f);
        }
        MainGame::SceneManager()->scene = MainGame::MainScene();
        // Set after the connection work above, whose events change the status too.
        game->sessionStatus = c.before;
        Calls();
        const int resets = MainGame::MapManager()->resetCount;
        AwayFor(c.ms);
        EXPECT_EQ(Calls(), c.calls);
        EXPECT_EQ(MainGame::MapManager()->resetCount - resets, c.resets);
        EXPECT_EQ(!TCPSession::isConnected() && c.connected, c.disconnected);
        // The resume only closes the socket. The scripts hear of it when the close event is
        // handled in a later frame, which is why `calls` is empty for this row.
        if (c.disconnected) {
            EXPECT_EQ(StepUntilCalls(), "status:DISCONNECTED; open:wait_net_window:2; status:RECONNECT");
        }
        game->sessionStatus = GAME_SESSION_STATUS::LOGOUT;  // a reconnect the case started connects nothing
        // 24 frames are 6 s, enough for a pending 5 s delay to run out under LOGOUT before the
        // next row starts.
        engine.StepFrames(24, 0.25f);
        MainGame::SceneManager()->scene = MainGame::InitScene();
    }
}

TEST_F(MainGamePause, InTheLoginAndStartUpScenesNothingHappens) {
    ConnectAndLogin();
    for (TavikGame::SceneBase* scene : {static_cast<TavikGame::SceneBase*>(MainGame::LoginScene()),
                                        static_cast<TavikGame::SceneBase*>(MainGame::InitScene())}) {
        MainGame::SceneManager()->scene = scene;
        // The values lie on both sides of the 300,000 ms limit and far beyond it; even the longest
        // absence must leave the connection and the map alone in these scenes.
        for (std::int32_t ms : {1, 299'999, 300'000, 10'000'000}) {
            Calls();
            AwayFor(ms);
            EXPECT_EQ(Calls(), "");
            EXPECT_TRUE(TCPSession::isConnected());
            EXPECT_EQ(MainGame::MapManager()->resetCount, 0);
        }
    }
}

} // namespace
