#pragma once
// A fake game server for loopback tests. It shares no code with the client's
// framing: its own little-endian encoder and frame parser, plain POSIX
// sockets, its own thread.
//
// It listens on 127.0.0.1 or [::1] on an ephemeral port, accepts one
// connection at a time (a new one replaces the previous), logs every recv
// chunk with a monotonic time stamp, parses the client's frames and checks
// each: a length of at least 12, the magic "TVKG", session ids strictly
// consecutive over everything this server saw (reconnects included). What
// fails a check is kept as a violation text for the test to assert on. With
// a capture path, the raw inbound and outbound bytes go to "<path>.in" and
// "<path>.out" for offline inspection (xxd, protoc --decode).
//
// Every run is bounded: the server stops itself after its time limit, and
// the destructor stops it and joins its threads; nothing is left running.
//
// For the client's bounds: a server that never reads (read = false), and a
// flood written from a thread of its own (StartFlood) that blocks on a full
// socket without holding the server's lock.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace NetTest {

namespace Wire {

inline void PutLe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>((v >> (8 * k)) & 0xFF));
}

inline std::uint32_t GetLe32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

/// A header with any length field and magic.
inline std::vector<std::uint8_t> Header(std::uint32_t length, const char* magic, std::int32_t cmd, std::int32_t sid) {
    std::vector<std::uint8_t> out;
    PutLe32(out, length);
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(magic[k]));
    PutLe32(out, static_cast<std::uint32_t>(cmd));
    PutLe32(out, static_cast<std::uint32_t>(sid));
    return out;
}

/// A well-formed frame.
inline std::vector<std::uint8_t> Frame(std::int32_t cmd, std::int32_t sid, const std::vector<std::uint8_t>& body,
                                       const char* magic = "TVKG") {
    std::vector<std::uint8_t> out = Header(static_cast<std::uint32_t>(body.size() + 12), magic, cmd, sid);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

/// `count` empty-body frames of `cmd`, with session ids from `firstSid` on.
inline std::vector<std::uint8_t> EmptyFrames(std::int32_t cmd, std::int32_t firstSid, std::size_t count) {
    std::vector<std::uint8_t> out;
    out.reserve(count * 16);
    for (std::size_t i = 0; i < count; ++i) {
        const std::vector<std::uint8_t> f = Frame(cmd, firstSid + static_cast<std::int32_t>(i), {});
        out.insert(out.end(), f.begin(), f.end());
    }
    return out;
}

inline std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

} // namespace Wire

class FakeGameServer {
public:
    struct Options {
        bool ipv6 = false;
        /// listen() backlog.
        int backlog = 16;
        /// False: never accept (the listen queue fills up).
        bool accept = true;
        /// False: never read what the client sends (its buffers fill up).
        bool read = true;
        std::chrono::milliseconds timeLimit{std::chrono::seconds(30)};
        /// Non-empty: capture files "<path>.in" and "<path>.out".
        std::string capturePath;
    };
    struct InFrame {
        int connection;
        std::int32_t length;
        std::string magic;
        std::int32_t cmd;
        std::int32_t sid;
        std::vector<std::uint8_t> body;
    };
    struct Chunk {
        int connection;
        double time;  // seconds since the server started
        std::size_t size;
    };

