#pragma once
// The entry point of the client's code and the scripts for localized texts:
// Localization::Get(LanguageModel::map, LanguageKey::map_stronghold).
#include <cstdint>
#include <string>

#include "Core/i18n/i18n.h"

namespace VornEngine::Core {

class Localization {
public:
    /// The same as i18n::Get.
    static std::string Get(std::int32_t model, std::int32_t key) { return i18n::Get(model, key); }
};

} // namespace VornEngine::Core
