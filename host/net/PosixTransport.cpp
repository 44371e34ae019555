/*
 * Runs TCP sockets over POSIX calls, with one worker thread per socket taking connects and sends
 * from a queue. ConnectAsync and SendAsync only post a task; the worker runs Connect or SendAll
 * and then the completion, while receives run on the caller's thread. Both sides share one
 * SocketState, whose atomics carry the flags and whose mutex guards the queue and the stop flag.
 * Shutdown ends pending work but leaves the descriptors open; Close also stops the worker, and the
 * descriptors are closed when the last reference to the state goes.
 */
#include "host/net/PosixTransport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace Host::Net {

namespace {

std::string ErrorText(int error) { return std::strerror(error); }

/// The fds, the task queue and the flags of one socket. Shared by the socket
/// object and its worker thread, so the fds stay valid (and are never reused
/// under a thread that still uses them) until both have let go.
struct SocketState {
    int fd = -1;
    int wake = -1;  // eventfd: cancels a pending connect
    // Kept for the text of a timed-out send; the kernel enforces the limit itself through
    // SO_SNDTIMEO.
    std::atomic<std::int32_t> sendTimeoutMs{0};
    std::atomic<bool> connected{false};
    std::atomic<bool> shutdown{false};

    std::mutex mutex;
    std::condition_variable cv;
    std::deque<std::function<void()>> tasks;
    // Guarded by the mutex, like the tasks, and not reset once true.
    bool stop = false;

    ~SocketState() {
        if (fd >= 0) ::close(fd);
        if (wake >= 0) ::close(wake);
    }

    void Shutdown() {
        // The flag is set before the descriptors are touched, so a worker woken through either of
        // them finds it already up.
        shutdown.store(true, std::memory_order_release);
        connected.store(false, std::memory_order_release);
        ::shutdown(fd, SHUT_RDWR);
        // The write makes the eventfd readable, and as nothing reads it, it stays so: a connect
        // that reaches poll only later still returns at once.
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(wake, &one, sizeof one);
    }
};

void WorkerLoop(std::shared_ptr<SocketState> state) {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(state->mutex);
            // The predicate covers spurious wake-ups and a notify that came before the wait began.
            state->cv.wait(lock, [&] { return state->stop || !state->tasks.empty(); });
            // Stop wins over queued tasks, so those not yet started are dropped.
            if (state->stop) return;
            task = std::move(state->tasks.front());
            state->tasks.pop_front();
        }
        // Runs outside the lock, so a completion can post the next send, and callers do not wait
        // behind a slow connect.
        task();
    }
}

std::string Connect(SocketState& state, const IPEndPoint& endpoint) {
    // Large enough and aligned for either family; the length set below tells connect which part
    // counts.
    sockaddr_storage storage{};
    socklen_t length = 0;
    if (endpoint.address.family() == AddressFamily::InterNetwork) {
        auto* in = reinterpret_cast<sockaddr_in*>(&storage);
        in->sin_family = AF_INET;
        in->sin_port = htons(static_cast<std::uint16_t>(endpoint.port));
        std::memcpy(&in->sin_addr, endpoint.address.bytes(), 4);
        length = sizeof(sockaddr_in);
    } else {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(static_cast<std::uint16_t>(endpoint.port));
        std::memcpy(&in6->sin6_addr, endpoint.address.bytes(), 16);
        length = sizeof(sockaddr_in6);
    }
    // The casts above would wrap, 65616 becoming 80, but this test returns before the address is
    // used.
    if (endpoint.port < 0 || endpoint.port > 65535) return "port out of range: " + std::to_string(endpoint.port);
    if (state.shutdown.load(std::memory_order_acquire)) return "the connect was cancelled";

    // Non-blocking mode lets poll watch the wake descriptor beside the connect. The saved flags
    // are put back on every path from here on, because SendAll and Receive rely on a blocking
    // descriptor.
    const int flags = ::fcntl(state.fd, F_GETFL);
    ::fcntl(state.fd, F_SETFL, flags | O_NONBLOCK);
    int rc = ::connect(state.fd, reinterpret_cast<sockaddr*>(&storage), length);
    int error = rc == 0 ? 0 : errno;
    if (rc != 0 && error == EINPROGRESS) {
        // No time limit of its own: the wait ends with the connect's outcome or with Shutdown's
        // write to the eventfd.
        pollfd fds[2] = {{state.fd, POLLOUT, 0}, {state.wake, POLLIN, 0}};
        for (;;) {
            rc = ::poll(fds, 2, -1);
            if (rc < 0 && errno == EINTR) continue;
            break;
        }
        if (rc < 0) {
            error = errno;
        } else if ((fds[1].revents & POLLIN) || state.shutdown.load(std::memory_order_acquire)) {
            ::fcntl(state.fd, F_SETFL, flags);
            // Cancellation is tested before the outcome, so a connect that finished at the same
            // moment still reports as cancelled.
            return "the connect was cancelled";
        } else {
            // Writable means finished, not successful. SO_ERROR holds the outcome and replaces the
            // EINPROGRESS left in error, with 0 for success.
            socklen_t size = sizeof error;
            if (::getsockopt(state.fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
        }
    }
    ::fcntl(state.fd, F_SETFL, flags);
    if (error != 0) return ErrorText(error);
    // Looks again for a Shutdown that came after poll returned, or while a connect succeeded at
    // once without polling.
    if (state.shutdown.load(std::memory_order_acquire)) return "the connect was cancelled";
    state.connected.store(true, std::memory_order_release);
    return {};
}

// Repeats send until the kernel has taken the whole buffer: if the first call takes 4096 of 10000
// bytes, the next starts at offset 4096 with 5904 left. An empty buffer succeeds without any call.
std::string SendAll(SocketState& state, const std::vector<std::uint8_t>& bytes, unsigned flags) {
    int sendFlags = MSG_NOSIGNAL;
    if (flags & SendDontRoute) sendFlags |= MSG_DONTROUTE;
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        if (state.shutdown.load(std::memory_order_acquire)) return "the socket was shut down";
        const ssize_t n = ::send(state.fd, bytes.data() + offset, bytes.size() - offset, sendFlags);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved first, since later calls may change errno.
            const int error = errno;
            state.connected.store(false, std::memory_order_release);
            // SO_SNDTIMEO ran out without a byte taken.
            if (error == EAGAIN || error == EWOULDBLOCK)
                return "send timed out: no byte was taken for " +
                       std::to_string(state.sendTimeoutMs.load(std::memory_order_acquire)) + " ms";
            return ErrorText(error);
        }
        // A partial count, which is also what send returns when the time-out strikes midway, only
        // moves the offset; the next call gets the full time-out again.
        offset += static_cast<std::size_t>(n);
    }
    return {};
}

