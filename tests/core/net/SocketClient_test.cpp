// The socket client on a fake transport and the engine's virtual clock:
// pacing numbers, the order and thread of its events, connect budget and
// attempt generations, and every way a connection ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Core/Log/Logger.h"
#include "Core/Net/SocketClient.h"
#include "Core/Net/SocketPack.h"
#include "host/Time.h"
#include "host/scene/Engine.h"
#include "tests/core/net/FakeTransport.h"
#include "tests/core/net/NetTestSupport.h"
#include "tests/core/net/peer/FakeGameServer.h"
#include "support/LogCapture.h"

namespace {

using NetTest::BacklogLimitsScope;
using NetTest::EventRecorder;
using NetTest::FakeSocket;
using NetTest::FakeTransport;
using NetTest::TransportScope;
using NetTest::Wire::Frame;
using VornEngine::Core::Bytes;
using VornEngine::Core::SocketClient;
using VornEngine::Core::SocketException;
using VornEngine::Core::SocketPackFactory;
using VornEngine::Core::SocketPackPtr;
using VornEngine::Core::SocketState;

class SocketClientTest : public ::testing::Test {
protected:
    // First, so the switch goes back after everything else is gone.
    NetTest::LogSwitchScope logSwitch;
    // The client's logging is decided when it is made, by the global switch
    // of that moment: switch it on first.
    void SetUp() override {
        // The switch has to be on before the next line makes the client, and it cannot be a member
        // initialiser's job because those run before SetUp.
        VornEngine::Core::Logger::Initialize(true);
        client = std::make_unique<SocketClient>(events.Sink(), true);
    }

    // One frame of the engine followed by the client's step, as the session runs it.
    void Tick(float dt = 0.1f) {
        // The clock moves first, so Update measures its intervals against the new frame's time.
        // Two steps of the default 0.1 s make up the 0.2 s between writes.
        engine.Step(dt);
        client->Update();
    }

    // Returns after the step that raises Connected, so that event is already recorded and a test
    // that counts events clears them first. It can be called again in one test: last() then gives
    // the newest socket.
    std::shared_ptr<FakeSocket> Connected() {
        client->Connect("127.0.0.1", 4000);
        auto socket = transport->last();
        socket->CompleteConnect(true);
        Tick();
        return socket;
    }

    // A Stream pack whose frame is `frameSize` bytes.
    static SocketPackPtr PackOfFrameSize(int cmd, std::size_t frameSize) {
        auto pack = SocketPackFactory::CreateWriter(cmd);
        // The frame's header takes 16 bytes, so 100 gives a body of 84 and 16 an empty one. A
        // frameSize below 16 would wrap around, as the type is unsigned.
        const Bytes body(frameSize - 16, 0x42);
        pack->WriteBytes(body, false);
        return pack;
    }

