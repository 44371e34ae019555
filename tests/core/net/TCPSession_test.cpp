// The session on a fake transport: one event per frame (Send events use
// turns), validity by the last session id sent per command, the overlay
// calls, error packs, and the listener registry.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/Net/SocketPack.h"
#include "Core/Net/TCPSession.h"
#include "Core/Net/TCPSessionService.h"
#include "host/Time.h"
#include "protocol/Messages.h"
#include "tests/core/net/NetTestSupport.h"
#include "tests/core/net/SessionTestSupport.h"
#include "tests/core/net/peer/FakeGameServer.h"

namespace {

using NetTest::SessionTest;
using NetTest::Wire::Frame;
using VornEngine::Core::Bytes;
using VornEngine::Core::ScriptByteBuffer;
using VornEngine::Core::SocketPackFactory;
using VornEngine::Core::SocketPackPtr;
using VornEngine::Core::TCPSessionServiceBuiltIn;
using VornEngine::Core::TCPSessionServiceBuiltInEventCallabck;
using VornEngine::Core::TCPSessionServiceEventCallabck;
namespace PB = TavikGame::PB;

// Collects delivered packs with the frame they were delivered in.
struct Deliveries {
    // Keeps the pack itself, so its session id and validity can be checked after the delivery is
    // over.
    struct Entry {
        int frame;
        SocketPackPtr pack;
    };
    void OnPack(const SocketPackPtr& pack) { entries.push_back({Host::Time::frameCount(), pack}); }
    void OnConnected() { connected.push_back(Host::Time::frameCount()); }
    void OnDisconnected() { disconnected.push_back(Host::Time::frameCount()); }
    // Binds to this object's address, so the object has to stay in place while it is registered.
    TCPSessionServiceEventCallabck PackListener() { return TCPSessionServiceEventCallabck::Bind(this, &Deliveries::OnPack); }
    std::vector<Entry> entries;
    std::vector<int> connected;
    std::vector<int> disconnected;
};

// Adds its two listeners after the base setup and before a test connects, so the first connection
// is recorded too. Both write into the member seen.
class TCPSessionTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        TCPSessionService::AddBuiltInListener(TCPSessionServiceBuiltIn::Connected,
                                              TCPSessionServiceBuiltInEventCallabck::Bind(&seen, &Deliveries::OnConnected));
        TCPSessionService::AddBuiltInListener(
            TCPSessionServiceBuiltIn::Disconnected,
            TCPSessionServiceBuiltInEventCallabck::Bind(&seen, &Deliveries::OnDisconnected));
    }
    Deliveries seen;
};

TEST_F(TCPSessionTest, ConnectReachesTheConnectedListenersOnce) {
    EXPECT_FALSE(TCPSession::isConnected());
    ConnectSession();
    EXPECT_TRUE(TCPSession::isConnected());
    // The recorded frame equals the current one, so ConnectSession returns in the very frame that
    // delivered the event.
    EXPECT_EQ(seen.connected, (std::vector<int>{Host::Time::frameCount()}));
    EXPECT_EQ(TCPSession::Instance()->serverIp(), "127.0.0.1");
    EXPECT_EQ(TCPSession::Instance()->serverPort(), 4000);
    TCPSession::Connecte("127.0.0.2", 1);  // connected: nothing
    // Still one socket: the second call did not even open another.
    EXPECT_EQ(transport->socketCount(), 1u);
}

TEST_F(TCPSessionTest, OneEventPerFrameAndSendEventsUseTurns) {
    auto socket = ConnectSession();
    TCPSessionService::AddListener(3001, seen.PackListener());
    TCPSession::Send(3001);
    TCPSession::Send(3003);
    engine.Step(frameTime);  // the batch leaves
    // Sends are gathered until the next step, so both commands leave in one batch.
    ASSERT_EQ(socket->batchCount(), 1u);
    // Completing one batch queues an event for each pack in it. The reply is injected after this,
    // so it has to wait behind both.
    socket->CompleteSend(0);  // two Send events queued
    ASSERT_TRUE(socket->InjectReceive(Frame(3001, TCPSession::Instance()->lastSessionId(3001).value(), {})));
    const int first = Host::Time::frameCount();
    // Three steps bring the reply. The fourth shows that it is not delivered twice.
    for (int i = 0; i < 4; ++i) engine.Step(frameTime);
    ASSERT_EQ(seen.entries.size(), 1u);
    // Frame first+1 and first+2 handle the two Send events, first+3 the reply.
    EXPECT_EQ(seen.entries[0].frame, first + 3);
}

