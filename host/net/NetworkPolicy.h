#pragma once
// A switch for test runs that keeps the process off the network: with the
// loopback-only policy on, the socket layer (Transport::Current) and the web
// requests admit 127.0.0.0/8 and ::1 only, resolve no name but "localhost"
// (answered here, without asking a resolver), and let every other connect
// fail at once with a text that names the policy. Off unless a test turns it
// on; the shipped client never does.
//
// Any thread. The socket layer reads the switch when Transport::Current()
// hands out a transport, so turn it on before the sessions are made.
#include <string>
#include <string_view>

#include "host/net/IPAddress.h"

namespace Host::Net {

class NetworkPolicy {
public:
    NetworkPolicy() = delete;

    static void SetLoopbackOnly(bool enabled);
    static bool LoopbackOnly();

    /// True for 127.0.0.0/8 and ::1.
    static bool IsLoopback(const IPAddress& address);
    /// "" when the policy admits the host (a name or an address literal,
    /// brackets allowed), else the refusal's text. Admits everything while the
    /// policy is off.
    static std::string Refusal(std::string_view host);
};

/// Turns the loopback-only policy on for a scope (a test's), then back to
/// what it was.
class LoopbackOnlyScope {
public:
    LoopbackOnlyScope() : m_was(NetworkPolicy::LoopbackOnly()) { NetworkPolicy::SetLoopbackOnly(true); }
    ~LoopbackOnlyScope() { NetworkPolicy::SetLoopbackOnly(m_was); }
    LoopbackOnlyScope(const LoopbackOnlyScope&) = delete;
    LoopbackOnlyScope& operator=(const LoopbackOnlyScope&) = delete;

private:
    bool m_was;
};

} // namespace Host::Net
