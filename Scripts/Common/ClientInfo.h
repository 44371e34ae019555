#pragma once
// Device and build facts the shell reports and builds addresses from. For
// now only the operating-system tag: the device class, the marketing name
// and the system version (the client-device report) are not part of it yet.
//
//     const std::string root = fmt::format("{0}/{1}/", hotfixRoot, Lower(ClientInfo::OperatingSystem()));
//
// Main thread.
#include <string>
#include <string_view>

#include "host/Application.h"

namespace TavikGame {

class ClientInfo {
public:
    /// The operating-system family of the device, worked out on first use and
    /// kept for the rest of the process: one of "ANDROID", "FIREOS", "IOS",
    /// "TVOS", "WINDOWS", "OSX", "LINUX", "BLACKBERRY", "UNKNOWN".
    static const std::string& OperatingSystem();

    /// The rule behind OperatingSystem: "TVOS" on tvOS; otherwise the first
    /// match on the upper-cased system text: WINDOWS; OSX or MAC -> "OSX";
    /// IOS, IPHONE or IPAD -> "IOS"; LINUX; ANDROID -> "FIREOS" when the
    /// upper-cased device model contains AMAZON, else "ANDROID"; BLACKBERRY;
    /// else "UNKNOWN".
    static std::string OperatingSystemOf(Host::RuntimePlatform platform, std::string_view operatingSystem,
                                         std::string_view deviceModel);
};

} // namespace TavikGame
