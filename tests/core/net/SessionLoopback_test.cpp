// The session over real loopback sockets against the fake game server, which
// shares no framing code with the client. Outcomes that come from other
// threads are waited for by stepping frames with a real-time bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Core/Log/Logger.h"
#include "Core/Net/SocketClient.h"
#include "Core/Net/TCPSession.h"
#include "Core/Net/TCPSessionService.h"
#include "host/Time.h"
#include "host/net/PosixTransport.h"
#include "host/scene/Engine.h"
#include "protocol/Codec.h"
#include "protocol/Messages.h"
#include "support/TempDir.h"
#include "tests/core/net/NetTestSupport.h"
#include "tests/core/net/SessionTestSupport.h"
#include "tests/core/net/peer/FakeGameServer.h"
#include "support/LogCapture.h"

namespace {

using NetTest::FakeGameServer;
using NetTest::RecordingOverlay;
using NetTest::StepUntil;
using NetTest::Wire::Frame;
using NetTest::Wire::Header;
using VornEngine::Core::Bytes;
using VornEngine::Core::SocketPackPtr;
using VornEngine::Core::TCPSession;
using VornEngine::Core::TCPSessionService;
using VornEngine::Core::TCPSessionServiceBuiltIn;
using VornEngine::Core::TCPSessionServiceBuiltInEventCallabck;
using VornEngine::Core::TCPSessionServiceEventCallabck;
namespace PB = TavikGame::PB;

// Turns the encoded string into a byte vector, the form of body that Frame takes, so a reply can
// be built from a protobuf message.
std::vector<std::uint8_t> Encoded(const google::protobuf::Message& message) {
    const std::string bytes = PB::Encode(message);
    return {bytes.begin(), bytes.end()};
}

// Fixture that runs the static session on a real engine and real sockets. SetUp installs the
// transport, overlay and listeners, the test steps frames through Step or Settle, and the
// listeners write what arrives into the record members below. The session, service and transport
// are process-wide, so TearDown has to undo each of them before the next test.
class SessionLoopbackConcurrency : public ::testing::Test {
protected:
    // Reads the log switches when the fixture is constructed, so before SetUp turns logging on. As
    // the first member it is also destroyed last, after the other members have gone.
    NetTest::LogSwitchScope logSwitch;
    void SetUp() override {
        VornEngine::Core::Logger::Initialize(true);
        // Listeners are static and would otherwise carry over from an earlier test, writing into a
        // fixture that no longer exists.
        TCPSessionService::Clear();
        Host::Net::Transport::Set(std::make_shared<Host::Net::PosixTransport>([](const std::string& host) {
            // "localhost" is made to answer IPv6 first, as dual-stack hosts do.
            if (host == "localhost")
                return std::vector<Host::Net::IPAddress>{*Host::Net::IPAddress::Parse("::1"),
                                                          *Host::Net::IPAddress::Parse("127.0.0.1")};
            // Every other name goes through the system's own lookup.
            return Host::Net::PosixTransport::SystemResolve(host);
        }));
        // The session is given a pointer into this fixture, which TearDown must take back before
        // the overlay is destroyed.
        TCPSession::SetWaitOverlay(&overlay);
        engine = std::make_unique<Host::Engine>();
        TCPSession::Initialize(true);
        engine->Step(dt);
        // Connected and disconnected events share the order list with the packs, so a test can
        // check how they interleave as well as how many there were.
        TCPSessionService::AddBuiltInListener(TCPSessionServiceBuiltIn::Connected, [this] {
            order.push_back("connected");
            ++connected;
        });
        TCPSessionService::AddBuiltInListener(TCPSessionServiceBuiltIn::Disconnected, [this] {
            order.push_back("disconnected");
            ++disconnected;
        });
    }
    void TearDown() override {
        // Goes first because the client's shutdown may still reach the overlay and the listeners.
        // Both have to exist until the engine has gone.
        engine.reset();  // tears the client down
        TCPSession::SetWaitOverlay(nullptr);
        TCPSessionService::Clear();
        Host::Net::Transport::Set(nullptr);
    }