// The session ids 0 to 9 number the packs, so the last loop also checks the order. Ten entries
// with 9 frames between first and last fit one delivery per frame.
TEST_F(TCPSessionTest, TenPacksOfOneReadReachTheirListenersOverTenFrames) {
    auto socket = ConnectSession();
    TCPSessionService::AddListener(500, seen.PackListener());
    Bytes bytes;
    for (int i = 0; i < 10; ++i) {
        const Bytes f = Frame(500, i, {});
        bytes.insert(bytes.end(), f.begin(), f.end());
    }
    ASSERT_TRUE(socket->InjectReceive(bytes));
    // Two steps more than needed, so an extra delivery would show up in the count.
    for (int i = 0; i < 12; ++i) engine.Step(frameTime);
    ASSERT_EQ(seen.entries.size(), 10u);
    EXPECT_EQ(seen.entries[9].frame - seen.entries[0].frame, 9);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(seen.entries[static_cast<std::size_t>(i)].pack->sessionId, i);
}

// A flood waits in the client; the session queues only what it will hand
// out soon, so a disconnect reaches the -2 listeners behind at most those.
TEST_F(TCPSessionTest, AFloodWaitsInTheClientAndADisconnectIsHeardBehindAtMostTheQueuedPacks) {
    auto socket = ConnectSession();
    TCPSessionService::AddListener(500, seen.PackListener());
    ASSERT_TRUE(socket->InjectReceive(NetTest::Wire::EmptyFrames(500, 0, 5000)));
    for (int i = 0; i < 3; ++i) engine.Step(frameTime);
    auto* session = TCPSession::Instance();
    EXPECT_EQ(seen.entries.size(), 3u);
    // Three steps handed out three packs. The queue is filled up to MaxQueuedReceived and one pack
    // is then taken, which leaves one less than the limit.
    EXPECT_EQ(session->queuedReceivedCount(), TCPSession::MaxQueuedReceived - 1);
    // Of 5000 packs, 3 were delivered and MaxQueuedReceived - 1 are queued. What remains in the
    // client is 5000 - 3 - (MaxQueuedReceived - 1), the value written here.
    EXPECT_EQ(session->client()->receiveBacklog().packs(), 5000u - TCPSession::MaxQueuedReceived - 2);
    TCPSession::Disconnecte();
    const int at = Host::Time::frameCount();
    for (std::size_t i = 0; i < TCPSession::MaxQueuedReceived + 5; ++i) engine.Step(frameTime);
    ASSERT_EQ(seen.disconnected.size(), 1u);
    // The packs still queued take one frame each, MaxQueuedReceived - 1 in all, and the disconnect
    // event comes in the frame after them.
    EXPECT_EQ(seen.disconnected[0], at + static_cast<int>(TCPSession::MaxQueuedReceived));
    ASSERT_EQ(seen.entries.size(), 3u + TCPSession::MaxQueuedReceived - 1);
    // Ids without a gap show that the packs delivered after the disconnect are the next ones in
    // line.
    for (std::size_t i = 0; i < seen.entries.size(); ++i) EXPECT_EQ(seen.entries[i].pack->sessionId, static_cast<int>(i));
    EXPECT_EQ(session->client()->receiveBacklog().packs(), 0u);  // the rest went with the connection
}

