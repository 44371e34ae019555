#pragma once
// The player's session keys in the platform's persistent key-value store:
//
//   "PELTAID"             GetPeltaId / SetPeltaId / HasPeltaId   account-platform id
//   "PELTASERVERKEY"      GetServerKey / SetServerKey            chosen game server
//   "LASTPELTASERVERKEY"  GetLastServerKey / SetLastServerKey    server played last
//   "PELTASERVERIP"       GetServerIP / SetServerIP              its address
//   "PELTASERVERPORT"     GetServerPort / SetServerPort (int)    its port
//   "PELTA_DEVICEID"      SetDeviceUniqueIdentifier              device id outside Release
//   "PELTA_USER_ID"       GetUserId / SetUserId                  the player's role id
//
// A key never written reads as "" (the port as 0). Writes are left to the
// store's own saving; none is forced. Main thread.
#include <string>

namespace TavikGame {

class Cookie {
public:
    /// An instance has nothing of its own (the scripts may make one).
    Cookie() = default;

    static constexpr const char* PELTAID = "PELTAID";
    static constexpr const char* PELTASERVERKEY = "PELTASERVERKEY";
    static constexpr const char* LASTPELTASERVERKEY = "LASTPELTASERVERKEY";
    static constexpr const char* PELTASERVERIP = "PELTASERVERIP";
    static constexpr const char* PELTASERVERPORT = "PELTASERVERPORT";
    static constexpr const char* PELTA_DEVICEID = "PELTA_DEVICEID";
    static constexpr const char* PELTA_USER_ID = "PELTA_USER_ID";

    static std::string GetPeltaId();
    /// Stores the id, then links it on the attribution channel (GameSDK::KochavaSendLink).
    static void SetPeltaId(const std::string& id);
    /// True when the stored id is not empty.
    static bool HasPeltaId();

    static std::string GetServerKey();
    static void SetServerKey(const std::string& key);
    static std::string GetLastServerKey();
    static void SetLastServerKey(const std::string& key);
    static std::string GetServerIP();
    static void SetServerIP(const std::string& ip);
    static int GetServerPort();
    static void SetServerPort(int port);
    static std::string GetUserId();
    static void SetUserId(const std::string& id);

    /// The device id the requests send: in run model Release the MD5 of
    /// ClientInfo::DeviceIdentifier() + "|" + the channel; otherwise the
    /// stored "PELTA_DEVICEID" ("" when none was stored).
    static std::string GetDeviceUniqueIdentifier();
    static void SetDeviceUniqueIdentifier(const std::string& id);
};

} // namespace TavikGame
