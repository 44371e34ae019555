#pragma once
// The platform's names: the folder name the data layout uses and the
// operating-system tag the client reports and picks hot-update data by.
#include <string>
#include <string_view>

#include "host/Application.h"

namespace VornEngine {

class PlatformUtils {
public:
    /// The platform folder name: "Android" (bundle root folder, build output
    /// folder, manifest bundle and packaged data set are all named after it).
    static std::string PlatformId();

    /// The operating-system tag: "TVOS" for that platform; else by the
    /// upper-cased operating-system text: WINDOWS; OSX or MAC -> "OSX"; IOS,
    /// IPHONE or IPAD -> "IOS"; LINUX; ANDROID -> "FIREOS" when the
    /// upper-cased device model contains AMAZON, else "ANDROID"; BLACKBERRY;
    /// else "UNKNOWN".
    static std::string OperatingSystemTag(Host::RuntimePlatform platform, std::string_view operatingSystem,
                                          std::string_view deviceModel);
};

} // namespace VornEngine
