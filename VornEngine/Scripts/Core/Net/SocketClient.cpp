/*
 * Runs one TCP connection for a main thread that calls Update each frame: Connect starts an
 * attempt, Send queues framed packs, and Update starts the receive thread, paces the sends and
 * raises most events. Received bytes travel from ReceiveLoop through m_recDQueue in batches to
 * HandOver, which raises them pack by pack and so makes room for more reading. A failure in a
 * completion or on the receive thread is only flagged there; Update turns it into a teardown and a
 * Disconnected event. Attempts are numbered by a generation that Teardown raises, so a completion
 * of an ended attempt changes nothing.
 */
#include "Core/Net/SocketClient.h"

#include <pthread.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <exception>
#include <mutex>

#include "Core/Net/IPv6SupportMidleware.h"
#include "host/Log.h"
#include "host/Time.h"
#include "host/TypeName.h"

HOST_TYPE_NAME(VornEngine::Core::SocketClient, "VornEngine.Core.SocketClient");

namespace VornEngine::Core {

namespace {

constexpr const char* DISCONNECT_LINE = "socket disconnected && closed.";
constexpr const char* CLOSE_LINE = "socket && closed.";
// A batch is due when the interval has passed up to this slack, so a frame
// that lands on the 0.2 s mark through rounding of the frame clock still sends.
constexpr double PACING_SLACK = 1e-6;

// Settings shared by the clients, read at different moments: the frame length when a client is
// constructed, the timeout and the backlog limits at each Connect. A change leaves a running
// connection as it is.
std::atomic<std::int32_t> g_connectTimeoutMs{SocketClient::ConnectedTimeout};
std::atomic<std::int64_t> g_maxFrameLength{SocketReceiver::MAX_FRAME};
std::mutex g_limitsMutex;
SocketClient::BacklogLimits g_limits;

std::string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    return text;
}

// Searches from the start again after each cut, so a match formed by a cut goes too. `what` must
// not be empty: an empty text is found at 0 every time and the loop would not end.
void RemoveAll(std::string& text, const std::string& what) {
    for (std::size_t at; (at = text.find(what)) != std::string::npos;) text.erase(at, what.size());
}

} // namespace

// What the connect and send completions may touch: they run on the socket's
// worker thread and may outlive an attempt (or the client itself).
struct SocketClient::Shared {
    std::mutex mutex;  // the generation and the transitions of the flags below
    std::uint64_t generation = 0;
    std::atomic<bool> isConnected{false};
    std::atomic<bool> isConnecting{false};
    std::atomic<bool> connectedNotification{false};

    // Bytes handed to Send and not yet written (the send completion of
    // their batch lowers it); 0 again at teardown (under mutex).
    std::atomic<std::size_t> sendPending{0};

    // A failure of a completion or of Send, for the main thread (under mutex).
    std::atomic<bool> failureFlag{false};
    // The three fields belong together under the mutex, and kind and text mean something only
    // while this one is set. failureFlag is what Update and isFailing test without locking.
    bool failurePending = false;
    SocketException failureKind = SocketException::Exception;
    std::string failureText;

    std::mutex sinkMutex;
    Host::CallbackChain<void(const SocketEventArgs&)> sink;

    LogUser log;

    // Copies the chain and releases the lock before the sinks run: a sink may add or remove
    // callbacks, which takes the same mutex and would deadlock.
    void Raise(const SocketEventArgs& args) {
        Host::CallbackChain<void(const SocketEventArgs&)> chain;
        {
            std::lock_guard lock(sinkMutex);
            chain = sink;
        }
        Invoke(chain, args);
    }

    // A sink's exception ends here. It would otherwise escape into the socket's completion or cut
    // Update short.
    static void Invoke(const Host::CallbackChain<void(const SocketEventArgs&)>& chain, const SocketEventArgs& args) {
        try {
            chain.Invoke(args);
        } catch (const std::exception& e) {
            Host::Debug::LogError(std::string("SocketClient: the event sink failed on ") +
                                  SocketStateName(args.socketState) + ": " + e.what());
        } catch (...) {
            Host::Debug::LogError(std::string("SocketClient: the event sink failed on ") +
                                  SocketStateName(args.socketState));
        }
    }

