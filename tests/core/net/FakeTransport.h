#pragma once
// A transport whose sockets the test drives: connects and sends complete when
// the test says so (on whatever thread it calls from), received bytes are
// injected into the receiving thread's Receive, and every batch handed to a
// socket is recorded.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/net/Transport.h"

namespace NetTest {

using Host::Net::AddressFamily;
using Host::Net::IPAddress;
using Host::Net::IPEndPoint;
using Host::Net::SocketCompletion;

class FakeSocket final : public Host::Net::ITcpSocket {
public:
    struct Batch {
        std::vector<std::uint8_t> bytes;
        unsigned flags = 0;
        SocketCompletion done;
        bool completed = false;
    };

    explicit FakeSocket(AddressFamily family) : m_family(family) {}

    // ---- what the test sees and does ----

    bool connectStarted() const {
        std::lock_guard lock(m_mutex);
        return m_connectDone != nullptr;
    }
    std::optional<IPEndPoint> endpoint() const {
        std::lock_guard lock(m_mutex);
        return m_endpoint;
    }
    bool noDelay() const {
        std::lock_guard lock(m_mutex);
        return m_noDelay;
    }
    std::int32_t sendTimeout() const {
        std::lock_guard lock(m_mutex);
        return m_sendTimeout;
    }
    bool shutdownCalled() const {
        std::lock_guard lock(m_mutex);
        return m_shutdown;
    }
    bool closed() const {
        std::lock_guard lock(m_mutex);
        return m_closed;
    }

    /// Completes the connect (success, or a failure with that text). Works
    /// after Close too: a late completion of an abandoned attempt.
    void CompleteConnect(bool ok, const std::string& error = "Connection refused") {
        SocketCompletion done;
        {
            std::lock_guard lock(m_mutex);
            done = m_connectDone;
            if (ok && !m_shutdown) m_connected = true;
        }
        if (done) done(ok ? std::string() : error);
    }

    std::size_t batchCount() const {
        std::lock_guard lock(m_mutex);
        return m_batches.size();
    }
    std::vector<std::uint8_t> batch(std::size_t i) const {
        std::lock_guard lock(m_mutex);
        return m_batches.at(i).bytes;
    }
    unsigned batchFlags(std::size_t i) const {
        std::lock_guard lock(m_mutex);
        return m_batches.at(i).flags;
    }
    /// Completes batch i (once).
    void CompleteSend(std::size_t i, bool ok = true, const std::string& error = "Broken pipe") {
        SocketCompletion done;
        {
            std::lock_guard lock(m_mutex);
            Batch& b = m_batches.at(i);
            if (b.completed) return;
            b.completed = true;
            done = b.done;
        }
        if (done) done(ok ? std::string() : error);
    }
    /// Completes every batch not completed yet, in order.
    void CompleteAllSends() {
        for (std::size_t i = 0; i < batchCount(); ++i) CompleteSend(i);
    }

    /// Hands bytes to the receiving thread; with `wait`, returns once the
    /// thread has taken them all and is back in Receive (false on time-out).
    bool InjectReceive(std::vector<std::uint8_t> bytes, bool wait = true) {
        {
            std::lock_guard lock(m_mutex);
            m_items.push_back(Item{Item::Data, std::move(bytes), {}});
        }
        m_cv.notify_all();
        return wait ? WaitReceiveIdle() : true;
    }
    /// The peer closes its side: Receive returns 0.
    void InjectClose() {
        {
            std::lock_guard lock(m_mutex);
            m_items.push_back(Item{Item::Close, {}, {}});
        }
        m_cv.notify_all();
    }
    /// Receive fails with that text.
    void InjectReceiveError(const std::string& error) {
        {
            std::lock_guard lock(m_mutex);
            m_items.push_back(Item{Item::Error, {}, error});
        }
        m_cv.notify_all();
    }
    /// Waits until nothing is left to receive and a thread waits in Receive.
    bool WaitReceiveIdle(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        std::unique_lock lock(m_mutex);
        return m_cv.wait_for(lock, timeout, [&] { return m_items.empty() && m_waiting > 0; });
    }
    /// Whether a thread is blocked in Receive right now.
    bool receiving() const {
        std::lock_guard lock(m_mutex);
        return m_waiting > 0;
    }

    // ---- ITcpSocket ----