class PosixTcpSocket final : public ITcpSocket {
public:
    explicit PosixTcpSocket(AddressFamily family) : m_family(family), m_state(std::make_shared<SocketState>()) {
        const int af = family == AddressFamily::InterNetwork ? AF_INET : AF_INET6;
        // The state owns each descriptor as soon as it exists, so if eventfd fails below,
        // unwinding closes the socket. The worker starts last, when both are ready.
        m_state->fd = ::socket(af, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
        if (m_state->fd < 0) throw SocketFailure("socket: " + ErrorText(errno));
        m_state->wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (m_state->wake < 0) throw SocketFailure("eventfd: " + ErrorText(errno));
        m_worker = std::thread(WorkerLoop, m_state);
    }
    ~PosixTcpSocket() override { Close(); }

    AddressFamily family() const override { return m_family; }

    void SetNoDelay(bool enabled) override {
        const int value = enabled ? 1 : 0;
        if (::setsockopt(m_state->fd, IPPROTO_TCP, TCP_NODELAY, &value, sizeof value) != 0)
            throw SocketFailure("TCP_NODELAY: " + ErrorText(errno));
    }

    void SetSendTimeout(std::int32_t milliseconds) override {
        const std::int32_t ms = milliseconds > 0 ? milliseconds : 0;
        timeval value{};
        // 1500 ms becomes 1 s and 500000 microseconds. Zero in both fields means no time-out,
        // which is where negative input ends up.
        value.tv_sec = ms / 1000;
        value.tv_usec = (ms % 1000) * 1000;
        if (::setsockopt(m_state->fd, SOL_SOCKET, SO_SNDTIMEO, &value, sizeof value) != 0)
            throw SocketFailure("SO_SNDTIMEO: " + ErrorText(errno));
        m_state->sendTimeoutMs.store(ms, std::memory_order_release);
    }

    void ConnectAsync(const IPEndPoint& endpoint, SocketCompletion done) override {
        // The exchange makes test and claim one step, so only one of two racing callers gets
        // through. A failed connect does not clear the flag: another attempt needs a new socket.
        if (m_connectStarted.exchange(true)) throw SocketFailure("connect already started on this socket");
        // Capturing the shared pointer instead would let the state own itself through its own
        // queue.
        Post([state = m_state.get(), endpoint, done = std::move(done)] {
            const std::string error = Connect(*state, endpoint);
            if (done) done(error);
        });
    }

    bool Connected() const override { return m_state->connected.load(std::memory_order_acquire); }

    // Takes no lock, so it can block here while the worker sends. The size should be positive: a
    // request for 0 bytes can return 0, which reads here as the peer having closed.
    int Receive(std::uint8_t* buffer, int size, std::string& error) override {
        for (;;) {
            const ssize_t n = ::recv(m_state->fd, buffer, static_cast<std::size_t>(std::max(size, 0)), 0);
            if (n > 0) return static_cast<int>(n);
            if (n == 0) {
                m_state->connected.store(false, std::memory_order_release);
                return 0;
            }
            if (errno == EINTR) continue;
            error = ErrorText(errno);
            m_state->connected.store(false, std::memory_order_release);
            return -1;
        }
    }

    int TryReceive(std::uint8_t* buffer, int size, std::string& error) override {
        for (;;) {
            // MSG_DONTWAIT holds for this one call, so the descriptor stays blocking for Receive
            // and the sends.
            const ssize_t n = ::recv(m_state->fd, buffer, static_cast<std::size_t>(std::max(size, 0)), MSG_DONTWAIT);
            if (n > 0) return static_cast<int>(n);
            if (n == 0) {
                m_state->connected.store(false, std::memory_order_release);
                return 0;
            }
            if (errno == EINTR) continue;
            // An empty buffer is no failure: the connected flag and the error text stay untouched.
            if (errno == EAGAIN || errno == EWOULDBLOCK) return WouldBlock;
            error = ErrorText(errno);
            m_state->connected.store(false, std::memory_order_release);
            return -1;
        }
    }

    void SendAsync(std::vector<std::uint8_t> bytes, unsigned flags, SocketCompletion done) override {
        // The task owns the bytes, so the caller's buffer need not outlive this call.
        Post([state = m_state.get(), bytes = std::move(bytes), flags, done = std::move(done)] {
            const std::string error = SendAll(*state, bytes, flags);
            if (done) done(error);
        });
    }

    void Shutdown() override { m_state->Shutdown(); }

    void Close() override {
        // The first caller does the work; a later call, the destructor's included, returns at
        // once.
        if (m_closed.exchange(true)) return;
        // Must come before the join: it unblocks a connect or send the worker is in, which could
        // otherwise hold the join for as long as the peer stays silent.
        m_state->Shutdown();
        {
            std::lock_guard lock(m_state->mutex);
            m_state->stop = true;
            m_state->tasks.clear();
        }
        m_state->cv.notify_all();
        if (m_worker.joinable()) {
            // A callback that drops the last owner runs on the worker itself:
            // let it finish on its own; it keeps the state alive until then.
            if (m_worker.get_id() == std::this_thread::get_id()) m_worker.detach();
            else m_worker.join();
        }
    }

private:
    // The worker owns a reference to the state; the tasks use the raw
    // pointer, which that reference keeps valid.
    void Post(std::function<void()> task) {
        {
            std::lock_guard lock(m_state->mutex);
            // After Close the task is dropped, and its completion does not run.
            if (m_state->stop) return;
            m_state->tasks.push_back(std::move(task));
        }
        // Notified after the lock is released, so the woken worker does not run straight into a
        // held mutex.
        m_state->cv.notify_one();
    }

    AddressFamily m_family;
    std::shared_ptr<SocketState> m_state;
    std::thread m_worker;
    std::atomic<bool> m_connectStarted{false};
    std::atomic<bool> m_closed{false};
};

} // namespace