    // Keeps the first failure of an attempt; later ones are dropped until Update or Teardown has
    // cleared it, so the text reported is that of what went wrong first.
    void PostFailure(std::uint64_t attempt, SocketException kind, const std::string& text) {
        std::lock_guard lock(mutex);
        if (attempt != generation || failurePending) return;
        failurePending = true;
        failureKind = kind;
        failureText = text;
        failureFlag.store(true, std::memory_order_release);
    }

    void OnConnectCompleted(std::uint64_t attempt, const std::string& error) {
        if (!error.empty()) {
            PostFailure(attempt, SocketException::Connect, error);
            return;
        }
        {
            // Update's timeout changes the same flags under the same mutex, so whichever comes
            // first decides. After a timeout isConnecting is already false and the late success is
            // dropped.
            std::lock_guard lock(mutex);
            if (attempt != generation || !isConnecting.load(std::memory_order_acquire)) return;  // abandoned
            isConnecting.store(false, std::memory_order_release);
            isConnected.store(true, std::memory_order_release);
            // Leaves the rest to the next Update, which starts the receive thread and raises
            // Connected on the main thread.
            connectedNotification.store(true, std::memory_order_release);
        }
        log.Log("socket connect to server succeed.");
    }

    // Releases the mutex before calling PostFailure, which locks it again; std::mutex is not
    // recursive.
    void PostCurrentFailure(SocketException kind, const std::string& text) {
        std::uint64_t attempt = 0;
        {
            std::lock_guard lock(mutex);
            attempt = generation;
        }
        PostFailure(attempt, kind, text);
    }

    void OnSendCompleted(std::uint64_t attempt, const std::vector<std::int32_t>& cmds, std::size_t bytes,
                         const std::string& error) {
        // sendPending stays as it is after an error, because the failure leads to a Teardown,
        // which sets it to 0.
        if (!error.empty()) {
            PostFailure(attempt, SocketException::Send, error);
            return;
        }
        {
            std::lock_guard lock(mutex);
            // Teardown has set sendPending to 0, so subtracting the bytes of an ended attempt
            // would wrap the unsigned count and make Send refuse packs.
            if (attempt != generation) return;
            sendPending.fetch_sub(bytes, std::memory_order_acq_rel);
        }
        // One event for each command of the batch, raised on the thread that completed the send,
        // so a sink must not count on the main thread here.
        for (std::int32_t cmd : cmds) Raise(SocketEventArgs(SocketState::Send, cmd));
    }
};

void SocketClient::SetConnectedTimeoutMilliseconds(std::int32_t milliseconds) { g_connectTimeoutMs.store(milliseconds); }
std::int32_t SocketClient::ConnectedTimeoutMilliseconds() { return g_connectTimeoutMs.load(); }
void SocketClient::SetMaxFrameLength(std::int64_t length) { g_maxFrameLength.store(length); }
std::int64_t SocketClient::MaxFrameLength() { return g_maxFrameLength.load(); }

void SocketClient::SetBacklogLimits(const BacklogLimits& limits) {
    std::lock_guard lock(g_limitsMutex);
    g_limits = limits;
}

SocketClient::BacklogLimits SocketClient::GetBacklogLimits() {
    std::lock_guard lock(g_limitsMutex);
    return g_limits;
}

SocketClient::SocketClient(SocketEventCallback callback, bool enabledLog)
    : m_transport(Host::Net::Transport::Current()),
      m_shared(std::make_shared<Shared>()),
      m_receiver(MaxFrameLength()),
      m_sendCache(ByteCache::DEFAULT_CACHE_SIZE) {
    m_shared->sink = Host::CallbackChain<void(const SocketEventArgs&)>(callback);
    InitializeLogUser("SocketClient", enabledLog);
    // The shared state has a log user of its own, since a completion may log after the client is
    // gone.
    m_shared->log.InitializeLogUser("SocketClient", enabledLog);
}

SocketClient::~SocketClient() {
    // The thread has to be joined before its member is destroyed: destroying a joinable
    // std::thread terminates the program.
    if (m_clientSocket || m_recThread.joinable()) Teardown(DISCONNECT_LINE);
}

