#pragma once
// What the socket client reports: one record per outcome, through one
// callback (SocketEventCallback).
#include <cstdint>
#include <optional>
#include <string>

#include "Core/Net/SocketPack.h"
#include "host/CallbackChain.h"

namespace VornEngine::Core {

enum class SocketState : std::int32_t { Connected = 0, Disconnected = 1, Send = 2, Received = 3, Close = 4 };

/// Failure kinds of a Disconnected event (the client's own kinds, not the
/// platform's error codes). ProcessReceive and Exception are never raised.
enum class SocketException : std::int32_t {
    Timeout = 0,
    Connect = 1,
    Receive = 2,
    ProcessReceive = 3,
    Send = 4,
    ProcessSend = 5,
    Exception = 6,
};

/// "Connected", "Disconnected", ...
const char* SocketStateName(SocketState state);
/// "Timeout", "Connect", ...
const char* SocketExceptionName(SocketException kind);

struct SocketEventArgs {
    explicit SocketEventArgs(SocketState state) : socketState(state) {}
    SocketEventArgs(SocketState state, SocketPackPtr pack) : socketState(state), socketPack(std::move(pack)) {}
    SocketEventArgs(SocketState state, std::int32_t command) : socketState(state), cmd(command) {}
    SocketEventArgs(SocketState state, SocketException kind, std::string text)
        : socketState(state), exception(kind), error(std::move(text)) {}

    SocketState socketState;
    /// Received only.
    SocketPackPtr socketPack;
    /// Send only.
    std::int32_t cmd = 0;
    /// Failures only.
    std::optional<SocketException> exception;
    /// Failures only.
    std::string error;
};

/// The event sink. Called on the main thread, and on the socket's worker
/// threads for Send events.
using SocketEventCallback = Host::Callback<void(const SocketEventArgs&)>;

} // namespace VornEngine::Core
