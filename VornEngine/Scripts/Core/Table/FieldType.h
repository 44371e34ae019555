#pragma once
// Column types of table workbooks and catalogues: the names written in a
// workbook's type row, the type texts of generated field declarations and the
// C++ member type each one becomes. Header-only, so the class generator can
// use it without linking the framework.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace VornEngine::Core::Excel2Table {

enum class FieldType : std::int32_t {
    Byte = 0,
    Int = 1,
    Long = 2,
    Float = 3,
    Double = 4,
    String = 5,
    Boolean = 6,
    Vector2 = 7,
    Vector3 = 8,
    i18n = 9,
    ArrayByte = 10,
    ArrayInt = 11,
    ArrayLong = 12,
    ArrayFloat = 13,
    ArrayDouble = 14,
    ArrayString = 15,
    ArrayBoolean = 16,
    ArrayVector2 = 17,
    ArrayVector3 = 18,
    Arrayi18n = 19,
    Ignore = 20,
    Unknow = 21,
};

inline constexpr int FIELD_TYPE_COUNT = 22;

namespace detail {
inline constexpr std::array<std::string_view, FIELD_TYPE_COUNT> FIELD_TYPE_NAMES = {
    "Byte",        "Int",         "Long",         "Float",        "Double",       "String",
    "Boolean",     "Vector2",     "Vector3",      "i18n",         "ArrayByte",    "ArrayInt",
    "ArrayLong",   "ArrayFloat",  "ArrayDouble",  "ArrayString",  "ArrayBoolean", "ArrayVector2",
    "ArrayVector3", "Arrayi18n",  "Ignore",       "Unknow",
};
inline constexpr std::array<std::string_view, FIELD_TYPE_COUNT> FIELD_TYPE_CONTENTS = {
    "byte",    "int",      "long",    "float",      "double",     "string",   "bool",       "Vector2",
    "Vector3", "i18nObject", "byte[]", "int[]",     "long[]",     "float[]",  "double[]",   "string[]",
    "bool[]",  "Vector2[]", "Vector3[]", "i18nObject[]", "",       "",
};
// The member type each column type is declared with in generated row classes.
inline constexpr std::array<std::string_view, FIELD_TYPE_COUNT> FIELD_TYPE_CPP = {
    "std::uint8_t",
    "std::int32_t",
    "std::int64_t",
    "float",
    "double",
    "std::string",
    "bool",
    "glm::vec2",
    "glm::vec3",
    "std::shared_ptr<VornEngine::Core::i18nObject>",
    "std::optional<std::vector<std::uint8_t>>",
    "std::optional<std::vector<std::int32_t>>",
    "std::optional<std::vector<std::int64_t>>",
    "std::optional<std::vector<float>>",
    "std::optional<std::vector<double>>",
    "std::optional<std::vector<std::string>>",
    "std::optional<std::vector<bool>>",
    "std::optional<std::vector<glm::vec2>>",
    "std::optional<std::vector<glm::vec3>>",
    "std::optional<std::vector<VornEngine::Core::i18nObject>>",
    "",
    "",
};
} // namespace detail

/// The type row name: "Int", "ArrayVector2", "i18n", "Ignore", "Unknow"; "" outside the enumeration.
inline std::string ToString(FieldType type) {
    const auto i = static_cast<std::int32_t>(type);
    return i >= 0 && i < FIELD_TYPE_COUNT ? std::string(detail::FIELD_TYPE_NAMES[static_cast<std::size_t>(i)]) : std::string();
}

/// The type of a type-row text: an exact, case-sensitive match of the names of
/// Byte to Arrayi18n, "Ignore" for Ignore, Unknow for anything else ("int" included).
constexpr FieldType TypeContentToFieldType(std::string_view text) {
    for (std::int32_t i = 0; i <= static_cast<std::int32_t>(FieldType::Ignore); ++i)
        if (detail::FIELD_TYPE_NAMES[static_cast<std::size_t>(i)] == text) return static_cast<FieldType>(i);
    return FieldType::Unknow;
}

/// The declared type text of a column: "int", "byte[]", "i18nObject"; "" for Ignore, Unknow and other values.
constexpr std::string_view FieldTypeToTypeContent(FieldType type) {
    const auto i = static_cast<std::int32_t>(type);
    return i >= 0 && i < FIELD_TYPE_COUNT ? detail::FIELD_TYPE_CONTENTS[static_cast<std::size_t>(i)] : std::string_view();
}

/// The C++ member type of a column in generated row classes; "" for Ignore, Unknow and other values.
constexpr std::string_view FieldTypeToCppType(FieldType type) {
    const auto i = static_cast<std::int32_t>(type);
    return i >= 0 && i < FIELD_TYPE_COUNT ? detail::FIELD_TYPE_CPP[static_cast<std::size_t>(i)] : std::string_view();
}

/// True for the convertible column types (Byte to Arrayi18n).
constexpr bool IsValueFieldType(FieldType type) {
    const auto i = static_cast<std::int32_t>(type);
    return i >= 0 && i <= static_cast<std::int32_t>(FieldType::Arrayi18n);
}

} // namespace VornEngine::Core::Excel2Table