    AddressFamily family() const override { return m_family; }
    void SetNoDelay(bool enabled) override {
        std::lock_guard lock(m_mutex);
        m_noDelay = enabled;
    }
    void SetSendTimeout(std::int32_t milliseconds) override {
        std::lock_guard lock(m_mutex);
        m_sendTimeout = milliseconds;
    }
    void ConnectAsync(const IPEndPoint& endpoint, SocketCompletion done) override {
        std::lock_guard lock(m_mutex);
        if (m_connectDone) throw Host::Net::SocketFailure("connect already started on this socket");
        m_endpoint = endpoint;
        m_connectDone = std::move(done);
    }
    bool Connected() const override {
        std::lock_guard lock(m_mutex);
        return m_connected;
    }
    int Receive(std::uint8_t* buffer, int size, std::string& error) override {
        std::unique_lock lock(m_mutex);
        ++m_waiting;
        m_cv.notify_all();
        m_cv.wait(lock, [&] { return m_shutdown || !m_items.empty(); });
        --m_waiting;
        if (m_shutdown) return 0;
        return TakeItem(buffer, size, error);
    }
    // Like the real socket: what is already injected, else WouldBlock.
    int TryReceive(std::uint8_t* buffer, int size, std::string& error) override {
        std::unique_lock lock(m_mutex);
        if (m_shutdown) return 0;
        if (m_items.empty()) return WouldBlock;
        return TakeItem(buffer, size, error);
    }

private:
    // The next injected item for a receive (m_mutex held, m_items not empty).
    int TakeItem(std::uint8_t* buffer, int size, std::string& error) {
        Item& item = m_items.front();
        if (item.kind == Item::Close) {
            m_items.pop_front();
            m_connected = false;
            m_cv.notify_all();
            return 0;
        }
        if (item.kind == Item::Error) {
            error = item.error;
            m_items.pop_front();
            m_connected = false;
            m_cv.notify_all();
            return -1;
        }
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(size), item.bytes.size() - item.offset);
        std::copy_n(item.bytes.begin() + static_cast<std::ptrdiff_t>(item.offset), n, buffer);
        item.offset += n;
        if (item.offset == item.bytes.size()) m_items.pop_front();
        m_cv.notify_all();
        return static_cast<int>(n);
    }

public:
    void SendAsync(std::vector<std::uint8_t> bytes, unsigned flags, SocketCompletion done) override {
        std::lock_guard lock(m_mutex);
        m_batches.push_back(Batch{std::move(bytes), flags, std::move(done), false});
    }
    void Shutdown() override {
        {
            std::lock_guard lock(m_mutex);
            m_shutdown = true;
            m_connected = false;
        }
        m_cv.notify_all();
    }
    void Close() override {
        Shutdown();
        std::lock_guard lock(m_mutex);
        m_closed = true;
    }

private:
    struct Item {
        enum Kind { Data, Close, Error } kind;
        std::vector<std::uint8_t> bytes;
        std::string error;
        std::size_t offset = 0;
    };

    AddressFamily m_family;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::optional<IPEndPoint> m_endpoint;
    SocketCompletion m_connectDone;
    bool m_noDelay = false;
    std::int32_t m_sendTimeout = 0;
    bool m_connected = false;
    bool m_shutdown = false;
    bool m_closed = false;
    int m_waiting = 0;
    std::deque<Item> m_items;
    std::vector<Batch> m_batches;
};

class FakeTransport final : public Host::Net::ITransport {
public:
    /// Names the fake resolver knows; any other name resolves to nothing.
    void AddHost(const std::string& name, std::vector<IPAddress> addresses) {
        std::lock_guard lock(m_mutex);
        m_hosts[name] = std::move(addresses);
    }
    std::vector<std::string> resolvedNames() const {
        std::lock_guard lock(m_mutex);
        return m_resolved;
    }
    std::size_t socketCount() const {
        std::lock_guard lock(m_mutex);
        return m_sockets.size();
    }
    std::shared_ptr<FakeSocket> socket(std::size_t i) const {
        std::lock_guard lock(m_mutex);
        return m_sockets.at(i);
    }
    std::shared_ptr<FakeSocket> last() const {
        std::lock_guard lock(m_mutex);
        return m_sockets.empty() ? nullptr : m_sockets.back();
    }

    std::vector<IPAddress> Resolve(const std::string& host) override {
        std::lock_guard lock(m_mutex);
        m_resolved.push_back(host);
        auto it = m_hosts.find(host);
        return it == m_hosts.end() ? std::vector<IPAddress>{} : it->second;
    }
    std::shared_ptr<Host::Net::ITcpSocket> CreateSocket(AddressFamily family) override {
        auto socket = std::make_shared<FakeSocket>(family);
        std::lock_guard lock(m_mutex);
        m_sockets.push_back(socket);
        return socket;
    }

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::vector<IPAddress>> m_hosts;
    std::vector<std::string> m_resolved;
    std::vector<std::shared_ptr<FakeSocket>> m_sockets;
};

/// Installs a transport for the scope of a test and puts the POSIX one back.
class TransportScope {
public:
    explicit TransportScope(std::shared_ptr<Host::Net::ITransport> transport) {
        Host::Net::Transport::Set(std::move(transport));
    }
    ~TransportScope() { Host::Net::Transport::Set(nullptr); }
    TransportScope(const TransportScope&) = delete;
    TransportScope& operator=(const TransportScope&) = delete;
};

} // namespace NetTest
