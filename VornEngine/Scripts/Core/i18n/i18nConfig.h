#pragma once
// A configuration record listing languages, for the language export tooling;
// the runtime does not read it.
#include <vector>

#include "Core/Config/ConfigObject.h"
#include "Core/i18n/LanguageId.h"

namespace VornEngine::Core {

class i18nConfig : public ConfigObject {
public:
    std::vector<LanguageId> languages;

    void FromJson(const nlohmann::json& object, const std::string& where) override;
    nlohmann::json ToJson() const override;

protected:
    /// A missing or null list is already empty; nothing else to fill.
    void OnInitialize() override {}
};

} // namespace VornEngine::Core
