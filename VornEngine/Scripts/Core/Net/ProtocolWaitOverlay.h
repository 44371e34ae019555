#pragma once
// What the session asks of the protocol-wait overlay: show its wait after
// each frame queued for sending, close the wait of a command for each pack
// received with it and for each error pack made for it. The game installs its
// overlay (TavikGame::ProtocolWaitManager) with TCPSession::SetWaitOverlay;
// with none installed the session shows nothing.
namespace VornEngine::Core {

class IProtocolWaitOverlay {
public:
    virtual ~IProtocolWaitOverlay() = default;
    virtual void ShowModalWaiting(int id) = 0;
    virtual void CloseModalWaiting(int id) = 0;
};

} // namespace VornEngine::Core
