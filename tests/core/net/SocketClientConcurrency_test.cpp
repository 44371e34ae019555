// The socket client's threads against each other: completions arriving on
// other threads while the main thread steps, tears down or times out, and a
// receive thread fed quickly while the main thread drains. Run under
// ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "Core/Net/SocketClient.h"
#include "host/scene/Engine.h"
#include "tests/core/net/FakeTransport.h"
#include "tests/core/net/NetTestSupport.h"
#include "tests/core/net/peer/FakeGameServer.h"

namespace {

using NetTest::EventRecorder;
using NetTest::FakeTransport;
using NetTest::TransportScope;
using VornEngine::Core::Bytes;
using VornEngine::Core::SocketClient;
using VornEngine::Core::SocketPackFactory;
using VornEngine::Core::SocketState;

// The tests' own threads touch only the fake socket, while the engine and the client are stepped
// from the main thread. The recorder has to be declared before the client, whose initialiser calls
// events.Sink(). Members are destroyed in reverse, so the client ends while the recorder, engine
// and transport still exist.
class SocketClientConcurrency : public ::testing::Test {
protected:
    void Tick(float dt = 0.1f) {
        engine.Step(dt);
        client->Update();
    }
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    TransportScope scope{transport};
    Host::Engine engine;
    EventRecorder events;
    std::unique_ptr<SocketClient> client = std::make_unique<SocketClient>(events.Sink(), false);
};

TEST_F(SocketClientConcurrency, PacksFedQuicklyArriveCompleteAndInOrder) {
    client->Connect("127.0.0.1", 1);
    auto socket = transport->last();
    socket->CompleteConnect(true);
    Tick();
    constexpr int frames = 5000;
    // Body lengths run from 0 to 299 and start again, so frame ends fall at changing places in the
    // chunks.
    std::thread feeder([&] {
        Bytes chunk;
        for (int i = 0; i < frames; ++i) {
            const Bytes f = NetTest::Wire::Frame(7, i, Bytes(static_cast<std::size_t>(i % 300), 1));
            chunk.insert(chunk.end(), f.begin(), f.end());
            // The second condition flushes the tail. Without it a last chunk of 3000 bytes or less
            // would never be injected, and the wait below could not reach 5000 packs.
            if (chunk.size() > 3000 || i + 1 == frames) {
                socket->InjectReceive(chunk, false);
                chunk.clear();
            }
        }
    });
    // StepUntil is given only the engine, so the predicate itself has to run the client's step
    // before it counts.
    const bool done = NetTest::StepUntil(engine, [&] {
        client->Update();
        return events.Count(SocketState::Received) == frames;
    });
    // Joined before the assertion: a fatal failure returns from the test, and destroying a thread
    // that is still joinable ends the process.
    feeder.join();
    ASSERT_TRUE(done);
    int expected = 0;
    for (const auto& e : events.events()) {
        // The recorder still holds the Connected event of the first Tick.
        if (e.socketState != SocketState::Received) continue;
        EXPECT_EQ(e.socketPack->sessionId, expected);
        EXPECT_EQ(e.socketPack->data()->size(), static_cast<std::size_t>(expected % 300));
        ++expected;
    }
}

TEST_F(SocketClientConcurrency, SendCompletionsOnAnotherThreadRaiseTheirEventsThere) {
    client->Connect("127.0.0.1", 1);
    auto socket = transport->last();
    socket->CompleteConnect(true);
    Tick();
    std::atomic<bool> stop{false};
    std::thread completer([&] {
        while (!stop) {
            socket->CompleteAllSends();
            std::this_thread::yield();
        }
        // The main thread sets stop after its last Tick, so this pass finds any batch written
        // after the loop's last look. Without it the count could end below 200.
        socket->CompleteAllSends();
    });
    for (int i = 0; i < 200; ++i) {
        client->Send(SocketPackFactory::CreateWriter(i));
        // A step of 0.25 s is longer than the 0.2 s between writes, so each pack leaves as a batch
        // of its own, 200 in all.
        Tick(0.25f);
    }
    stop = true;
    completer.join();
    EXPECT_EQ(socket->batchCount(), 200u);
    EXPECT_EQ(events.Count(SocketState::Send), 200u);
    EXPECT_EQ(events.Count(SocketState::Disconnected), 0u);
}

TEST_F(SocketClientConcurrency, ACompletionRacingTheTimeOutGivesOneOutcome) {
    for (int round = 0; round < 50; ++round) {
        events.Clear();
        // The time-out is static and put back straight after Connect, so the attempt has to pick
        // up its 100 ms inside that call.
        SocketClient::SetConnectedTimeoutMilliseconds(100);
        client->Connect("127.0.0.1", 1);
        SocketClient::SetConnectedTimeoutMilliseconds(SocketClient::ConnectedTimeout);
        auto socket = transport->last();
        std::thread late([&] { socket->CompleteConnect(true); });
        Tick(0.1f);  // the budget runs out in this frame
        late.join();
        // Further steps bring out a second event if the losing side had queued one.
        for (int i = 0; i < 3; ++i) Tick();
        const auto states = events.states();
        // Either the connect won (Connected) or the time-out did (one
        // Disconnected and nothing after it).
        ASSERT_EQ(states.size(), 1u) << "round " << round;
        if (states[0] == SocketState::Connected) {
            EXPECT_TRUE(client->isConnected());
            // Ends the connection so that the next round can connect; its Disconnected event goes
            // with the Clear at the top of the loop.
            client->Disconnecte();
        } else {
            EXPECT_EQ(states[0], SocketState::Disconnected);
            EXPECT_FALSE(client->isConnected());
            EXPECT_FALSE(client->hasReceiveThread());
        }
    }
}

TEST_F(SocketClientConcurrency, TeardownWhileCompletionsAndReceivesRace) {
    for (int round = 0; round < 30; ++round) {
        client->Connect("127.0.0.1", 1);
        auto socket = transport->last();
        socket->CompleteConnect(true);
        Tick();
        client->Send(SocketPackFactory::CreateWriter(1));
        // Long enough for the pack to be written, so CompleteSend(0) below has a batch to
        // complete.
        Tick(0.25f);
        std::thread other([&] {
            // Even rounds complete the send with success, odd rounds with a failure.
            socket->CompleteSend(0, round % 2 == 0);
            socket->InjectReceive(NetTest::Wire::Frame(2, 2, {}), false);
            socket->InjectClose();
        });
        client->Disconnecte();
        other.join();
        for (int i = 0; i < 2; ++i) Tick();
        EXPECT_FALSE(client->isConnected());
        EXPECT_FALSE(client->hasReceiveThread());
    }
    // Every connection ended exactly once.
    EXPECT_EQ(events.Count(SocketState::Disconnected), 30u);
    // The recorder is not cleared between rounds, so both totals cover all 30.
    EXPECT_EQ(events.Count(SocketState::Connected), 30u);
}

} // namespace