bool SocketClient::isConnected() const { return m_shared->isConnected.load(std::memory_order_acquire); }
bool SocketClient::isConnecting() const { return m_shared->isConnecting.load(std::memory_order_acquire); }
bool SocketClient::isSocketConnected() const { return m_clientSocket && m_clientSocket->Connected(); }

// True from the moment a failure is flagged until Update deals with it. Send refuses packs
// meanwhile, as the coming Teardown would drop them from the queue.
bool SocketClient::isFailing() const {
    return m_shared->failureFlag.load(std::memory_order_acquire) ||
           m_mainThreadRecException.load(std::memory_order_acquire);
}

std::size_t SocketClient::sendBacklogBytes() const { return m_shared->sendPending.load(std::memory_order_acquire); }

void SocketClient::AddEventCallback(const SocketEventCallback& callback) {
    std::lock_guard lock(m_shared->sinkMutex);
    m_shared->sink.Add(callback);
}

void SocketClient::RemoveEventCallback(const SocketEventCallback& callback) {
    std::lock_guard lock(m_shared->sinkMutex);
    m_shared->sink.Remove(callback);
}

void SocketClient::Raise(const SocketEventArgs& args) { m_shared->Raise(args); }

// ---- connect ---------------------------------------------------------------

std::string SocketClient::Resolve(const std::string& host) {
    // The scheme prefixes go first, leaving a bare host name to look up. The first address found
    // is used; no address and an exception both give an empty string, which Connect reports as
    // Disconnected.
    std::string name = host;
    RemoveAll(name, "http://");
    RemoveAll(name, "https://");
    try {
        const std::vector<Host::Net::IPAddress> addresses = m_transport->Resolve(name);
        if (addresses.empty()) return {};
        return addresses.front().ToString();
    } catch (...) {
        return {};
    }
}

void SocketClient::Connect(const std::string& ip, std::int32_t port) {
    if (isConnecting() || isConnected()) {
        LogWarning("socket connect ignored: an attempt is pending or the socket is connected.");
        return;
    }
    // A literal address is taken as it is, anything else is looked up on the caller's thread. If
    // that fails no attempt has begun, so Disconnected is raised without a Teardown and m_port
    // keeps its former value.
    m_ip = Host::Net::IPAddress::Parse(ip) ? ip : Resolve(ip);
    if (m_ip.empty()) {
        Raise(SocketEventArgs(SocketState::Disconnected));
        return;
    }
    m_port = port;
    Connect();
}

void SocketClient::Connect() {
    if (isConnecting() || isConnected()) {
        LogWarning("socket connect ignored: an attempt is pending or the socket is connected.");
        return;
    }
    try {
        std::string newServerIp;
        Host::Net::AddressFamily hinted = Host::Net::AddressFamily::InterNetwork;
        IPv6SupportMidleware::getIPType(m_ip, std::to_string(m_port), newServerIp, hinted);
        // When getIPType leaves newServerIp empty, the address is used as it stands in m_ip.
        const std::string& text = newServerIp.empty() ? m_ip : newServerIp;
        const std::optional<Host::Net::IPAddress> address = Host::Net::IPAddress::Parse(text);
        // The family named is the one of the address actually connected to.
        Log("socket connect to server. " + m_ip + ":" + std::to_string(m_port) + " " +
            Host::Net::AddressFamilyWord(address ? address->family() : hinted));
        if (!address) throw Host::Net::SocketFailure("An invalid IP address was specified: " + text);

        m_limits = GetBacklogLimits();
        // Reading resumes below half a limit. A limit of 1 would give 1 / 2 = 0, no count is below
        // 0, and a paused receive thread would wait until the teardown. With 2 the mark is 1, met
        // once the backlog is empty.
        m_limits.receivePacks = std::max<std::size_t>(m_limits.receivePacks, 2);
        m_limits.receiveBytes = std::max<std::size_t>(m_limits.receiveBytes, 2);
        std::shared_ptr<Host::Net::ITcpSocket> socket = m_transport->CreateSocket(address->family());
        // Stored before the calls below can throw, so that the Teardown in ReportFailure finds the
        // socket and closes it.
        m_clientSocket = socket;
        socket->SetNoDelay(true);
        socket->SetSendTimeout(m_limits.sendTimeoutMilliseconds);
        std::uint64_t attempt = 0;
        {
            std::lock_guard lock(m_shared->mutex);
            // Done before ConnectAsync, whose completion may run before the call returns: with
            // isConnecting still false it would be taken for an abandoned attempt.
            attempt = ++m_shared->generation;
            m_shared->isConnecting.store(true, std::memory_order_release);
        }
        // The budget keeps the starting value for the timeout message, while m_connectTimeout is
        // counted down by Update.
        m_connectBudget = static_cast<float>(ConnectedTimeoutMilliseconds()) / 1000.0f;
        m_connectTimeout = m_connectBudget;
        socket->ConnectAsync(Host::Net::IPEndPoint{*address, m_port},
                             [shared = m_shared, attempt](const std::string& error) {
                                 shared->OnConnectCompleted(attempt, error);
                             });
    } catch (const std::exception& e) {
        ReportFailure(SocketException::Connect, e.what());
    }
}

