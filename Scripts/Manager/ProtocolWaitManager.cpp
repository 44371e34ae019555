/*
 * Tracks requests that wait for an answer and shows or hides a blocking window to match. A send
 * adds its id to sendTcpHash, an answer removes it, and the window is hidden when the set runs
 * empty. The time-out and both connection events go through Release, which drops all pending ids
 * together. Initialize creates the window and adds the listeners but does not read the white list;
 * AddWhiteList has to be called for that.
 */
#include "Scripts/Manager/ProtocolWaitManager.h"

#include "Core/Config/Config.h"
#include "Core/Net/TCPSession.h"
#include "Core/Net/TCPSessionService.h"
#include "Scripts/Manager/ProtocolWaitConfig.h"
#include "Scripts/Manager/ProtocolWaitWindow.h"
#include "host/Log.h"
#include "host/Time.h"
#include "host/TypeName.h"

HOST_TYPE_NAME(TavikGame::ProtocolWaitManager, "TavikGame.ProtocolWaitManager");

namespace TavikGame {

using VornEngine::Core::TCPSession;
using VornEngine::Core::TCPSessionService;
using VornEngine::Core::TCPSessionServiceBuiltIn;
using VornEngine::Core::TCPSessionServiceBuiltInEventCallabck;

ProtocolWaitManager::ProtocolWaitManager() = default;

ProtocolWaitManager::~ProtocolWaitManager() {
    // Cleared only when this manager is the installed overlay, so destroying one that has been
    // replaced leaves its successor in place.
    if (TCPSession::waitOverlay() == this) TCPSession::SetWaitOverlay(nullptr);
    // Binds the same object and method as Initialize did, to name the listener to remove; one left
    // behind would call into a destroyed manager.
    TCPSessionService::RemoveBuiltInListener(TCPSessionServiceBuiltIn::Connected,
                                             TCPSessionServiceBuiltInEventCallabck::Bind(this, &ProtocolWaitManager::OnConnected));
    TCPSessionService::RemoveBuiltInListener(TCPSessionServiceBuiltIn::Disconnected,
                                             TCPSessionServiceBuiltInEventCallabck::Bind(this, &ProtocolWaitManager::OnDisconnected));
    if (window) window->Dispose();
}

void ProtocolWaitManager::Initialize() {
    window = std::make_shared<ProtocolWaitWindow>();
    TCPSessionService::AddBuiltInListener(TCPSessionServiceBuiltIn::Connected,
                                          TCPSessionServiceBuiltInEventCallabck::Bind(this, &ProtocolWaitManager::OnConnected));
    TCPSessionService::AddBuiltInListener(TCPSessionServiceBuiltIn::Disconnected,
                                          TCPSessionServiceBuiltInEventCallabck::Bind(this, &ProtocolWaitManager::OnDisconnected));
    isWait = false;
}

void ProtocolWaitManager::AddWhiteList() {
    ProtocolWaitConfig config;
    try {
        config = VornEngine::Core::Config::ReadDataDirectory<ProtocolWaitConfig>();
    } catch (const std::exception& e) {
        // A damaged file leaves the white list as it was.
        Host::Debug::LogError(std::string("ProtocolWaitConfig could not be read: ") + e.what());
        return;
    }
    for (int id : config.whiteCmds) whitelistHash.insert(id);
}

bool ProtocolWaitManager::ModalWaiting(int id) const { return whitelistHash.count(id) == 0; }

void ProtocolWaitManager::ShowModalWaiting(int id) {
    if (!ModalWaiting(id)) return;
    isWait = true;
    // One timer serves all pending ids. If one id is sent at 0 s and another at 4 s, both time out
    // at 9 s.
    waitTimer = 0.0f;
    if (window) window->ShowWindow();
    // The ids form a set, so an id sent twice is pending once and its first answer clears it.
    sendTcpHash.insert(id);
}

void ProtocolWaitManager::CloseModalWaiting(int id) {
    // Answers to white-listed ids, or to ids already forgotten by Release, end here without
    // touching the window.
    if (sendTcpHash.erase(id) == 0) return;
    // The time-out keeps watching the ids still pending: an answer to one
    // request must not leave the overlay up for good when another never comes.
    isWait = !sendTcpHash.empty();
    if (!window) return;
    if (sendTcpHash.empty()) {
        window->HideWindow();
    } else {
        window->Reset();
    }
}

void ProtocolWaitManager::OnUpdate() {
    // Runs on even while nothing waits; ShowModalWaiting sets it back to 0 whenever a wait begins.
    waitTimer += Host::Time::deltaTime();
    if (waitTimer >= WAIT_TIMEOUT && isWait) {
        isWait = false;
        Release();
    }
}

void ProtocolWaitManager::OnConnected() { Release(); }

void ProtocolWaitManager::OnDisconnected() { Release(); }

void ProtocolWaitManager::Release() {
    sendTcpHash.clear();
    if (window) window->HideWindow();
}

} // namespace TavikGame
