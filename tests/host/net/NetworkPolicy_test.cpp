// The loopback-only policy of test runs: the socket layer and the HTTP
// transfers reach 127.0.0.0/8 and ::1 only, resolve no name but
// "localhost", and fail every other connect at once.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "host/net/NetworkPolicy.h"
#include "host/net/PosixTransport.h"
#include "host/net/Transport.h"
#include "host/net/http/HttpClient.h"
#include "tests/support/ServerTest.h"

namespace {

using Host::Net::IPAddress;
using Host::Net::NetworkPolicy;

// Checks the policy at three levels: the decision about a host text, the sockets of the current
// transport, and whole HTTP fetches. A LoopbackOnlyScope switches the policy on for its own
// lifetime, so each test opens one around the calls it wants restricted. For hosts and sockets an
// empty text means admitted or connected, and any other text is the refusal. A counting resolver
// shows that the policy decides about names before a lookup.
struct PolicyCase {
    const char* host;
    bool admitted;
};

class NetworkPolicyHosts : public ::testing::TestWithParam<PolicyCase> {};

TEST_P(NetworkPolicyHosts, AdmitsTheLoopbackOnly) {
    Host::Net::LoopbackOnlyScope scope;
    EXPECT_EQ(NetworkPolicy::Refusal(GetParam().host).empty(), GetParam().admitted) << GetParam().host;
}

INSTANTIATE_TEST_SUITE_P(Table, NetworkPolicyHosts,
                         ::testing::Values(PolicyCase{"127.0.0.1", true}, PolicyCase{"127.255.3.4", true},
                                           PolicyCase{"::1", true}, PolicyCase{"[::1]", true},
                                           PolicyCase{"localhost", true}, PolicyCase{"LocalHost.", true},
                                           PolicyCase{"10.0.0.1", false}, PolicyCase{"128.0.0.1", false},
                                           PolicyCase{"::2", false}, PolicyCase{"0.0.0.0", false},
                                           PolicyCase{"example.invalid", false},
                                           PolicyCase{"localhost.example.invalid", false}, PolicyCase{"", false}));

TEST(NetworkPolicy, OffAdmitsEverything) {
    // The last check compares against this starting state: with the policy already on, it could
    // not show that the scope restored it.
    ASSERT_FALSE(NetworkPolicy::LoopbackOnly());
    EXPECT_TRUE(NetworkPolicy::Refusal("10.0.0.1").empty());
    {
        Host::Net::LoopbackOnlyScope scope;
        EXPECT_TRUE(NetworkPolicy::LoopbackOnly());
    }
    EXPECT_FALSE(NetworkPolicy::LoopbackOnly());
}

/// Installs a POSIX transport whose resolver counts its calls.
struct CountingTransport {
    std::shared_ptr<std::atomic<int>> resolves = std::make_shared<std::atomic<int>>(0);
    CountingTransport() {
        // The resolver captures a copy of the pointer, not this, so the counter lives as long as
        // the transport that counts in it.
        auto counter = resolves;
        Host::Net::Transport::Set(std::make_shared<Host::Net::PosixTransport>([counter](const std::string& host) {
            ++*counter;
            return Host::Net::PosixTransport::SystemResolve(host);
        }));
    }
    ~CountingTransport() { Host::Net::Transport::Set(nullptr); }
};

// Turns the asynchronous completion into a text: "" for a connection, the error otherwise, and "no
// outcome" if nothing arrives within 20 seconds.
std::string ConnectOutcome(const IPAddress& address, int port) {
    auto socket = Host::Net::Transport::Current()->CreateSocket(address.family());
    std::promise<std::string> outcome;
    socket->ConnectAsync({address, port}, [&outcome](const std::string& error) { outcome.set_value(error); });
    auto future = outcome.get_future();
    if (future.wait_for(std::chrono::seconds(20)) != std::future_status::ready) return "no outcome";
    std::string text = future.get();
    socket->Close();
    return text;
}

TEST(NetworkPolicy, SocketsReachTheLoopbackAndNothingElse) {
    CountingTransport counting;
    Host::Net::LoopbackOnlyScope scope;
    auto transport = Host::Net::Transport::Current();
    EXPECT_TRUE(transport->Resolve("example.invalid").empty());
    EXPECT_EQ(transport->Resolve("localhost").front(), *IPAddress::Parse("127.0.0.1"));
    // Zero calls after both lookups: the policy refuses the one name and answers the other without
    // asking the resolver.
    EXPECT_EQ(counting.resolves->load(), 0);

    EXPECT_EQ(ConnectOutcome(*IPAddress::Parse("10.0.0.1"), 80),
              "network policy: only the loopback is reachable, not 10.0.0.1");
    EXPECT_NE(ConnectOutcome(*IPAddress::Parse("::2"), 80), "");

    // A loopback listener is reached.
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in local is still 0, so the system picks a free one; getsockname writes it back for
    // the connect below.
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    socklen_t length = sizeof local;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&local), &length);
    // No accept is needed: the system completes the handshake for a connection waiting in the
    // listen queue.
    EXPECT_EQ(ConnectOutcome(*IPAddress::Parse("127.0.0.1"), ntohs(local.sin_port)), "");
    ::close(listener);
    EXPECT_EQ(counting.resolves->load(), 0);
}

class NetworkPolicyHttp : public TestSupport::ServerTest {
protected:
    // Steps the engine until the final report and returns "ok" or its error. Each report
    // overwrites the one before, so last holds the final one when done turns true.
    std::string Fetch(const std::string& url) {
        Host::Http::HttpResponse last;
        bool done = false;
        client.Get(url, Host::Http::ResponseMode::Whole, [&](const Host::Http::HttpResponse& r) {
            last = r;
            done = r.isFinal;
        });
        if (!StepUntil([&] { return done; })) return "no answer";
        return last.isSuccess ? "ok" : last.error;
    }
    Host::Http::HttpClient client;
};

TEST_F(NetworkPolicyHttp, TransfersOffTheLoopbackFailAtOnce) {
    Host::Net::LoopbackOnlyScope scope;
    EXPECT_EQ(Fetch("http://10.0.0.1/x"), "network policy: only the loopback is reachable, not 10.0.0.1");
    EXPECT_EQ(Fetch("http://example.invalid:8080/x"),
              "network policy: only the loopback is reachable, not example.invalid");
    EXPECT_EQ(Fetch(server().Url("/blob/10")), "ok");
}

TEST_F(NetworkPolicyHttp, ARedirectOffTheLoopbackIsRefused) {
    Host::Net::LoopbackOnlyScope scope;
    EXPECT_EQ(Fetch(server().Url("/redirect/http://10.0.0.1/x")),
              "network policy: only the loopback is reachable, not 10.0.0.1");
    EXPECT_EQ(Fetch(server().Url("/redirect/http://example.invalid/x")),
              "network policy: only the loopback is reachable, not example.invalid");
    EXPECT_EQ(Fetch(server().Url("/redirect/" + server().Url("/blob/10"))), "ok");
}

} // namespace