    // Declared ahead of the client, like the scope, engine, log and recorder below, so all of them
    // outlive it when the fixture is destroyed.
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    TransportScope scope{transport};
    Host::Engine engine;
    TestSupport::LogCapture log;
    EventRecorder events;
    // Null until SetUp has run.
    std::unique_ptr<SocketClient> client;
};

// ---- pacing ----------------------------------------------------------------

TEST_F(SocketClientTest, ThreeSmallFramesOfOneFrameLeaveAsOneWrite) {
    auto socket = Connected();
    for (int cmd : {11, 12, 13}) ASSERT_GT(client->Send(PackOfFrameSize(cmd, 100)), 0);
    Tick();
    ASSERT_EQ(socket->batchCount(), 1u);
    EXPECT_EQ(socket->batch(0).size(), 300u);
    EXPECT_EQ(socket->batchFlags(0), Host::Net::SendDontRoute);
    EXPECT_TRUE(socket->noDelay());
    // Drops the Connected event, leaving the three Send events to be counted.
    events.Clear();
    // There is no Tick after this: the events are raised inside the completion, one for each frame
    // of the batch and in queue order.
    socket->CompleteSend(0);
    const auto sent = events.events();
    ASSERT_EQ(sent.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(sent[i].socketState, SocketState::Send);
        EXPECT_EQ(sent[i].cmd, static_cast<int>(11 + i));
    }
}

// 153 frames make 15300 bytes, and one more would make 15400, past the limit of 15360. The other
// 47 wait for the next write.
TEST_F(SocketClientTest, TwoHundredFramesLeave153ThenTheRestOneIntervalLater) {
    auto socket = Connected();
    for (int i = 0; i < 200; ++i) client->Send(PackOfFrameSize(1000 + i, 100));
    std::vector<double> batchTimes;
    // Notes the frame time at which each batch appears. The bound of ten frames ends the loop if a
    // second batch never comes.
    for (int f = 0; f < 10 && socket->batchCount() < 2; ++f) {
        const std::size_t before = socket->batchCount();
        Tick();
        if (socket->batchCount() > before) batchTimes.push_back(Host::Time::timeAsDouble());
    }
    ASSERT_EQ(socket->batchCount(), 2u);
    EXPECT_EQ(socket->batch(0).size(), 15300u);  // 153 frames
    EXPECT_EQ(socket->batch(1).size(), 4700u);   // 47 frames
    ASSERT_EQ(batchTimes.size(), 2u);
    EXPECT_NEAR(batchTimes[1] - batchTimes[0], 0.2, 1e-6);
    // Whole frames in queue order: the second batch starts with frame 153's header.
    const Bytes second = socket->batch(1);
    // The command stands at offset 8 of a frame's header, little-endian. Commands start at 1000,
    // so frame 153, counted from 0, carries 1153.
    EXPECT_EQ(NetTest::Wire::GetLe32(second.data() + 8), 1153u);
}

// A batch stops only when the next frame would exceed 15360 bytes: one that
// ends exactly on the limit still goes in it.
struct BoundaryCase {
    // Becomes the last part of the test's name through the generator at the end of the table.
    const char* name;
    std::size_t last;                  // the frame behind 152 frames of 100 bytes
    std::vector<std::size_t> batches;  // the writes, in bytes
};

class SocketClientBatchBoundary : public SocketClientTest, public ::testing::WithParamInterface<BoundaryCase> {};

// 152 frames of 100 bytes fill 15200. A last frame of 160 ends on 15360 and goes along; one of 161
// would reach 15361 and has to wait for a write of its own.
TEST_P(SocketClientBatchBoundary, TakesTheFrameThatEndsOnTheLimit) {
    auto socket = Connected();
    for (int i = 0; i < 152; ++i) ASSERT_GT(client->Send(PackOfFrameSize(100 + i, 100)), 0);
    ASSERT_GT(client->Send(PackOfFrameSize(7, GetParam().last)), 0);
    // Half a second of frame time covers both writes, and would also show a third one.
    for (int f = 0; f < 5; ++f) Tick();
    ASSERT_EQ(socket->batchCount(), GetParam().batches.size());
    for (std::size_t i = 0; i < GetParam().batches.size(); ++i) EXPECT_EQ(socket->batch(i).size(), GetParam().batches[i]);
    const Bytes first = socket->batch(0);
    // Frame 151, counted from 0, starts at byte 15100 and carries command 100 + 151. Reading it
    // there shows that the frames lie end to end.
    EXPECT_EQ(NetTest::Wire::GetLe32(first.data() + 151 * 100 + 8), 251u);  // the 152nd frame, whole
}

INSTANTIATE_TEST_SUITE_P(Table, SocketClientBatchBoundary,
                         ::testing::Values(BoundaryCase{"EndsOnTheLimit", 160, {15360}},
                                           BoundaryCase{"OneByteBeyond", 161, {15200, 161}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The limit only stops a frame from joining others. If it also held for the first frame of a
// batch, one of 20000 bytes would stay in the queue for good and block those behind it.
TEST_F(SocketClientTest, AFrameLargerThanTheLimitGoesAloneAndFirst) {
    auto socket = Connected();
    client->Send(PackOfFrameSize(1, 20000));
    Tick();
    ASSERT_EQ(socket->batchCount(), 1u);
    EXPECT_EQ(socket->batch(0).size(), 20000u);
}

// Together the two would make 20100 bytes, so the small one leaves alone. The large one is then
// first in the queue and goes with the next write, whatever its size.
TEST_F(SocketClientTest, ALargeFrameBehindASmallOneWaitsForTheNextInterval) {
    auto socket = Connected();
    client->Send(PackOfFrameSize(1, 100));
    client->Send(PackOfFrameSize(2, 20000));
    Tick();
    ASSERT_EQ(socket->batchCount(), 1u);
    EXPECT_EQ(socket->batch(0).size(), 100u);
    const double first = Host::Time::timeAsDouble();
    Tick();  // 0.1 s later: too early
    EXPECT_EQ(socket->batchCount(), 1u);
    Tick();
    ASSERT_EQ(socket->batchCount(), 2u);
    EXPECT_EQ(socket->batch(1).size(), 20000u);
    EXPECT_NEAR(Host::Time::timeAsDouble() - first, 0.2, 1e-6);
}

// The interval runs from the start of the clock and not from the connect or the Send. The frame is
// queued at 0.05 and leaves at 0.20, only 0.15 s later.
TEST_F(SocketClientTest, NothingIsSentInTheFirstIntervalOfFrameTime) {
    client->Connect("127.0.0.1", 4000);
    auto socket = transport->last();
    socket->CompleteConnect(true);
    Tick(0.05f);
    client->Send(PackOfFrameSize(1, 16));
    Tick(0.05f);  // time 0.10
    Tick(0.05f);  // time 0.15
    EXPECT_EQ(socket->batchCount(), 0u);
    Tick(0.05f);  // time 0.20
    EXPECT_EQ(socket->batchCount(), 1u);
}

// Connected() ends at 0.1 and the idle steps at 0.4. Had they restarted the interval at 0.2 and
// 0.4, the frame would find only 0.1 s gone at 0.5 and stay queued.
TEST_F(SocketClientTest, AnIdleFrameDoesNotRestartTheInterval) {
    auto socket = Connected();
    Tick();
    Tick();
    Tick();  // nothing queued: no batch, and the clock is not restarted
    client->Send(PackOfFrameSize(1, 16));
    Tick();
    EXPECT_EQ(socket->batchCount(), 1u);
}

TEST_F(SocketClientTest, SendReturnsTheFramesSessionIdAndMinusOneWhenNotConnected) {
    // Minus one stands for a frame that was not taken: nothing is queued for a later connection,
    // as the count of zero below shows.
    EXPECT_EQ(client->Send(PackOfFrameSize(1, 16)), -1);
    client->Connect("127.0.0.1", 4000);
    EXPECT_EQ(client->Send(PackOfFrameSize(1, 16)), -1);  // still connecting
    EXPECT_EQ(client->queuedFrameCount(), 0u);
    transport->last()->CompleteConnect(true);
    Tick();
    const int a = client->Send(PackOfFrameSize(1, 16));
    const int b = client->Send(PackOfFrameSize(1, 16));
    // Compared through NextSessionId and not with a + 1, so the test does not depend on where the
    // ids stand or how they advance.
    EXPECT_EQ(b, VornEngine::Core::SocketPackHeader::NextSessionId(a));
    EXPECT_EQ(client->queuedFrameCount(), 2u);
    // A pack made by CreateError is a misuse by the caller and throws, unlike a missing
    // connection, which gives -1.
    EXPECT_THROW(client->Send(SocketPackFactory::CreateError(5, 1)), VornEngine::Core::SocketPackError);
}

// ---- connect ---------------------------------------------------------------

TEST_F(SocketClientTest, ConnectedComesInTheFrameAfterTheCompletionAndBeforeAnyPack) {
    client->Connect("127.0.0.1", 4000);
    auto socket = transport->last();
    ASSERT_TRUE(socket->endpoint());
    EXPECT_EQ(socket->endpoint()->ToString(), "127.0.0.1:4000");
    // A step while the attempt is pending raises nothing.
    Tick();
    EXPECT_TRUE(events.events().empty());
    socket->CompleteConnect(true);
    EXPECT_TRUE(events.events().empty());  // nothing is raised on the completing thread
    // The state changes with the completion itself, while the event waits for the next Update. For
    // that short time the client is connected though its owner has not been told.
    EXPECT_TRUE(client->isConnected());
    Tick();
    ASSERT_EQ(events.states(), (std::vector<SocketState>{SocketState::Connected}));
    ASSERT_TRUE(socket->InjectReceive(Frame(7, 1, {1})));
    Tick();
    EXPECT_EQ(events.states(), (std::vector<SocketState>{SocketState::Connected, SocketState::Received}));
    const auto logs = log.Texts(Host::LogType::Log);
    EXPECT_NE(std::find(logs.begin(), logs.end(), "[SocketClient] socket connect to server. 127.0.0.1:4000 ipv4"),
              logs.end());
    EXPECT_NE(std::find(logs.begin(), logs.end(), "[SocketClient] socket connect to server succeed."), logs.end());
}

TEST_F(SocketClientTest, EveryPackOfOneReadIsHandedOverInTheSameFrame) {
    auto socket = Connected();
    Bytes bytes;
    for (int cmd : {1, 2, 3}) {
        const Bytes f = Frame(cmd, cmd, Bytes(10, static_cast<std::uint8_t>(cmd)));
        bytes.insert(bytes.end(), f.begin(), f.end());
    }
    // A frame of 26 bytes of which ten come with this read, so that even its header is cut.
    const Bytes half = Frame(4, 4, Bytes(10, 4));
    bytes.insert(bytes.end(), half.begin(), half.begin() + 10);
    events.Clear();
    ASSERT_TRUE(socket->InjectReceive(bytes));
    Tick();
    const auto received = events.events();
    // The three whole packs are handed over, and the cut one is kept without an event until its
    // rest arrives.
    ASSERT_EQ(received.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(received[static_cast<std::size_t>(i)].socketPack->cmd, i + 1);
    // The other 16 bytes complete the frame, which shows that the first ten were kept across
    // reads.
    ASSERT_TRUE(socket->InjectReceive(Bytes(half.begin() + 10, half.end())));
    Tick();
    ASSERT_EQ(events.events().size(), 4u);
    EXPECT_EQ(events.events()[3].socketPack->cmd, 4);
}

// Bytes that keep arriving are read many times in a row before the receive
// thread would wait: all their packs still come in order, none is held back
// once the thread waits for more, and a bad length after them comes last.
TEST_F(SocketClientTest, PacksOfManyReadsInARowAllArriveInOrderAndBeforeAFailure) {
    auto socket = Connected();
    constexpr int FRAMES = 3000;  // about 60 reads of 4096 bytes
    Bytes bytes;
    for (int i = 0; i < FRAMES; ++i) {
        // The fill byte repeats every 256 frames, so the command and session id are what tell the
        // packs apart. Each frame is 80 bytes, 240000 for all, and most reads end inside a frame.
        const Bytes f = Frame(i, 1000 + i, Bytes(64, static_cast<std::uint8_t>(i)));
        bytes.insert(bytes.end(), f.begin(), f.end());
    }
    events.Clear();
    ASSERT_TRUE(socket->InjectReceive(bytes));
    // One step hands over all 3000, so this test relies on MaxReceivedPerFrame being no smaller
    // than that.
    Tick();
    auto seen = events.events();
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(FRAMES));
    for (int i = 0; i < FRAMES; ++i) {
        const auto& pack = seen[static_cast<std::size_t>(i)].socketPack;
        ASSERT_EQ(pack->cmd, i);
        ASSERT_EQ(pack->sessionId, 1000 + i);
        ASSERT_EQ(*pack->data(), Bytes(64, static_cast<std::uint8_t>(i)));
    }

    events.Clear();
    // A bare header whose length field says 8, less than the 16 bytes of the header itself, so it
    // cannot be a frame.
    bytes.insert(bytes.end(), {8, 0, 0, 0, 'T', 'V', 'K', 'G', 1, 0, 0, 0, 1, 0, 0, 0});
    socket->InjectReceive(bytes, false);
    // The receive thread finds the bad length in its own time, so the number of steps until the
    // end is not fixed.
    ASSERT_TRUE(NetTest::StepUntil(engine, [&] {
        client->Update();
        return events.Count(SocketState::Disconnected) > 0;
    }));
    seen = events.events();
    // The packs before the bad header are neither lost nor overtaken: 3000 of them and then the
    // one Disconnected.
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(FRAMES) + 1);
    for (int i = 0; i < FRAMES; ++i) ASSERT_EQ(seen[static_cast<std::size_t>(i)].socketPack->cmd, i);
    EXPECT_EQ(seen.back().socketState, SocketState::Disconnected);
    EXPECT_EQ(seen.back().exception, SocketException::Receive);
}

// The budget is counted in engine time, so the test does not wait for real. After 14 steps of 1 s
// the attempt is still open, and the fifteenth ends it.
TEST_F(SocketClientTest, TheBudgetIsFifteenSecondsOfFrameTime) {
    client->Connect("127.0.0.1", 4000);
    for (int s = 0; s < 14; ++s) Tick(1.0f);
    EXPECT_TRUE(client->isConnecting());
    EXPECT_TRUE(events.events().empty());
    Tick(1.0f);
    ASSERT_EQ(events.events().size(), 1u);
    EXPECT_EQ(events.events()[0].socketState, SocketState::Disconnected);
    EXPECT_EQ(events.events()[0].exception, SocketException::Timeout);
    // The event carries only the kind of failure; the text with address and time goes to the log.
    EXPECT_EQ(events.events()[0].error, "");
    EXPECT_FALSE(client->isConnecting());
    // A warning like every other failure, with the address and the time waited.
    EXPECT_EQ(log.Warnings(),
              (std::vector<std::string>{"[SocketClient] socket Timeout failure: no connection to 127.0.0.1:4000 after 15.0 s"}));
}

TEST_F(SocketClientTest, ATimedOutAttemptIsClosedAndItsLateCompletionIgnored) {
    // With 250 ms the steps to 0.1 and 0.2 leave the attempt open and the one to 0.3 ends it. The
    // default is put back right after Connect, which shows that a running attempt keeps the budget
    // it started with.
    SocketClient::SetConnectedTimeoutMilliseconds(250);
    client->Connect("127.0.0.1", 4000);
    SocketClient::SetConnectedTimeoutMilliseconds(SocketClient::ConnectedTimeout);
    auto socket = transport->last();
    Tick();
    Tick();
    Tick();
    ASSERT_EQ(events.events().size(), 1u);
    EXPECT_EQ(events.events()[0].exception, SocketException::Timeout);
    EXPECT_TRUE(socket->closed());
    socket->CompleteConnect(true);  // too late
    // Three more steps would bring out a Connected event if the late completion had been taken for
    // a live attempt.
    for (int i = 0; i < 3; ++i) Tick();
    EXPECT_EQ(events.events().size(), 1u);
    EXPECT_FALSE(client->isConnected());
    EXPECT_FALSE(client->hasReceiveThread());
}

// Neither another address nor the call without arguments disturbs the pending attempt: there is
// still one socket, the first address stays, and a warning is logged.
TEST_F(SocketClientTest, AConnectWhilePendingIsIgnored) {
    client->Connect("127.0.0.1", 4000);
    client->Connect("127.0.0.2", 4001);
    client->Connect();
    EXPECT_EQ(transport->socketCount(), 1u);
    EXPECT_EQ(client->ip(), "127.0.0.1");
    EXPECT_FALSE(log.Warnings().empty());
    transport->last()->CompleteConnect(true);
    Tick();
    EXPECT_EQ(events.states(), (std::vector<SocketState>{SocketState::Connected}));
}

TEST_F(SocketClientTest, AFailedConnectIsReportedOnTheMainThreadOnce) {
    client->Connect("127.0.0.1", 4000);
    auto socket = transport->last();
    std::thread pool([&] { socket->CompleteConnect(false, "Connection refused"); });
    // Joining first makes sure that the completion has fully run, so the empty event list below
    // means the failure is held back and not merely late.
    pool.join();
    EXPECT_TRUE(events.events().empty());
    Tick();
    ASSERT_EQ(events.events().size(), 1u);
    EXPECT_EQ(events.events()[0].socketState, SocketState::Disconnected);
    EXPECT_EQ(events.events()[0].exception, SocketException::Connect);
    EXPECT_EQ(events.events()[0].error, "Connection refused");
    EXPECT_TRUE(socket->closed());
    // The failure is used up by the step that reports it, so another step does not repeat it.
    Tick();
    EXPECT_EQ(events.events().size(), 1u);
}

// This failure comes before any socket exists, so it is raised inside Connect, without a Tick, and
// carries no exception kind.
TEST_F(SocketClientTest, AnAddressTextThatDoesNotParseFailsTheAttempt) {
    client->Connect("10.0.0.999", 4000);  // not an address, and the fake resolver knows no such host
    EXPECT_EQ(client->ip(), "");
    ASSERT_EQ(events.events().size(), 1u);
    EXPECT_FALSE(events.events()[0].exception.has_value());
    EXPECT_EQ(transport->socketCount(), 0u);
}

TEST_F(SocketClientTest, HostNamesAreResolvedWithoutTheirSchemeAndTheRealFamilyIsUsed) {
    // The IPv6 address is put first on purpose: the client takes the first one resolved, and the
    // socket's family has to follow from it.
    transport->AddHost("localhost", {*Host::Net::IPAddress::Parse("::1"), *Host::Net::IPAddress::Parse("127.0.0.1")});
    client->Connect("http://localhost", 4000);
    EXPECT_EQ(transport->resolvedNames(), (std::vector<std::string>{"localhost"}));
    EXPECT_EQ(client->ip(), "::1");
    auto socket = transport->last();
    ASSERT_TRUE(socket);
    EXPECT_EQ(socket->family(), Host::Net::AddressFamily::InterNetworkV6);
    // An endpoint prints an IPv6 address in brackets, whereas the client's log line below joins
    // address and port without them.
    EXPECT_EQ(socket->endpoint()->ToString(), "[::1]:4000");
    const auto logs = log.Texts(Host::LogType::Log);
    EXPECT_NE(std::find(logs.begin(), logs.end(), "[SocketClient] socket connect to server. ::1:4000 ipv6"),
              logs.end());
}

// The same outcome as for an address that does not parse: one Disconnected from within Connect and
// no exception kind.
TEST_F(SocketClientTest, AHostThatResolvesToNothingGivesAPlainDisconnected) {
    client->Connect("https://nowhere.invalid", 4000);
    EXPECT_EQ(client->ip(), "");
    ASSERT_EQ(events.events().size(), 1u);
    EXPECT_EQ(events.events()[0].socketState, SocketState::Disconnected);
    EXPECT_FALSE(events.events()[0].exception.has_value());
}

// ---- ends of a connection --------------------------------------------------

struct EndCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture and work only on the
    // socket they are given.
    void (*end)(FakeSocket&);
    SocketException kind;
    // Null where the test leaves the message unchecked.
    const char* error;
};

class SocketClientEnds : public SocketClientTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(SocketClientEnds, WithExactlyOneDisconnectedAfterThePacksBeforeIt) {
    auto socket = Connected();
    events.Clear();
    // No Tick follows, so this pack is still waiting in the client when the connection ends. It
    // must be raised before the Disconnected.
    ASSERT_TRUE(socket->InjectReceive(Frame(9, 9, {1})));
    GetParam().end(*socket);
    ASSERT_TRUE(NetTest::StepUntil(engine, [&] {
        client->Update();
        return events.Count(SocketState::Disconnected) > 0;
    }));
    // A second Disconnected, for example one from the receive thread and one from the teardown,
    // would show in these steps.
    for (int i = 0; i < 3; ++i) Tick();
    const auto seen = events.events();
    // Two events in most cases, but three where the table sends another good frame ahead of the
    // bad length.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(events.Count(SocketState::Disconnected), 1u);
    EXPECT_EQ(seen.front().socketState, SocketState::Received);
    for (std::size_t i = 0; i + 1 < seen.size(); ++i) EXPECT_EQ(seen[i].socketState, SocketState::Received);
    EXPECT_EQ(seen.back().socketState, SocketState::Disconnected);
    EXPECT_EQ(seen.back().exception, GetParam().kind);
    // The kind is compared for each case, the text only where the table gives one.
    if (GetParam().error) {
        EXPECT_EQ(seen.back().error, GetParam().error);
    }
    EXPECT_FALSE(client->isConnected());
    EXPECT_FALSE(client->hasReceiveThread());
    EXPECT_TRUE(socket->closed());
}

// A length of 8 is smaller than the 16-byte header, and 0x7FFFFFF0 announces nearly 2 GiB. Both
// have to be refused on the header alone, since no body ever follows and waiting for one would
// never end.
INSTANTIATE_TEST_SUITE_P(
    Table, SocketClientEnds,
    ::testing::Values(
        EndCase{"PeerClosed", [](FakeSocket& s) { s.InjectClose(); }, SocketException::Receive,
                "the connection was closed by the peer"},
        EndCase{"ReceiveError", [](FakeSocket& s) { s.InjectReceiveError("Connection reset by peer"); },
                SocketException::Receive, "Connection reset by peer"},
        EndCase{"LengthEight", [](FakeSocket& s) { s.InjectReceive(NetTest::Wire::Header(8, "TVKG", 1, 1), false); },
                SocketException::Receive, nullptr},
        EndCase{"HugeLength",
                [](FakeSocket& s) { s.InjectReceive(NetTest::Wire::Header(0x7FFFFFF0u, "TVKG", 1, 1), false); },
                SocketException::Receive, nullptr},
        EndCase{"HugeLengthAfterAFrame",
                [](FakeSocket& s) {
                    Bytes bytes = NetTest::Wire::Frame(3, 3, {});
                    const Bytes bad = NetTest::Wire::Header(0x7FFFFFF0u, "TVKG", 1, 1);
                    // Both go in as one block, so the good frame has to be kept although the bytes
                    // right behind it are refused.
                    bytes.insert(bytes.end(), bad.begin(), bad.end());
                    s.InjectReceive(bytes, false);
                },
                SocketException::Receive, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SocketClientTest, AFailedSendEndsTheConnectionFromTheMainThread) {
    auto socket = Connected();
    client->Send(PackOfFrameSize(1, 16));
    Tick();
    ASSERT_EQ(socket->batchCount(), 1u);
    events.Clear();
    std::thread pool([&] { socket->CompleteSend(0, false, "Broken pipe"); });
    // The completion has returned by the checks below, so they show that it only noted the failure
    // and left event and teardown to the next Update.
    pool.join();
    EXPECT_TRUE(events.events().empty());
    EXPECT_FALSE(socket->closed());  // nothing is torn down on the completing thread
    Tick();
    ASSERT_EQ(events.events().size(), 1u);
    EXPECT_EQ(events.events()[0].exception, SocketException::Send);
    EXPECT_EQ(events.events()[0].error, "Broken pipe");
    EXPECT_TRUE(socket->closed());
}

TEST_F(SocketClientTest, DisconnecteDropsAHalfFrameAndTheNextConnectionReadsItsOwnHeader) {
    auto first = Connected();
    const Bytes frame = Frame(1, 1, Bytes(100, 1));
    // 50 of 116 bytes: the whole header and 34 bytes of the body. If they were kept, the next
    // connection's first bytes would be read as the rest of this body.
    ASSERT_TRUE(first->InjectReceive(Bytes(frame.begin(), frame.begin() + 50)));
    client->Send(PackOfFrameSize(5, 16));  // queued, never sent
    events.Clear();
    client->Disconnecte();
    // Disconnecte raises its event before it returns, with no exception kind because the owner
    // asked for the end.
    ASSERT_EQ(events.events().size(), 1u);
    EXPECT_EQ(events.events()[0].socketState, SocketState::Disconnected);
    EXPECT_FALSE(events.events()[0].exception.has_value());
    EXPECT_TRUE(first->closed());
    EXPECT_EQ(client->queuedFrameCount(), 0u);
    client->Disconnecte();  // not connected any more: nothing
    EXPECT_EQ(events.events().size(), 1u);

    client->Connect();
    auto second = transport->last();
    ASSERT_NE(first, second);
    second->CompleteConnect(true);
    Tick();
    ASSERT_TRUE(second->InjectReceive(Frame(2, 77, {5, 6})));
    Tick();
    // These steps pass the 0.2 s interval, so a frame left over from the first connection would
    // have been written by now.
    for (int i = 0; i < 3; ++i) Tick();
    EXPECT_EQ(second->batchCount(), 0u);  // the dropped frame did not come back
    const auto seen = events.events();
    // The list was last cleared before Disconnecte, so its Disconnected comes first, then the new
    // connection's two events.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].socketState, SocketState::Connected);
    ASSERT_EQ(seen[2].socketState, SocketState::Received);
    EXPECT_EQ(seen[2].socketPack->cmd, 2);
    EXPECT_EQ(seen[2].socketPack->sessionId, 77);
    EXPECT_EQ(*seen[2].socketPack->data(), (Bytes{5, 6}));
}

// The same teardown as Disconnecte but a different state, so an owner can tell closing the client
// from losing a connection.
TEST_F(SocketClientTest, OnCloseRaisesCloseInsteadOfDisconnected) {
    auto socket = Connected();
    events.Clear();
    client->OnClose();
    EXPECT_EQ(events.states(), (std::vector<SocketState>{SocketState::Close}));
    EXPECT_TRUE(socket->closed());
    const auto logs = log.Texts(Host::LogType::Log);
    EXPECT_NE(std::find(logs.begin(), logs.end(), "[SocketClient] socket && closed."), logs.end());
}

TEST_F(SocketClientTest, SendCompletionsOfAnEndedConnectionRaiseNothing) {
    auto socket = Connected();
    client->Send(PackOfFrameSize(1, 16));
    // The frame is with the socket before the end, so there is a write left to complete
    // afterwards.
    Tick();
    client->Disconnecte();
    events.Clear();
    // The completion belongs to a connection that is gone, so it raises neither a Send event nor,
    // in later steps, a failure.
    socket->CompleteSend(0);
    for (int i = 0; i < 2; ++i) Tick();
    EXPECT_TRUE(events.events().empty());
}

TEST_F(SocketClientTest, ReConnectTearsDownSilentlyAndConnectsAgain) {
    auto first = Connected();
    events.Clear();
    // The old socket is closed without a Disconnected event, and the new attempt is already
    // pending when the call returns.
    client->ReConnect();
    EXPECT_TRUE(events.events().empty());
    EXPECT_TRUE(first->closed());
    EXPECT_EQ(transport->socketCount(), 2u);
    EXPECT_TRUE(client->isConnecting());
}

// ---- bounds on what the client holds for a server ----------------------------

// The session ids of the Received events seen, in order, and whether they
// count up from `first` without a gap.
bool InOrderFrom(const std::vector<NetTest::SocketEventArgs>& seen, int first, std::size_t& received) {
    // On a gap the function returns early and received holds the number of packs in order before
    // it. A list without Received events gives true and 0, so callers check the count as well.
    received = 0;
    for (const auto& e : seen) {
        if (e.socketState != SocketState::Received) continue;
        if (e.socketPack->sessionId != first + static_cast<int>(received)) return false;
        ++received;
    }
    return true;
}

// Sets the pack limit and opens the others wide, so that a test meets only the bound it is about:
// 1 GiB of received bytes, 1000 s of paused reading and 16 MiB waiting to be sent. Fields not
// named here keep their own defaults.
SocketClient::BacklogLimits Limits(std::size_t packs, float pausedSeconds = 1000.0f, std::size_t sendBytes = 1 << 24) {
    SocketClient::BacklogLimits limits;
    limits.receivePacks = packs;
    limits.receiveBytes = std::size_t{1} << 30;
    limits.receivePausedSeconds = pausedSeconds;
    limits.sendBytes = sendBytes;
    return limits;
}

TEST_F(SocketClientTest, AFrameRaisesAtMostTheBoundAndTheRestFollowInOrder) {
    // Room for 1048576 packs, so the receive thread can queue everything without pausing and the
    // bound per frame is the only one at work.
    BacklogLimitsScope limits(Limits(1 << 20));
    auto socket = Connected();
    // Two full frames' worth and 1000 more, so the steps raise the bound twice, then the 1000,
    // then nothing.
    const std::size_t total = 2 * SocketClient::MaxReceivedPerFrame + 1000;
    ASSERT_TRUE(socket->InjectReceive(NetTest::Wire::EmptyFrames(7, 0, total)));  // all read and queued
    events.Clear();
    std::vector<std::size_t> perFrame;
    for (int f = 0; f < 4; ++f) {
        const std::size_t before = events.Count(SocketState::Received);
        Tick();
        perFrame.push_back(events.Count(SocketState::Received) - before);
    }
    EXPECT_EQ(perFrame, (std::vector<std::size_t>{SocketClient::MaxReceivedPerFrame, SocketClient::MaxReceivedPerFrame,
                                                  1000, 0}));
    std::size_t received = 0;
    EXPECT_TRUE(InOrderFrom(events.events(), 0, received));
    EXPECT_EQ(received, total);
    // An owner may take fewer.
    ASSERT_TRUE(socket->InjectReceive(NetTest::Wire::EmptyFrames(7, 0, 10)));
    events.Clear();
    engine.Step(0.1f);
    // Update is called directly because Tick passes no bound of its own. Three of the ten packs
    // are raised and seven stay in the backlog for later steps.
    client->Update(3);
    EXPECT_EQ(events.Count(SocketState::Received), 3u);
    EXPECT_EQ(client->receiveBacklog().packs(), 7u);
}

TEST_F(SocketClientTest, AReceiveFailureWaitsForEveryPackBeforeIt) {
    auto socket = Connected();
    Bytes bytes = NetTest::Wire::EmptyFrames(7, 0, 10);
    const Bytes bad = NetTest::Wire::Header(8, "TVKG", 1, 1);
    bytes.insert(bytes.end(), bad.begin(), bad.end());
    socket->InjectReceive(bytes, false);
    // The flag goes up as soon as the receive thread has read the bad header, while the ten packs
    // before it still wait. From then on Send refuses frames, though no event has been raised.
    ASSERT_TRUE(NetTest::WaitUntil([&] { return client->isFailing(); }));
    EXPECT_EQ(client->Send(PackOfFrameSize(1, 16)), -1);  // failing: as when not connected
    events.Clear();
    // One pack a step takes ten steps for the packs. The twelve leave room for the Disconnected
    // behind them and for a second one, if there were any.
    for (int f = 0; f < 12; ++f) {
        engine.Step(0.1f);
        client->Update(1);  // a slow owner
    }
    const auto seen = events.events();
    ASSERT_EQ(seen.size(), 11u);
    std::size_t received = 0;
    EXPECT_TRUE(InOrderFrom(seen, 0, received));
    EXPECT_EQ(received, 10u);
    EXPECT_EQ(seen.back().socketState, SocketState::Disconnected);
    EXPECT_EQ(seen.back().exception, SocketException::Receive);
}

TEST_F(SocketClientTest, AtTheLimitTheReceiveThreadStopsReadingUntilTheBacklogIsBelowHalf) {
    BacklogLimitsScope limits(Limits(1000));
    auto socket = Connected();
    constexpr std::size_t total = 5000;
    socket->InjectReceive(NetTest::Wire::EmptyFrames(7, 0, total), false);
    const auto& backlog = client->receiveBacklog();
    // The thread pauses by itself without any Update, since it is the filling of the backlog that
    // stops it.
    ASSERT_TRUE(NetTest::WaitUntil([&] { return backlog.paused(); }));
    // Stopped at the limit: beyond it at most the packs of one batch.
    constexpr std::size_t oneBatch = VornEngine::Core::PackBatch::MAX_PACKS;
    EXPECT_GE(backlog.packs(), 1000u);
    // Packs are queued in batches, so the limit can be passed by the batch that reaches it, but by
    // no more than that.
    EXPECT_LE(backlog.packs(), 1000u + oneBatch);
    // A slow owner, one pack a frame: the thread reads on below half the
    // limit and stops again at it, until everything has come.
    events.Clear();
    std::size_t most = 0;
    // Real time, because the receive thread does not follow the engine's clock. The deadline turns
    // a thread that never resumes into a failed count below instead of an endless loop.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (events.Count(SocketState::Received) < total && std::chrono::steady_clock::now() < deadline) {
        const std::size_t before = events.Count(SocketState::Received);
        // At one pack a step, 5000 packs take at least 100 s of frame time, well inside the 1000 s
        // of pause that Limits allows by default.
        engine.Step(0.02f);
        client->Update(1);
        const std::size_t raised = events.Count(SocketState::Received) - before;
        most = std::max(most, raised);
        // Nothing was waiting, so the receive thread gets a chance to run before the next step.
        if (raised == 0) std::this_thread::yield();
    }
    std::size_t received = 0;
    EXPECT_TRUE(InOrderFrom(events.events(), 0, received));
    EXPECT_EQ(received, total);
    EXPECT_EQ(most, 1u);
    EXPECT_EQ(events.Count(SocketState::Disconnected), 0u);
    // The first pause comes at 1000 packs. Reading resumes below 500 and fills the backlog to 1000
    // again out of the 4000 still to come, which makes at least a second one.
    EXPECT_GE(backlog.pauses(), 2u);
    EXPECT_LE(backlog.peakPacks(), 1000u + oneBatch);
    EXPECT_EQ(backlog.packs(), 0u);
    EXPECT_TRUE(client->isConnected());
}

TEST_F(SocketClientTest, ReadingPausedLongerThanAllowedEndsTheConnectionWithTheBacklogNamed) {
    // 1.05 lies midway between ten and eleven steps of 0.1 s, so rounding in the sum cannot move
    // the end to another step.
    BacklogLimitsScope limits(Limits(1000, 1.05f));
    auto socket = Connected();
    socket->InjectReceive(NetTest::Wire::EmptyFrames(7, 0, 5000), false);
    ASSERT_TRUE(NetTest::WaitUntil([&] { return client->receiveBacklog().paused(); }));
    events.Clear();
    int frames = 0;
    while (events.Count(SocketState::Disconnected) == 0 && frames < 100) {
        engine.Step(0.1f);
        // Eleven packs in eleven steps leave the backlog far above half of 1000, so reading stays
        // paused all along and the time adds up.
        client->Update(1);
        ++frames;
    }
    // Eleven frames of 0.1 s: past 1.05 s of paused reading.
    EXPECT_EQ(frames, 11);
    const auto seen = events.events();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().socketState, SocketState::Disconnected);
    EXPECT_EQ(seen.back().exception, SocketException::Receive);
    EXPECT_NE(seen.back().error.find("receive backlog"), std::string::npos) << seen.back().error;
    EXPECT_NE(seen.back().error.find("paused for 1.1 s"), std::string::npos) << seen.back().error;
    std::size_t received = 0;
    EXPECT_TRUE(InOrderFrom(seen, 0, received));
    // The step that ends the connection still raises its own pack first, which makes eleven and
    // not ten.
    EXPECT_EQ(received, 11u);  // one a frame before it; the rest are dropped
    EXPECT_EQ(client->receiveBacklog().packs(), 0u);
    EXPECT_FALSE(client->hasReceiveThread());
    EXPECT_TRUE(socket->closed());
    for (int i = 0; i < 3; ++i) Tick();
    EXPECT_EQ(events.events().size(), seen.size());
}

TEST_F(SocketClientTest, FramesNotWrittenPastTheSendLimitEndTheConnection) {
    // Only the send limit of 1000 bytes and the socket's send time-out matter here; the receive
    // limits are not reached.
    SocketClient::BacklogLimits bounds = Limits(1000, 1000.0f, 1000);
    bounds.sendTimeoutMilliseconds = 1234;
    BacklogLimitsScope limits(bounds);
    auto socket = Connected();
    EXPECT_EQ(socket->sendTimeout(), 1234);
    const int first = client->Send(PackOfFrameSize(1, 600));
    ASSERT_GT(first, 0);
    EXPECT_EQ(client->sendBacklogBytes(), 600u);
    Tick();  // handed to the socket, not written yet
    ASSERT_EQ(socket->batchCount(), 1u);
    // Handing a batch to the socket does not free its bytes; only the completion of the write
    // does.
    EXPECT_EQ(client->sendBacklogBytes(), 600u);
    // 600 + 400 is exactly 1000 and is accepted. The next frame would make it 1016.
    const int second = client->Send(PackOfFrameSize(2, 400));  // at the limit, not past it
    ASSERT_GT(second, 0);
    events.Clear();
    EXPECT_EQ(client->Send(PackOfFrameSize(3, 16)), -1);  // past it: refused
    EXPECT_TRUE(client->isFailing());
    EXPECT_EQ(client->Send(PackOfFrameSize(4, 16)), -1);  // failing: as when not connected
    // Only the 400-byte frame is queued: the 600 are with the socket, and the two refused frames
    // were never added.
    EXPECT_EQ(client->queuedFrameCount(), 1u);
    EXPECT_TRUE(events.events().empty());  // reported by the next step
    Tick();
    ASSERT_EQ(events.events().size(), 1u);
    EXPECT_EQ(events.events()[0].socketState, SocketState::Disconnected);
    EXPECT_EQ(events.events()[0].exception, SocketException::Send);
    EXPECT_EQ(events.events()[0].error,
              "send backlog full: 1000 bytes are not written to the socket yet, and a frame of 16 bytes would pass "
              "the limit of 1000");
    EXPECT_EQ(client->queuedFrameCount(), 0u);  // unsent frames go with the connection
    EXPECT_EQ(client->sendBacklogBytes(), 0u);
    EXPECT_TRUE(socket->closed());
    EXPECT_EQ(socket->batchCount(), 1u);
    // The refused frames took no session id.
    ASSERT_TRUE(Connected());
    // The id follows directly on that of the last accepted frame, even across the new connection,
    // so a refusal leaves no gap.
    EXPECT_EQ(client->Send(PackOfFrameSize(5, 16)), VornEngine::Core::SocketPackHeader::NextSessionId(second));
}

TEST_F(SocketClientTest, WrittenBatchesLeaveTheSendBacklogAndAFrameAloneGoesWhateverItsSize) {
    BacklogLimitsScope limits(Limits(1000, 1000.0f, 1000));
    auto socket = Connected();
    // 5000 bytes against a limit of 1000: the limit applies only while something is already
    // waiting, otherwise such a frame could never be sent.
    ASSERT_GT(client->Send(PackOfFrameSize(1, 5000)), 0);  // nothing waits: it goes
    Tick();
    socket->CompleteSend(0);
    EXPECT_EQ(client->sendBacklogBytes(), 0u);
    for (int round = 0; round < 3; ++round) {
        ASSERT_GT(client->Send(PackOfFrameSize(2, 600)), 0);
        // Each round fills the limit exactly. If the bytes of the round before had not been taken
        // off, this round's first frame would already be refused.
        ASSERT_GT(client->Send(PackOfFrameSize(3, 400)), 0);
        Tick();
        // Two steps pass the 0.2 s interval, so both frames leave as one batch of 1000 bytes.
        Tick();
        ASSERT_EQ(socket->batchCount(), 2u + static_cast<std::size_t>(round));
        // Batch 0 was the large frame, so the batch of round 0 has index 1.
        std::thread pool([&] { socket->CompleteSend(1 + static_cast<std::size_t>(round)); });
        pool.join();
        EXPECT_EQ(client->sendBacklogBytes(), 0u);
    }
    EXPECT_EQ(events.Count(SocketState::Disconnected), 0u);
    // One event for the large frame and two for each of the three rounds.
    EXPECT_EQ(events.Count(SocketState::Send), 7u);
}

} // namespace
