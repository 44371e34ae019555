// Receive throughput of the game-server connection against a plain recv loop,
// measured in the same run over the same loopback stream:
//   - the client: 1,000,000 frames of 64-byte bodies read by the socket
//     client's receive thread (4096-byte reads, reassembly into packs, the
//     double-queue hand-over), with the main thread taking the packs over
//     once a millisecond meanwhile; timed until the receive thread has
//     reassembled and queued the last frame, as seen by a watching thread
//     (the end-to-end time, until the main thread has every pack, is printed
//     beside it);
//   - the plain loop: recv into a 4096-byte buffer, counting the bytes.
// A sender thread writes the prebuilt stream in 1 MiB writes. Each side
// runs paired with the other (see BenchSupport.h); the target is in
// bench/README.md.
//
// On a shared machine the wall-clock times swing with the load of other
// work, so the processor time of the receiving thread (the plain loop's, and
// the client's receive thread over its whole run) is printed as well: bytes
// per processor second, which other load hardly moves.
//
// The client's bound on received packs not yet taken over is lifted here:
// the main thread of a loaded machine falls behind by more than 100,000
// packs now and then, and the receive thread would then wait for it, by
// design; this measures the receive path, not that policy.
//
// Usage: bench_socket_receive [--quick] [--verbose]
//   --quick: a tenth of the frames; --verbose: every run's times as well
#include "BenchSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "Core/Net/SocketClient.h"
#include "host/Log.h"
#include "host/net/Transport.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int RUNS = 21;
constexpr std::size_t BODY = 64;

std::vector<std::uint8_t> MakeStream(std::size_t frames) {
    std::vector<std::uint8_t> out;
    out.reserve(frames * (BODY + 16));
    auto put = [&](std::uint32_t v) {
        for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    };
    for (std::size_t i = 0; i < frames; ++i) {
        put(static_cast<std::uint32_t>(BODY + 12));
        out.insert(out.end(), {'T', 'V', 'K', 'G'});
        put(static_cast<std::uint32_t>(301));
        put(static_cast<std::uint32_t>(i));
        for (std::size_t b = 0; b < BODY; ++b) out.push_back(static_cast<std::uint8_t>(i + b));
    }
    return out;
}

// A listener that, for each accepted connection, writes the whole stream and
// closes its side.
class Sender {
public:
    explicit Sender(const std::vector<std::uint8_t>& stream) : m_stream(stream) {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in in{};
        in.sin_family = AF_INET;
        in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&in), sizeof in);
        ::listen(m_listen, 4);
        socklen_t length = sizeof in;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&in), &length);
        m_port = ntohs(in.sin_port);
    }
    ~Sender() { ::close(m_listen); }
    int port() const { return m_port; }

    /// Accepts one connection on a thread of its own and writes the stream.
    std::thread ServeOnce() {
        return std::thread([this] {
            pthread_setname_np(pthread_self(), "BenchSender");
            const int conn = ::accept(m_listen, nullptr, nullptr);
            if (conn < 0) return;
            std::size_t at = 0;
            while (at < m_stream.size()) {
                const std::size_t n = std::min<std::size_t>(1 << 20, m_stream.size() - at);
                const ssize_t sent = ::send(conn, m_stream.data() + at, n, MSG_NOSIGNAL);
                if (sent <= 0) break;
                at += static_cast<std::size_t>(sent);
            }
            ::shutdown(conn, SHUT_WR);
            char drain[256];
            while (::recv(conn, drain, sizeof drain, 0) > 0) {
            }
            ::close(conn);
        });
    }

private:
    const std::vector<std::uint8_t>& m_stream;
    int m_listen = -1;
    int m_port = 0;
};

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct PlainTimes {
    double wall;
    double cpu;
};

