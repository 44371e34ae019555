#pragma once
// Formats of table text and layouts of loaded tables.
#include <cstdint>
#include <string>
#include <string_view>

namespace VornEngine::Core::Excel2Table {

/// Formats the export tooling can write; the client reads CSV only.
enum class FormatOptions : std::int32_t {
    CSV = 0,
    JSON = 1,
    LUA = 2,
};

/// How a table keeps its rows.
enum class DataFormatOptions : std::int32_t {
    Array = 0,              ///< rows in file order
    IntDictionary = 1,      ///< by the first column read as an integer
    StringDictionary = 2,   ///< by the first column's text
    Int2IntDictionary = 3,  ///< by the first, then the second column, both integers
};

/// "CSV", "JSON", "LUA"; "" for other values. (Host::Format prints
/// enumerations through ToString, found by argument-dependent lookup.)
inline std::string ToString(FormatOptions format) {
    switch (format) {
    case FormatOptions::CSV: return "CSV";
    case FormatOptions::JSON: return "JSON";
    case FormatOptions::LUA: return "LUA";
    }
    return "";
}

/// "Array", "IntDictionary", "StringDictionary", "Int2IntDictionary"; "" for other values.
inline std::string ToString(DataFormatOptions layout) {
    switch (layout) {
    case DataFormatOptions::Array: return "Array";
    case DataFormatOptions::IntDictionary: return "IntDictionary";
    case DataFormatOptions::StringDictionary: return "StringDictionary";
    case DataFormatOptions::Int2IntDictionary: return "Int2IntDictionary";
    }
    return "";
}


} // namespace VornEngine::Core::Excel2Table
