/*
 * Converts between address text and address bytes through inet_pton and inet_ntop. Parsing tries
 * IPv4 before IPv6 and builds its result with the two byte factories, which set family and bytes
 * together; writing picks the conversion by that family.
 */
#include "host/net/IPAddress.h"

#include <arpa/inet.h>

#include <cstring>

namespace Host::Net {

const char* AddressFamilyWord(AddressFamily family) {
    return family == AddressFamily::InterNetworkV6 ? "ipv6" : "ipv4";
}

std::optional<IPAddress> IPAddress::Parse(std::string_view text) {
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
        text = text.substr(1, text.size() - 2);
        if (text.find(':') == std::string_view::npos) return std::nullopt;  // brackets only around IPv6
    }
    if (text.empty() || text.size() > INET6_ADDRSTRLEN) return std::nullopt;
    // inet_pton needs a terminated string, which a string_view does not promise, hence the copy.
    const std::string copy(text);
    std::array<std::uint8_t, 4> v4{};
    if (inet_pton(AF_INET, copy.c_str(), v4.data()) == 1) return FromV4(v4);
    std::array<std::uint8_t, 16> v6{};
    if (inet_pton(AF_INET6, copy.c_str(), v6.data()) == 1) return FromV6(v6);
    return std::nullopt;
}

IPAddress IPAddress::FromV4(const std::array<std::uint8_t, 4>& bytes) {
    IPAddress address;
    address.m_family = AddressFamily::InterNetwork;
    // The other twelve bytes stay zero from the member's default, so operator==, which compares
    // all sixteen, holds for equal IPv4 addresses.
    std::memcpy(address.m_bytes.data(), bytes.data(), 4);
    return address;
}

IPAddress IPAddress::FromV6(const std::array<std::uint8_t, 16>& bytes) {
    IPAddress address;
    address.m_family = AddressFamily::InterNetworkV6;
    address.m_bytes = bytes;
    return address;
}

std::string IPAddress::ToString() const {
    char text[INET6_ADDRSTRLEN] = {};
    const int af = m_family == AddressFamily::InterNetwork ? AF_INET : AF_INET6;
    if (!inet_ntop(af, m_bytes.data(), text, sizeof text)) return {};
    return text;
}

std::string IPEndPoint::ToString() const {
    // The brackets keep the colons of the address apart from the one before the port.
    if (address.family() == AddressFamily::InterNetworkV6) return "[" + address.ToString() + "]:" + std::to_string(port);
    return address.ToString() + ":" + std::to_string(port);
}

} // namespace Host::Net