// Raises no Disconnected event, and packs still queued for sending are dropped with the old
// connection. m_ip already holds the resolved address, so the host name is not looked up again.
void SocketClient::ReConnect() {
    Teardown(DISCONNECT_LINE);
    Connect();
}

// ---- send ------------------------------------------------------------------

std::int32_t SocketClient::Send(const SocketPackPtr& pack) {
    // Comes before the checks of the pack, so without a usable connection even a null pack gives
    // -1 instead of an exception.
    if (!isConnected() || !isSocketConnected() || isFailing()) return -1;
    if (!pack) throw SocketPackError("SocketClient: cannot send a null pack");
    const ByteView* body = pack->data();
    if (!body) throw SocketPackError("SocketPack " + std::to_string(pack->cmd) + ": the pack has no body to send");
    // Refused before it is framed, so no session id is spent on it.
    const std::size_t frameSize = body->size() + SocketPackHeader::HEADER_SIZE;
    const std::size_t pending = m_shared->sendPending.load(std::memory_order_acquire);
    // With nothing pending a frame of any size passes, or one above the limit could never be sent.
    // With a limit of 1000, a 1500-byte frame passes when nothing is pending; with 700 pending,
    // 300 more pass and 301 are refused.
    if (pending > 0 && pending + frameSize > m_limits.sendBytes) {
        // More than a refusal: the next Update reports this failure and tears the connection down.
        m_shared->PostCurrentFailure(SocketException::Send,
                                     "send backlog full: " + std::to_string(pending) +
                                         " bytes are not written to the socket yet, and a frame of " +
                                         std::to_string(frameSize) + " bytes would pass the limit of " +
                                         std::to_string(m_limits.sendBytes));
        return -1;
    }
    Bytes frame = m_sendPackHeader.Write(pack->cmd, *body);
    // The two queues move in step, so their fronts belong to the same frame.
    m_sendQueue.push_back(std::move(frame));
    m_sendCmdQueue.push_back(pack->cmd);
    // Counted from the moment of queueing, so frames still waiting for the next interval use up
    // the limit too.
    m_shared->sendPending.fetch_add(frameSize, std::memory_order_acq_rel);
    return m_sendPackHeader.sessionId;
}

std::int32_t SocketClient::Send(std::int32_t cmd, std::shared_ptr<google::protobuf::Message> message) {
    return Send(std::make_shared<SocketPack>(cmd, std::move(message)));
}