    // Records each pack of one command in three lists. packs and deliveryFrames grow together, so
    // the same index in both describes the same delivery; order additionally mixes in the
    // connection events.
    void Listen(int cmd) {
        TCPSessionService::AddListener(cmd, [this](const SocketPackPtr& pack) {
            order.push_back("pack " + std::to_string(pack->cmd));
            packs.push_back(pack);
            deliveryFrames.push_back(Host::Time::frameCount());
        });
    }
    // Uses the current value of dt, so a test that changes dt changes the frame length here too.
    // The real-time bound is StepUntil's default of ten seconds.
    bool Step(const std::function<bool()>& done) { return StepUntil(*engine, done, dt); }
    bool ConnectTo(FakeGameServer& server, const std::string& host = "") {
        // Both counts are taken before connecting, so the helper also works for a reconnect: it
        // waits for one more event and one more accepted connection, not for a total of one.
        const int before = connected;
        const int accepted = server.connections();
        TCPSession::Connecte(host.empty() ? server.host() : host, server.port());
        // Connected once the kernel queued the connection; the server's own
        // accept may come a moment later.
        return Step([&] { return connected > before; }) && server.WaitForConnections(accepted + 1);
    }
    // Steps a few more frames, giving other threads time to (wrongly) act.
    void Settle(int frames = 20) {
        // By default this covers 20 frames, which is 2 s of engine time at a dt of 0.1 and at
        // least 40 ms of real time. Tests call it before checking that something did not happen.
        for (int i = 0; i < frames; ++i) {
            engine->Step(dt);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // Engine seconds per frame. It is unrelated to the real time a frame takes, since the helpers
    // sleep only a millisecond or two between steps.
    float dt = 0.1f;
    std::unique_ptr<Host::Engine> engine;
    RecordingOverlay overlay;
    TestSupport::LogCapture log;
    std::vector<std::string> order;
    std::vector<SocketPackPtr> packs;
    // Engine frame number of each delivery, used to show that no two packs were handed over in the
    // same frame.
    std::vector<int> deliveryFrames;
    int connected = 0;
    int disconnected = 0;
};

TEST_F(SessionLoopbackConcurrency, ARequestAndItsReply) {
    TestSupport::TempDir dir;
    FakeGameServer::Options options;
    // A path prefix: the bytes the server receives are read back from "s1.in" at the end of the
    // test.
    options.capturePath = (dir / "s1").string();
    FakeGameServer server(options);
    Listen(3001);
    ASSERT_TRUE(ConnectTo(server));
    auto request = std::make_shared<PB::C2S_GetMapAreaInfo>();
    request->set_centercellid(1234);
    request->set_radius(3);
    const int sid = TCPSession::Send(3001, request);
    ASSERT_GT(sid, 0);
    ASSERT_TRUE(Step([&] { return server.frames().size() == 1; }));
    const auto frame = server.frames().at(0);
    EXPECT_EQ(frame.cmd, 3001);
    EXPECT_EQ(frame.sid, sid);
    // The length field counts the body and the 12 header bytes after it, but not its own 4 bytes.
    EXPECT_EQ(frame.length, static_cast<std::int32_t>(frame.body.size() + 12));
    const auto decoded = PB::Decode<PB::C2S_GetMapAreaInfo>(
        std::string_view(reinterpret_cast<const char*>(frame.body.data()), frame.body.size()), 3001);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->centercellid(), 1234);
    EXPECT_EQ(decoded->radius(), 3);

    PB::S2C_GetMapAreaInfo reply;
    reply.add_cellids(7);
    reply.add_cellids(8);
    // The reply repeats the request's session id, which is how the session matches the two.
    ASSERT_TRUE(server.Write(Frame(3001, sid, Encoded(reply))));
    ASSERT_TRUE(Step([&] { return packs.size() == 1; }));
    EXPECT_TRUE(packs[0]->valid);
    const auto got = packs[0]->GetMessage<PB::S2C_GetMapAreaInfo>();
    ASSERT_EQ(got->cellids_size(), 2);
    EXPECT_EQ(got->cellids(1), 8);
    EXPECT_EQ(order, (std::vector<std::string>{"connected", "pack 3001"}));
    // Sending the request opens the wait overlay for its command, and the matching reply closes
    // it, once each.
    EXPECT_EQ(overlay.calls, (std::vector<std::string>{"show 3001", "close 3001"}));
    EXPECT_TRUE(server.violations().empty());
    // The server is stopped before its capture file is measured.
    server.Stop();
    // A frame takes 16 bytes more than its body: the 4-byte length field and the 12 header bytes
    // that the length includes.
    EXPECT_EQ(std::filesystem::file_size(dir / "s1.in"), frame.body.size() + 16);
}

TEST_F(SessionLoopbackConcurrency, OnlyTheReplyToTheNewerOfTwoRequestsIsValid) {
    FakeGameServer server;
    Listen(3001);
    ASSERT_TRUE(ConnectTo(server));
    const int first = TCPSession::Send(3001, std::make_shared<PB::C2S_GetMapAreaInfo>());
    const int second = TCPSession::Send(3001, std::make_shared<PB::C2S_GetMapAreaInfo>());
    ASSERT_TRUE(Step([&] { return server.frames().size() == 2; }));
    // Both replies go out in one write, older first, so the first pack is judged while the newer
    // request is still open.
    Bytes both = Frame(3001, first, {});
    const Bytes next = Frame(3001, second, {});
    both.insert(both.end(), next.begin(), next.end());
    ASSERT_TRUE(server.Write(both));
    ASSERT_TRUE(Step([&] { return packs.size() == 2; }));
    // The outdated reply still reaches the listener; only its valid flag tells the receiver to
    // disregard it.
    EXPECT_FALSE(packs[0]->valid);
    EXPECT_TRUE(packs[1]->valid);
    // The outdated reply closes the overlay as well, so the two requests leave none showing.
    EXPECT_EQ(std::count(overlay.calls.begin(), overlay.calls.end(), "close 3001"), 2);
}

TEST_F(SessionLoopbackConcurrency, AnUnsolicitedPushIsValid) {
    FakeGameServer server;
    Listen(202);
    ASSERT_TRUE(ConnectTo(server));
    // Session id 0 marks a frame that answers no request. It must be valid although nothing was
    // sent for this command.
    ASSERT_TRUE(server.Write(Frame(202, 0, {})));
    ASSERT_TRUE(Step([&] { return packs.size() == 1; }));
    EXPECT_TRUE(packs[0]->valid);
    EXPECT_EQ(packs[0]->sessionId, 0);
}

TEST_F(SessionLoopbackConcurrency, ADribbledFrameBecomesOnePackAfterItsLastByte) {
    FakeGameServer server;
    Listen(3003);
    ASSERT_TRUE(ConnectTo(server));
    const Bytes frame = Frame(3003, 5, Bytes{1, 2, 3, 4, 5, 6, 7, 8});
    // The frame has 16 + 8 = 24 bytes, of which 23 arrive here in small pieces. No pack may appear
    // until the last one is written.
    ASSERT_TRUE(server.Dribble(Bytes(frame.begin(), frame.end() - 1)));
    Settle();
    EXPECT_TRUE(packs.empty());
    ASSERT_TRUE(server.Write({frame.back()}));
    ASSERT_TRUE(Step([&] { return packs.size() == 1; }));
    // Further frames give a duplicate delivery the chance to show before the count is checked
    // again.
    Settle(5);
    ASSERT_EQ(packs.size(), 1u);
    EXPECT_EQ(*packs[0]->data(), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(SessionLoopbackConcurrency, FramesOfOneWriteAndAcrossTheReadBoundaryArriveInOrderOnePerFrame) {
    FakeGameServer server;
    Listen(1);
    ASSERT_TRUE(ConnectTo(server));
    Bytes bytes;
    for (int i = 0; i < 3; ++i) {
        // Each of these frames takes 16 + 20 = 36 bytes, so the three together fill the first 108
        // bytes of the stream.
        const Bytes f = Frame(1, i, Bytes(20, static_cast<std::uint8_t>(i)));
        bytes.insert(bytes.end(), f.begin(), f.end());
    }
    // The fourth frame starts before and ends after byte 4096 of the stream.
    const Bytes spanning = Frame(1, 3, Bytes(4096, 3));
    // The frame covers 16 + 4096 = 4112 bytes, from offset 108 up to 4220, and so crosses offset
    // 4096 inside its body.
    bytes.insert(bytes.end(), spanning.begin(), spanning.end());
    // A short frame directly behind the spanning one shows that the parser finds the next start
    // correctly.
    const Bytes last = Frame(1, 4, {4});
    bytes.insert(bytes.end(), last.begin(), last.end());
    ASSERT_TRUE(server.Write(bytes));
    ASSERT_TRUE(Step([&] { return packs.size() == 5; }));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(packs[static_cast<std::size_t>(i)]->sessionId, i);
    EXPECT_EQ(packs[3]->data()->size(), 4096u);
    // All five frames were sent at once, yet each must be delivered in a later engine frame than
    // the one before it.
    for (std::size_t i = 1; i < deliveryFrames.size(); ++i) EXPECT_GE(deliveryFrames[i] - deliveryFrames[i - 1], 1);
}

TEST_F(SessionLoopbackConcurrency, LargeBodiesArriveIntact) {
    FakeGameServer server;
    Listen(9);
    ASSERT_TRUE(ConnectTo(server));
    Bytes small(20 * 1024), large(1024 * 1024);
    for (std::size_t i = 0; i < small.size(); ++i) small[i] = static_cast<std::uint8_t>(i * 7);
    // The shifted term changes the pattern in each 4096-byte block. Without it every block would
    // be equal, as 13 * 4096 is a multiple of 256, and swapped blocks would go unnoticed. With it,
    // the 256 blocks of 1 MiB all differ.
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<std::uint8_t>(i * 13 + (i >> 12));
    // A write of this size may block until the client has read enough, so it runs beside the test
    // thread, which has to keep stepping frames.
    std::thread writer([&] {
        server.Write(Frame(9, 1, small));
        server.Write(Frame(9, 2, large));
    });
    const bool done = Step([&] { return packs.size() == 2; });
    // Must come before the assertion: a failed ASSERT returns from the test, and destroying a
    // thread that is still joinable ends the process.
    writer.join();
    ASSERT_TRUE(done);
    EXPECT_EQ(*packs[0]->data(), small);
    EXPECT_EQ(*packs[1]->data(), large);
}

TEST_F(SessionLoopbackConcurrency, AnEmptyBodyAndAnyMagicAreAccepted) {
    FakeGameServer server;
    Listen(3007);
    ASSERT_TRUE(ConnectTo(server));
    Bytes bytes = Frame(3007, 1, {});
    // The magic differs from the one Frame writes by default. The client must deliver the frame
    // and stay connected.
    const Bytes odd = Frame(3007, 2, {0x08, 0x05}, "XXXX");
    bytes.insert(bytes.end(), odd.begin(), odd.end());
    ASSERT_TRUE(server.Write(bytes));
    ASSERT_TRUE(Step([&] { return packs.size() == 2; }));
    EXPECT_TRUE(packs[0]->data()->empty());
    // Zero bytes are a legal protobuf encoding, so the result is a message with nothing set rather
    // than a null pointer.
    const auto empty = packs[0]->GetMessage<PB::S2C_ReceiveCellOccupyReward>();
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->ByteSizeLong(), 0u);
    EXPECT_EQ(*packs[1]->data(), (Bytes{0x08, 0x05}));
    EXPECT_EQ(disconnected, 0);
}

// One way for the server to end or spoil a connection. The name becomes part of the test's name,
// and act is a plain function pointer, so the lambdas in the table cannot capture anything.
struct BadEnd {
    const char* name;
    void (*act)(FakeGameServer&);
};

class SessionLoopbackEndsConcurrency : public SessionLoopbackConcurrency,
                                       public ::testing::WithParamInterface<BadEnd> {};

TEST_P(SessionLoopbackEndsConcurrency, WithOneDisconnectedAfterTheReplyBeforeIt) {
    FakeGameServer server;
    Listen(3001);
    ASSERT_TRUE(ConnectTo(server));
    // A good frame first proves that the connection works, so the disconnect that follows can be
    // put down to act alone.
    ASSERT_TRUE(server.Write(Frame(3001, 0, {})));
    ASSERT_TRUE(Step([&] { return packs.size() == 1; }));
    GetParam().act(server);
    ASSERT_TRUE(Step([&] { return disconnected == 1; }));
    // A second disconnected event, for instance from another thread noticing the same end, would
    // arrive during these frames.
    Settle();
    EXPECT_EQ(disconnected, 1);
    EXPECT_EQ(order, (std::vector<std::string>{"connected", "pack 3001", "disconnected"}));
    EXPECT_FALSE(TCPSession::isConnected());
    EXPECT_FALSE(TCPSession::Instance()->client()->hasReceiveThread());
    // The client has to close its own side too, also in the cases where the server leaves the
    // connection open.
    EXPECT_TRUE(server.WaitForPeerClose(1));
}

// A length of 8 is below the 12 header bytes it has to include. The huge length is followed by no
// body, so the client must reject it from the header alone instead of waiting for about 2 GiB. The
// other two cases end the connection itself.
INSTANTIATE_TEST_SUITE_P(
    Table, SessionLoopbackEndsConcurrency,
    ::testing::Values(BadEnd{"LengthEight", [](FakeGameServer& s) { s.Write(Header(8, "TVKG", 1, 1)); }},
                      BadEnd{"HugeLengthThenSilence", [](FakeGameServer& s) { s.Write(Header(0x7FFFFFF0u, "TVKG", 1, 1)); }},
                      BadEnd{"Fin", [](FakeGameServer& s) { s.CloseFin(); }},
                      BadEnd{"Rst", [](FakeGameServer& s) { s.CloseRst(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionLoopbackConcurrency, AHalfFrameIsForgottenAcrossAReconnect) {
    FakeGameServer server;
    Listen(3001);
    ASSERT_TRUE(ConnectTo(server));
    const Bytes frame = Frame(3001, 1, Bytes(100, 1));
    // Sends 40 of the frame's 116 bytes: the complete header and 24 bytes of body. If the client
    // kept them, the 18 bytes of the next connection's frame would be taken for more of this body,
    // and no pack would come.
    ASSERT_TRUE(server.Write(Bytes(frame.begin(), frame.begin() + 40)));
    Settle(5);
    TCPSession::Disconnecte();
    ASSERT_TRUE(Step([&] { return disconnected == 1; }));
    ASSERT_TRUE(ConnectTo(server));
    ASSERT_TRUE(server.WaitForConnections(2));
    ASSERT_TRUE(server.Write(Frame(3001, 2, {9, 9})));
    ASSERT_TRUE(Step([&] { return packs.size() == 1; }));
    EXPECT_EQ(packs[0]->sessionId, 2);
    EXPECT_EQ(*packs[0]->data(), (Bytes{9, 9}));
}

TEST_F(SessionLoopbackConcurrency, SessionIdsStayConsecutiveAcrossReconnects) {
    FakeGameServer server;
    ASSERT_TRUE(ConnectTo(server));
    for (int cmd : {1, 2, 3}) TCPSession::Send(cmd);
    ASSERT_TRUE(Step([&] { return server.frames().size() == 3; }));
    TCPSession::Disconnecte();
    ASSERT_TRUE(Step([&] { return disconnected == 1; }));
    ASSERT_TRUE(ConnectTo(server));
    for (int cmd : {4, 5}) TCPSession::Send(cmd);
    ASSERT_TRUE(Step([&] { return server.frames().size() == 5; }));
    // The server's list runs on across connections: indices 0 to 2 came over the first one, 3 and
    // 4 over the second.
    const auto frames = server.frames();
    EXPECT_EQ(frames[2].connection, 1);
    EXPECT_EQ(frames[3].connection, 2);
    EXPECT_EQ(frames[3].sid, frames[2].sid + 1);
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(server.violations().empty()) << server.violations().front();
}

TEST_F(SessionLoopbackConcurrency, ARefusedConnectGivesOneDisconnected) {
    int port = 0;
    {
        // Binds a port and gives it up again at the end of the block, which leaves a port number
        // where nobody listens.
        FakeGameServer gone;
        port = gone.port();
    }
    TCPSession::Connecte("127.0.0.1", port);
    ASSERT_TRUE(Step([&] { return disconnected == 1; }));
    Settle(5);
    EXPECT_EQ(connected, 0);
    EXPECT_EQ(disconnected, 1);
}

TEST_F(SessionLoopbackConcurrency, AnUnansweredConnectTimesOutWithoutALateConnected) {
    FakeGameServer::Options options;
    options.accept = false;
    options.backlog = 0;
    FakeGameServer server(options);
    // With the queue full and nobody accepting, the next connect gets neither a completion nor a
    // refusal.
    ASSERT_TRUE(server.FillBacklog());
    // The short timeout has to be taken up by Connecte itself, because the default is put back
    // straight afterwards to keep other tests unaffected.
    VornEngine::Core::SocketClient::SetConnectedTimeoutMilliseconds(500);
    TCPSession::Connecte(server.host(), server.port());
    VornEngine::Core::SocketClient::SetConnectedTimeoutMilliseconds(VornEngine::Core::SocketClient::ConnectedTimeout);
    // Four frames make 0.4 s of engine time, still short of the 500 ms, so no disconnect may have
    // been reported yet.
    for (int i = 0; i < 4; ++i) engine->Step(dt);
    EXPECT_EQ(disconnected, 0);
    ASSERT_TRUE(Step([&] { return disconnected == 1; }));
    // Leaves time for a late connected event or a second disconnected one to show up.
    Settle(30);
    EXPECT_EQ(connected, 0);
    EXPECT_EQ(disconnected, 1);
    EXPECT_FALSE(TCPSession::Instance()->client()->isConnecting());
}

TEST_F(SessionLoopbackConcurrency, IPv6LoopbackConnectsByAddressAndByName) {
    FakeGameServer::Options options;
    options.ipv6 = true;
    FakeGameServer server(options);
    Listen(3001);
    ASSERT_TRUE(ConnectTo(server, "::1"));
    TCPSession::Disconnecte();
    ASSERT_TRUE(Step([&] { return disconnected == 1; }));
    // The fixture's resolver lists the IPv6 address first for this name, and the server listens
    // there.
    ASSERT_TRUE(ConnectTo(server, "localhost"));
    const int sid = TCPSession::Send(3001);
    ASSERT_TRUE(Step([&] { return server.frames().size() == 1; }));
    ASSERT_TRUE(server.Write(Frame(3001, sid, {})));
    ASSERT_TRUE(Step([&] { return packs.size() == 1; }));
    EXPECT_TRUE(packs[0]->valid);
    const auto logs = log.Texts(Host::LogType::Log);
    const std::string line =
        "[SocketClient] socket connect to server. ::1:" + std::to_string(server.port()) + " ipv6";
    // Two matches, one per connect: the name must have led to the same IPv6 address as the
    // literal.
    EXPECT_EQ(std::count(logs.begin(), logs.end(), line), 2);
}

// ---- a hostile or runaway server -------------------------------------------

// Frames `first` .. `first + count - 1` of a flood: command 301, the frame's
// number as session id and in an 8-byte body.
Bytes FloodFrames(std::uint64_t first, std::size_t count) {
    Bytes out;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t n = first + i;
        Bytes body(8);
        // Writes the number lowest byte first, so frame 258 has the body 2, 1, 0, 0, 0, 0, 0, 0.
        // With the header, each flood frame is 24 bytes long.
        for (int k = 0; k < 8; ++k) body[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(n >> (8 * k));
        const Bytes f = Frame(301, static_cast<std::int32_t>(n), body);
        out.insert(out.end(), f.begin(), f.end());
    }
    return out;
}

// Whether the packs are flood frames 0, 1, 2, ... with their bodies intact.
bool FloodInOrder(const std::vector<SocketPackPtr>& packs) {
    for (std::size_t i = 0; i < packs.size(); ++i) {
        // A pack's position must equal its session id, so a lost, repeated or swapped frame fails
        // at the first place it affects. An empty list passes, which is why callers check the
        // number of packs separately.
        if (packs[i]->sessionId != static_cast<std::int32_t>(i) || packs[i]->data()->size() != 8) return false;
        for (int k = 0; k < 8; ++k)
            if ((*packs[i]->data())[static_cast<std::size_t>(k)] != static_cast<std::uint8_t>(i >> (8 * k))) return false;
    }
    return true;
}

constexpr std::size_t FLOOD_CHUNK = 100;  // frames per write of the server

// One flood size and the two receive limits it runs against. frames must be a multiple of
// FLOOD_CHUNK, because the test divides by it to get the number of writes and then waits for
// exactly this many packs.
struct FloodCase {
    const char* name;
    std::size_t frames;
    std::size_t limitPacks;
    std::size_t limitBytes;
    bool pauses;  // whether the receive thread must have stopped reading
};

class SessionFloodConcurrency : public SessionLoopbackConcurrency, public ::testing::WithParamInterface<FloodCase> {};

TEST_P(SessionFloodConcurrency, ArrivesIntactInOrderOnePerFrameWithTheBacklogBounded) {
    VornEngine::Core::SocketClient::BacklogLimits bounds;
    bounds.receivePacks = GetParam().limitPacks;
    bounds.receiveBytes = GetParam().limitBytes;
    // Keeps the limit on paused time out of reach, so that pausing can only slow this connection
    // down, not end it.
    bounds.receivePausedSeconds = 1e6f;
    // Has to exist before the connect, since limits apply to connections started within the scope.
    NetTest::BacklogLimitsScope limits(bounds);
    FakeGameServer server;
    Listen(301);
    ASSERT_TRUE(ConnectTo(server));
    auto* client = TCPSession::Instance()->client();
    std::size_t raised = 0;  // Received events the client raised in the current frame
    client->AddEventCallback([&](const NetTest::SocketEventArgs& args) {
        if (args.socketState == NetTest::SocketState::Received) ++raised;
    });
    const std::size_t frames = GetParam().frames;
    ASSERT_TRUE(server.StartFlood([](std::uint64_t i) { return FloodFrames(i * FLOOD_CHUNK, FLOOD_CHUNK); },
                                  frames / FLOOD_CHUNK));
    // The first frame finds far more waiting than the session takes in: the
    // whole burst, or as much as the limit lets in.
    if (GetParam().pauses) {
        // No engine frame is stepped while waiting, so nothing is taken out of the backlog and the
        // receive thread must run into the limit.
        ASSERT_TRUE(NetTest::WaitUntil([&] { return client->receiveBacklog().paused(); }));
    } else {
        // This case stays below both limits, so the whole flood can be received before the first
        // frame.
        ASSERT_TRUE(NetTest::WaitUntil([&] { return client->framesReceived() == frames; }));
    }
    std::size_t most = 0;
    // Steps frames without StepUntil, which sleeps a millisecond after each one: 20000 packs at
    // one per frame would take at least 20 s, beyond its 10 s bound.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (packs.size() < frames && std::chrono::steady_clock::now() < deadline) {
        // Reset for each frame, so that most ends up as the largest number of events raised within
        // a single step.
        raised = 0;
        const std::size_t before = packs.size();
        engine->Step(dt);
        most = std::max(most, raised);
        if (packs.size() == before) std::this_thread::yield();
    }
    ASSERT_EQ(packs.size(), frames);
    EXPECT_TRUE(FloodInOrder(packs));
    for (std::size_t i = 1; i < deliveryFrames.size(); ++i) ASSERT_GT(deliveryFrames[i], deliveryFrames[i - 1]);
    // No frame moved more packs than the session keeps queued.
    EXPECT_EQ(most, TCPSession::MaxQueuedReceived);
    // Past the limits by less than what the reads since the last look made.
    using VornEngine::Core::PackBatch;
    const std::size_t twoBatches = 2 * (PackBatch::BODY_BYTES + 1024 + PackBatch::MAX_PACKS * sizeof(VornEngine::Core::SocketPack));
    const auto& backlog = client->receiveBacklog();
    EXPECT_LE(backlog.peakPacks(), bounds.receivePacks + PackBatch::MAX_PACKS);
    EXPECT_LE(backlog.peakBytes(), bounds.receiveBytes + twoBatches);
    // Checked in both directions: the small flood must never have paused, and the large ones must
    // have.
    EXPECT_EQ(backlog.pauses() > 0, GetParam().pauses) << backlog.pauses();
    EXPECT_EQ(disconnected, 0);
    EXPECT_TRUE(TCPSession::isConnected());
}

// In the first two cases the pack limit of 2000 decides, with 1900 frames below it and 20000 at
// ten times it. In the last, 20000 packs stay under 100000, while their 480000 bytes on the wire
// exceed the byte limit of 262144, so only that limit can cause the pause.
INSTANTIATE_TEST_SUITE_P(Table, SessionFloodConcurrency,
                         ::testing::Values(FloodCase{"JustBelowTheLimit", 1900, 2000, 64 << 20, false},
                                           FloodCase{"TenTimesTheLimit", 20000, 2000, 64 << 20, true},
                                           FloodCase{"FarAboveTheByteLimit", 20000, 100000, 256 << 10, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionLoopbackConcurrency, AFloodThatNeverStopsEndsInOneDisconnectedNamingTheBacklog) {
    VornEngine::Core::SocketClient::BacklogLimits bounds;
    bounds.receivePacks = 1000;
    // The server never stops and the session delivers one pack per frame, so the backlog stays
    // full until this limit ends the connection.
    bounds.receivePausedSeconds = 2.0f;
    NetTest::BacklogLimitsScope limits(bounds);
    FakeGameServer server;
    Listen(301);
    ASSERT_TRUE(ConnectTo(server));
    NetTest::EventRecorder seen;
    TCPSession::Instance()->client()->AddEventCallback(seen.Sink());
    // Without a number of chunks the flood goes on until a write fails.
    ASSERT_TRUE(server.StartFlood([](std::uint64_t i) { return FloodFrames(i * FLOOD_CHUNK, FLOOD_CHUNK); }));
    ASSERT_TRUE(Step([&] { return disconnected == 1; }));
    Settle();
    EXPECT_EQ(disconnected, 1);
    // No pack may be delivered after the disconnect, even though many were still waiting.
    EXPECT_EQ(order.back(), "disconnected");
    EXPECT_FALSE(packs.empty());
    EXPECT_TRUE(FloodInOrder(packs));
    ASSERT_EQ(seen.Count(NetTest::SocketState::Disconnected), 1u);
    // Copied by value, because events() returns a temporary vector that is gone at the end of the
    // statement.
    const NetTest::SocketEventArgs end = seen.events().back();
    EXPECT_EQ(end.socketState, NetTest::SocketState::Disconnected);
    EXPECT_EQ(end.exception, NetTest::SocketException::Receive);
    EXPECT_NE(end.error.find("receive backlog"), std::string::npos) << end.error;
    EXPECT_FALSE(TCPSession::isConnected());
    EXPECT_FALSE(TCPSession::Instance()->client()->hasReceiveThread());
    // The server's writes fail once the client has gone.
    EXPECT_TRUE(NetTest::WaitUntil([&] { return server.floodFailed(); }));
}

// One pair of send bounds, chosen so that only one of them can be hit, with the error text that
// names it.
struct SendStall {
    const char* name;
    std::size_t sendBytes;
    std::int32_t timeoutMilliseconds;
    const char* text;  // what the failure's text begins with
};

class SessionSendStallConcurrency : public SessionLoopbackConcurrency, public ::testing::WithParamInterface<SendStall> {};

TEST_P(SessionSendStallConcurrency, AServerThatNeverReadsEndsInOneDisconnectedNamingWhichBound) {
    VornEngine::Core::SocketClient::BacklogLimits bounds;
    bounds.sendBytes = GetParam().sendBytes;
    bounds.sendTimeoutMilliseconds = GetParam().timeoutMilliseconds;
    NetTest::BacklogLimitsScope limits(bounds);
    FakeGameServer::Options options;
    // The server accepts but never reads, so the kernel's buffers fill up and the client's writes
    // stop making progress.
    options.read = false;
    FakeGameServer server(options);
    ASSERT_TRUE(ConnectTo(server));
    auto* client = TCPSession::Instance()->client();
    NetTest::EventRecorder seen;
    client->AddEventCallback(seen.Sink());
    dt = 0.25f;  // a batch may start every frame
    int sent = 0;
    bool refusedWhileConnected = false;
    bool sentAfterRefusal = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (disconnected == 0 && std::chrono::steady_clock::now() < deadline) {
        // 1 MiB frames, until far more waits than the kernel's buffers hold.
        if (client->sendBacklogBytes() < (32u << 20)) {
            // Read before Send, so that a refusal counts only if the connection was up. Once it
            // has ended, -1 is expected and says nothing about the backlog.
            const bool connected = TCPSession::isConnected();
            auto pack = VornEngine::Core::SocketPackFactory::CreateWriter(9);
            pack->WriteBytes(Bytes(1 << 20, 0x5A), false);
            const int sid = TCPSession::Send(pack);
            if (sid != -1) {
                ++sent;
                // Stays true from the first frame accepted after a refusal. Taking such a frame
                // would leave a gap in what the server is sent.
                sentAfterRefusal = sentAfterRefusal || refusedWhileConnected;
            } else if (connected) {
                refusedWhileConnected = true;
            }
        }
        engine->Step(dt);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(disconnected, 1);
    Settle(5);
    EXPECT_EQ(disconnected, 1);
    ASSERT_EQ(seen.Count(NetTest::SocketState::Disconnected), 1u);
    const NetTest::SocketEventArgs end = seen.events().back();
    EXPECT_EQ(end.exception, NetTest::SocketException::Send);
    // rfind with position 0 matches only at the start, so this tests that the error begins with
    // the expected text.
    EXPECT_EQ(end.error.rfind(GetParam().text, 0), 0u) << end.error;
    // Nothing was recorded or shown for a refused frame, and nothing was
    // taken after a refusal.
    EXPECT_FALSE(sentAfterRefusal);
    EXPECT_EQ(std::count(overlay.calls.begin(), overlay.calls.end(), "show 9"), sent);
    // After the disconnect a send is refused, and the two checks below show that it left nothing
    // queued.
    EXPECT_EQ(TCPSession::Send(9), -1);
    EXPECT_EQ(client->sendBacklogBytes(), 0u);
    EXPECT_EQ(client->queuedFrameCount(), 0u);
}

// In the first case the 1 GiB bound is out of reach, as the test stops adding at 32 MiB, so the
// 300 ms timeout must act. In the second a few 1 MiB frames pass the 2 MiB bound, while the 30 s
// timeout lies beyond the loop's 20 s deadline.
INSTANTIATE_TEST_SUITE_P(
    Table, SessionSendStallConcurrency,
    ::testing::Values(SendStall{"TheSendTimesOut", std::size_t{1} << 30, 300, "send timed out: no byte was taken for 300 ms"},
                      SendStall{"TheBacklogFills", std::size_t{2} << 20, 30000, "send backlog full: "}),
    [](const auto& info) { return std::string(info.param.name); });

// Pacing as the server sees it, on the engine's real clock.
TEST(SessionPacingLoopbackConcurrency, TheServerSeesBurstsOfAtMost15360BytesAnIntervalApart) {
    NetTest::LogSwitchScope logSwitch;
    VornEngine::Core::Logger::Initialize(true);
    TCPSessionService::Clear();
    Host::Net::Transport::Set(nullptr);
    FakeGameServer server;
    int connected = 0;
    {
        // The engine lives in an inner block, so the client is gone before the server's records
        // are examined. The server and the counter are declared outside and outlive it.
        Host::Engine engine;
        TCPSession::Initialize(false);
        TCPSessionService::AddBuiltInListener(TCPSessionServiceBuiltIn::Connected, [&] { ++connected; });
        // Each frame's step is the real time since the last one.
        auto last = std::chrono::steady_clock::now();
        auto frame = [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const auto now = std::chrono::steady_clock::now();
            engine.Step(std::chrono::duration<float>(now - last).count());
            last = now;
        };
        TCPSession::Connecte(server.host(), server.port());
        // A single deadline of ten seconds covers both the connect and the delivery of all frames.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (connected == 0 && std::chrono::steady_clock::now() < deadline) frame();
        ASSERT_EQ(connected, 1);
        // All 200 frames are queued without a step in between, so the pacing alone decides how the
        // 20000 bytes are split.
        for (int i = 0; i < 200; ++i) {
            auto pack = VornEngine::Core::SocketPackFactory::CreateWriter(100 + i);
            pack->WriteBytes(Bytes(84, 1), false);  // 100-byte frames
            ASSERT_GT(TCPSession::Send(pack), 0);
        }
        while (server.frames().size() < 200 && std::chrono::steady_clock::now() < deadline) frame();
    }
    TCPSessionService::Clear();
    ASSERT_EQ(server.frames().size(), 200u);
    // Group the server's reads into bursts separated by more than 0.1 s.
    std::vector<std::pair<double, std::size_t>> bursts;
    for (const auto& chunk : server.chunks()) {
        // Each burst keeps the time of its first chunk, and later chunks are compared with that
        // time. A burst therefore has to arrive within 0.1 s to be counted as one.
        if (bursts.empty() || chunk.time - bursts.back().first > 0.1) bursts.push_back({chunk.time, 0});
        bursts.back().second += chunk.size;
    }
    ASSERT_EQ(bursts.size(), 2u);
    // Only whole frames go into a burst: 153 frames of 100 bytes fit into 15360, a 154th would
    // not. The remaining 47 make up the 4700 bytes of the second burst.
    EXPECT_EQ(bursts[0].second, 15300u);
    EXPECT_EQ(bursts[1].second, 4700u);
    EXPECT_GE(bursts[1].first - bursts[0].first, 0.19);
    EXPECT_TRUE(server.violations().empty());
}

} // namespace