// A reply to an older request is still delivered, just with valid set to false, so a listener has
// to look at the flag itself.
TEST_F(TCPSessionTest, OnlyTheReplyToTheLastRequestOfACommandIsValid) {
    auto socket = ConnectSession();
    TCPSessionService::AddListener(3001, seen.PackListener());
    // Sending the command again replaces the id recorded for it, so from the second Send on the
    // older id no longer matches.
    const int older = TCPSession::Send(3001, std::make_shared<PB::C2S_GetMapAreaInfo>());
    const int newer = TCPSession::Send(3001, std::make_shared<PB::C2S_GetMapAreaInfo>());
    EXPECT_EQ(newer, VornEngine::Core::SocketPackHeader::NextSessionId(older));
    Bytes bytes = Frame(3001, older, {});
    const Bytes second = Frame(3001, newer, {});
    bytes.insert(bytes.end(), second.begin(), second.end());
    ASSERT_TRUE(socket->InjectReceive(bytes));
    for (int i = 0; i < 3; ++i) engine.Step(frameTime);
    ASSERT_EQ(seen.entries.size(), 2u);
    EXPECT_FALSE(seen.entries[0].pack->valid);
    EXPECT_TRUE(seen.entries[1].pack->valid);
    // The overlay is closed for the outdated reply as well, so shows and closes stay balanced at
    // two each.
    EXPECT_EQ(overlay.calls, (std::vector<std::string>{"show 3001", "show 3001", "close 3001", "close 3001"}));
}

// No id was ever recorded for 202, so there is nothing to compare with and the pack counts as
// valid. The overlay gets its close call even though no show came before it.
TEST_F(TCPSessionTest, APushNeverSentIsValidAndReachesItsListeners) {
    auto socket = ConnectSession();
    TCPSessionService::AddListener(202, seen.PackListener());
    ASSERT_TRUE(socket->InjectReceive(Frame(202, 0, {})));
    engine.Step(frameTime);
    ASSERT_EQ(seen.entries.size(), 1u);
    EXPECT_TRUE(seen.entries[0].pack->valid);
    EXPECT_EQ(overlay.calls, (std::vector<std::string>{"close 202"}));
}

// The three ways to send return -1 without a connection. They must also leave no trace: an overlay
// shown here would get no reply to close it, and a recorded id would affect later validity.
TEST_F(TCPSessionTest, SendingWhileNotConnectedDoesNothing) {
    EXPECT_EQ(TCPSession::Send(5), -1);
    EXPECT_EQ(TCPSession::Send(SocketPackFactory::CreateWriter(6)), -1);
    EXPECT_EQ(SocketPackFactory::CreateWriter(7)->Send(), -1);
    EXPECT_TRUE(overlay.calls.empty());
    EXPECT_FALSE(TCPSession::Instance()->lastSessionId(5).has_value());
}

TEST_F(TCPSessionTest, EverySendFormFramesItsBodyAndShowsTheOverlay) {
    auto socket = ConnectSession();
    const int a = TCPSession::Send(5);
    // The buffer's bytes become the body as they are, with no count before them.
    const int b = TCPSession::Send(1001, ScriptByteBuffer(Bytes{'a', 'b', 'c'}));
    auto device = SocketPackFactory::CreateWriter<PB::C2S_ClientDevice>(906);
    // In protobuf form this is 0A for field 1 with a length, 03 for the length, then the three
    // letters.
    device->GetMessage<PB::C2S_ClientDevice>()->set_devicetype("abc");
    const int c = device->Send();
    auto stream = SocketPackFactory::CreateWriter(1002);
    // Written as in a stream body: the count 4 low byte first, then 3F 80 00 00.
    stream->WriteFloat(1.0f);
    const int d = TCPSession::Send(stream);
    engine.Step(frameTime);
    ASSERT_EQ(socket->batchCount(), 1u);
    const Bytes batch = socket->batch(0);
    // The ids come from the Send calls, so the expected text depends on no fixed starting id. The
    // four frames must stand in sending order with nothing between them.
    const std::string expected = NetTest::Hex(Frame(5, a, {})) + " " + NetTest::Hex(Frame(1001, b, {'a', 'b', 'c'})) +
                                 " " + NetTest::Hex(Frame(906, c, {0x0A, 0x03, 'a', 'b', 'c'})) + " " +
                                 NetTest::Hex(Frame(1002, d, {0x04, 0, 0, 0, 0x3F, 0x80, 0, 0}));
    EXPECT_EQ(NetTest::Hex(batch), expected);
    EXPECT_EQ(overlay.calls, (std::vector<std::string>{"show 5", "show 1001", "show 906", "show 1002"}));
    EXPECT_EQ(TCPSession::Instance()->lastSessionId(906), c);
}