void SocketClient::PaceSends() {
    const double now = Host::Time::timeAsDouble();
    // The start time moves only when a batch is sent, so after a quiet spell a frame leaves with
    // the next Update. With an interval of 0.2 s, 0.1999995 s passes thanks to the slack and 0.19
    // s does not.
    if (now - m_sendStartTime < static_cast<double>(SendIntervalTime) - PACING_SLACK) return;
    if (!m_sendQueue.empty()) m_sendCache.Clear();
    std::vector<std::int32_t> cmds;
    m_sendSize = 0;
    while (!m_sendQueue.empty()) {
        const Bytes& frame = m_sendQueue.front();
        const auto length = static_cast<std::int64_t>(frame.size());
        // The first frame is taken whatever its size, so a large one cannot block the queue. If
        // SendMaxSize were 1000, frames of 600, 300 and 200 bytes would send the first two (900)
        // and leave the third (1100) for the next interval, while a 1500-byte frame would go
        // alone.
        if (m_sendCache.size() > 0 && m_sendSize + length > SendMaxSize) break;
        m_sendCache.Write(frame.data(), static_cast<std::int32_t>(frame.size()));
        m_sendSize += static_cast<std::int32_t>(length);
        cmds.push_back(m_sendCmdQueue.front());
        m_sendQueue.pop_front();
        m_sendCmdQueue.pop_front();
    }
    if (m_sendCache.size() == 0) return;
    bool read = false;
    Bytes batch = m_sendCache.Read(m_sendCache.size(), read);
    // Taken before the batch is moved into SendAsync; the completion needs the size to lower
    // sendPending.
    const std::size_t bytes = batch.size();
    m_sendStartTime = now;
    if (!m_clientSocket) throw Host::Net::SocketFailure("no socket to send on");
    std::uint64_t attempt = 0;
    {
        std::lock_guard lock(m_shared->mutex);
        attempt = m_shared->generation;
    }
    m_clientSocket->SendAsync(std::move(batch), Host::Net::SendDontRoute,
                              [shared = m_shared, attempt, cmds = std::move(cmds), bytes](const std::string& error) {
                                  shared->OnSendCompleted(attempt, cmds, bytes, error);
                              });
}

// ---- receive ---------------------------------------------------------------

void SocketClient::ReceiveLoop(std::shared_ptr<Host::Net::ITcpSocket> socket) {
    // Named for debuggers and profilers (at most 15 characters).
    pthread_setname_np(pthread_self(), "SocketReceive");
    // Stays empty when the teardown stops the wait for room. Nothing is reported then, as
    // isConnected is already false.
    std::string failure;
    // Batches made while more bytes were already waiting in the socket go to
    // the main thread together: one hand-over per burst (or per
    // MAX_HELD_BATCHES reads) instead of one per read. Nothing is held back
    // while the thread waits for bytes: before a read that could block,
    // everything made so far is handed over.
    std::vector<std::shared_ptr<PackBatch>> held;
    held.reserve(MAX_HELD_BATCHES);
    std::uint64_t heldFrames = 0;
    const auto handOver = [&] {
        if (held.empty()) return;
        m_recDQueue.EnqueueRange(held.begin(), held.end());
        held.clear();
        // The receive thread is the only writer of the count.
        m_framesReceived.store(m_framesReceived.load(std::memory_order_relaxed) + heldFrames,
                               std::memory_order_release);
        heldFrames = 0;
    };
    const auto hold = [&](std::shared_ptr<PackBatch> batch) {
        heldFrames += batch->size();
        // Counted before handOver queues the batch: the main thread may take it at once, and a
        // Remove ahead of its Add would wrap the counts.
        m_recBacklog.Add(batch->size(), batch->footprint());
        held.push_back(std::move(batch));
    };
    try {
        for (;;) {
            // The open frames sit in the receiver's current batch and are not in the backlog yet,
            // so they are added for the comparison.
            if (m_recBacklog.Full(m_receiver.openFrames())) {
                // The listeners are behind: everything made goes over, and
                // nothing more is read until they have caught up (TCP holds
                // the server back meanwhile). The frames of the last reads
                // not counted yet pass the limit by less than one batch's
                // packs.
                while (std::shared_ptr<PackBatch> batch = m_receiver.TakeBatch()) hold(std::move(batch));
                // Has to come before the wait. Held packs count against the limits but are out of
                // the main thread's reach, so a backlog made of them would never shrink.
                handOver();
                if (!m_recBacklog.WaitForRoom()) break;  // the teardown stopped the wait
                continue;
            }
            std::string error;
            // Read straight into the memory the packs will be handed over
            // in (see SocketReceiver), 4096 bytes at most.
            std::uint8_t* room = m_receiver.PrepareRead(ReceiveCacheSize);
            // With nothing held and no open frames there is nothing to hand over before blocking,
            // so the non-blocking read is skipped and the thread goes straight to Receive.
            int n = held.empty() && !m_receiver.HasOpenFrames()
                        ? Host::Net::ITcpSocket::WouldBlock
                        : socket->TryReceive(room, ReceiveCacheSize, error);
            if (n == Host::Net::ITcpSocket::WouldBlock) {
                // The frames of the batch still being filled go too.
                while (std::shared_ptr<PackBatch> batch = m_receiver.TakeBatch()) hold(std::move(batch));
                handOver();
                // Asked for again because the batch that the first pointer led into may just have
                // been handed over, and writing there would change packs in use.
                room = m_receiver.PrepareRead(ReceiveCacheSize);
                n = socket->Receive(room, ReceiveCacheSize, error);
            }
            if (n == 0) {
                // The peer closed its side (or the teardown shut the socket down).
                failure = "the connection was closed by the peer";
                break;
            }
            if (n < 0) {
                failure = error.empty() ? "receive failed" : error;
                break;
            }
            m_receiver.CommitWrite(n);
            // The frames before a bad one come out in a batch of their own
            // first; the next call throws.
            while (std::shared_ptr<PackBatch> batch = m_receiver.TakeReadyBatch()) {
                hold(std::move(batch));
                if (held.size() == MAX_HELD_BATCHES) handOver();
            }
        }
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "unknown receive failure";
    }
    // Every good frame reaches the main thread before the failure is flagged.
    try {
        // If TakeBatch throws, the inner handler lets handOver still deliver what is held. The
        // outer one stops what handOver itself throws, since an exception leaving the thread
        // function would terminate the program.
        try {
            while (std::shared_ptr<PackBatch> batch = m_receiver.TakeBatch()) hold(std::move(batch));
        } catch (const std::exception& e) {
            // (A bad length has been refused as soon as it arrived.)
            if (failure.empty()) failure = e.what();
        }
        handOver();
    } catch (...) {
        if (failure.empty()) failure = "the received packs could not be handed over";
    }
    timespec cpu{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu) == 0)
        m_receiveCpuSeconds.store(static_cast<double>(cpu.tv_sec) + static_cast<double>(cpu.tv_nsec) * 1e-9,
                                  std::memory_order_release);
    // After a teardown has begun the client no longer counts as connected and
    // nothing is reported.
    if (m_shared->isConnected.load(std::memory_order_acquire)) {
        // Written before the release store below and read by Update after its acquire load, so the
        // flag makes the text visible without a lock.
        m_exception = failure;
        m_mainThreadRecException.store(true, std::memory_order_release);
    }
}

