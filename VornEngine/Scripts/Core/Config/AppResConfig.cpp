#include "Core/Config/AppResConfig.h"

#include "Core/Config/ConfigJson.h"

HOST_TYPE_NAME(VornEngine::Core::AppResConfig, "VornEngine.Core.AppResConfig");

namespace VornEngine::Core {

void AppResConfig::FromJson(const nlohmann::json& object, const std::string& where) {
    ConfigJson::ReadMember(object, "version", version, where);
    ConfigJson::ReadMember(object, "fileInfos", fileInfos, where);
}

nlohmann::json AppResConfig::ToJson() const {
    return {{"version", ConfigJson::WriteValue(version)}, {"fileInfos", ConfigJson::WriteValue(fileInfos)}};
}

} // namespace VornEngine::Core
