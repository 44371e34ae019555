/*
 * Converts four-part version numbers between text, JSON and integers, and orders them. ToObject
 * splits the text at dots and passes the parts to ParseInt, giving none as soon as one fails. The
 * two comparisons are separate, so a caller can tell an application change from a data-only
 * change.
 */
#include "Core/Config/VersionConfig.h"

#include "Core/Config/ConfigJson.h"
#include "host/TypeName.h"

#include <charconv>
#include <vector>

HOST_TYPE_NAME(VornEngine::Core::VersionConfig, "VornEngine.Core.VersionConfig");

namespace VornEngine::Core {

std::string VersionConfig::ToVersionString() const {
    return std::to_string(large) + "." + std::to_string(middle) + "." + std::to_string(small);
}

std::string VersionConfig::ToResourceString() const {
    return ToVersionString() + "." + std::to_string(resource);
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// A decimal int32 with optional surrounding blanks and a leading sign.
std::optional<int> ParseInt(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    // from_chars accepts a minus sign but no plus, so the plus is dropped here; the test below
    // keeps "+-3" from being read as -3.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-')
            return std::nullopt;
    }
    if (text.empty())
        return std::nullopt;
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text: "3b" stops before its end, and 2147483648 sets an error
    // because it exceeds int.
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Comparing instead of subtracting avoids overflow for values far apart.
int Sign(int a, int b) { return a > b ? 1 : (a < b ? -1 : 0); }

} // namespace

std::optional<VersionConfig> VersionConfig::ToObject(std::string_view versionStr) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t dot = versionStr.find('.', start);
        // Empty parts are kept, so "1.2." has three parts and fails on the last, while an empty
        // text has one part and fails the count.
        parts.push_back(versionStr.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    if (parts.size() < 3)
        return std::nullopt;
    VersionConfig version;
    int* targets[] = {&version.large, &version.middle, &version.small, &version.resource};
    // With "1.2.3" the loop ends after small and resource keeps its 0; in "1.2.3.4.x" the fifth
    // part is not even parsed.
    for (std::size_t i = 0; i < parts.size() && i < 4; ++i) {
        auto number = ParseInt(parts[i]);
        if (!number)
            return std::nullopt;
        *targets[i] = *number;
    }
    return version;
}

// Parts are compared as numbers, so 1.10.0 is above 1.9.5, which a text comparison would reverse.
int VersionConfig::CompareVersion(const VersionConfig& ac, const VersionConfig& bc) {
    if (ac.large != bc.large)
        return Sign(ac.large, bc.large);
    if (ac.middle != bc.middle)
        return Sign(ac.middle, bc.middle);
    return Sign(ac.small, bc.small);
}

int VersionConfig::CompareResourceVersion(const VersionConfig& ac, const VersionConfig& bc) {
    return Sign(ac.resource, bc.resource);
}

template <class Record, class Field>
void VersionConfigFields(Record& r, Field&& field) {
    field("large", r.large);
    field("middle", r.middle);
    field("small", r.small);
    field("resource", r.resource);
}

void VersionConfig::FromJson(const nlohmann::json& object, const std::string& where) {
    VersionConfigFields(*this, ConfigJson::FieldReader{object, where});
}

nlohmann::json VersionConfig::ToJson() const {
    ConfigJson::FieldWriter writer;
    VersionConfigFields(*this, writer);
    return std::move(writer.json);
}

} // namespace VornEngine::Core
