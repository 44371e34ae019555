#pragma once
// The client's one game-server session: the facade through which the whole
// client sends. A component singleton on "VornEngine/TCPSession" that owns
// the socket client, records the session id of the last request sent for
// each command id, asks the protocol-wait overlay to show and close its wait,
// and once per frame (execution slot Session, before the game root) takes
// one queued socket event and turns it into listener calls:
//
// | event        | handling                                                      |
// |--------------|---------------------------------------------------------------|
// | Connected    | the -1 listeners                                              |
// | Disconnected | the -2 listeners (failure kind and text are not passed on)    |
// | Received     | valid = no request of its cmd was sent, or its session id is  |
// |              | the last one sent for its cmd; CloseModalWaiting(cmd); then   |
// |              | the cmd's listeners (invalid packs too)                       |
// | Send, Close  | nothing, but the frame's turn is used                         |
//
// A failure while handling the event (a listener's included) ends that
// delivery: it is caught and logged as an error with its text, and the event
// is gone.
//
// The session sends nothing on its own and never reconnects; disconnecting
// leaves the recorded ids, the queued events, the session counter and every
// listener as they are.
//
// It takes received packs from its client only while it has fewer than
// MaxQueuedReceived of them queued: it hands one event to the listeners per
// frame, so more would only wait here, out of reach of the client's bounds
// and in front of a later Disconnected. The rest wait in the client, in
// order.
//
// Threads: main thread, except OnSocketEventCallback, which the socket client
// also calls from its worker threads (Send events); the event queue is locked.
#include <google/protobuf/message.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "Core/Net/ProtocolWaitOverlay.h"
#include "Core/Net/ScriptByteBuffer.h"
#include "Core/Net/SocketClient.h"
#include "Core/Net/SocketEventArgs.h"
#include "Core/Net/SocketPack.h"
#include "Core/Singleton/ComponentSingleton.h"
#include "Core/Singleton/ComponentSingletonPath.h"
#include "host/scene/ExecutionOrder.h"

namespace VornEngine::Core {

class TCPSession : public ComponentSingleton<TCPSession> {
public:
    static constexpr ComponentSingletonPath componentSingletonPath{"VornEngine/TCPSession"};
    static constexpr int executionOrder = Host::ExecutionOrder::Session;
    /// Received events queued at most.
    static constexpr std::size_t MaxQueuedReceived = 256;

    TCPSession();
    ~TCPSession() override;

    // ---- the facade (each call goes to the singleton, made on first use) ----

    /// Creates the socket client with this session's event sink and the log
    /// switch. A second call tears the previous client down first (without
    /// an event).
    static void Initialize(bool enabledLog = false);
    /// Nothing while connected; otherwise stores the address and starts
    /// connecting. Throws std::logic_error before Initialize.
    static void Connecte(const std::string& ip, std::int32_t port);
    /// The same with the stored address.
    static void Connecte();
    /// When connected: teardown and a Disconnected event (-2 listeners).
    static void Disconnecte();
    /// When connected: teardown and a Close event, which no listener hears.
    static void Close();
    /// A client exists, counts as connected and its socket reports connected.
    static bool isConnected();

    /// -1 (nothing recorded, no overlay) when not connected, or when the
    /// client is failing or refuses the frame; otherwise frames and queues
    /// the pack, records the session id for its cmd, asks the overlay to
    /// show its wait and returns the id.
    static std::int32_t Send(const SocketPackPtr& pack);
    /// An empty Stream pack: a frame with no body.
    static std::int32_t Send(std::int32_t cmd);
    /// A new Proto pack of the message.
    static std::int32_t Send(std::int32_t cmd, std::shared_ptr<google::protobuf::Message> message);
    /// Bytes a script encoded.
    static std::int32_t Send(std::int32_t cmd, const ScriptByteBuffer& luabyte);

    /// Closes the overlay's wait for cmd, then delivers an error pack
    /// (error true, errorCode) to cmd's listeners. Every failure is swallowed.
    static void BroadcastError(std::int32_t cmd, std::int32_t errorCode);

    /// The protocol-wait overlay the session talks to (none: nothing is shown).
    /// The game installs its ProtocolWaitManager here and removes it before
    /// destroying it. Main thread.
    static void SetWaitOverlay(IProtocolWaitOverlay* overlay);
    static IProtocolWaitOverlay* waitOverlay();

    // ---- instance side ----

    /// The event sink handed to the socket client. Any thread.
    void OnSocketEventCallback(const SocketEventArgs& args);

    const std::string& serverIp() const { return m_serverIp; }
    std::int32_t serverPort() const { return m_serverPort; }
    bool enabledLog() const { return m_enabledLog; }
    /// The socket client (none before Initialize).
    SocketClient* client() const { return m_client.get(); }
    /// The session id last sent with cmd, or none.
    std::optional<std::int32_t> lastSessionId(std::int32_t cmd) const;
    /// Socket events waiting for their frame, and how many of them are
    /// Received.
    std::size_t queuedEventCount() const;
    std::size_t queuedReceivedCount() const;

protected:
    /// The per-frame run: the client's step, then one queued event.
    void Update() override;
    void OnDestroyed() override;

private:
    void InitializeInstance(bool enabledLog);
    void ConnecteInstance(const std::string& ip, std::int32_t port);
    void DisconnecteInstance();
    void CloseInstance();
    bool IsConnectedInstance() const;
    std::int32_t SendInstance(const SocketPackPtr& pack);
    void HandleEvent(const SocketEventArgs& args);

    std::string m_serverIp;
    std::int32_t m_serverPort = 0;
    bool m_enabledLog = false;
    std::unique_ptr<SocketClient> m_client;
    std::unordered_map<std::int32_t, std::int32_t> m_sessionDic;
    mutable std::mutex m_queueMutex;
    std::deque<SocketEventArgs> m_socketEventArgQueue;
    std::size_t m_queuedReceived = 0;
};

} // namespace VornEngine::Core