// ---- per-frame step --------------------------------------------------------

void SocketClient::HandOver(std::size_t room) {
    std::size_t raised = 0;
    std::size_t bytes = 0;
    // One look at the sinks and one event record for the whole hand-over.
    std::vector<SocketEventCallback> list;
    bool looked = false;
    SocketEventArgs received(SocketState::Received, SocketPackPtr());
    // Compared after each pack. When a sink has torn the connection down, the function returns
    // without the Remove at its end: the counts are 0 by then and subtracting would wrap them.
    const std::uint64_t teardowns = m_teardowns;
    while (raised < room) {
        // A batch left half done by an earlier call is finished before the queue is looked at,
        // which keeps the packs in order.
        if (!m_handing) {
            // Swapped only while this side is empty, so nothing is overtaken.
            if (m_recDQueue.IsEmpty()) m_recDQueue.Swap();
            if (m_recDQueue.IsEmpty()) break;
            m_handing = m_recDQueue.Dequeue();
            m_handingNext = 0;
        }
        if (!looked) {
            Host::CallbackChain<void(const SocketEventArgs&)> sinks;
            {
                std::lock_guard lock(m_shared->sinkMutex);
                sinks = m_shared->sink;
            }
            list = sinks.GetInvocationList();
            looked = true;
        }
        // A second owner for the length of the loop: Teardown, called from a sink, resets
        // m_handing while the batch is still in use here.
        const std::shared_ptr<PackBatch> batch = m_handing;
        // With room for 100 and a batch of 300 packs, this call stops at 100 and the next one goes
        // on from there.
        const std::size_t end = std::min(batch->size(), m_handingNext + (room - raised));
        while (m_handingNext < end) {
            received.socketPack = PackBatch::Share(batch, m_handingNext++);
            ++raised;
            // An exception skips the remaining sinks for this pack only; the next pack goes to the
            // whole list again.
            try {
                for (const SocketEventCallback& sink : list) sink(received);
            } catch (const std::exception& e) {
                Host::Debug::LogError(std::string("SocketClient: the event sink failed on Received: ") + e.what());
            } catch (...) {
                Host::Debug::LogError("SocketClient: the event sink failed on Received");
            }
            // A sink that ended the connection dropped the rest with it.
            if (m_teardowns != teardowns) return;
        }
        if (m_handingNext == batch->size()) {
            // The bytes are uncounted with the last pack, as the batch stays in memory until then.
            // For 300 packs at 100 a call, Remove gets 0 bytes twice and the whole footprint the
            // third time.
            bytes += batch->footprint();
            m_handing.reset();
        }
    }
    m_recBacklog.Remove(raised, bytes);
}

