#pragma once
// Cell converters of the table reader and the type-name conversions of the
// export tooling.
//
// Numbers are read the same way on every system, whatever its locale:
//   - integers: optional blanks (tab, line feed, vertical tab, form feed,
//     carriage return, space) around an optional sign and decimal digits,
//     nothing else; a value outside the target's range fails (byte 0..255,
//     int32, int64), it never wraps;
//   - decimal numbers: the same blanks and sign, digits with optional ","
//     group separators in the integer part, an optional "." fraction and an
//     optional exponent; "inf", "nan" and hexadecimal forms fail, a value too
//     large for the type fails, one too small for it reads as zero. Floats are
//     read as floats, doubles as doubles (never a float through a double).
// A failed conversion throws CellConversionError; the reader adds the table,
// line and column.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "Core/Table/FieldType.h"
#include "Core/i18n/i18nObject.h"

namespace VornEngine::Core::Excel2Table {

/// A cell text that does not convert to its field's type.
class CellConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TypeUtils {
public:
    // Number grammar (see the file comment). False leaves `out` unchanged.
    static bool TryParseByte(std::string_view text, std::uint8_t& out);
    static bool TryParseInt(std::string_view text, std::int32_t& out);
    static bool TryParseLong(std::string_view text, std::int64_t& out);
    static bool TryParseFloat(std::string_view text, float& out);
    static bool TryParseDouble(std::string_view text, double& out);

    // Scalar cells; an empty cell fails.
    static std::uint8_t ContentToByteValue(std::string_view content);
    static std::int32_t ContentToIntValue(std::string_view content);
    static std::int64_t ContentToLongValue(std::string_view content);
    static float ContentToFloatValue(std::string_view content);
    static double ContentToDoubleValue(std::string_view content);

    /// False for exactly "0", true for any other text, the empty text included.
    static bool ContentToBooleanValue(std::string_view content);
    /// Cut at ",", empty pieces dropped; pieces 1 and 2 (3) are x and y (z),
    /// later pieces ignored, fewer fail. The empty cell gives the zero vector.
    static glm::vec2 ContentToVector2Value(std::string_view content);
    static glm::vec3 ContentToVector3Value(std::string_view content);
    /// Cut at ":", empty pieces dropped; pieces 1 and 2 are the model and key
    /// integers, later pieces ignored, fewer fail. The empty cell gives none.
    static std::shared_ptr<i18nObject> ContentToI18nObjectValue(std::string_view content);

    // Arrays: the empty cell gives none; otherwise cut at "," (vectors: at
    // "|"), empty pieces dropped, each piece converted as above, so a cell of
    // separators only gives an empty array.
    static std::optional<std::vector<std::uint8_t>> ContentToArrayByteValue(std::string_view content);
    static std::optional<std::vector<std::int32_t>> ContentToArrayIntValue(std::string_view content);
    static std::optional<std::vector<std::int64_t>> ContentToArrayLongValue(std::string_view content);
    static std::optional<std::vector<float>> ContentToArrayFloatValue(std::string_view content);
    static std::optional<std::vector<double>> ContentToArrayDoubleValue(std::string_view content);
    static std::optional<std::vector<std::string>> ContentToArrayStringValue(std::string_view content);
    static std::optional<std::vector<bool>> ContentToArrayBooleanValue(std::string_view content);
    static std::optional<std::vector<glm::vec2>> ContentToArrayVector2Value(std::string_view content);
    static std::optional<std::vector<glm::vec3>> ContentToArrayVector3Value(std::string_view content);
    static std::optional<std::vector<i18nObject>> ContentToArrayI18nObjectValue(std::string_view content);

    /// The export tooling's type-name conversions (see FieldType.h).
    static FieldType TypeContentToFieldType(std::string_view text) { return Excel2Table::TypeContentToFieldType(text); }
    static std::string FieldTypeToTypeContent(FieldType type) {
        return std::string(Excel2Table::FieldTypeToTypeContent(type));
    }

    /// The pieces of a text cut at one separator, empty pieces dropped.
    static std::vector<std::string_view> SplitDroppingEmpty(std::string_view text, char separator);
};

/// Assigns one cell to a member by the member's type. Types outside the
/// converter list are left as they are.
void AssignCell(std::string_view cell, std::uint8_t& out);
void AssignCell(std::string_view cell, std::int32_t& out);
void AssignCell(std::string_view cell, std::int64_t& out);
void AssignCell(std::string_view cell, float& out);
void AssignCell(std::string_view cell, double& out);
void AssignCell(std::string_view cell, std::string& out);
void AssignCell(std::string_view cell, bool& out);
void AssignCell(std::string_view cell, glm::vec2& out);
void AssignCell(std::string_view cell, glm::vec3& out);
void AssignCell(std::string_view cell, std::shared_ptr<i18nObject>& out);
void AssignCell(std::string_view cell, std::optional<std::vector<std::uint8_t>>& out);
void AssignCell(std::string_view cell, std::optional<std::vector<std::int32_t>>& out);
void AssignCell(std::string_view cell, std::optional<std::vector<std::int64_t>>& out);
void AssignCell(std::string_view cell, std::optional<std::vector<float>>& out);
void AssignCell(std::string_view cell, std::optional<std::vector<double>>& out);
void AssignCell(std::string_view cell, std::optional<std::vector<std::string>>& out);
void AssignCell(std::string_view cell, std::optional<std::vector<bool>>& out);
void AssignCell(std::string_view cell, std::optional<std::vector<glm::vec2>>& out);
void AssignCell(std::string_view cell, std::optional<std::vector<glm::vec3>>& out);
void AssignCell(std::string_view cell, std::optional<std::vector<i18nObject>>& out);
template <class T>
void AssignCell(std::string_view, T&) {}

/// The cell text that reads back as the value (numbers in their shortest
/// round-trip form, booleans as "1" / "0", references as "model:key", arrays
/// joined by their separator, none and the empty string as ""). Tools and tests.
std::string CellText(std::uint8_t value);
std::string CellText(std::int32_t value);
std::string CellText(std::int64_t value);
std::string CellText(float value);
std::string CellText(double value);
std::string CellText(const std::string& value);
std::string CellText(bool value);
std::string CellText(const glm::vec2& value);
std::string CellText(const glm::vec3& value);
std::string CellText(const std::shared_ptr<i18nObject>& value);
std::string CellText(const i18nObject& value);
template <class T>
std::string CellText(const std::optional<std::vector<T>>& value) {
    if (!value) return {};
    constexpr bool vectors = std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3>;
    std::string text;
    for (std::size_t i = 0; i < value->size(); ++i) {
        if (i) text += vectors ? '|' : ',';
        if constexpr (std::is_same_v<T, bool>) text += CellText(static_cast<bool>((*value)[i]));
        else text += CellText((*value)[i]);
    }
    return text;
}
template <class T>
std::string CellText(const T&) {
    return {};
}

} // namespace VornEngine::Core::Excel2Table
