#pragma once
// The one TCP connection to the game server.
//
// It resolves and connects asynchronously, reads the connection on a
// background receive thread that reassembles frames into received packs,
// hands those packs to the main thread through a double queue, and sends
// queued frames in paced batches. Every outcome is reported as a
// SocketEventArgs through the event sink; the client never retries or
// reconnects by itself.
//
// States: Idle -> Connect() -> Connecting -> completion -> Connected; any
// failure, the time-out, Disconnecte and OnClose lead back to Idle through
// one teardown. Every end of a connection that counted as connected, and
// every failed or timed-out attempt, raises exactly one Disconnected (OnClose
// raises Close instead).
//
// Threads: the main thread calls everything here and is the only thread that
// tears down. Connect and send completions arrive on the socket's worker
// thread: they only set flags for the main thread (and raise Send events),
// so a failure there is reported by the next Update. Each attempt has a
// generation number; completions of an abandoned attempt are ignored. The
// receive thread flags its failure for the main thread too.
//
// Update, once per frame (the session calls it):
//   0. a failure flagged by a completion: teardown, Disconnected(kind);
//   1. connecting: the budget shrinks by the frame's delta time; spent and
//      still not connected: teardown, Disconnected(Timeout);
//   2. not connected: stop;
//   3. connected notification: start the receive thread, raise Connected;
//   4. every received pack handed over this frame, each raised as Received;
//   5. send pacing: at most one batch per 0.2 s of frame time, whole frames
//      in queue order, up to 15360 bytes (a larger first frame goes alone);
//   6. a receive failure seen before step 4: teardown, Disconnected(Receive).
#include <google/protobuf/message.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Core/Log/LogUser.h"
#include "Core/Net/ByteCache.h"
#include "Core/Net/DoubleQueue.h"
#include "Core/Net/PackBatch.h"
#include "Core/Net/SocketEventArgs.h"
#include "Core/Net/SocketPack.h"
#include "Core/Net/SocketPackHeader.h"
#include "Core/Net/SocketReceiver.h"
#include "host/net/Transport.h"

namespace VornEngine::Core {

class SocketClient : public LogUser {
public:
    /// Connect budget, in milliseconds (15 s).
    static constexpr std::int32_t ConnectedTimeout = 15000;
    /// Read buffer of the receive thread, in bytes.
    static constexpr std::int32_t ReceiveCacheSize = 4096;
    /// Byte limit of one send batch (its first frame goes whatever its size).
    static constexpr std::int32_t SendMaxSize = 15360;
    /// Minimum frame time between the starts of two send batches, in seconds.
    static constexpr float SendIntervalTime = 0.2f;
    /// Most batches of received packs the receive thread makes, while bytes
    /// keep waiting in the socket, before it hands them to the main thread.
    static constexpr std::size_t MAX_HELD_BATCHES = 16;

    /// The connect budget of attempts started from now on (default
    /// ConnectedTimeout). Tests shorten it. Any thread.
    static void SetConnectedTimeoutMilliseconds(std::int32_t milliseconds);
    static std::int32_t ConnectedTimeoutMilliseconds();
    /// The largest accepted frame length field for clients made from now on
    /// (default SocketReceiver::MAX_FRAME). Any thread.
    static void SetMaxFrameLength(std::int64_t length);
    static std::int64_t MaxFrameLength();

    /// Uses the current transport (Host::Net::Transport::Current()). Logging
    /// under the mark "SocketClient", on when enabledLog and the global log
    /// switch are on.
    explicit SocketClient(SocketEventCallback callback, bool enabledLog = false);
    /// Tears down without an event.
    ~SocketClient();
    SocketClient(const SocketClient&) = delete;
    SocketClient& operator=(const SocketClient&) = delete;

    /// Resolves ip when it is not an address text ("http://" and "https://"
    /// removed first) and starts an attempt. A host that resolves to nothing
    /// raises a plain Disconnected. Ignored while an attempt is pending or a
    /// connection is up.
    void Connect(const std::string& ip, std::int32_t port);
    /// Starts an attempt to the stored ip and port, without resolving again.
    void Connect();
    /// Tears down without an event, then Connect().
    void ReConnect();

    /// Frames the pack, queues it for the next paced batch and returns the
    /// frame's session id; -1 (nothing queued) when not connected. A pack
    /// without a body throws SocketPackError.
    std::int32_t Send(const SocketPackPtr& pack);
    /// Send of a new Proto pack holding the message.
    std::int32_t Send(std::int32_t cmd, std::shared_ptr<google::protobuf::Message> message);

    /// The per-frame step (see above). Main thread.
    void Update();

    /// When connected: teardown, then Disconnected (no failure kind).
    void Disconnecte();
    /// Teardown with the line "socket && closed.", then Close.
    void OnClose();

    /// More sinks; added and removed atomically. Any thread.
    void AddEventCallback(const SocketEventCallback& callback);
    void RemoveEventCallback(const SocketEventCallback& callback);

    bool isConnected() const;
    bool isConnecting() const;
    /// The socket exists and reports connected. Main thread.
    bool isSocketConnected() const;
    /// The address text in use (after resolution) and the port.
    const std::string& ip() const { return m_ip; }
    std::int32_t port() const { return m_port; }
    /// Connect budget left, in seconds.
    float connectTimeout() const { return m_connectTimeout; }
    /// Frames queued and not yet handed to the socket.
    std::size_t queuedFrameCount() const { return m_sendQueue.size(); }
    /// Whether a receive thread exists (it is joined by the teardown).
    bool hasReceiveThread() const { return m_recThread.joinable(); }
    /// Frames the receive thread has reassembled and queued for the main
    /// thread since the client was made (taken over by Update or not yet).
    /// Any thread.
    std::uint64_t framesReceived() const { return m_framesReceived.load(std::memory_order_acquire); }
    /// Processor time the last receive thread used over its whole run, in
    /// seconds; set when it ends (0 before). Any thread.
    double receiveThreadCpuSeconds() const { return m_receiveCpuSeconds.load(std::memory_order_acquire); }

private:
    struct Shared;

    void Teardown(const char* line);
    void ReportFailure(SocketException kind, const std::string& error);
    void Raise(const SocketEventArgs& args);
    std::string Resolve(const std::string& host);
    void PaceSends();
    void ReceiveLoop(std::shared_ptr<Host::Net::ITcpSocket> socket);

    std::shared_ptr<Host::Net::ITransport> m_transport;
    std::shared_ptr<Host::Net::ITcpSocket> m_clientSocket;
    std::thread m_recThread;
    std::shared_ptr<Shared> m_shared;

    SocketReceiver m_receiver;
    // Received packs on their way to the main thread, one batch per read.
    DoubleQueue<std::shared_ptr<PackBatch>> m_recDQueue{128};
    std::atomic<bool> m_mainThreadRecException{false};
    std::string m_exception;  // written by the receive thread before the flag
    std::atomic<std::uint64_t> m_framesReceived{0};
    std::atomic<double> m_receiveCpuSeconds{0.0};

    SocketPackHeader m_sendPackHeader;
    std::deque<Bytes> m_sendQueue;
    std::deque<std::int32_t> m_sendCmdQueue;
    ByteCache m_sendCache;
    std::int32_t m_sendSize = 0;
    double m_sendStartTime = 0.0;

    float m_connectTimeout = 0.0f;
    std::string m_ip;
    std::int32_t m_port = 0;
};

} // namespace VornEngine::Core
