#include "Scripts/Common/ClientInfo.h"

namespace TavikGame {

namespace {

std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

} // namespace

std::string ClientInfo::OperatingSystemOf(Host::RuntimePlatform platform, std::string_view operatingSystem,
                                          std::string_view deviceModel) {
    if (platform == Host::RuntimePlatform::TvOS) return "TVOS";
    const std::string os = Upper(operatingSystem);
    if (Contains(os, "WINDOWS")) return "WINDOWS";
    if (Contains(os, "OSX") || Contains(os, "MAC")) return "OSX";
    if (Contains(os, "IOS") || Contains(os, "IPHONE") || Contains(os, "IPAD")) return "IOS";
    if (Contains(os, "LINUX")) return "LINUX";
    if (Contains(os, "ANDROID")) return Contains(Upper(deviceModel), "AMAZON") ? "FIREOS" : "ANDROID";
    if (Contains(os, "BLACKBERRY")) return "BLACKBERRY";
    return "UNKNOWN";
}

const std::string& ClientInfo::OperatingSystem() {
    static const std::string value = OperatingSystemOf(Host::Application::platform(), Host::SystemInfo::operatingSystem(),
                                                       Host::SystemInfo::deviceModel());
    return value;
}

} // namespace TavikGame
