#include "Core/i18n/i18nConfig.h"

#include "Core/Config/ConfigJson.h"
#include "host/TypeName.h"

HOST_TYPE_NAME(VornEngine::Core::i18nConfig, "VornEngine.Core.i18nConfig");

namespace VornEngine::Core {

void i18nConfig::FromJson(const nlohmann::json& object, const std::string& where) {
    ConfigJson::ReadMember(object, "languages", languages, where);
}

nlohmann::json i18nConfig::ToJson() const { return {{"languages", ConfigJson::WriteValue(languages)}}; }

} // namespace VornEngine::Core
