#pragma once
// Typed reading and writing of record members (see ConfigObject.h for the
// rules). Records list their members once (see "Field lists" below) and read
// and write through that list.
#include "Core/Config/ConfigObject.h"

#include <nlohmann/json.hpp>

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace VornEngine::Core::ConfigJson {

using Json = nlohmann::json;

/// Throws ConfigParseError("<where>: <what>").
[[noreturn]] void Fail(const std::string& where, const std::string& what);
/// "string", "array", "object", ... for messages.
std::string KindName(const Json& value);

/// A member type that maps itself (a record, nested or not).
template <class T>
concept JsonRecord = requires(T& record, const Json& json, const std::string& where) {
    record.FromJson(json, where);
    { std::as_const(record).ToJson() } -> std::same_as<Json>;
};

// Reading one value. A null value gives the type's default.
void ReadValue(const Json& value, bool& out, const std::string& where);
void ReadValue(const Json& value, int& out, const std::string& where);
void ReadValue(const Json& value, std::int64_t& out, const std::string& where);
void ReadValue(const Json& value, double& out, const std::string& where);
void ReadValue(const Json& value, std::string& out, const std::string& where);

// Writing scalars.
inline Json WriteValue(bool value) { return value; }
inline Json WriteValue(int value) { return value; }
inline Json WriteValue(std::int64_t value) { return value; }
inline Json WriteValue(double value) { return value; }
inline Json WriteValue(const std::string& value) { return value; }

// Declarations first: the container readers and writers call each other.
template <class T>
void ReadValue(const Json& value, std::optional<T>& out, const std::string& where);
template <class T>
void ReadValue(const Json& value, std::vector<T>& out, const std::string& where);
template <class V>
void ReadValue(const Json& value, std::map<std::string, V>& out, const std::string& where);
template <class T>
Json WriteValue(const std::optional<T>& value);
template <class T>
Json WriteValue(const std::vector<T>& value);
template <class V>
Json WriteValue(const std::map<std::string, V>& value);

template <class E>
    requires std::is_enum_v<E>
void ReadValue(const Json& value, E& out, const std::string& where) {
    int number = 0;
    ReadValue(value, number, where);
    out = static_cast<E>(number);
}

template <JsonRecord T>
void ReadValue(const Json& value, T& out, const std::string& where) {
    out = T{};
    if (value.is_null())
        return;
    if (!value.is_object())
        Fail(where, "expected an object, found " + KindName(value));
    out.FromJson(value, where);
}

template <class T>
void ReadValue(const Json& value, std::optional<T>& out, const std::string& where) {
    if (value.is_null()) {
        out.reset();
        return;
    }
    T item{};
    ReadValue(value, item, where);
    out = std::move(item);
}

template <class T>
void ReadValue(const Json& value, std::vector<T>& out, const std::string& where) {
    out.clear();
    if (value.is_null())
        return;
    if (!value.is_array())
        Fail(where, "expected an array, found " + KindName(value));
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        T item{};
        ReadValue(value[i], item, where + "[" + std::to_string(i) + "]");
        out.push_back(std::move(item));
    }
}

template <class V>
void ReadValue(const Json& value, std::map<std::string, V>& out, const std::string& where) {
    out.clear();
    if (value.is_null())
        return;
    if (!value.is_object())
        Fail(where, "expected an object, found " + KindName(value));
    for (auto it = value.begin(); it != value.end(); ++it) {
        V item{};
        ReadValue(it.value(), item, where + "." + it.key());
        out.emplace(it.key(), std::move(item));
    }
}

/// Reads `object[key]` into `out`; a missing key leaves `out` untouched.
template <class T>
void ReadMember(const Json& object, const char* key, T& out, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end())
        return;
    ReadValue(*it, out, where + "." + key);
}

// Writing one value.

template <class E>
    requires std::is_enum_v<E>
Json WriteValue(E value) {
    return static_cast<int>(value);
}

template <JsonRecord T>
Json WriteValue(const T& value) {
    return value.ToJson();
}

template <class T>
Json WriteValue(const std::optional<T>& value) {
    return value ? WriteValue(*value) : Json(nullptr);
}

template <class T>
Json WriteValue(const std::vector<T>& value) {
    Json array = Json::array();
    for (const auto& item : value)
        array.push_back(WriteValue(item));
    return array;
}

template <class V>
Json WriteValue(const std::map<std::string, V>& value) {
    Json object = Json::object();
    for (const auto& [key, item] : value)
        object[key] = WriteValue(item);
    return object;
}

// Field lists. A record names each member once, in a function of its source
// file that calls `field(key, member)` for every member; FromJson hands it a
// FieldReader and ToJson a FieldWriter, so no member can be read and not
// written (or the other way round).

struct FieldReader {
    const Json& object;
    const std::string& where;
    template <class T>
    void operator()(const char* key, T& member) const {
        ReadMember(object, key, member, where);
    }
};

struct FieldWriter {
    Json json = Json::object();
    template <class T>
    void operator()(const char* key, const T& member) {
        json[key] = WriteValue(member);
    }
};

} // namespace VornEngine::Core::ConfigJson
