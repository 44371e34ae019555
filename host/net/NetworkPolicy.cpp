/*
 * Keeps one process-wide atomic flag and judges hosts against it. Refusal tries the flag, then the
 * localhost name, then an address literal, and a host that passes none of them gets the error
 * text.
 */
#include "host/net/NetworkPolicy.h"

#include <atomic>
#include <cctype>

namespace Host::Net {

namespace {
std::atomic<bool> g_loopbackOnly{false};

bool IsLocalhostName(std::string_view host) {
    static constexpr std::string_view name = "localhost";
    // One trailing dot is dropped, so "LOCALHOST." matches; "localhost.." still has ten characters
    // and fails the length test.
    if (!host.empty() && host.back() == '.') host.remove_suffix(1);
    if (host.size() != name.size()) return false;
    for (std::size_t i = 0; i < host.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(host[i])) != name[i]) return false;
    return true;
}
} // namespace

void NetworkPolicy::SetLoopbackOnly(bool enabled) { g_loopbackOnly.store(enabled, std::memory_order_release); }

bool NetworkPolicy::LoopbackOnly() { return g_loopbackOnly.load(std::memory_order_acquire); }

bool NetworkPolicy::IsLoopback(const IPAddress& address) {
    const std::uint8_t* b = address.bytes();
    if (address.family() == AddressFamily::InterNetwork) return b[0] == 127;
    // For IPv6 only ::1 counts: fifteen zero bytes, then a one.
    for (int i = 0; i < 15; ++i)
        if (b[i] != 0) return false;
    return b[15] == 1;
}

std::string NetworkPolicy::Refusal(std::string_view host) {
    if (!LoopbackOnly()) return {};
    if (IsLocalhostName(host)) return {};
    if (std::optional<IPAddress> address = IPAddress::Parse(host); address && IsLoopback(*address)) return {};
    return "network policy: only the loopback is reachable, not " + std::string(host);
}

} // namespace Host::Net
