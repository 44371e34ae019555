// The session's socket client against the process fake game server
// (tools/fake_game_server.py), which frames and decodes with its own code:
// what it records of the client's frames, its replies and pushes, and its
// cues (close, stop and listen again on the same port).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Core/Log/Logger.h"
#include "Core/Net/ScriptByteBuffer.h"
#include "Core/Net/TCPSession.h"
#include "Core/Net/TCPSessionService.h"
#include "host/net/PosixTransport.h"
#include "host/scene/Engine.h"
#include "protocol/Messages.h"
#include "support/GameServerProcess.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "tests/core/net/NetTestSupport.h"
#include "tests/core/net/SessionTestSupport.h"

namespace {

using TestSupport::GameServerProcess;
using VornEngine::Core::SocketPackPtr;
using VornEngine::Core::TCPSession;
using VornEngine::Core::TCPSessionService;
using VornEngine::Core::TCPSessionServiceBuiltIn;
namespace PB = TavikGame::PB;

class GameServerProcessConcurrency : public ::testing::Test {
protected:
    NetTest::LogSwitchScope logSwitch;
    void SetUp() override {
        VornEngine::Core::Logger::Initialize(true);
        TCPSessionService::Clear();
        Host::Net::Transport::Set(std::make_shared<Host::Net::PosixTransport>());
        TCPSession::SetWaitOverlay(&overlay);
        engine = std::make_unique<Host::Engine>();
        TCPSession::Initialize(true);
        engine->Step(dt);
        TCPSessionService::AddBuiltInListener(TCPSessionServiceBuiltIn::Connected, [this] { ++connected; });
        TCPSessionService::AddBuiltInListener(TCPSessionServiceBuiltIn::Disconnected, [this] { ++disconnected; });
    }
    void TearDown() override {
        engine.reset();
        TCPSession::SetWaitOverlay(nullptr);
        TCPSessionService::Clear();
        Host::Net::Transport::Set(nullptr);
    }
    void Listen(int cmd) {
        TCPSessionService::AddListener(cmd, [this](const SocketPackPtr& pack) { packs.push_back(pack); });
    }
    bool Step(const std::function<bool()>& done) { return NetTest::StepUntil(*engine, done, dt); }
    bool Connect(GameServerProcess& server, const std::string& host = "127.0.0.1") {
        const int before = connected;
        TCPSession::Connecte(host, server.port());
        return Step([&] { return connected > before; });
    }
    static std::string Path(const TestSupport::TempDir& dir, const char* name) { return (dir / name).string(); }
    static TestSupport::GameServerOptions Capture(const TestSupport::TempDir& dir) {
        TestSupport::GameServerOptions options;
        options.capture = Path(dir, "gs");
        return options;
    }

    float dt = 0.1f;
    std::unique_ptr<Host::Engine> engine;
    NetTest::RecordingOverlay overlay;
    TestSupport::LogCapture log;
    std::vector<SocketPackPtr> packs;
    int connected = 0;
    int disconnected = 0;
};

TEST_F(GameServerProcessConcurrency, TheLoginIsAnsweredWithItsSessionIdAndTheDeviceReportIsRecordedDecoded) {
    TestSupport::TempDir dir;
    GameServerProcess server(Capture(dir));
    Listen(1001);
    ASSERT_TRUE(Connect(server));
    const VornEngine::Core::ScriptByteBuffer login(VornEngine::Core::Bytes{0x0A, 0x02, 'P', '1'});
    const int loginSid = TCPSession::Send(1001, login);
    auto device = std::make_shared<PB::C2S_ClientDevice>();
    device->set_devicetype("MOBILE_PHONE");
    device->set_devicename("TST-PHONE-1");
    device->set_clientversion("1.2.3");
    const int deviceSid = TCPSession::Send(906, device);
    ASSERT_EQ(deviceSid, loginSid + 1);
    ASSERT_TRUE(Step([&] { return packs.size() == 1; }));
    EXPECT_EQ(packs[0]->cmd, 1001);
    EXPECT_EQ(packs[0]->sessionId, loginSid);
    EXPECT_TRUE(packs[0]->valid);
    ASSERT_TRUE(Step([&] { return server.Records("frame", "in").size() == 2; }));
    EXPECT_EQ(server.Stop(), 0);

    const auto in = server.Records("frame", "in");
    EXPECT_EQ(in[0].at("cmd"), 1001);
    EXPECT_EQ(in[0].at("sid"), loginSid);
    EXPECT_EQ(in[0].at("hex"), "0a025031");
    EXPECT_EQ(in[1].at("cmd"), 906);
    EXPECT_EQ(in[1].at("decoded"), (nlohmann::json{{"deviceType", "MOBILE_PHONE"},
                                                    {"deviceName", "TST-PHONE-1"},
                                                    {"clientVersion", "1.2.3"}}));
    EXPECT_TRUE(server.Records("violation").empty());
    // The raw inbound stream: two 16-byte heads and their bodies.
    EXPECT_EQ(std::filesystem::file_size(dir / "gs.in"), 16u + 4u + 16u + device->ByteSizeLong());
}

TEST_F(GameServerProcessConcurrency, APushCuedByTheScenarioAfterTheLoginCarriesSessionIdZero) {
    TestSupport::TempDir dir;
    {
        std::ofstream(dir / "s.json") << R"({"cues": [{"on": "frame", "cmd": 1001, "count": 1,
                                                     "do": "push", "cmd_push": 204}]})";
    }
    TestSupport::GameServerOptions options = Capture(dir);
    options.scenario = Path(dir, "s.json");
    GameServerProcess server(options);
    Listen(1001);
    Listen(204);
    ASSERT_TRUE(Connect(server));
    TCPSession::Send(1001);
    ASSERT_TRUE(Step([&] { return packs.size() == 2; }));
    EXPECT_EQ(packs[0]->cmd, 1001);
    EXPECT_EQ(packs[1]->cmd, 204);
    EXPECT_EQ(packs[1]->sessionId, 0);
    EXPECT_TRUE(packs[1]->data()->empty());
}

