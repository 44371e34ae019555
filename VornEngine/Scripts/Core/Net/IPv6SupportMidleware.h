#pragma once
// The address-family hint of the platform for a server address. On this
// platform the answer is always the host itself with "ipv4"; the socket
// client takes the family of the address it actually connects to.
#include <string>

#include "host/net/IPAddress.h"

namespace VornEngine::Core {

class IPv6SupportMidleware {
public:
    /// The platform's answer: an address text, "&&", the family word (ipv4 or
    /// ipv6). Here always mHost + "&&ipv4"; the port is not used.
    static std::string GetIPv6(const std::string& mHost, const std::string& mPort);

    /// Presets newServerIp = serverIp and mIPType = IPv4, then takes the
    /// platform's answer: when its second "&&" piece is exactly "ipv6", the
    /// first piece and IPv6. A failure is logged as "GetIPv6 error:" + its
    /// text and leaves the presets.
    static void getIPType(const std::string& serverIp, const std::string& serverPorts, std::string& newServerIp,
                          Host::Net::AddressFamily& mIPType);
};

} // namespace VornEngine::Core