// Also swaps in what the receive thread has queued since the hand-over, so those packs still go
// out before a failure that waits on this.
bool SocketClient::AllHandedOver() {
    if (m_handing) return false;
    if (m_recDQueue.IsEmpty()) m_recDQueue.Swap();
    return m_recDQueue.IsEmpty();
}

// The order of the steps matters: a flagged failure ends the call before any other work, a new
// connection gets its thread and its Connected event before packs are raised, and a receive
// failure comes after the packs and sends.
void SocketClient::Update(std::size_t maxReceived) {
    if (m_shared->failureFlag.load(std::memory_order_acquire)) {
        bool pending = false;
        SocketException kind = SocketException::Exception;
        std::string text;
        {
            std::lock_guard lock(m_shared->mutex);
            pending = m_shared->failurePending;
            kind = m_shared->failureKind;
            text = m_shared->failureText;
            m_shared->failurePending = false;
            m_shared->failureFlag.store(false, std::memory_order_release);
        }
        if (pending) {
            ReportFailure(kind, text);
            return;
        }
    }

    if (isConnecting()) {
        m_connectTimeout -= Host::Time::deltaTime();
        if (m_connectTimeout <= 0.0f) {
            bool abandon = false;
            {
                std::lock_guard lock(m_shared->mutex);
                m_shared->isConnecting.store(false, std::memory_order_release);
                // The connect may have succeeded between the test above and this lock. The
                // connection then stands, and this same call goes on to raise Connected.
                abandon = !m_shared->isConnected.load(std::memory_order_acquire);
                if (abandon) ++m_shared->generation;  // a late completion is ignored
            }
            if (abandon) {
                // The countdown is at or below zero here, so the difference is the time spent: a
                // budget of 5.0 and a rest of -0.1 give 5.1 s.
                LogWarning(std::string("socket ") + SocketExceptionName(SocketException::Timeout) +
                           " failure: no connection to " + m_ip + ":" + std::to_string(m_port) + " after " +
                           Seconds(m_connectBudget - m_connectTimeout) + " s");
                Teardown(DISCONNECT_LINE);
                Raise(SocketEventArgs(SocketState::Disconnected, SocketException::Timeout, ""));
                return;
            }
        }
    }

    if (!isConnected()) return;

    // The exchange takes the notification, so the thread start and the event happen once per
    // connection.
    if (m_shared->connectedNotification.exchange(false, std::memory_order_acq_rel)) {
        if (m_clientSocket && !m_recThread.joinable()) {
            // Has to precede the thread: it lifts the stop left by the last Teardown, with which
            // WaitForRoom would return false at once and end the loop.
            m_recBacklog.Restart({m_limits.receivePacks, m_limits.receiveBytes});
            m_receivePaused = 0.0f;
            m_recThread = std::thread(&SocketClient::ReceiveLoop, this, m_clientSocket);
        }
        Raise(SocketEventArgs(SocketState::Connected));
    }

    // A failure flagged before the hand-over comes after every pack the
    // receive thread queued before it.
    const bool receiveFailed = m_mainThreadRecException.load(std::memory_order_acquire);
    const std::uint64_t teardowns = m_teardowns;
    HandOver(std::min(maxReceived, MaxReceivedPerFrame));
    if (m_teardowns != teardowns) return;

    try {
        PaceSends();
    } catch (const std::exception& e) {
        ReportFailure(SocketException::ProcessSend, e.what());
        return;
    }

    // The limit on packs per call may leave some waiting; the failure is then tested again in the
    // next call, until none is left.
    if (receiveFailed && AllHandedOver()) {
        // A copy, because ReportFailure still needs the text after Teardown has cleared
        // m_exception.
        const std::string text = m_exception;
        ReportFailure(SocketException::Receive, text);
        return;
    }
    if (!m_recBacklog.paused()) {
        // Starts the time over as soon as a call finds reading resumed, so separate short pauses
        // do not add up to a failure.
        m_receivePaused = 0.0f;
        return;
    }
    m_receivePaused += Host::Time::unscaledDeltaTime();
    if (m_receivePaused > m_limits.receivePausedSeconds) {
        const ReceiveBacklog::Limits limits = m_recBacklog.limits();
        ReportFailure(SocketException::Receive,
                      "receive backlog: " + std::to_string(m_recBacklog.packs()) + " packs keeping " +
                          std::to_string(m_recBacklog.bytes()) + " bytes wait for the listeners, and reading has "
                          "been paused for " + Seconds(m_receivePaused) + " s (limits " +
                          std::to_string(limits.packs) + " packs, " + std::to_string(limits.bytes) + " bytes)");
    }
}

