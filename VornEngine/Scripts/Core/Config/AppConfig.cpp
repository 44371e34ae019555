#include "Core/Config/AppConfig.h"

#include "Core/Config/ConfigJson.h"

HOST_TYPE_NAME(VornEngine::Core::AppConfig, "VornEngine.Core.AppConfig");

namespace VornEngine::Core {

void AppConfig::FromJson(const nlohmann::json& object, const std::string& where) {
    using ConfigJson::ReadMember;
    ReadMember(object, "runModel", runModel, where);
    ReadMember(object, "enableLog", enableLog, where);
    ReadMember(object, "useSystemLanguage", useSystemLanguage, where);
    ReadMember(object, "language", language, where);
    ReadMember(object, "defaultLanguage", defaultLanguage, where);
    ReadMember(object, "supportedLanuages", supportedLanuages, where);
    ReadMember(object, "resolutionWidth", resolutionWidth, where);
    ReadMember(object, "resolutionHeight", resolutionHeight, where);
    ReadMember(object, "compressFileTotalCount", compressFileTotalCount, where);
    ReadMember(object, "version", version, where);
    ReadMember(object, "channel", channel, where);
    ReadMember(object, "package", package, where);
}

nlohmann::json AppConfig::ToJson() const {
    using ConfigJson::WriteValue;
    return {
        {"runModel", WriteValue(runModel)},
        {"enableLog", enableLog},
        {"useSystemLanguage", useSystemLanguage},
        {"language", language},
        {"defaultLanguage", defaultLanguage},
        {"supportedLanuages", WriteValue(supportedLanuages)},
        {"resolutionWidth", resolutionWidth},
        {"resolutionHeight", resolutionHeight},
        {"compressFileTotalCount", compressFileTotalCount},
        {"version", WriteValue(version)},
        {"channel", WriteValue(channel)},
        {"package", WriteValue(package)},
    };
}

void AppConfig::OnInitialize() {
    // supportedLanuages is a plain list: a missing or null key already leaves it empty.
    if (!version)
        version = VersionConfig{};
}

} // namespace VornEngine::Core