// Needs neither a connection nor an engine step: the error pack has reached the listener when
// BroadcastError returns.
TEST_F(TCPSessionTest, BroadcastErrorClosesTheWaitAndDeliversAnErrorPack) {
    TCPSessionService::AddListener(3001, seen.PackListener());
    TCPSession::BroadcastError(3001, 2);
    ASSERT_EQ(seen.entries.size(), 1u);
    const SocketPackPtr& pack = seen.entries[0].pack;
    EXPECT_TRUE(pack->error);
    EXPECT_EQ(pack->errorCode, 2);
    EXPECT_EQ(pack->cmd, 3001);
    EXPECT_EQ(pack->data(), nullptr);
    EXPECT_EQ(overlay.calls, (std::vector<std::string>{"close 3001"}));
    // A failing listener is swallowed.
    TCPSessionService::AddListener(3002, [](const SocketPackPtr&) { throw std::runtime_error("boom"); });
    // BroadcastError keeps the exception to itself, unlike TCPSessionService::Broadcast, which
    // lets it through to the caller.
    EXPECT_NO_THROW(TCPSession::BroadcastError(3002, 1));
}

TEST_F(TCPSessionTest, CloseTellsNoListenerAndDisconnecteTellsThemOnce) {
    auto socket = ConnectSession();
    TCPSession::Close();
    // Events are handed out in later frames, so an empty list proves something only after a few
    // steps.
    for (int i = 0; i < 3; ++i) engine.Step(frameTime);
    EXPECT_TRUE(seen.disconnected.empty());
    EXPECT_TRUE(socket->closed());
    EXPECT_FALSE(TCPSession::isConnected());

    ConnectSession();
    TCPSession::Disconnecte();
    // The second call finds the connection already ended and must not queue another event.
    TCPSession::Disconnecte();
    for (int i = 0; i < 3; ++i) engine.Step(frameTime);
    EXPECT_EQ(seen.disconnected.size(), 1u);
}

// A connection that never came about is reported through Disconnected, so a caller waiting for the
// result of Connecte has to listen to both events.
TEST_F(TCPSessionTest, AFailedConnectReachesTheDisconnectedListeners) {
    TCPSession::Connecte("127.0.0.1", 4000);
    transport->last()->CompleteConnect(false);
    for (int i = 0; i < 3; ++i) engine.Step(frameTime);
    EXPECT_EQ(seen.disconnected.size(), 1u);
    EXPECT_TRUE(seen.connected.empty());
}

// The two packs arrive in one read but are delivered in separate frames. The exception skips the
// second listener of 77, while 78 gets its turn in the next frame.
TEST_F(TCPSessionTest, AFailingListenerIsLoggedAndEndsOnlyThatDelivery) {
    auto socket = ConnectSession();
    std::vector<std::string> calls;
    TCPSessionService::AddListener(77, [&](const SocketPackPtr&) {
        calls.push_back("first");
        throw std::runtime_error("listener boom");
    });
    TCPSessionService::AddListener(77, [&](const SocketPackPtr&) { calls.push_back("second"); });
    TCPSessionService::AddListener(78, [&](const SocketPackPtr&) { calls.push_back("other"); });
    Bytes bytes = Frame(77, 0, {});
    const Bytes next = Frame(78, 0, {});
    bytes.insert(bytes.end(), next.begin(), next.end());
    ASSERT_TRUE(socket->InjectReceive(bytes));
    for (int i = 0; i < 3; ++i) engine.Step(frameTime);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "other"}));
    const auto errors = log.Errors();
    // One failure gives one error line, and the listener that was skipped adds none.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("listener boom"), std::string::npos);
}

