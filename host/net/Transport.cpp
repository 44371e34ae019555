/*
 * Holds the process's current transport and wraps it while the loopback-only policy is on. Current
 * creates the POSIX transport when none is set and, under the policy, returns a new
 * PolicyTransport around it, whose sockets are PolicySockets. These forward to the inner socket,
 * except that a refused connect completes on a thread of the wrapper. Resolve and ConnectAsync
 * read the policy again at each call, so a wrapper handed out earlier lets everything through once
 * the policy is off.
 */
#include "host/net/Transport.h"

#include <mutex>
#include <thread>

#include "host/net/NetworkPolicy.h"
#include "host/net/PosixTransport.h"

namespace Host::Net {

namespace {
std::mutex g_mutex;
std::shared_ptr<ITransport> g_transport;

// A socket under the loopback-only policy: a connect elsewhere fails on a
// thread of its own (never inside ConnectAsync), everything else is the
// wrapped socket's.
class PolicySocket final : public ITcpSocket {
public:
    explicit PolicySocket(std::shared_ptr<ITcpSocket> inner) : m_inner(std::move(inner)) {}
    ~PolicySocket() override { JoinRefusal(); }

    AddressFamily family() const override { return m_inner->family(); }
    void SetNoDelay(bool enabled) override { m_inner->SetNoDelay(enabled); }
    void SetSendTimeout(std::int32_t milliseconds) override { m_inner->SetSendTimeout(milliseconds); }
    void ConnectAsync(const IPEndPoint& endpoint, SocketCompletion done) override {
        if (NetworkPolicy::IsLoopback(endpoint.address) || !NetworkPolicy::LoopbackOnly()) {
            m_inner->ConnectAsync(endpoint, std::move(done));
            return;
        }
        std::lock_guard lock(m_mutex);
        // A finished thread stays joinable until it is joined, so a second refused connect throws
        // even after the first one's completion has run.
        if (m_refusal.joinable()) throw SocketFailure("the socket is already connecting");
        std::string text = NetworkPolicy::Refusal(endpoint.address.ToString());
        // The thread captures its own values and not this, so it can outlive the wrapper when
        // JoinRefusal detaches it.
        m_refusal = std::thread([done = std::move(done), text = std::move(text)] { done(text); });
    }
    bool Connected() const override { return m_inner->Connected(); }
    int Receive(std::uint8_t* buffer, int size, std::string& error) override {
        return m_inner->Receive(buffer, size, error);
    }
    int TryReceive(std::uint8_t* buffer, int size, std::string& error) override {
        return m_inner->TryReceive(buffer, size, error);
    }
    void SendAsync(std::vector<std::uint8_t> bytes, unsigned flags, SocketCompletion done) override {
        m_inner->SendAsync(std::move(bytes), flags, std::move(done));
    }
    void Shutdown() override { m_inner->Shutdown(); }
    void Close() override {
        JoinRefusal();
        m_inner->Close();
    }

private:
    void JoinRefusal() {
        std::lock_guard lock(m_mutex);
        if (!m_refusal.joinable()) return;
        if (m_refusal.get_id() == std::this_thread::get_id()) m_refusal.detach();  // dropped by its own callback
        else m_refusal.join();
    }

    std::shared_ptr<ITcpSocket> m_inner;
    std::mutex m_mutex;
    std::thread m_refusal;
};

// The transport under the loopback-only policy.
class PolicyTransport final : public ITransport {
public:
    explicit PolicyTransport(std::shared_ptr<ITransport> inner) : m_inner(std::move(inner)) {}

    std::vector<IPAddress> Resolve(const std::string& host) override {
        if (!NetworkPolicy::LoopbackOnly()) return m_inner->Resolve(host);
        // A refused name looks to the caller like one that cannot be resolved: an empty list.
        if (!NetworkPolicy::Refusal(host).empty()) return {};
        if (std::optional<IPAddress> literal = IPAddress::Parse(host)) return {*literal};
        // Only the localhost name gets this far. The IPv6 text is a valid constant, so the
        // optional is known to hold a value.
        return {IPAddress::FromV4({127, 0, 0, 1}), *IPAddress::Parse("::1")};
    }
    std::shared_ptr<ITcpSocket> CreateSocket(AddressFamily family) override {
        return std::make_shared<PolicySocket>(m_inner->CreateSocket(family));
    }

private:
    std::shared_ptr<ITransport> m_inner;
};
} // namespace

std::shared_ptr<ITransport> Transport::Current() {
    // Held across test and creation, so two first callers share one transport.
    std::lock_guard lock(g_mutex);
    if (!g_transport) g_transport = std::make_shared<PosixTransport>();
    if (NetworkPolicy::LoopbackOnly()) return std::make_shared<PolicyTransport>(g_transport);
    return g_transport;
}

void Transport::Set(std::shared_ptr<ITransport> transport) {
    std::lock_guard lock(g_mutex);
    // Holders of the earlier transport keep it alive through their own reference and go on using
    // it.
    g_transport = std::move(transport);
}

} // namespace Host::Net
