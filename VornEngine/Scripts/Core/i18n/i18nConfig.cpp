/*
 * Maps the record to and from JSON through one shared field list, so reading and writing cannot
 * disagree on a name.
 */
#include "Core/i18n/i18nConfig.h"

#include "Core/Config/ConfigJson.h"
#include "host/TypeName.h"

HOST_TYPE_NAME(VornEngine::Core::i18nConfig, "VornEngine.Core.i18nConfig");

namespace VornEngine::Core {

template <class Record, class Field>
void i18nConfigFields(Record& r, Field&& field) {
    field("languages", r.languages);
}

void i18nConfig::FromJson(const nlohmann::json& object, const std::string& where) {
    i18nConfigFields(*this, ConfigJson::FieldReader{object, where});
}

nlohmann::json i18nConfig::ToJson() const {
    ConfigJson::FieldWriter writer;
    i18nConfigFields(*this, writer);
    // The explicit move is needed because a member of a local is not moved implicitly on return.
    return std::move(writer.json);
}

} // namespace VornEngine::Core
