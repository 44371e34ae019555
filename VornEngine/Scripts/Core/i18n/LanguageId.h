#pragma once
// Languages of localized texts: the engine's system-language enumeration, so
// the device language, the stored configuration numbers and the language
// folder and bundle names all use one numbering.
#include <string>

#include "host/Application.h"

namespace VornEngine::Core {

/// Afrikaans 0 ... Vietnamese 39, ChineseSimplified 40, ChineseTraditional 41, Unknown 42.
using LanguageId = Host::SystemLanguage;

inline constexpr int LANGUAGE_ID_COUNT = Host::SYSTEM_LANGUAGE_COUNT;

// Host::ToString(LanguageId) gives the language's name as written in folder
// names ("English", "ChineseSimplified").

} // namespace VornEngine::Core
