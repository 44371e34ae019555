#include "Core/SDK/SDKCallbackInfo.h"

namespace VornEngine::Core {

void SDKCallbackInfo::AddParam(const ParamDictionary& param) { AddParam(param.AsDictionary()); }

void SDKCallbackInfo::AddParam(const std::shared_ptr<ParamMap>& param) {
    if (!param || !param->is_object()) return;
    // A copy first: adding a record's own bag to itself must not walk a map it grows.
    const ParamMap entries = *param;
    for (auto it = entries.begin(); it != entries.end(); ++it) AddParam(it.key(), it.value());
}

void SDKCallbackInfo::AddParam(const char* key, ParamValue value) {
    if (!key) throw ParamKeyError();
    AddParam(std::string(key), std::move(value));
}

void SDKCallbackInfo::AddParam(const std::string& key, ParamValue value) {
    if (!m_paramDictionary) m_paramDictionary.emplace();
    m_paramDictionary->AddParam(key, std::move(value));
}

void SDKCallbackInfo::AddParam(const std::string& key, const ParamDictionary& value) {
    if (!m_paramDictionary) m_paramDictionary.emplace();
    m_paramDictionary->AddParam(key, value);
}

} // namespace VornEngine::Core
