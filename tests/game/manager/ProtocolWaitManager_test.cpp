// The game's protocol-wait manager installed as the session's overlay: one
// show per frame queued, one close per pack received and per error pack.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Core/Net/TCPSession.h"
#include "Core/Net/TCPSessionService.h"
#include "Scripts/Manager/ProtocolWaitManager.h"
#include "core/net/FakeTransport.h"
#include "core/net/peer/FakeGameServer.h"
#include "host/scene/Engine.h"

namespace {

using TavikGame::ProtocolWaitManager;
using Call = ProtocolWaitManager::Call;
using Kind = ProtocolWaitManager::CallKind;
using VornEngine::Core::TCPSession;
using VornEngine::Core::TCPSessionService;

TEST(ProtocolWaitManager, RecordsTheSessionsShowAndCloseCalls) {
    auto transport = std::make_shared<NetTest::FakeTransport>();
    NetTest::TransportScope scope(transport);
    ProtocolWaitManager manager;
    TCPSessionService::Clear();
    TCPSession::SetWaitOverlay(&manager);
    {
        Host::Engine engine;
        TCPSession::Initialize(false);
        engine.Step(0.1f);
        TCPSession::Connecte("127.0.0.1", 4000);
        auto socket = transport->last();
        socket->CompleteConnect(true);
        engine.Step(0.1f);
        ASSERT_TRUE(TCPSession::isConnected());

        const int sid = TCPSession::Send(3001);
        TCPSession::Send(3003);
        ASSERT_TRUE(socket->InjectReceive(NetTest::Wire::Frame(3001, sid, {})));
        engine.Step(0.1f);
        TCPSession::BroadcastError(3003, 5);
        EXPECT_EQ(manager.calls(), (std::vector<Call>{{Kind::Show, 3001}, {Kind::Show, 3003}, {Kind::Close, 3001},
                                                       {Kind::Close, 3003}}));
        manager.ClearCalls();
        TCPSession::Disconnecte();
        EXPECT_EQ(TCPSession::Send(3001), -1);
        EXPECT_TRUE(manager.calls().empty());  // nothing shown while not connected
    }
    TCPSession::SetWaitOverlay(nullptr);
    TCPSessionService::Clear();
}

} // namespace
