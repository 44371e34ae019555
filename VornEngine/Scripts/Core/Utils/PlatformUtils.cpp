#include "Core/Utils/PlatformUtils.h"

#include "host/LetterCase.h"

namespace VornEngine {

std::string PlatformUtils::PlatformId() { return "Android"; }

std::string PlatformUtils::OperatingSystemTag(Host::RuntimePlatform platform, std::string_view operatingSystem,
                                              std::string_view deviceModel) {
    if (platform == Host::RuntimePlatform::TvOS) return "TVOS";
    const std::string os = Host::LetterCase::ToUpper(operatingSystem);
    auto has = [&os](std::string_view part) { return os.find(part) != std::string::npos; };
    if (has("WINDOWS")) return "WINDOWS";
    if (has("OSX") || has("MAC")) return "OSX";
    if (has("IOS") || has("IPHONE") || has("IPAD")) return "IOS";
    if (has("LINUX")) return "LINUX";
    if (has("ANDROID"))
        return Host::LetterCase::ToUpper(deviceModel).find("AMAZON") != std::string::npos ? "FIREOS" : "ANDROID";
    if (has("BLACKBERRY")) return "BLACKBERRY";
    return "UNKNOWN";
}

} // namespace VornEngine
