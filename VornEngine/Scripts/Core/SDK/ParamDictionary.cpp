/*
 * Stores event parameters in a shared ordered JSON object and converts them to text. Copies and
 * nested bags duplicate the entries, while Wrap and AsDictionary expose the same map, so a change
 * made there shows in the bag.
 */
#include "Core/SDK/ParamDictionary.h"

namespace VornEngine::Core {

ParamDictionary::ParamDictionary() : m_params(std::make_shared<ParamMap>(ParamMap::object())) {}

// The source must not have been moved from: a move leaves its m_params null, and it is
// dereferenced here.
ParamDictionary::ParamDictionary(const ParamDictionary& param) : m_params(std::make_shared<ParamMap>(*param.m_params)) {}

ParamDictionary& ParamDictionary::operator=(const ParamDictionary& param) {
    if (this != &param) m_params = std::make_shared<ParamMap>(*param.m_params);
    return *this;
}

ParamDictionary ParamDictionary::Wrap(std::shared_ptr<ParamMap> param) {
    ParamDictionary bag;
    if (param) {
        // The replacement happens inside the shared map, so its other holders also lose the former
        // non-object value.
        if (!param->is_object()) *param = ParamMap::object();
        bag.m_params = std::move(param);
    }
    return bag;
}

ParamDictionary& ParamDictionary::AddParam(const char* key, ParamValue value) {
    // The check must come first, because building a std::string from a null pointer is undefined.
    if (!key) throw ParamKeyError();
    return AddParam(std::string(key), std::move(value));
}

ParamDictionary& ParamDictionary::AddParam(const std::string& key, ParamValue value) {
    (*m_params)[key] = std::move(value);
    return *this;
}

ParamDictionary& ParamDictionary::AddParam(const char* key, const ParamDictionary& value) {
    if (!key) throw ParamKeyError();
    return AddParam(std::string(key), value);
}

ParamDictionary& ParamDictionary::AddParam(const std::string& key, const ParamDictionary& value) {
    return AddParam(key, ParamValue(*value.m_params));
}

std::optional<ParamValue> ParamDictionary::GetParam(const char* key) const {
    if (!key) throw ParamKeyError();
    return GetParam(std::string(key));
}

std::optional<ParamValue> ParamDictionary::GetParam(const std::string& key) const {
    auto it = m_params->find(key);
    if (it == m_params->end()) return std::nullopt;
    // Returns a copy. A key stored with a null value yields a JSON null, not an empty optional.
    return *it;
}

std::string ParamDictionary::AsJson() const { return m_params->dump(); }

std::string ParamDictionary::ValueText(const ParamValue& value) {
    switch (value.type()) {
    case ParamValue::value_t::null: return {};
    case ParamValue::value_t::string: return value.get<std::string>();
    case ParamValue::value_t::boolean: return value.get<bool>() ? "True" : "False";
    case ParamValue::value_t::number_integer: return std::to_string(value.get<std::int64_t>());
    case ParamValue::value_t::number_unsigned: return std::to_string(value.get<std::uint64_t>());
    default: return value.dump();  // floats in their shortest exact form; objects and arrays as JSON
    }
}

} // namespace VornEngine::Core