// Initializing again closes the old socket at once, yet Disconnected listeners hear nothing, so
// code that cleans up on that event is not told.
TEST_F(TCPSessionTest, InitializeAgainTearsTheOldClientDownWithoutAnEvent) {
    auto socket = ConnectSession();
    TCPSession::Initialize(true);
    EXPECT_TRUE(socket->closed());
    EXPECT_FALSE(TCPSession::isConnected());
    for (int i = 0; i < 3; ++i) engine.Step(frameTime);
    EXPECT_TRUE(seen.disconnected.empty());
    ConnectSession();
    // Both connections were recorded, so the listeners added before the second Initialize were
    // still registered after it.
    EXPECT_EQ(seen.connected.size(), 2u);
}

TEST_F(TCPSessionTest, RecordedIdsAndListenersOutliveADisconnect) {
    auto socket = ConnectSession();
    TCPSessionService::AddListener(3001, seen.PackListener());
    const int id = TCPSession::Send(3001);
    TCPSession::Disconnecte();
    engine.Step(frameTime);
    auto second = ConnectSession();
    // One below the recorded id is enough to make the pack invalid, because validity asks for the
    // same id and not a newer one.
    ASSERT_TRUE(second->InjectReceive(Frame(3001, id - 1, {})));
    engine.Step(frameTime);
    ASSERT_EQ(seen.entries.size(), 1u);
    EXPECT_FALSE(seen.entries[0].pack->valid);  // the old request's id still counts
    // Neither the disconnect nor the new connection reset the recorded id.
    EXPECT_EQ(TCPSession::Instance()->lastSessionId(3001), id);
}

// Uses its own engine without the session fixture, since that state is what is tested. The
// instance exists before Initialize, but Connecte throws while Send just returns -1 as it does
// without a connection.
TEST(TCPSessionBeforeInitialize, ConnecteFails) {
    Host::Engine engine;
    ASSERT_NE(VornEngine::Core::TCPSession::Instance(), nullptr);
    EXPECT_THROW(VornEngine::Core::TCPSession::Connecte("127.0.0.1", 1), std::logic_error);
    EXPECT_FALSE(VornEngine::Core::TCPSession::isConnected());
    EXPECT_EQ(VornEngine::Core::TCPSession::Send(5), -1);
}

// ---- the registry ----------------------------------------------------------

class TCPSessionServiceTest : public ::testing::Test {
protected:
    // The registry is shared by the whole process, so listeners from an earlier test would
    // otherwise still be called here.
    void SetUp() override { VornEngine::Core::TCPSessionService::Clear(); }
    void TearDown() override { VornEngine::Core::TCPSessionService::Clear(); }
    using Service = VornEngine::Core::TCPSessionService;

    // Writes its name into the shared list, so the order of calls can be read from it. Its
    // listener is bound to this object, which therefore has to outlive the registration.
    struct Named {
        std::vector<std::string>* out;
        std::string name;
        void On(const SocketPackPtr&) { out->push_back(name); }
        TCPSessionServiceEventCallabck Listener() { return TCPSessionServiceEventCallabck::Bind(this, &Named::On); }
    };
    std::vector<std::string> calls;
    Named a{&calls, "A"}, b{&calls, "B"};
};

// Listener() builds a new wrapper each time. Wrappers with the same object and method count as
// equal, so the list keeps one A, and adding it after B gives the order B, A.
TEST_F(TCPSessionServiceTest, AListenerIsInAListOnceAndReAddingMovesItToTheEnd) {
    Service::AddListener(5, a.Listener());
    Service::AddListener(5, a.Listener());
    EXPECT_EQ(Service::ListenerCount(5), 1u);
    Service::AddListener(5, b.Listener());
    Service::AddListener(5, a.Listener());
    Service::Broadcast(SocketPackFactory::CreateWriter(5));
    EXPECT_EQ(calls, (std::vector<std::string>{"B", "A"}));
}

