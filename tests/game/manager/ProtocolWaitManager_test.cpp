// The protocol-wait overlay driven by the real game-server session: shown on
// every send that is not white-listed, hidden when the last pending command
// is answered, given up 5 s after the last send, cleared by connects and
// disconnects; its window built from package "wait" when it is there.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/Net/TCPSession.h"
#include "Core/Net/TCPSessionService.h"
#include "Scripts/Manager/ProtocolWaitManager.h"
#include "Scripts/Manager/ProtocolWaitWindow.h"
#include "core/config/ConfigTestSupport.h"
#include "core/net/FakeTransport.h"
#include "core/net/peer/FakeGameServer.h"
#include "host/Log.h"
#include "host/scene/Engine.h"
#include "host/scene/GameObject.h"
#include "host/ui/UIPackage.h"
#include "host/ui/UIRoot.h"
#include "host/ui/UITransition.h"
#include "support/LogCapture.h"

namespace {

/// Runs the manager's frame update inside the engine's frame, as the game root does.
class WaitDriver : public Host::ScriptBehaviour {
public:
    TavikGame::ProtocolWaitManager* manager = nullptr;

protected:
    void Update() override {
        if (manager) manager->OnUpdate();
    }
};

using TavikGame::ProtocolWaitManager;
using VornEngine::Core::TCPSession;
using VornEngine::Core::TCPSessionService;

constexpr const char* WAIT_PACKAGE = R"({"id":"wt01","name":"wait","components":[
  {"name":"wait_tcp_window","width":100,"height":100,
   "transitions":[{"name":"ani_t0","items":[{"target":"","property":"alpha","time":0,"duration":60,"from":0,"to":1}]}]}
]})";

class ProtocolWaitTest : public ::testing::Test {
protected:
    void SetUp() override {
        Host::Debug::SetStderrEnabled(false);
        Host::UIPackage::RemoveAllPackages();
        Host::UIRoot::Reset();
        Host::UIRoot::inst().SetScreenSize(2048, 1152);
        TCPSessionService::Clear();
        engine = std::make_unique<Host::Engine>();
        TCPSession::Initialize(false);
        manager.Initialize();
        TCPSession::SetWaitOverlay(&manager);
        Host::GameObject::Create("wait driver")->AddComponent<WaitDriver>()->manager = &manager;
        engine->Step(0.1f);
        TCPSession::Connecte("127.0.0.1", 4000);
        socket = transport->last();
        socket->CompleteConnect(true);
        engine->Step(0.1f);  // the -1: Release, nothing pending
        ASSERT_TRUE(TCPSession::isConnected());
    }
    void TearDown() override {
        TCPSession::SetWaitOverlay(nullptr);
        TCPSession::Close();
        engine.reset();
        TCPSessionService::Clear();
        Host::UIRoot::Reset();
        Host::UIPackage::RemoveAllPackages();
    }

    void AddWaitPackage() { Host::UIPackage::AddPackage(nlohmann::json::parse(WAIT_PACKAGE), "test"); }
    /// One frame of the engine and of the manager's frame update.
    void Frame(float dt) {
        engine->Step(dt);
    }
    void Reply(int cmd, int sid) {
        ASSERT_TRUE(socket->InjectReceive(NetTest::Wire::Frame(cmd, sid, {})));
        Frame(0.125f);
    }
    bool shown() const { return manager.window && manager.window->isShowing(); }
    Host::UITransition* ani() const { return manager.window ? manager.window->ani_t0 : nullptr; }

    std::shared_ptr<NetTest::FakeTransport> transport = std::make_shared<NetTest::FakeTransport>();
    NetTest::TransportScope scope{transport};
    TestSupport::ScratchApplication app;
    std::unique_ptr<Host::Engine> engine;
    std::shared_ptr<NetTest::FakeSocket> socket;
    ProtocolWaitManager manager;
};

TEST_F(ProtocolWaitTest, TheOverlayFollowsSendsRepliesAndTheTimeOut) {
    AddWaitPackage();
    const int a = TCPSession::Send(3001);
    EXPECT_TRUE(shown());
    ASSERT_TRUE(ani());
    EXPECT_TRUE(ani()->playing());
    EXPECT_EQ(manager.window->sortingOrder(), 2147483647);
    EXPECT_TRUE(manager.window->fullScreen());
    const int b = TCPSession::Send(3003);
    EXPECT_EQ(manager.sendTcpHash, (std::set<int>{3001, 3003}));
    ani()->Advance(10.0f);
    ASSERT_GE(ani()->elapsed(), 10.0f);
    Reply(3001, a);  // one answer of two: animation restarted, still shown
    EXPECT_TRUE(shown());
    EXPECT_TRUE(ani()->playing());
    EXPECT_LT(ani()->elapsed(), 1.0f);
    Reply(3003, b);  // the last answer hides it
    EXPECT_FALSE(shown());
    EXPECT_FALSE(ani()->playing());
    EXPECT_FALSE(manager.isWait);
}