PlainTimes PlainLoop(Sender& sender, std::size_t expected) {
    std::thread serving = sender.ServeOnce();
    const auto start = Clock::now();
    const double cpuStart = ThreadCpuSeconds();
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    in.sin_port = htons(static_cast<std::uint16_t>(sender.port()));
    ::connect(fd, reinterpret_cast<sockaddr*>(&in), sizeof in);
    std::vector<std::uint8_t> buffer(4096);
    std::size_t count = 0;
    while (count < expected) {
        const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (n <= 0) break;
        count += static_cast<std::size_t>(n);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = ThreadCpuSeconds() - cpuStart;
    ::close(fd);
    serving.join();
    if (count != expected) std::fprintf(stderr, "plain loop: %zu of %zu bytes\n", count, expected);
    return {seconds, cpu};
}

struct ClientTimes {
    double receiveThread;  // until the receive thread had reassembled every frame
    double endToEnd;       // until the main thread had been handed every pack
    double mainThreadBusy; // time spent in the hand-overs
    double receiveCpu;     // processor time of the receive thread
};

ClientTimes Client(Sender& sender, std::size_t frames) {
    std::thread serving = sender.ServeOnce();
    std::size_t received = 0;
    bool ended = false;
    std::int32_t lastSid = -1;
    bool inOrder = true;
    VornEngine::Core::SocketClient client(
        [&](const VornEngine::Core::SocketEventArgs& args) {
            if (args.socketState == VornEngine::Core::SocketState::Received) {
                if (args.socketPack->sessionId != lastSid + 1 || args.socketPack->data()->size() != BODY) inOrder = false;
                lastSid = args.socketPack->sessionId;
                ++received;
            } else if (args.socketState == VornEngine::Core::SocketState::Disconnected) {
                ended = true;
            }
        },
        false);
    ClientTimes times{0, 0, 0, 0};
    const auto start = Clock::now();
    auto nextHandOver = start;
    // The receive thread's finish is watched from a thread of its own: the
    // main thread spends most of its time inside hand-overs and would only
    // notice it when the current one returns.
    std::atomic<bool> stopWatching{false};
    std::atomic<double> receiveDone{0.0};
    std::thread watcher([&] {
        while (!stopWatching.load(std::memory_order_acquire)) {
            if (client.framesReceived() >= frames) {
                receiveDone.store(std::chrono::duration<double>(Clock::now() - start).count());
                return;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
    });
    client.Connect("127.0.0.1", sender.port());
    while (received < frames && !ended) {
        const auto now = Clock::now();
        if (now >= nextHandOver) {
            // The main thread's hand-over, once a millisecond: a frame loop far
            // faster than the game's.
            client.Update();
            times.mainThreadBusy += std::chrono::duration<double>(Clock::now() - now).count();
            nextHandOver = now + std::chrono::milliseconds(1);
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }
    times.endToEnd = std::chrono::duration<double>(Clock::now() - start).count();
    stopWatching.store(true, std::memory_order_release);
    watcher.join();
    times.receiveThread = receiveDone.load();
    if (times.receiveThread == 0) times.receiveThread = times.endToEnd;
    client.Disconnecte();  // joins the receive thread
    times.receiveCpu = client.receiveThreadCpuSeconds();
    serving.join();
    if (received != frames || !inOrder)
        std::fprintf(stderr, "client: %zu of %zu packs%s\n", received, frames, inOrder ? "" : ", out of order");
    return times;
}

} // namespace

int main(int argc, char** argv) {
    Host::Debug::SetStderrEnabled(false);
    Host::Net::Transport::Set(nullptr);
    VornEngine::Core::SocketClient::BacklogLimits limits = VornEngine::Core::SocketClient::GetBacklogLimits();
    limits.receivePacks = std::size_t{1} << 32;
    limits.receiveBytes = std::size_t{1} << 40;
    VornEngine::Core::SocketClient::SetBacklogLimits(limits);
    bool quick = false;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        quick = quick || std::string(argv[i]) == "--quick";
        verbose = verbose || std::string(argv[i]) == "--verbose";
    }
    const std::size_t frames = quick ? 100000 : 1000000;
    const std::vector<std::uint8_t> stream = MakeStream(frames);
    Sender sender(stream);

    // Paired runs: the plain loop and the client one after the other over the
    // same stream, the order alternating; the figure is the median of the
    // per-pair throughput shares (plain time / client time).
    std::vector<double> plainCpu, oursCpu, endToEnd, busy;
    const int pairs = quick ? 7 : RUNS;
    Bench::PrintMachine();
    const Bench::Paired paired = Bench::RunPaired(
        pairs,
        [&] {
            const ClientTimes t = Client(sender, frames);
            oursCpu.push_back(t.receiveCpu);
            endToEnd.push_back(t.endToEnd);
            busy.push_back(t.mainThreadBusy);
            if (verbose) std::printf("client: receive thread %.3f s (cpu %.3f), end to end %.3f s\n", t.receiveThread, t.receiveCpu, t.endToEnd);
            return Bench::Timing{t.receiveThread, t.receiveCpu, 0, true};
        },
        [&] {
            const PlainTimes p = PlainLoop(sender, stream.size());
            plainCpu.push_back(p.cpu);
            if (verbose) std::printf("plain: %.3f s (cpu %.3f)\n", p.wall, p.cpu);
            return Bench::Timing{p.wall, p.cpu, 0, true};
        });
    const double mb = static_cast<double>(stream.size()) / 1e6;
    const double plain = Bench::Median(Bench::Walls(paired.baseline));
    const double ours = Bench::Median(Bench::Walls(paired.ours));
    std::printf("%zu frames of %zu-byte bodies, %.1f MB, %d pairs (medians)\n", frames, BODY, mb, pairs);
    std::printf("plain recv loop         %8.3f s   %8.0f MB/s\n", plain, mb / plain);
    std::printf("client receive thread   %8.3f s   %8.0f MB/s   %6.2f M frames/s\n", ours, mb / ours, frames / ours / 1e6);
    std::printf("client end to end       %8.3f s   (main thread busy %.3f s in its hand-overs)\n", Bench::Median(endToEnd),
                Bench::Median(busy));
    std::printf("processor time          plain %.3f s, receive thread %.3f s: ratio %.2f\n", Bench::Median(plainCpu),
                Bench::Median(oursCpu), Bench::Median(plainCpu) / Bench::Median(oursCpu));
    const bool met = Bench::ReportAtLeast("receive throughput vs plain recv loop", "recv loop", paired, 0.8);
    return met ? 0 : 2;
}
