// The POSIX transport against a loopback peer: connect (IPv4 and IPv6),
// ordered sends, receive and its ends, cancelling a pending connect.
#include <gtest/gtest.h>

#include <algorithm>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/net/peer/FakeGameServer.h"
#include "host/net/IPAddress.h"
#include "host/net/PosixTransport.h"
#include "host/net/Transport.h"

namespace {

using Host::Net::AddressFamily;
using Host::Net::IPAddress;
using Host::Net::IPEndPoint;
using Host::Net::ITcpSocket;
using Host::Net::PosixTransport;
using NetTest::FakeGameServer;

// Runs a PosixTransport over real loopback sockets against a FakeGameServer, after tests of
// address texts and of the replaceable current transport. Connects and sends report through
// callbacks, so the tests hand an Outcome to the call and wait on it with a time limit; receives
// are plain calls that return a count. The concurrency tests run once per address family. Most of
// them start with ConnectTo, which gives a connected socket, and then let the peer write, close or
// reset.
struct ParseCase {
    const char* text;
    bool parses;
    AddressFamily family;
    const char* canonical;
};

class IPAddressParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(IPAddressParse, AcceptsOnlyAddressTexts) {
    const auto address = IPAddress::Parse(GetParam().text);
    ASSERT_EQ(address.has_value(), GetParam().parses);
    // A refused text has nothing more to check; the family and canonical columns of those rows are
    // never read.
    if (!address) return;
    EXPECT_EQ(address->family(), GetParam().family);
    EXPECT_EQ(address->ToString(), GetParam().canonical);
}

// The rows fix three rules: brackets are taken around IPv6 only, a long spelling such as
// 0:0:0:0:0:0:0:1 comes back shortened to ::1, and a dotted text needs four parts of at most 255.
INSTANTIATE_TEST_SUITE_P(
    Table, IPAddressParse,
    ::testing::Values(ParseCase{"127.0.0.1", true, AddressFamily::InterNetwork, "127.0.0.1"},
                      ParseCase{"::1", true, AddressFamily::InterNetworkV6, "::1"},
                      ParseCase{"[::1]", true, AddressFamily::InterNetworkV6, "::1"},
                      ParseCase{"0:0:0:0:0:0:0:1", true, AddressFamily::InterNetworkV6, "::1"},
                      ParseCase{"::ffff:10.1.2.3", true, AddressFamily::InterNetworkV6, "::ffff:10.1.2.3"},
                      ParseCase{"localhost", false, AddressFamily::InterNetwork, ""},
                      ParseCase{"1.2.3", false, AddressFamily::InterNetwork, ""},
                      ParseCase{"256.1.1.1", false, AddressFamily::InterNetwork, ""},
                      ParseCase{"[1.2.3.4]", false, AddressFamily::InterNetwork, ""},
                      ParseCase{"", false, AddressFamily::InterNetwork, ""}));

TEST(IPEndPoint, WritesIPv6InBrackets) {
    EXPECT_EQ((IPEndPoint{*IPAddress::Parse("::1"), 80}).ToString(), "[::1]:80");
    EXPECT_EQ((IPEndPoint{*IPAddress::Parse("10.0.0.1"), 8080}).ToString(), "10.0.0.1:8080");
}

TEST(Transport, CurrentIsPosixUntilReplaced) {
    const auto original = Host::Net::Transport::Current();
    ASSERT_NE(original, nullptr);
    // Answers ::1 to every name, so the lookup of "anything" below shows that this resolver was
    // the one asked.
    auto mine = std::make_shared<PosixTransport>([](const std::string&) {
        return std::vector<IPAddress>{*IPAddress::Parse("::1")};
    });
    Host::Net::Transport::Set(mine);
    EXPECT_EQ(Host::Net::Transport::Current(), mine);
    EXPECT_EQ(Host::Net::Transport::Current()->Resolve("anything").front().ToString(), "::1");
    // Null drops the replacement, so later tests don't inherit a resolver that answers ::1 to
    // everything.
    Host::Net::Transport::Set(nullptr);
    EXPECT_NE(Host::Net::Transport::Current(), mine);
}

TEST(Transport, SystemResolverKnowsLocalhost) {
    const auto addresses = PosixTransport::SystemResolve("localhost");
    ASSERT_FALSE(addresses.empty());
    const std::string first = addresses.front().ToString();
    // Which address comes first depends on the system's own configuration, so both are accepted.
    EXPECT_TRUE(first == "127.0.0.1" || first == "::1") << first;
    EXPECT_TRUE(PosixTransport::SystemResolve("").empty());
}

// The outcome of one completion, waited for with a bound.
class Outcome {
public:
    Host::Net::SocketCompletion Callback() {
        // The callback keeps a bare pointer to this object, so the Outcome has to outlive every
        // operation it was handed to.
        return [this](const std::string& error) {
            std::lock_guard lock(m_mutex);
            m_results.push_back(error);
            m_threads.push_back(std::this_thread::get_id());
            m_cv.notify_all();
        };
    }
    // Counts all completions since construction, not new ones, and checks the count under the
    // lock, so one that came before the call isn't missed. False means the limit ran out.
    bool Wait(std::size_t n = 1, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        std::unique_lock lock(m_mutex);
        return m_cv.wait_for(lock, limit, [&] { return m_results.size() >= n; });
    }
    // Returns a copy made under the lock, so a caller can walk it while further completions
    // arrive.
    std::vector<std::string> results() {
        std::lock_guard lock(m_mutex);
        return m_results;
    }
    std::vector<std::thread::id> threads() {
        std::lock_guard lock(m_mutex);
        return m_threads;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<std::string> m_results;
    std::vector<std::thread::id> m_threads;
};

// The parameter picks the address family: true is IPv6, for the peer and the socket alike.
class PosixTransportConcurrency : public ::testing::TestWithParam<bool> {
protected:
    std::shared_ptr<ITcpSocket> ConnectTo(FakeGameServer& server) {
        const auto family = GetParam() ? AddressFamily::InterNetworkV6 : AddressFamily::InterNetwork;
        auto socket = transport.CreateSocket(family);
        socket->SetNoDelay(true);
        Outcome connected;
        socket->ConnectAsync({*IPAddress::Parse(server.host()), server.port()}, connected.Callback());
        EXPECT_TRUE(connected.Wait());
        EXPECT_EQ(connected.results().front(), "");
        // The completion has to come from another thread than the caller's, which is why Outcome
        // guards its lists with a mutex.
        EXPECT_NE(connected.threads().front(), std::this_thread::get_id());
        EXPECT_TRUE(socket->Connected());
        return socket;
    }
    FakeGameServer::Options Options() {
        FakeGameServer::Options options;
        options.ipv6 = GetParam();
        return options;
    }
    PosixTransport transport;
};

TEST_P(PosixTransportConcurrency, SendsArriveWholeAndInOrder) {
    FakeGameServer server(Options());
    auto socket = ConnectTo(server);
    Outcome sent;
    std::vector<std::uint8_t> expected;
    // The sends are issued without waiting in between. Bodies grow by 97 bytes, from none in frame
    // 0 to 9603 in frame 99, 480,150 bytes in all, so a send that is written only in part or
    // overtakes another would show in the frames the peer reads.
    for (int i = 0; i < 100; ++i) {
        const auto frame = NetTest::Wire::Frame(i, i + 1, std::vector<std::uint8_t>(static_cast<std::size_t>(i * 97), 7));
        expected.insert(expected.end(), frame.begin(), frame.end());
        socket->SendAsync(frame, Host::Net::SendDontRoute, sent.Callback());
    }
    ASSERT_TRUE(sent.Wait(100));
    for (const auto& r : sent.results()) EXPECT_EQ(r, "");
    // A completed send says that the bytes were handed over on this side, not that the peer has
    // read them, hence the second wait.
    ASSERT_TRUE(server.WaitForFrames(100));
    const auto frames = server.frames();
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(frames[static_cast<std::size_t>(i)].cmd, i);
        EXPECT_EQ(frames[static_cast<std::size_t>(i)].body.size(), static_cast<std::size_t>(i * 97));
    }
    EXPECT_TRUE(server.violations().empty());
    socket->Close();
}

TEST_P(PosixTransportConcurrency, ReceiveGivesBytesThenZeroAfterThePeersFin) {
    FakeGameServer server(Options());
    auto socket = ConnectTo(server);
    ASSERT_TRUE(server.WaitForConnections(1));
    ASSERT_TRUE(server.Write({1, 2, 3}));
    server.CloseFin();
    std::vector<std::uint8_t> got;
    std::uint8_t buffer[4096];
    std::string error;
    // TCP keeps no message borders: the three bytes may come in one piece or several, so the loop
    // collects until 0 marks the end. A negative count is an error.
    for (;;) {
        const int n = socket->Receive(buffer, sizeof buffer, error);
        ASSERT_GE(n, 0) << error;
        if (n == 0) break;
        got.insert(got.end(), buffer, buffer + n);
    }
    EXPECT_EQ(got, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_FALSE(socket->Connected());
    socket->Close();
}

// TryReceive answers at once: WouldBlock while nothing waits, then the bytes,
// then 0 once the peer's FIN has been read.
TEST_P(PosixTransportConcurrency, TryReceiveNeverWaitsForBytes) {
    FakeGameServer server(Options());
    auto socket = ConnectTo(server);
    ASSERT_TRUE(server.WaitForConnections(1));
    std::uint8_t buffer[4096];
    std::string error;
    // The peer is connected but has written nothing yet. This quiet state has to differ from 0,
    // which means the end of the stream.
    EXPECT_EQ(socket->TryReceive(buffer, sizeof buffer, error), Host::Net::ITcpSocket::WouldBlock);
    EXPECT_TRUE(socket->Connected());

    // Polls until the answer is not WouldBlock (bounded; the bytes travel
    // through the real loopback).
    const auto next = [&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        int n = Host::Net::ITcpSocket::WouldBlock;
        while ((n = socket->TryReceive(buffer, sizeof buffer, error)) == Host::Net::ITcpSocket::WouldBlock &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return n;
    };
    ASSERT_TRUE(server.Write({1, 2, 3}));
    std::vector<std::uint8_t> got;
    while (got.size() < 3) {
        const int n = next();
        ASSERT_GT(n, 0) << error;
        got.insert(got.end(), buffer, buffer + n);
    }
    EXPECT_EQ(got, (std::vector<std::uint8_t>{1, 2, 3}));
    server.CloseFin();
    // The FIN may still be on its way, so next polls past WouldBlock until the end is seen.
    EXPECT_EQ(next(), 0);
    EXPECT_FALSE(socket->Connected());
    socket->Close();
}

TEST_P(PosixTransportConcurrency, ShutdownUnblocksAReceive) {
    FakeGameServer server(Options());
    auto socket = ConnectTo(server);
    auto receiving = std::async(std::launch::async, [&] {
        std::uint8_t buffer[16];
        std::string error;
        return socket->Receive(buffer, sizeof buffer, error);
    });
    // Gives the other thread time to enter Receive, so that Shutdown meets a waiting call.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    socket->Shutdown();
    ASSERT_EQ(receiving.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    // Both an end of stream (0) and an error (negative) are accepted; what counts is that the call
    // returned.
    EXPECT_LE(receiving.get(), 0);
    socket->Close();
}

TEST_P(PosixTransportConcurrency, ASendToAGonePeerFailsWithoutASignal) {
    FakeGameServer server(Options());
    auto socket = ConnectTo(server);
    ASSERT_TRUE(server.WaitForConnections(1));
    server.CloseRst();
    // The reset reaches this side some time after the peer closes: the first
    // sends may still fit the socket buffers, so send until one fails.
    Outcome sent;
    const std::vector<std::uint8_t> chunk(65536, 1);
    std::size_t issued = 0;
    bool failed = false;
    for (int round = 0; round < 50 && !failed; ++round) {
        for (int i = 0; i < 20; ++i) socket->SendAsync(chunk, Host::Net::SendDontRoute, sent.Callback());
        issued += 20;
        // issued is a running total because Outcome never clears its results: the third round
        // waits for 60. Each round sends 20 * 65,536 = 1,310,720 bytes.
        ASSERT_TRUE(sent.Wait(issued));
        const auto results = sent.results();
        failed = std::any_of(results.begin(), results.end(), [](const std::string& e) { return !e.empty(); });
        if (!failed) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(failed);  // the process is still here: no SIGPIPE
    EXPECT_FALSE(socket->Connected());
    socket->Close();
}

TEST_P(PosixTransportConcurrency, ARefusedConnectCompletesWithItsError) {
    int port = 0;
    {
        // The server is created only to learn a port number; it is gone at the end of the block,
        // so nobody listens there and the connect is refused.
        FakeGameServer gone(Options());
        port = gone.port();
    }
    auto socket = transport.CreateSocket(GetParam() ? AddressFamily::InterNetworkV6 : AddressFamily::InterNetwork);
    Outcome connected;
    socket->ConnectAsync({*IPAddress::Parse(GetParam() ? "::1" : "127.0.0.1"), port}, connected.Callback());
    ASSERT_TRUE(connected.Wait());
    EXPECT_NE(connected.results().front(), "");
    EXPECT_FALSE(socket->Connected());
    EXPECT_THROW(socket->ConnectAsync({*IPAddress::Parse("127.0.0.1"), port}, nullptr), Host::Net::SocketFailure);
    socket->Close();
}

TEST_P(PosixTransportConcurrency, CloseCancelsAPendingConnect) {
    FakeGameServer::Options options = Options();
    options.accept = false;
    options.backlog = 0;
    FakeGameServer server(options);
    // With the accept queue full and nobody accepting, the next handshake stays unanswered, and
    // that keeps the connect below pending.
    ASSERT_TRUE(server.FillBacklog());
    auto socket = transport.CreateSocket(GetParam() ? AddressFamily::InterNetworkV6 : AddressFamily::InterNetwork);
    Outcome connected;
    socket->ConnectAsync({*IPAddress::Parse(server.host()), server.port()}, connected.Callback());
    EXPECT_FALSE(connected.Wait(1, std::chrono::milliseconds(200)));  // pending
    const auto start = std::chrono::steady_clock::now();
    socket->Close();
    // Close has to end the wait itself, not sit out the system's connect timeout, which is far
    // longer.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // The cancelled connect still reports, with a text of its own, so code waiting on the
    // completion is not left hanging.
    ASSERT_TRUE(connected.Wait());
    EXPECT_EQ(connected.results().front(), "the connect was cancelled");
}

INSTANTIATE_TEST_SUITE_P(Families, PosixTransportConcurrency, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "IPv6" : "IPv4"; });

} // namespace
