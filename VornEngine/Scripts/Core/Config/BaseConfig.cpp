#include "Core/Config/BaseConfig.h"

#include "Core/Config/ConfigJson.h"

HOST_TYPE_NAME(VornEngine::Core::BaseConfig, "VornEngine.Core.BaseConfig");

namespace VornEngine::Core {

void BaseConfig::FromJson(const nlohmann::json& object, const std::string& where) {
    ConfigJson::ReadMember(object, "map", map, where);
}

nlohmann::json BaseConfig::ToJson() const {
    return {{"map", ConfigJson::WriteValue(map)}};
}

} // namespace VornEngine::Core