    FakeGameServer() : FakeGameServer(Options{}) {}
    explicit FakeGameServer(Options options) : m_options(std::move(options)) {
        m_start = std::chrono::steady_clock::now();
        const int af = m_options.ipv6 ? AF_INET6 : AF_INET;
        m_listen = ::socket(af, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_listen < 0) throw std::runtime_error("fake server: socket failed");
        const int one = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_storage storage{};
        socklen_t length = 0;
        if (m_options.ipv6) {
            auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
            in6->sin6_family = AF_INET6;
            in6->sin6_addr = in6addr_loopback;
            length = sizeof *in6;
        } else {
            auto* in = reinterpret_cast<sockaddr_in*>(&storage);
            in->sin_family = AF_INET;
            in->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            length = sizeof *in;
        }
        if (::bind(m_listen, reinterpret_cast<sockaddr*>(&storage), length) != 0 ||
            ::listen(m_listen, m_options.backlog) != 0) {
            ::close(m_listen);
            throw std::runtime_error("fake server: bind/listen failed");
        }
        sockaddr_storage bound{};
        socklen_t boundLength = sizeof bound;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&bound), &boundLength);
        m_port = m_options.ipv6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
        m_wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (!m_options.capturePath.empty()) {
            m_captureIn.open(m_options.capturePath + ".in", std::ios::binary);
            m_captureOut.open(m_options.capturePath + ".out", std::ios::binary);
        }
        m_thread = std::thread([this] { Run(); });
    }

    ~FakeGameServer() { Stop(); }
    FakeGameServer(const FakeGameServer&) = delete;
    FakeGameServer& operator=(const FakeGameServer&) = delete;

    int port() const { return m_port; }
    std::string host() const { return m_options.ipv6 ? "::1" : "127.0.0.1"; }

    void Stop() {
        if (m_stopped.exchange(true)) return;
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(m_wake, &one, sizeof one);
        StopFlood();
        if (m_thread.joinable()) m_thread.join();
        std::lock_guard lock(m_mutex);
        if (m_conn >= 0) ::close(m_conn);
        m_conn = -1;
        for (int fd : m_fillers) ::close(fd);
        m_fillers.clear();
        ::close(m_listen);
        ::close(m_wake);
        if (m_captureIn.is_open()) m_captureIn.close();
        if (m_captureOut.is_open()) m_captureOut.close();
    }

    // ---- waiting (bounded) ----

    bool WaitForConnections(int n, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        std::unique_lock lock(m_mutex);
        return m_cv.wait_for(lock, timeout, [&] { return m_connections >= n; });
    }
    bool WaitForFrames(std::size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        std::unique_lock lock(m_mutex);
        return m_cv.wait_for(lock, timeout, [&] { return m_frames.size() >= n; });
    }
    bool WaitForInboundBytes(std::size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        std::unique_lock lock(m_mutex);
        return m_cv.wait_for(lock, timeout, [&] { return m_inboundBytes >= n; });
    }
    /// The client closed (or reset) connection number `connection` (1-based).
    bool WaitForPeerClose(int connection, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        std::unique_lock lock(m_mutex);
        return m_cv.wait_for(lock, timeout, [&] { return m_closedConnections >= connection; });
    }

    // ---- writing to the current connection (test thread) ----

    bool Write(const std::vector<std::uint8_t>& bytes) {
        std::lock_guard lock(m_mutex);
        if (m_conn < 0) return false;
        std::size_t offset = 0;
        while (offset < bytes.size()) {
            const ssize_t n = ::send(m_conn, bytes.data() + offset, bytes.size() - offset, MSG_NOSIGNAL);
            if (n < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            offset += static_cast<std::size_t>(n);
        }
        if (m_captureOut) m_captureOut.write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));
        return true;
    }
    /// One byte per write, with a pause between writes.
    bool Dribble(const std::vector<std::uint8_t>& bytes, std::chrono::microseconds pause = std::chrono::milliseconds(1)) {
        for (std::uint8_t b : bytes) {
            if (!Write({b})) return false;
            std::this_thread::sleep_for(pause);
        }
        return true;
    }
    /// Writes chunk(0), chunk(1), ... up to chunk(chunks - 1) on the current
    /// connection from a thread of its own, each whole, until they are all
    /// written, the connection fails or StopFlood. Returns false when there
    /// is no connection.
    bool StartFlood(std::function<std::vector<std::uint8_t>(std::uint64_t)> chunk,
                    std::uint64_t chunks = ~std::uint64_t{0}) {
        StopFlood();
        int fd = -1;
        {
            std::lock_guard lock(m_mutex);
            if (m_conn < 0) return false;
            fd = ::dup(m_conn);  // stays valid whatever the server does with its own
        }
        if (fd < 0) return false;
        m_floodFd = fd;
        m_floodStop = false;
        m_floodEnded = false;
        m_flooded = 0;
        m_flood = std::thread([this, fd, chunk = std::move(chunk), chunks] {
            for (std::uint64_t i = 0; i < chunks && !m_floodStop; ++i) {
                const std::vector<std::uint8_t> bytes = chunk(i);
                std::size_t offset = 0;
                while (offset < bytes.size()) {
                    const ssize_t n = ::send(fd, bytes.data() + offset, bytes.size() - offset, MSG_NOSIGNAL);
                    if (n < 0 && errno == EINTR) continue;
                    if (n <= 0) {
                        m_floodEnded = true;
                        return;
                    }
                    offset += static_cast<std::size_t>(n);
                }
                ++m_flooded;
            }
        });
        return true;
    }
    /// Ends a flood (a write blocked on a full socket included) and joins
    /// its thread.
    void StopFlood() {
        if (!m_flood.joinable()) return;
        m_floodStop = true;
        ::shutdown(m_floodFd, SHUT_WR);
        m_flood.join();
        ::close(m_floodFd);
        m_floodFd = -1;
    }
    /// Chunks of the flood written whole so far, and whether a write failed
    /// (the client went away).
    std::uint64_t flooded() const { return m_flooded.load(); }
    bool floodFailed() const { return m_floodEnded.load(); }

    /// Orderly close (FIN).
    void CloseFin() {
        std::lock_guard lock(m_mutex);
        if (m_conn < 0) return;
        ::shutdown(m_conn, SHUT_WR);
    }
    /// Abortive close (RST): SO_LINGER {1, 0}, then close.
    void CloseRst() {
        std::lock_guard lock(m_mutex);
        if (m_conn < 0) return;
        linger lg{1, 0};
        ::setsockopt(m_conn, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
        ::close(m_conn);
        m_conn = -1;
        ++m_closedConnections;
        m_cv.notify_all();
    }

    /// Occupies the listen queue (for a server that never accepts) until an
    /// extra connection attempt stays pending. Returns whether it did.
    bool FillBacklog() {
        for (int i = 0; i < 64; ++i) {
            const int af = m_options.ipv6 ? AF_INET6 : AF_INET;
            const int fd = ::socket(af, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            sockaddr_storage storage{};
            socklen_t length = Address(storage);
            ::connect(fd, reinterpret_cast<sockaddr*>(&storage), length);
            pollfd p{fd, POLLOUT, 0};
            const int ready = ::poll(&p, 1, 100);
            {
                std::lock_guard lock(m_mutex);
                m_fillers.push_back(fd);
            }
            if (ready == 0) return true;  // this one is left pending: the queue is full
        }
        return false;
    }

    // ---- what was seen ----

    std::vector<InFrame> frames() const {
        std::lock_guard lock(m_mutex);
        return m_frames;
    }
    std::vector<Chunk> chunks() const {
        std::lock_guard lock(m_mutex);
        return m_chunks;
    }
    std::vector<std::string> violations() const {
        std::lock_guard lock(m_mutex);
        return m_violations;
    }
    int connections() const {
        std::lock_guard lock(m_mutex);
        return m_connections;
    }

private:
    socklen_t Address(sockaddr_storage& storage) const {
        if (m_options.ipv6) {
            auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
            in6->sin6_family = AF_INET6;
            in6->sin6_addr = in6addr_loopback;
            in6->sin6_port = htons(static_cast<std::uint16_t>(m_port));
            return sizeof *in6;
        }
        auto* in = reinterpret_cast<sockaddr_in*>(&storage);
        in->sin_family = AF_INET;
        in->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        in->sin_port = htons(static_cast<std::uint16_t>(m_port));
        return sizeof *in;
    }

    double Now() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    }

    void Run() {
        std::vector<std::uint8_t> buffer(65536);
        std::vector<std::uint8_t> pending;  // inbound bytes of the current connection not yet parsed
        const auto deadline = m_start + m_options.timeLimit;
        for (;;) {
            if (std::chrono::steady_clock::now() >= deadline) break;  // the time limit stops the server
            int conn = -1;
            {
                std::lock_guard lock(m_mutex);
                conn = m_conn;
            }
            pollfd fds[3] = {{m_wake, POLLIN, 0},
                             {m_options.accept ? m_listen : -1, POLLIN, 0},
                             {m_options.read ? conn : -1, POLLIN, 0}};
            const int ready = ::poll(fds, 3, 50);
            if (ready < 0 && errno != EINTR) break;
            if (fds[0].revents & POLLIN) break;
            if (fds[1].revents & POLLIN) {
                const int accepted = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
                if (accepted >= 0) {
                    const int one = 1;
                    ::setsockopt(accepted, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                    std::lock_guard lock(m_mutex);
                    if (m_conn >= 0) {
                        ::close(m_conn);
                        ++m_closedConnections;
                    }
                    m_conn = accepted;
                    ++m_connections;
                    pending.clear();
                    m_cv.notify_all();
                    continue;
                }
            }
            if (conn >= 0 && (fds[2].revents & (POLLIN | POLLHUP | POLLERR))) {
                const ssize_t n = ::recv(conn, buffer.data(), buffer.size(), 0);
                std::lock_guard lock(m_mutex);
                if (conn != m_conn) continue;  // replaced or closed meanwhile
                if (n <= 0) {
                    if (n < 0 && errno == EINTR) continue;
                    ::close(m_conn);
                    m_conn = -1;
                    ++m_closedConnections;
                    m_cv.notify_all();
                    continue;
                }
                m_chunks.push_back({m_connections, Now(), static_cast<std::size_t>(n)});
                m_inboundBytes += static_cast<std::size_t>(n);
                if (m_captureIn) m_captureIn.write(reinterpret_cast<const char*>(buffer.data()), n);
                pending.insert(pending.end(), buffer.begin(), buffer.begin() + n);
                Parse(pending);
                m_cv.notify_all();
            }
        }
        std::lock_guard lock(m_mutex);
        if (m_conn >= 0) {
            ::close(m_conn);
            m_conn = -1;
            ++m_closedConnections;
        }
        m_cv.notify_all();
    }

    // Under m_mutex.
    void Parse(std::vector<std::uint8_t>& pending) {
        std::size_t at = 0;
        while (pending.size() - at >= 16) {
            const std::uint8_t* p = pending.data() + at;
            const auto length = static_cast<std::int32_t>(Wire::GetLe32(p));
            if (length < 12) {
                m_violations.push_back("frame length " + std::to_string(length) + " below 12");
                pending.clear();
                return;
            }
            const std::size_t frameSize = static_cast<std::size_t>(length) + 4;
            if (pending.size() - at < frameSize) break;
            InFrame frame;
            frame.connection = m_connections;
            frame.length = length;
            frame.magic.assign(reinterpret_cast<const char*>(p + 4), 4);
            frame.cmd = static_cast<std::int32_t>(Wire::GetLe32(p + 8));
            frame.sid = static_cast<std::int32_t>(Wire::GetLe32(p + 12));
            frame.body.assign(p + 16, p + frameSize);
            if (frame.magic != "TVKG") m_violations.push_back("magic '" + frame.magic + "'");
            if (m_lastSid && frame.sid != static_cast<std::int32_t>(static_cast<std::uint32_t>(*m_lastSid) + 1u))
                m_violations.push_back("sid " + std::to_string(frame.sid) + " after " + std::to_string(*m_lastSid));
            m_lastSid = frame.sid;
            m_frames.push_back(std::move(frame));
            at += frameSize;
        }
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(at));
    }

    Options m_options;
    std::chrono::steady_clock::time_point m_start;
    int m_listen = -1;
    int m_wake = -1;
    int m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stopped{false};
    std::thread m_flood;
    int m_floodFd = -1;
    std::atomic<bool> m_floodStop{false};
    std::atomic<bool> m_floodEnded{false};
    std::atomic<std::uint64_t> m_flooded{0};

    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_conn = -1;
    int m_connections = 0;
    int m_closedConnections = 0;
    std::size_t m_inboundBytes = 0;
    std::vector<int> m_fillers;
    std::vector<InFrame> m_frames;
    std::vector<Chunk> m_chunks;
    std::vector<std::string> m_violations;
    std::optional<std::int32_t> m_lastSid;
    std::ofstream m_captureIn;
    std::ofstream m_captureOut;
};

} // namespace NetTest
