#pragma once
// A string-keyed bag of event parameters: numbers, strings, booleans and
// nested bags, enumerated in the order in which keys were first added (a key
// set again keeps its place). The bag holds its map through a shared pointer:
// Wrap() shares an existing map, so changes through either side are seen by
// both; copying a bag copies the entries into a new map.
//
// Main thread (a bag is a plain value; do not share one across threads).
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace VornEngine::Core {

/// One parameter value (an ordered JSON value: a nested bag is an object).
using ParamValue = nlohmann::ordered_json;
/// The map inside a bag: a JSON object in insertion order.
using ParamMap = nlohmann::ordered_json;

/// A null key.
class ParamKeyError : public std::invalid_argument {
public:
    ParamKeyError() : std::invalid_argument("Key can not be null.") {}
};

class ParamDictionary {
public:
    /// An empty bag.
    ParamDictionary();
    /// A new map holding a copy of `param`'s entries.
    ParamDictionary(const ParamDictionary& param);
    ParamDictionary& operator=(const ParamDictionary& param);
    ParamDictionary(ParamDictionary&&) noexcept = default;
    ParamDictionary& operator=(ParamDictionary&&) noexcept = default;
    /// Wraps the given map itself (it must hold an object; null makes an empty one).
    static ParamDictionary Wrap(std::shared_ptr<ParamMap> param);

    /// Stores `value` under `key`, replacing an earlier value in its place;
    /// returns this bag so calls chain. A null key throws ParamKeyError.
    ParamDictionary& AddParam(const char* key, ParamValue value);
    ParamDictionary& AddParam(const std::string& key, ParamValue value);
    /// A nested bag is stored as its map (a copy of its entries as they are now).
    ParamDictionary& AddParam(const char* key, const ParamDictionary& value);
    ParamDictionary& AddParam(const std::string& key, const ParamDictionary& value);

    /// The value, or none when the key is absent. A null key throws ParamKeyError.
    std::optional<ParamValue> GetParam(const char* key) const;
    std::optional<ParamValue> GetParam(const std::string& key) const;

    /// The inner map itself (not a copy).
    const std::shared_ptr<ParamMap>& AsDictionary() const { return m_params; }
    /// The bag as one JSON object, keys in insertion order, nested bags as
    /// nested objects.
    std::string AsJson() const;

    std::size_t Count() const { return m_params->size(); }

    /// The text form of a value as events carry it: a string as it is,
    /// integers in decimal, other numbers in their shortest exact form,
    /// booleans as "True"/"False", null as the empty text, objects and arrays
    /// as JSON.
    static std::string ValueText(const ParamValue& value);

private:
    std::shared_ptr<ParamMap> m_params;
};

} // namespace VornEngine::Core