TEST_F(ProtocolWaitTest, AnUnansweredSendIsGivenUpFiveSecondsAfterIt) {
    AddWaitPackage();
    TCPSession::Send(3001);
    for (int i = 0; i < 39; ++i) Frame(0.125f);  // 4.875 s
    EXPECT_TRUE(shown());
    Frame(0.125f);
    EXPECT_FALSE(shown());
    EXPECT_TRUE(manager.sendTcpHash.empty());
}

// The changed row: an answer to one of two requests keeps the time-out on, so
// the overlay goes 5 s after the last send even though the other never comes.
TEST_F(ProtocolWaitTest, OneAnswerOfTwoKeepsTheTimeOutRunningFromTheLastSend) {
    AddWaitPackage();
    const int a = TCPSession::Send(3001);
    Frame(1.0f);
    TCPSession::Send(3003);  // the last send: the 5 s count from here
    Frame(1.0f);
    Reply(3001, a);
    EXPECT_TRUE(manager.isWait);
    EXPECT_TRUE(shown());
    for (int i = 0; i < 30; ++i) Frame(0.125f);  // 4.875 s after the last send
    EXPECT_TRUE(shown());
    Frame(0.125f);
    EXPECT_FALSE(shown());
    EXPECT_TRUE(manager.sendTcpHash.empty());
}

TEST_F(ProtocolWaitTest, AWhiteListedCommandNeverShowsAndItsReplyChangesNothing) {
    AddWaitPackage();
    app.Write(app.bundleRoot() / "config" / "ProtocolWaitConfig.json", R"({"whiteCmds":[1099]})");
    manager.AddWhiteList();
    EXPECT_FALSE(manager.ModalWaiting(1099));
    const int sid = TCPSession::Send(1099);
    EXPECT_FALSE(shown());
    EXPECT_TRUE(manager.sendTcpHash.empty());
    Reply(1099, sid);
    EXPECT_FALSE(shown());
}

TEST_F(ProtocolWaitTest, TheWhiteListGrowsWithEveryReadAndNeverShrinks) {
    const auto file = app.bundleRoot() / "config" / "ProtocolWaitConfig.json";
    manager.AddWhiteList();  // no file: nothing
    EXPECT_TRUE(manager.whitelistHash.empty());
    app.Write(file, R"({"whiteCmds":[1099, 1100]})");
    manager.AddWhiteList();
    app.Write(file, R"({"whiteCmds":[1101]})");
    manager.AddWhiteList();
    app.Write(file, R"({"other":1})");
    manager.AddWhiteList();
    EXPECT_EQ(manager.whitelistHash, (std::set<int>{1099, 1100, 1101}));
    TestSupport::LogCapture log;
    app.Write(file, R"({"whiteCmds":"1102"})");
    manager.AddWhiteList();  // a damaged file is logged and leaves the list
    EXPECT_EQ(manager.whitelistHash, (std::set<int>{1099, 1100, 1101}));
    EXPECT_EQ(log.Errors().size(), 1u);
}

TEST_F(ProtocolWaitTest, ADisconnectForgetsPendingIdsAndTheirLateRepliesChangeNothing) {
    AddWaitPackage();
    TCPSession::Send(3001);
    TCPSession::Send(3003);
    TCPSession::Disconnecte();
    Frame(0.1f);  // the -2
    EXPECT_FALSE(shown());
    EXPECT_TRUE(manager.sendTcpHash.empty());
    manager.CloseModalWaiting(3001);  // a late reply
    EXPECT_FALSE(shown());
    EXPECT_TRUE(manager.sendTcpHash.empty());
}

TEST_F(ProtocolWaitTest, AMissingWaitPackageIsLoggedAndTheNextShowBuildsTheWindow) {
    TestSupport::LogCapture log;
    const int a = TCPSession::Send(3001);
    EXPECT_FALSE(shown());
    EXPECT_TRUE(manager.isWait);
    EXPECT_EQ(manager.sendTcpHash, (std::set<int>{3001}));
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Texts(Host::LogType::Error)[0].find("\"wait\""), std::string::npos);
    Reply(3001, a);
    EXPECT_TRUE(manager.sendTcpHash.empty());
    AddWaitPackage();
    TCPSession::Send(3003);
    EXPECT_TRUE(shown());
    ASSERT_TRUE(ani());
    EXPECT_TRUE(ani()->playing());
}

} // namespace
