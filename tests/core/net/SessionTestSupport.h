#pragma once
// A session on the fake transport: the engine, the overlay recorder and a
// clean listener registry for each test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/Log/Logger.h"
#include "Core/Net/ProtocolWaitOverlay.h"
#include "Core/Net/TCPSession.h"
#include "Core/Net/TCPSessionService.h"
#include "host/scene/Engine.h"
#include "tests/core/net/FakeTransport.h"
#include "tests/core/net/NetTestSupport.h"
#include "support/LogCapture.h"

namespace NetTest {

/// Records the overlay calls as "show 3001" / "close 3001".
class RecordingOverlay : public VornEngine::Core::IProtocolWaitOverlay {
public:
    void ShowModalWaiting(int id) override { calls.push_back("show " + std::to_string(id)); }
    void CloseModalWaiting(int id) override { calls.push_back("close " + std::to_string(id)); }
    std::vector<std::string> calls;
};

class SessionTest : public ::testing::Test {
protected:
    LogSwitchScope logSwitch;
    using TCPSession = VornEngine::Core::TCPSession;
    using TCPSessionService = VornEngine::Core::TCPSessionService;

    void SetUp() override {
        VornEngine::Core::Logger::Initialize(true);
        TCPSessionService::Clear();
        TCPSession::SetWaitOverlay(&overlay);
        TCPSession::Initialize(true);
        engine.Step(frameTime);  // the session's component starts
    }
    void TearDown() override {
        TCPSession::SetWaitOverlay(nullptr);
        TCPSessionService::Clear();
    }

    /// Connects and handles the Connected event (one frame).
    std::shared_ptr<FakeSocket> ConnectSession() {
        TCPSession::Connecte("127.0.0.1", 4000);
        auto socket = transport->last();
        socket->CompleteConnect(true);
        engine.Step(frameTime);
        return socket;
    }

    float frameTime = 0.1f;
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    TransportScope scope{transport};
    TestSupport::LogCapture log;
    RecordingOverlay overlay;
    Host::Engine engine;
};

} // namespace NetTest