TEST_F(GameServerProcessConcurrency, ClosingWithFinOrResetOnAControlLineDisconnectsTheClient) {
    for (const char* how : {"close fin", "close rst"}) {
        SCOPED_TRACE(how);
        GameServerProcess server;
        ASSERT_TRUE(Connect(server));
        const int before = disconnected;
        server.Control(how);
        EXPECT_TRUE(Step([&] { return disconnected == before + 1; }));
        EXPECT_EQ(server.Stop(), 0);
    }
}

TEST_F(GameServerProcessConcurrency, AStoppedServerRefusesAndListensAgainOnTheSamePortWithSessionIdsContinuing) {
    TestSupport::TempDir dir;
    GameServerProcess server(Capture(dir));
    Listen(1001);
    ASSERT_TRUE(Connect(server));
    TCPSession::Send(1001);
    ASSERT_TRUE(Step([&] { return packs.size() == 1; }));
    server.Control("stop");
    ASSERT_TRUE(Step([&] { return disconnected == 1; }));
    TCPSession::Connecte("127.0.0.1", server.port());
    EXPECT_TRUE(Step([&] { return disconnected == 2; }));  // refused
    EXPECT_EQ(connected, 1);
    server.Control("listen");
    ASSERT_TRUE(Step([&] { return !server.Records("listen").empty() && server.Records("listen").size() == 2; }));
    ASSERT_TRUE(Connect(server));
    TCPSession::Send(1001);
    ASSERT_TRUE(Step([&] { return packs.size() == 2; }));
    EXPECT_EQ(server.Stop(), 0);
    const auto in = server.Records("frame", "in");
    ASSERT_EQ(in.size(), 2u);
    EXPECT_EQ(in[1].at("sid").get<int>(), in[0].at("sid").get<int>() + 1);
    EXPECT_EQ(server.Records("accept").size(), 2u);
    EXPECT_TRUE(server.Records("violation").empty());
}

TEST_F(GameServerProcessConcurrency, HeldRepliesLeaveTogetherOnRelease) {
    GameServerProcess server;
    Listen(3001);
    ASSERT_TRUE(Connect(server, "::1"));
    server.Control("hold");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the line reaches the server first
    TCPSession::Send(3001, std::make_shared<PB::C2S_GetMapAreaInfo>());
    TCPSession::Send(3001, std::make_shared<PB::C2S_GetMapAreaInfo>());
    for (int i = 0; i < 10; ++i) engine->Step(dt);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (int i = 0; i < 3; ++i) engine->Step(dt);
    EXPECT_TRUE(packs.empty());
    server.Control("release");
    ASSERT_TRUE(Step([&] { return packs.size() == 2; }));
    EXPECT_FALSE(packs[0]->valid);  // the reply to the older request
    EXPECT_TRUE(packs[1]->valid);
    EXPECT_TRUE(packs[1]->GetMessage<PB::S2C_GetMapAreaInfo>());
}

// Frames our client never writes, sent over a plain socket: each is a
// violation, and the server's exit status says so.
TEST(GameServerProcessChecks, FramesThatBreakTheRulesAreViolations) {
    auto frame = [](std::int32_t len, const char* magic, std::int32_t cmd, std::int32_t sid, std::string body) {
        std::string out(16, '\0');
        std::memcpy(out.data(), &len, 4);
        std::memcpy(out.data() + 4, magic, 4);
        std::memcpy(out.data() + 8, &cmd, 4);
        std::memcpy(out.data() + 12, &sid, 4);
        return out + body;
    };
    struct Case {
        const char* name;
        std::string bytes;
        const char* violation;
    } cases[] = {
        {"magic", frame(12, "XXXX", 5, 1, ""), "magic"},
        {"gap", frame(12, "TVKG", 5, 1, "") + frame(12, "TVKG", 5, 3, ""), "session id 3 after 1"},
        {"short length", frame(8, "TVKG", 5, 1, ""), "out of bounds"},
        {"body", frame(14, "TVKG", 906, 1, "\xff\xff"), "no C2S_ClientDevice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TempDir dir;
        TestSupport::GameServerOptions options;
        options.capture = (dir / "gs").string();
        GameServerProcess server(options);
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<std::uint16_t>(server.port()));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        ASSERT_EQ(send(fd, c.bytes.data(), c.bytes.size(), 0), static_cast<ssize_t>(c.bytes.size()));
        ASSERT_TRUE(NetTest::WaitUntil([&] { return !server.Records("violation").empty(); }));
        close(fd);
        EXPECT_EQ(server.Stop(), 3);
        EXPECT_NE(server.Records("violation").at(0).at("what").get<std::string>().find(c.violation), std::string::npos);
    }
}

} // namespace
