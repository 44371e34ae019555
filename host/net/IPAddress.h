#pragma once
// IP addresses and end points of the TCP layer: IPv4 and IPv6, parsed from
// and written as their usual text forms.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Host::Net {

enum class AddressFamily {
    InterNetwork,    // IPv4
    InterNetworkV6,  // IPv6
};

/// "ipv4" or "ipv6".
const char* AddressFamilyWord(AddressFamily family);

class IPAddress {
public:
    /// 0.0.0.0.
    IPAddress() = default;

    /// Parses dotted IPv4 ("127.0.0.1") or IPv6 text ("::1", also in brackets
    /// "[::1]"). Nothing for any other text, host names included.
    static std::optional<IPAddress> Parse(std::string_view text);
    static IPAddress FromV4(const std::array<std::uint8_t, 4>& bytes);
    static IPAddress FromV6(const std::array<std::uint8_t, 16>& bytes);

    AddressFamily family() const { return m_family; }
    /// The address bytes, network order: 4 for IPv4, 16 for IPv6.
    const std::uint8_t* bytes() const { return m_bytes.data(); }
    std::size_t size() const { return m_family == AddressFamily::InterNetwork ? 4 : 16; }
    /// Canonical text ("127.0.0.1", "::1").
    std::string ToString() const;

    friend bool operator==(const IPAddress& a, const IPAddress& b) {
        return a.m_family == b.m_family && a.m_bytes == b.m_bytes;
    }

private:
    AddressFamily m_family = AddressFamily::InterNetwork;
    std::array<std::uint8_t, 16> m_bytes{};
};

struct IPEndPoint {
    IPAddress address;
    int port = 0;
    /// "127.0.0.1:80", "[::1]:80".
    std::string ToString() const;
};

} // namespace Host::Net