PosixTransport::PosixTransport(Resolver resolver) : m_resolver(std::move(resolver)) {}

std::vector<IPAddress> PosixTransport::SystemResolve(const std::string& host) {
    std::vector<IPAddress> out;
    if (host.empty()) return out;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Without a socket type, getaddrinfo may list the same address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0 || !list) return out;
    for (addrinfo* p = list; p; p = p->ai_next) {
        IPAddress address;
        if (p->ai_family == AF_INET) {
            std::array<std::uint8_t, 4> bytes{};
            std::memcpy(bytes.data(), &reinterpret_cast<sockaddr_in*>(p->ai_addr)->sin_addr, 4);
            address = IPAddress::FromV4(bytes);
        } else if (p->ai_family == AF_INET6) {
            std::array<std::uint8_t, 16> bytes{};
            std::memcpy(bytes.data(), &reinterpret_cast<sockaddr_in6*>(p->ai_addr)->sin6_addr, 16);
            address = IPAddress::FromV6(bytes);
        } else {
            continue;
        }
        // A linear search drops repeats while keeping the resolver's order, which a sorted set
        // would lose.
        if (std::find(out.begin(), out.end(), address) == out.end()) out.push_back(address);
    }
    ::freeaddrinfo(list);
    return out;
}

std::vector<IPAddress> PosixTransport::Resolve(const std::string& host) {
    return m_resolver ? m_resolver(host) : SystemResolve(host);
}

std::shared_ptr<ITcpSocket> PosixTransport::CreateSocket(AddressFamily family) {
    return std::make_shared<PosixTcpSocket>(family);
}

} // namespace Host::Net
