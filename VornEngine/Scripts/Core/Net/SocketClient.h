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
//   0. a failure flagged by a completion or by Send: teardown,
//      Disconnected(kind);
//   1. connecting: the budget shrinks by the frame's delta time; spent and
//      still not connected: a warning naming the address and the time
//      waited, teardown, Disconnected(Timeout);
//   2. not connected: stop;
//   3. connected notification: start the receive thread, raise Connected;
//   4. the received packs, in order, each raised as Received: all that
//      arrived, up to MaxReceivedPerFrame (or the owner's smaller room); the
//      rest wait for the next frames;
//   5. send pacing: at most one batch per 0.2 s of frame time, whole frames
//      in queue order, up to 15360 bytes (a larger first frame goes alone);
//   6. a receive failure seen before step 4, once every pack before it was
//      raised, or reading paused for longer than the backlog allows:
//      teardown, Disconnected(Receive).
//
// What the client holds for a server is bounded (BacklogLimits): received
// packs not yet raised (at the limit the receive thread stops reading, so
// TCP pushes back on the server, until the backlog is below half of it), and
// bytes handed to Send and not yet written to the socket (past the limit
// Send refuses, -1, and the connection fails); the socket's writes have a
// time-out. Nothing else changes below the limits.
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
#include "Core/Net/ReceiveBacklog.h"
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
    /// Most packs one Update raises as Received.
    static constexpr std::size_t MaxReceivedPerFrame = 65536;

    /// Bounds on what a connection holds for its server.
    struct BacklogLimits {
        /// Received packs not yet raised, and the bytes they keep alive: at
        /// either limit the receive thread stops reading until the backlog
        /// is below half of both.
        std::size_t receivePacks = 100000;
        std::size_t receiveBytes = 64 * 1024 * 1024;
        /// Reading paused for longer than this (unscaled frame time, in
        /// seconds) fails the connection (Receive).
        float receivePausedSeconds = 60.0f;
        /// Bytes handed to Send and not yet written to the socket; a frame
        /// that would take them past this fails the connection (Send), unless
        /// nothing waits (a frame of any size may go alone).
        std::size_t sendBytes = 16 * 1024 * 1024;
        /// The socket's send time-out: a write that hands no byte to the
        /// network for this long fails the connection (Send).
        std::int32_t sendTimeoutMilliseconds = 30000;
    };

    /// The connect budget of attempts started from now on (default
    /// ConnectedTimeout). Tests shorten it. Any thread.
    static void SetConnectedTimeoutMilliseconds(std::int32_t milliseconds);
    static std::int32_t ConnectedTimeoutMilliseconds();
    /// The largest accepted frame length field for clients made from now on
    /// (default SocketReceiver::MAX_FRAME). Any thread.
    static void SetMaxFrameLength(std::int64_t length);
    static std::int64_t MaxFrameLength();
    /// The bounds of connections started from now on (defaults above). Tests
    /// shrink them. Any thread.
    static void SetBacklogLimits(const BacklogLimits& limits);
    static BacklogLimits GetBacklogLimits();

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
    /// frame's session id; -1 (nothing queued) when not connected or failing,
    /// and when the frame would take the send backlog past its limit (the
    /// connection then fails). A pack without a body throws SocketPackError.
    std::int32_t Send(const SocketPackPtr& pack);
    /// Send of a new Proto pack holding the message.
    std::int32_t Send(std::int32_t cmd, std::shared_ptr<google::protobuf::Message> message);

    /// The per-frame step (see above): raises at most `maxReceived` packs
    /// (and never more than MaxReceivedPerFrame). Main thread.
    void Update(std::size_t maxReceived = MaxReceivedPerFrame);

    /// When connected: teardown, then Disconnected (no failure kind).
    void Disconnecte();
    /// Teardown with the line "socket && closed.", then Close.
    void OnClose();

    /// More sinks; added and removed atomically. Any thread.
    void AddEventCallback(const SocketEventCallback& callback);
    void RemoveEventCallback(const SocketEventCallback& callback);

    bool isConnected() const;
    bool isConnecting() const;
    /// A failure is flagged and not yet reported: the next Update tears the
    /// connection down. Any thread.
    bool isFailing() const;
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
    /// The received packs not yet raised, of the current or last connection.
    const ReceiveBacklog& receiveBacklog() const { return m_recBacklog; }
    /// Bytes handed to Send and not yet written to the socket. Any thread.
    std::size_t sendBacklogBytes() const;

private:
    struct Shared;

    void Teardown(const char* line);
    void ReportFailure(SocketException kind, const std::string& error);
    // Raises up to `room` received packs, in order.
    void HandOver(std::size_t room);
    // Whether every pack the receive thread queued has been raised.
    bool AllHandedOver();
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
    // The batch being raised, and its next pack.
    std::shared_ptr<PackBatch> m_handing;
    std::size_t m_handingNext = 0;
    ReceiveBacklog m_recBacklog;
    float m_receivePaused = 0.0f;    // unscaled seconds the reading has been paused
    std::uint64_t m_teardowns = 0;  // a sink may tear down while packs are raised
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

    BacklogLimits m_limits;
    float m_connectBudget = 0.0f;
    float m_connectTimeout = 0.0f;
    std::string m_ip;
    std::int32_t m_port = 0;
};

} // namespace VornEngine::Core
