#pragma once
// The player's session keys in the platform's key-value store. Here the
// chosen game server's address and port, which every reconnect reads; a key
// never written reads as "" (the port as 0). Writes are left to the store's
// own saving. Main thread.
#include <string>

namespace TavikGame {

class Cookie {
public:
    Cookie() = delete;

    static constexpr const char* SERVER_IP_KEY = "PELTASERVERIP";
    static constexpr const char* SERVER_PORT_KEY = "PELTASERVERPORT";

    static std::string GetServerIP();
    static void SetServerIP(const std::string& ip);
    static int GetServerPort();
    static void SetServerPort(int port);
};

} // namespace TavikGame