// ---- teardown --------------------------------------------------------------

void SocketClient::ReportFailure(SocketException kind, const std::string& error) {
    LogWarning(std::string("socket ") + SocketExceptionName(kind) + " failure: " + error);
    // Precedes the event, so a sink finds the client at rest and can call Connect from inside it.
    Teardown(DISCONNECT_LINE);
    Raise(SocketEventArgs(SocketState::Disconnected, kind, error));
}

void SocketClient::Disconnecte() {
    if (!isConnected() && !isSocketConnected()) return;
    Teardown(DISCONNECT_LINE);
    Raise(SocketEventArgs(SocketState::Disconnected));
}

// Has no check like the one in Disconnecte: it tears down and raises Close even when nothing was
// connected.
void SocketClient::OnClose() {
    Teardown(CLOSE_LINE);
    Raise(SocketEventArgs(SocketState::Close));
}

void SocketClient::Teardown(const char* line) {
    Log(line);
    // Tells a HandOver or Update further up the call stack that its connection is gone. A count
    // shows this even if a sink has already connected again, which a flag would not.
    ++m_teardowns;
    {
        std::lock_guard lock(m_shared->mutex);
        // Done before the Shutdown below, so completions it causes carry an old number, and
        // ReceiveLoop finds isConnected false and flags no failure.
        ++m_shared->generation;
        m_shared->isConnected.store(false, std::memory_order_release);
        m_shared->isConnecting.store(false, std::memory_order_release);
        m_shared->connectedNotification.store(false, std::memory_order_release);
        m_shared->sendPending.store(0, std::memory_order_release);
    }
    std::shared_ptr<Host::Net::ITcpSocket> socket = std::move(m_clientSocket);
    m_clientSocket.reset();
    if (socket) socket->Shutdown();  // unblocks the receive thread and a pending connect
    m_recBacklog.Stop();             // and a receive thread waiting for the listeners
    // Needs both wake-ups above, or the thread could stay in Receive or in WaitForRoom and the
    // join would hang. Once it has ended, the receiver, the queue, the backlog and m_exception can
    // be cleared without racing it.
    if (m_recThread.joinable()) m_recThread.join();

    m_sendQueue.clear();
    m_sendCmdQueue.clear();
    m_sendCache.Clear();
    m_sendSize = 0;
    m_recDQueue.Clear();
    m_handing.reset();
    m_handingNext = 0;
    m_recBacklog.Drop();
    m_receivePaused = 0.0f;
    m_receiver.Clear();
    m_mainThreadRecException.store(false, std::memory_order_release);
    m_exception.clear();
    {
        std::lock_guard lock(m_shared->mutex);
        // Drops a failure posted before the generation changed, which would otherwise be reported
        // against the next connection. The old attempt can post no more.
        m_shared->failurePending = false;
        m_shared->failureFlag.store(false, std::memory_order_release);
    }
    // Closed whether it connected or not: an abandoned attempt is closed too.
    if (socket) socket->Close();
}

} // namespace VornEngine::Core
