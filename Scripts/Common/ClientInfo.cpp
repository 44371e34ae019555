#include "Scripts/Common/ClientInfo.h"

#include "Core/Utils/PlatformUtils.h"

namespace TavikGame {

std::string ClientInfo::OperatingSystemOf(Host::RuntimePlatform platform, std::string_view operatingSystem,
                                          std::string_view deviceModel) {
    return VornEngine::PlatformUtils::OperatingSystemTag(platform, operatingSystem, deviceModel);
}

const std::string& ClientInfo::OperatingSystem() {
    static const std::string value = OperatingSystemOf(Host::Application::platform(), Host::SystemInfo::operatingSystem(),
                                                       Host::SystemInfo::deviceModel());
    return value;
}

} // namespace TavikGame
