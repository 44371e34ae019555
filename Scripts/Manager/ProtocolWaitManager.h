#pragma once
// The blocking overlay over requests to the game server. The session calls
// ShowModalWaiting(cmd) after each frame it queues and CloseModalWaiting(cmd)
// for each pack received and each error pack made for cmd; the manager keeps
// the ids sent and not yet answered and shows its ProtocolWaitWindow while
// any wait, except for the white-listed ids of "config/ProtocolWaitConfig.json".
//
//   ShowModalWaiting(id)   not white-listed: isWait, waitTimer = 0, window
//                          shown (again), id pending
//   CloseModalWaiting(id)  pending ids only: id answered; none left: hidden,
//                          time-out off; others left: animation restarted and
//                          the time-out keeps running from the last send
//   frame update           waitTimer += delta; at 5 s with isWait: Release
//   Release                every pending id forgotten, window hidden
// Connecting and disconnecting (session events -1 / -2) run Release.
//
// The game root creates it as manager 6 and installs it as the session's
// overlay (TCPSession::SetWaitOverlay); it removes itself when destroyed.
// Main thread.
#include <memory>
#include <set>

#include "Core/Net/ProtocolWaitOverlay.h"
#include "Scripts/Manager/ManagerBase.h"

namespace TavikGame {

class ProtocolWaitWindow;

class ProtocolWaitManager : public ManagerBase, public VornEngine::Core::IProtocolWaitOverlay {
public:
    static constexpr float WAIT_TIMEOUT = 5.0f;

    ProtocolWaitManager();
    ~ProtocolWaitManager() override;

    void Initialize() override;
    void OnUpdate() override;
    void Release() override;

    /// Adds the ids of ProtocolWaitConfig not white-listed yet; never removes any.
    void AddWhiteList();
    /// True when the id is not white-listed.
    bool ModalWaiting(int id) const;
    void ShowModalWaiting(int id) override;
    void CloseModalWaiting(int id) override;
    void OnConnected();
    void OnDisconnected();

    std::set<int> whitelistHash;
    std::set<int> sendTcpHash;
    std::shared_ptr<ProtocolWaitWindow> window;
    bool isWait = false;
    float waitTimer = 0.0f;
};

} // namespace TavikGame