TEST_F(TCPSessionServiceTest, RemovingAllKeepsTheEntryAndRemovingOneLeavesTheRest) {
    Service::AddListener(5, a.Listener());
    Service::AddListener(5, b.Listener());
    Service::RemoveListener(5, a.Listener());
    Service::Broadcast(SocketPackFactory::CreateWriter(5));
    EXPECT_EQ(calls, (std::vector<std::string>{"B"}));
    Service::RemoveListener(5);
    // Removing without naming a listener empties the list but keeps the key, so HasEntry stays
    // true while the count is 0. Use ListenerCount to learn whether somebody is listening.
    EXPECT_TRUE(Service::HasEntry(5));
    EXPECT_EQ(Service::ListenerCount(5), 0u);
    Service::Broadcast(SocketPackFactory::CreateWriter(5));
    EXPECT_EQ(calls.size(), 1u);
    Service::RemoveListener(6, a.Listener());  // no entry: nothing
    EXPECT_FALSE(Service::HasEntry(6));
}

// The two kinds of listener take different arguments, so an entry holds one kind. A pack whose
// command happens to equal a built-in key must not set off that event.
TEST_F(TCPSessionServiceTest, BuiltInKeysHoldOnlyBuiltInListeners) {
    int connected = 0;
    Service::AddBuiltInListener(TCPSessionServiceBuiltIn::Connected, [&] { ++connected; });
    Service::Broadcast(SocketPackFactory::CreateWriter(-1));  // a pack for -1 reaches nobody
    EXPECT_EQ(connected, 0);
    Service::Broadcast(TCPSessionServiceBuiltIn::Connected);
    EXPECT_EQ(connected, 1);
    EXPECT_THROW(Service::AddListener(-1, a.Listener()), Host::CallbackKindMismatch);
    // The refused add happened before the list was changed: the built-in listener is still its one
    // member.
    EXPECT_EQ(Service::ListenerCount(-1), 1u);
    Service::Broadcast(TCPSessionServiceBuiltIn::Disconnected);  // no entry: nothing
}

// Clear removes the entries themselves, not just their listeners. The Disconnected listener is
// dropped without being called, so clearing does not look like a disconnect.
TEST_F(TCPSessionServiceTest, ClearEmptiesTheRegistrySilently) {
    Service::AddListener(5, a.Listener());
    Service::AddBuiltInListener(TCPSessionServiceBuiltIn::Disconnected, [&] { calls.push_back("gone"); });
    Service::Clear();
    EXPECT_FALSE(Service::HasEntry(5));
    EXPECT_FALSE(Service::HasEntry(-2));
    EXPECT_TRUE(calls.empty());
}

TEST_F(TCPSessionServiceTest, ListenersChangingTheRegistryAffectOnlyLaterBroadcasts) {
    // Declared before it is assigned because the lambda refers to it by name to remove itself. The
    // capture is by reference, so self must live as long as the listener can be called.
    TCPSessionServiceEventCallabck self;
    self = TCPSessionServiceEventCallabck([&](const SocketPackPtr&) {
        calls.push_back("self");
        Service::RemoveListener(5, self);  // a window hiding inside its reply
        Service::AddListener(5, b.Listener());
        Service::Clear();
    });
    Service::AddListener(5, self);
    Service::AddListener(5, a.Listener());
    Service::Broadcast(SocketPackFactory::CreateWriter(5));
    // The broadcast runs through the list as it stood at the start. A is still called although
    // Clear has emptied the registry by then, and B, added during the delivery, is not.
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "A"}));
    Service::Broadcast(SocketPackFactory::CreateWriter(5));
    // Clear was the last change made inside the listener, so the second broadcast finds no entry
    // and the count stays at 2.
    EXPECT_EQ(calls.size(), 2u);
}

// The registry itself catches nothing: the exception ends the delivery before A and reaches
// whoever called Broadcast. Logging it and carrying on with the next pack is left to the session.
TEST_F(TCPSessionServiceTest, AFailingListenerStopsItsEntryAndReachesTheCaller) {
    Service::AddListener(5, [](const SocketPackPtr&) { throw std::runtime_error("no"); });
    Service::AddListener(5, a.Listener());
    EXPECT_THROW(Service::Broadcast(SocketPackFactory::CreateWriter(5)), std::runtime_error);
    EXPECT_TRUE(calls.empty());
}

} // namespace
