/*
 * Maps the name-to-address table to and from JSON. Each address travels as its integer, so Data is
 * written as 2; a null on reading gives an empty map.
 */
#include "Core/Config/BaseConfig.h"

#include "Core/Config/ConfigJson.h"

HOST_TYPE_NAME(VornEngine::Core::BaseConfig, "VornEngine.Core.BaseConfig");

namespace VornEngine::Core {

template <class Record, class Field>
void BaseConfigFields(Record& r, Field&& field) {
    field("map", r.map);
}

void BaseConfig::FromJson(const nlohmann::json& object, const std::string& where) {
    BaseConfigFields(*this, ConfigJson::FieldReader{object, where});
}

nlohmann::json BaseConfig::ToJson() const {
    ConfigJson::FieldWriter writer;
    BaseConfigFields(*this, writer);
    return std::move(writer.json);
}

} // namespace VornEngine::Core
