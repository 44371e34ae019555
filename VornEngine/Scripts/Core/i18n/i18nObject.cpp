/*
 * Resolves the stored pair through i18n::Get, whose error logging and i18nError therefore reach
 * callers.
 */
#include "Core/i18n/i18nObject.h"

#include "Core/i18n/i18n.h"
#include "host/TypeName.h"

HOST_TYPE_NAME(VornEngine::Core::i18nObject, "VornEngine.Core.i18nObject");

namespace VornEngine::Core {

std::string i18nObject::ToString() const { return i18n::Get(m_model, m_key); }

} // namespace VornEngine::Core
