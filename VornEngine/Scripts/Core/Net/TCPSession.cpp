/*
 * Forwards static calls to one singleton that owns a socket client, a queue of socket events and a
 * table with the last session id per command. Outgoing packs pass from the Send overloads to
 * SendInstance, which records the id the client returns. Incoming events enter the queue through
 * OnSocketEventCallback, and Update takes one per frame to HandleEvent, which calls the listeners
 * held by TCPSessionService. Initialize has to run before Connecte, because it creates the client.
 * The mutex covers the queue and its Received counter and nothing else.
 */
#include "Core/Net/TCPSession.h"

#include <exception>
#include <stdexcept>

#include "Core/Net/TCPSessionService.h"
#include <nlohmann/json.hpp>

#include "host/Log.h"
#include "host/RoadTrace.h"
#include "host/TypeName.h"

HOST_TYPE_NAME(VornEngine::Core::TCPSession, "VornEngine.Core.TCPSession");
HOST_TYPE_NAME(VornEngine::ComponentSingleton<VornEngine::Core::TCPSession>,
               "VornEngine.ComponentSingleton`1[VornEngine.Core.TCPSession]");

namespace VornEngine::Core {

namespace {
// Kept outside the singleton, so installing an overlay does not create the session. It is not
// owned, and null means no overlay.
IProtocolWaitOverlay* g_waitOverlay = nullptr;
} // namespace

TCPSession::TCPSession() = default;
TCPSession::~TCPSession() = default;

void TCPSession::SetWaitOverlay(IProtocolWaitOverlay* overlay) { g_waitOverlay = overlay; }
IProtocolWaitOverlay* TCPSession::waitOverlay() { return g_waitOverlay; }

// ---- facade ----------------------------------------------------------------

void TCPSession::Initialize(bool enabledLog) {
    if (TCPSession* session = Instance()) session->InitializeInstance(enabledLog);
}

void TCPSession::Connecte(const std::string& ip, std::int32_t port) {
    if (TCPSession* session = Instance()) session->ConnecteInstance(ip, port);
}

void TCPSession::Connecte() {
    // The stored address is passed by reference and then assigned to itself in ConnecteInstance,
    // which std::string allows. Before any address was stored this is an empty ip and port 0.
    if (TCPSession* session = Instance()) session->ConnecteInstance(session->m_serverIp, session->m_serverPort);
}

void TCPSession::Disconnecte() {
    if (TCPSession* session = Instance()) session->DisconnecteInstance();
}

void TCPSession::Close() {
    if (TCPSession* session = Instance()) session->CloseInstance();
}

bool TCPSession::isConnected() {
    TCPSession* session = Instance();
    return session && session->IsConnectedInstance();
}

std::int32_t TCPSession::Send(const SocketPackPtr& pack) {
    TCPSession* session = Instance();
    // A missing singleton gives the same -1 as a missing connection, so callers need one check.
    return session ? session->SendInstance(pack) : -1;
}

std::int32_t TCPSession::Send(std::int32_t cmd) { return Send(SocketPackFactory::CreateWriter(cmd)); }

std::int32_t TCPSession::Send(std::int32_t cmd, std::shared_ptr<google::protobuf::Message> message) {
    return Send(std::make_shared<SocketPack>(cmd, std::move(message)));
}

std::int32_t TCPSession::Send(std::int32_t cmd, const ScriptByteBuffer& luabyte) {
    return Send(SocketPackFactory::CreateWriter(cmd, luabyte));
}

void TCPSession::BroadcastError(std::int32_t cmd, std::int32_t errorCode) {
    try {
        // The wait closes before delivery, so a listener that throws cannot leave it on screen.
        if (g_waitOverlay) g_waitOverlay->CloseModalWaiting(cmd);
        // Listeners run inside this call; the pack skips the event queue and the valid check in
        // HandleEvent.
        TCPSessionService::Broadcast(SocketPackFactory::CreateError(cmd, errorCode));
    } catch (...) {
        // A failure here has nobody to go to: the scripts gave up on the request.
    }
}

// ---- instance --------------------------------------------------------------

void TCPSession::InitializeInstance(bool enabledLog) {
    // Released before its successor is built, so the two never feed the queue together. Events
    // already queued and recorded session ids stay.
    m_client.reset();  // the previous client tears down without an event
    m_enabledLog = enabledLog;
    m_client = std::make_unique<SocketClient>(
        SocketEventCallback::Bind(this, &TCPSession::OnSocketEventCallback), enabledLog);
}

void TCPSession::ConnecteInstance(const std::string& ip, std::int32_t port) {
    if (IsConnectedInstance()) return;
    if (!m_client) throw std::logic_error("TCPSession.Connecte: TCPSession.Initialize has not run");
    // Stored before the attempt, so Connecte without arguments can retry the same address after a
    // failure. A call made while connected returns earlier and leaves the stored address alone.
    m_serverIp = ip;
    m_serverPort = port;
    if (Host::RoadTrace::enabled()) Host::RoadTrace::Step("session_connect", {{"ip", ip}, {"port", port}});
    m_client->Connect(ip, port);
}

void TCPSession::DisconnecteInstance() {
    // The connected test also covers a null client, so the pointer can be used here without
    // another check.
    if (IsConnectedInstance()) m_client->Disconnecte();
}

void TCPSession::CloseInstance() {
    if (IsConnectedInstance()) m_client->OnClose();
}

bool TCPSession::IsConnectedInstance() const {
    return m_client && m_client->isConnected() && m_client->isSocketConnected();
}

std::int32_t TCPSession::SendInstance(const SocketPackPtr& pack) {
    if (!IsConnectedInstance() || m_client->isFailing()) return -1;
    // A -1 alone is not taken as a refusal: the test below also wants a failing client or a lost
    // connection.
    const std::int32_t sessionId = m_client->Send(pack);
    // Refused (the send backlog is full), or the connection went meanwhile.
    if (sessionId == -1 && (m_client->isFailing() || !IsConnectedInstance())) return -1;
    // One id per cmd, the newest winning: after sending cmd 7 with id 3 and again with id 4, the
    // table holds 4, and a late reply carrying 3 is marked not valid.
    m_sessionDic[pack->cmd] = sessionId;
    if (Host::RoadTrace::enabled()) Host::RoadTrace::Step("frame_sent", {{"cmd", pack->cmd}, {"sid", sessionId}});
    // Shown only once the frame was accepted, so a refused send leaves no wait that nothing would
    // close.
    if (g_waitOverlay) g_waitOverlay->ShowModalWaiting(pack->cmd);
    return sessionId;
}

std::optional<std::int32_t> TCPSession::lastSessionId(std::int32_t cmd) const {
    auto it = m_sessionDic.find(cmd);
    if (it == m_sessionDic.end()) return std::nullopt;
    return it->second;
}

void TCPSession::OnSocketEventCallback(const SocketEventArgs& args) {
    std::lock_guard lock(m_queueMutex);
    m_socketEventArgQueue.push_back(args);
    // Raised under the same lock as the push, so the counter matches the queue whenever another
    // thread reads it.
    if (args.socketState == SocketState::Received) ++m_queuedReceived;
}

std::size_t TCPSession::queuedEventCount() const {
    std::lock_guard lock(m_queueMutex);
    return m_socketEventArgQueue.size();
}

std::size_t TCPSession::queuedReceivedCount() const {
    std::lock_guard lock(m_queueMutex);
    return m_queuedReceived;
}

void TCPSession::Update() {
    if (m_client) {
        // The count is read and the lock released before the client runs, so the client may call
        // OnSocketEventCallback from its step without locking the mutex twice.
        const std::size_t queued = queuedReceivedCount();
        // With 250 queued the client may hand over 6 packs; at 256 or more it gets 0, where a
        // plain unsigned subtraction could wrap to a huge number. The client's step runs even with
        // 0.
        m_client->Update(queued < MaxQueuedReceived ? MaxQueuedReceived - queued : 0);
    }
    std::optional<SocketEventArgs> next;
    {
        // The lock ends with this block, before any listener runs, so a listener may disconnect or
        // send and thereby queue new events without a deadlock.
        std::lock_guard lock(m_queueMutex);
        if (m_socketEventArgQueue.empty()) return;
        next.emplace(std::move(m_socketEventArgQueue.front()));
        m_socketEventArgQueue.pop_front();
        if (next->socketState == SocketState::Received) --m_queuedReceived;
    }
    try {
        HandleEvent(*next);
    } catch (const std::exception& e) {
        Host::Debug::LogError(std::string("TCPSession: handling the ") + SocketStateName(next->socketState) +
                              " event failed: " + e.what());
    } catch (...) {
        Host::Debug::LogError(std::string("TCPSession: handling the ") + SocketStateName(next->socketState) +
                              " event failed with an unknown error");
    }
}

void TCPSession::HandleEvent(const SocketEventArgs& args) {
    switch (args.socketState) {
        case SocketState::Connected:
            if (Host::RoadTrace::enabled()) Host::RoadTrace::Step("session_event", {{"event", "connected"}});
            TCPSessionService::Broadcast(TCPSessionServiceBuiltIn::Connected);
            break;
        case SocketState::Disconnected:
            if (Host::RoadTrace::enabled()) Host::RoadTrace::Step("session_event", {{"event", "disconnected"}});
            TCPSessionService::Broadcast(TCPSessionServiceBuiltIn::Disconnected);
            break;
        case SocketState::Received: {
            const SocketPackPtr& pack = args.socketPack;
            if (!pack) break;
            auto it = m_sessionDic.find(pack->cmd);
            // The recorded id is not erased by a reply, so a second pack with the same id is valid
            // too.
            pack->valid = it == m_sessionDic.end() || pack->sessionId == it->second;
            if (Host::RoadTrace::enabled())
                Host::RoadTrace::Step("frame_received",
                                      {{"cmd", pack->cmd}, {"sid", pack->sessionId}, {"valid", pack->valid}});
            // Closed before the listeners run: a listener that sends the same cmd again opens a
            // new wait, which a later close would take down.
            if (g_waitOverlay) g_waitOverlay->CloseModalWaiting(pack->cmd);
            TCPSessionService::Broadcast(pack);
            break;
        }
        case SocketState::Send:
        case SocketState::Close:
            break;
    }
}

void TCPSession::OnDestroyed() {
    // The client holds a callback bound to this object, so it goes first, while the queue and
    // mutex still exist.
    m_client.reset();
    ComponentSingleton<TCPSession>::OnDestroyed();
}

// ---- SocketPack::Send belongs to the session -------------------------------

std::int32_t SocketPack::Send() {
    // A pack made for reading is refused before the session is touched.
    if (m_isReadPack) return -1;
    // A non-owning pointer: sending frames the body at once and keeps nothing.
    return TCPSession::Send(SocketPackPtr(SocketPackPtr(), this));
}

} // namespace VornEngine::Core
