/*
 * Converts the application configuration to and from JSON through one shared field list, which
 * keeps reading and writing in step, and fills in a version when there is none.
 */
#include "Core/Config/AppConfig.h"

#include "Core/Config/ConfigJson.h"

HOST_TYPE_NAME(VornEngine::Core::AppConfig, "VornEngine.Core.AppConfig");

namespace VornEngine::Core {

// Record is deduced as const when writing and non-const when reading. The strings are the JSON
// keys, so respelling one, supportedLanuages included, stops it matching existing text.
template <class Record, class Field>
void AppConfigFields(Record& r, Field&& field) {
    field("runModel", r.runModel);
    field("enableLog", r.enableLog);
    field("useSystemLanguage", r.useSystemLanguage);
    field("language", r.language);
    field("defaultLanguage", r.defaultLanguage);
    field("supportedLanuages", r.supportedLanuages);
    field("resolutionWidth", r.resolutionWidth);
    field("resolutionHeight", r.resolutionHeight);
    field("compressFileTotalCount", r.compressFileTotalCount);
    field("version", r.version);
    field("channel", r.channel);
    field("package", r.package);
}

void AppConfig::FromJson(const nlohmann::json& object, const std::string& where) {
    AppConfigFields(*this, ConfigJson::FieldReader{object, where});
}

nlohmann::json AppConfig::ToJson() const {
    ConfigJson::FieldWriter writer;
    // Passed as an lvalue, so the fields collect in this writer.
    AppConfigFields(*this, writer);
    return std::move(writer.json);
}

void AppConfig::OnInitialize() {
    // supportedLanuages is a plain list: a missing or null key already leaves it empty.
    if (!version)
        version = VersionConfig{};
}

} // namespace VornEngine::Core
