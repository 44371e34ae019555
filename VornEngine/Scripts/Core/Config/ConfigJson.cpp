/*
 * Converts single JSON values to scalars for the container, enum and record readers in the header.
 * Each reader resets its output, takes null as the default, and fails on a value of the wrong
 * kind. The error carries the path that the callers built up, for example one ending in
 * areas[2].pos_x.
 */
#include "Core/Config/ConfigJson.h"

#include "host/JsonRead.h"

#include <limits>

namespace VornEngine::Core::ConfigJson {

void Fail(const std::string& where, const std::string& what) {
    throw ConfigParseError(where + ": " + what);
}

std::string KindName(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "object";
    case Json::value_t::array: return "array";
    case Json::value_t::string: return "string";
    case Json::value_t::boolean: return "boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "integer";
    // The value is added so that the message explains a refused number: 5.0 in an integer member
    // reports "number 5.0".
    case Json::value_t::number_float: return "number " + value.dump();
    case Json::value_t::binary: return "binary";
    case Json::value_t::discarded: return "discarded";
    }
    return "unknown";
}

void ReadValue(const Json& value, bool& out, const std::string& where) {
    // Reset before the checks, so both null and a failure leave the default and not the earlier
    // value.
    out = false;
    if (value.is_null())
        return;
    if (!value.is_boolean())
        Fail(where, "expected a boolean, found " + KindName(value));
    out = value.get<bool>();
}

namespace {

std::int64_t ReadInteger(const Json& value, std::int64_t min, std::int64_t max, const std::string& where) {
    // True for signed and unsigned integers but not for floating-point values, so 5.0 is refused
    // although it is whole.
    if (!value.is_number_integer())
        Fail(where, "expected an integer, found " + KindName(value));
    std::int64_t number = 0;
    // The number is converted to 64 bits before the comparison, and both limits are allowed
    // values. For an int member 3000000000 is above 2147483647 and fails; a 64-bit member takes
    // it.
    if (!Host::JsonRead::ToInteger(value, number) || number < min || number > max)
        Fail(where, "integer " + value.dump() + " is out of range");
    return number;
}

} // namespace

void ReadValue(const Json& value, int& out, const std::string& where) {
    out = 0;
    if (value.is_null())
        return;
    // The limits passed are those of int, so the narrowing cast cannot change the number.
    out = static_cast<int>(ReadInteger(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), where));
}

void ReadValue(const Json& value, std::int64_t& out, const std::string& where) {
    out = 0;
    if (value.is_null())
        return;
    out = ReadInteger(value, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(), where);
}

void ReadValue(const Json& value, double& out, const std::string& where) {
    out = 0.0;
    if (value.is_null())
        return;
    // Integers count as numbers too, so a coordinate written as 68 is read as 68.0.
    if (!value.is_number())
        Fail(where, "expected a number, found " + KindName(value));
    out = value.get<double>();
}

void ReadValue(const Json& value, std::string& out, const std::string& where) {
    out.clear();
    if (value.is_null())
        return;
    if (!value.is_string())
        Fail(where, "expected a string, found " + KindName(value));
    out = value.get<std::string>();
}

} // namespace VornEngine::Core::ConfigJson
