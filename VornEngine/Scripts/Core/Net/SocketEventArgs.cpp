/*
 * Maps event states and failure kinds to fixed literals through two switches, so the returned
 * pointers stay valid for the whole run and callers must not free them.
 */
#include "Core/Net/SocketEventArgs.h"

namespace VornEngine::Core {

const char* SocketStateName(SocketState state) {
    switch (state) {
        case SocketState::Connected: return "Connected";
        case SocketState::Disconnected: return "Disconnected";
        case SocketState::Send: return "Send";
        case SocketState::Received: return "Received";
        case SocketState::Close: return "Close";
    }
    // Reached for a value outside the enumerators, such as 5 cast to SocketState, whose last value
    // is 4.
    return "?";
}

const char* SocketExceptionName(SocketException kind) {
    switch (kind) {
        case SocketException::Timeout: return "Timeout";
        case SocketException::Connect: return "Connect";
        case SocketException::Receive: return "Receive";
        case SocketException::ProcessReceive: return "ProcessReceive";
        case SocketException::Send: return "Send";
        case SocketException::ProcessSend: return "ProcessSend";
        case SocketException::Exception: return "Exception";
    }
    return "?";
}

} // namespace VornEngine::Core
