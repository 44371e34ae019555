/*
 * Shows the calling pattern of the session facade: connect, then register a static handler for one
 * command number, then poll the connection state each frame.
 */
#include "Core/App/Example/TCPSessionExample.h"

#include "Core/Net/TCPSession.h"
#include "Core/Net/TCPSessionService.h"

namespace VornEngine::Example {

TCPSessionExample::TCPSessionExample() = default;

void TCPSessionExample::Start() {
    Core::TCPSession::Connecte();
    // The handler is static, so the registration holds no pointer to this component.
    Core::TCPSessionService::AddListener(EXAMPLE_CMD, Core::TCPSessionServiceEventCallabck(&TCPSessionExample::OnExamplePack));
}

void TCPSessionExample::Update() {
    if (!isSend) (void)Core::TCPSession::isConnected();
}

void TCPSessionExample::OnExamplePack(const Core::SocketPackPtr& pack) { (void)pack; }

} // namespace VornEngine::Example
