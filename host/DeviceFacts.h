#pragma once
// Device facts beside the device profile that the account requests and the
// client info report: the local IP address as text and the offset of local
// time from UTC. Both come from the host unless set (by a test, or by the
// device profile file: "localIPAddress" and "timezoneOffsetMinutes", the
// latter whole minutes or "unavailable" for a device whose time zone cannot
// be read). Main thread.
#include <optional>
#include <string>
#include <string_view>

namespace Host {

class DeviceFacts {
public:
    /// The set address, else the first non-loopback IPv4 address of the
    /// host's interfaces, else "".
    static std::string localIPAddress();
    /// The set offset in minutes, else the host's local zone at the current
    /// time; none when unavailable.
    static std::optional<int> timezoneOffsetMinutes();

    /// "" returns to the host's interfaces.
    static void SetLocalIPAddress(std::string address);
    /// None returns to the host's own zone.
    static void SetTimezoneOffsetMinutes(std::optional<int> minutes);
    /// The time zone cannot be read (wins over a set offset).
    static void SetTimezoneUnavailable(bool unavailable);
    /// Back to the host's own facts.
    static void Reset();

    /// Takes "localIPAddress" and "timezoneOffsetMinutes" from a device
    /// profile's JSON text (absent keys leave the facts as they are); false,
    /// with `error` set, for a value of the wrong kind (nothing changed).
    static bool Configure(std::string_view profileJson, std::string* error = nullptr);
};

} // namespace Host
