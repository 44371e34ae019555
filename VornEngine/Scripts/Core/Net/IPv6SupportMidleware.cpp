/*
 * Splits an answer of the form address, "&&", family word into an address and an address family,
 * falling back to the given address with IPv4.
 */
#include "Core/Net/IPv6SupportMidleware.h"

#include <exception>
#include <vector>

#include "host/Log.h"

namespace VornEngine::Core {

std::string IPv6SupportMidleware::GetIPv6(const std::string& mHost, const std::string& mPort) {
    (void)mPort;
    return mHost + "&&ipv4";
}

void IPv6SupportMidleware::getIPType(const std::string& serverIp, const std::string& serverPorts,
                                     std::string& newServerIp, Host::Net::AddressFamily& mIPType) {
    mIPType = Host::Net::AddressFamily::InterNetwork;
    newServerIp = serverIp;
    try {
        const std::string answer = GetIPv6(serverIp, serverPorts);
        if (answer.empty()) return;
        std::vector<std::string> pieces;
        std::size_t start = 0;
        // Stepping by 2 skips the separator: "host&&ipv4" gives "host" and "ipv4", so the presets
        // stand.
        for (std::size_t at; (at = answer.find("&&", start)) != std::string::npos; start = at + 2)
            pieces.push_back(answer.substr(start, at - start));
        // The text after the last separator is a piece too; without it, an answer with one
        // separator would fail the size test below.
        pieces.push_back(answer.substr(start));
        if (pieces.size() >= 2 && pieces[1] == "ipv6") {
            newServerIp = pieces[0];
            mIPType = Host::Net::AddressFamily::InterNetworkV6;
        }
    } catch (const std::exception& e) {
        Host::Debug::Log(std::string("GetIPv6 error:") + e.what());
    }
}

} // namespace VornEngine::Core
