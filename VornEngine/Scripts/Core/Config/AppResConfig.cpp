/*
 * Maps the record to and from JSON through one field list, so both directions use the same keys. A
 * key missing on reading leaves its member as it was, and an empty optional is written as null.
 */
#include "Core/Config/AppResConfig.h"

#include "Core/Config/ConfigJson.h"

HOST_TYPE_NAME(VornEngine::Core::AppResConfig, "VornEngine.Core.AppResConfig");

namespace VornEngine::Core {

template <class Record, class Field>
void AppResConfigFields(Record& r, Field&& field) {
    field("version", r.version);
    field("fileInfos", r.fileInfos);
}

void AppResConfig::FromJson(const nlohmann::json& object, const std::string& where) {
    AppResConfigFields(*this, ConfigJson::FieldReader{object, where});
}

nlohmann::json AppResConfig::ToJson() const {
    ConfigJson::FieldWriter writer;
    AppResConfigFields(*this, writer);
    return std::move(writer.json);
}

} // namespace VornEngine::Core
