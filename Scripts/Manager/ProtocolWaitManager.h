#pragma once
// The protocol-wait overlay's manager, as far as the game-server session
// needs it: the session calls ShowModalWaiting(cmd) after each frame it
// queues and CloseModalWaiting(cmd) for each pack received with cmd and each
// error pack made for it. The overlay's own behaviour (window, white list,
// time-out) belongs to the game shell; until then the manager records the
// calls it gets, in order.
//
// The game root installs it with VornEngine::Core::TCPSession::SetWaitOverlay.
// Main thread.
#include <vector>

#include "Core/Net/ProtocolWaitOverlay.h"

namespace TavikGame {

class ProtocolWaitManager : public VornEngine::Core::IProtocolWaitOverlay {
public:
    enum class CallKind { Show, Close };
    struct Call {
        CallKind kind;
        int id;
        friend bool operator==(const Call&, const Call&) = default;
    };

    void ShowModalWaiting(int id) override;
    void CloseModalWaiting(int id) override;

    /// The calls received so far, oldest first.
    const std::vector<Call>& calls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }

private:
    std::vector<Call> m_calls;
};

} // namespace TavikGame
