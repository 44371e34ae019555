/*
 * Turns the first sheet of a table workbook into a CSV, JSON or Lua data file and a class source.
 * ExcelReader::Read has to run first: it fills parallel vectors with one slot per exported column,
 * and the Build functions index them with the same k. A Build function only makes text in memory,
 * logs faults to the reader's log and returns false when the text must not be used; Write puts it
 * on disk. The Excel2 classes build and write one output each, while ExportTable builds the
 * requested outputs before it writes the first one.
 */
#include "TableExport.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include <luajit-2.1/lua.hpp>
#include <nlohmann/json.hpp>

#include "Core/Config/ConfigJson.h"
#include "Core/Table/TableParseCSV.h"
#include "Core/Table/TypeUtils.h"
#include "Core/Utils/FilePathUtils.h"
#include "TableClassSource.h"
#include "host/TypeName.h"

HOST_TYPE_NAME(VornEngine::Core::Excel2Table::TableConfig, "VornEngine.Core.Excel2Table.TableConfig");

namespace VornEngine::Core::Excel2Table {

namespace {

using Excel::ColumnName;
using Excel::ExportLog;

// Boolean counts as a number here, so in the CSV an empty Boolean cell becomes 0 and a filled one
// is written without quotes.
bool IsNumberType(FieldType type) {
    switch (type) {
    case FieldType::Byte:
    case FieldType::Int:
    case FieldType::Long:
    case FieldType::Float:
    case FieldType::Double:
    case FieldType::Boolean: return true;
    default: return false;
    }
}

// Keeps log messages and the Lua comment line on one line. Each break character becomes its own
// space, so "a\r\nb" turns into "a", two spaces, "b".
std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// A written cell, and the text the reader is meant to give back for it.
struct WrittenCell {
    // The cell as it stands in the CSV line, with its surrounding quotes when it has them.
    // BuildCsv compares expected, not this, with the parsed line.
    std::string written;
    std::string expected;
    std::string fault;  // why it would not read back, when known
};

// The reader's unescaping inside quotes, with the reason when the text
// cannot sit between quotes as it is.
std::string DecodeQuoted(const std::string& inner, std::string& fault) {
    // Only the first fault is kept, and decoding goes on after it, so CellMeaning gets a full text
    // even where the CSV would be refused. A backslash before any character other than a quote or
    // n is kept as it is.
    std::string out;
    for (std::size_t i = 0; i < inner.size(); ++i) {
        const char c = inner[i];
        // The '\0' stands in for "no next character" at the end of the text, so the pair tests
        // below cannot match past it.
        const char next = i + 1 < inner.size() ? inner[i + 1] : '\0';
        if (c == '\r' || c == '\n') {
            if (fault.empty()) fault = "the text holds a real line break (type \\n for one)";
            out += c;
        } else if (c == '\\' && i + 1 == inner.size()) {
            if (fault.empty()) fault = "the text ends in a backslash, which would swallow the closing quote";
            out += c;
        } else if ((c == '\\' && next == '"') || (c == '"' && next == '"')) {
            out += '"';
            // Skips the second character of the pair; without this the quote of \" would be seen
            // again as a bare quote and reported as a fault.
            ++i;
        } else if (c == '\\' && next == 'n') {
            out += '\n';
            ++i;
        } else if (c == '"') {
            if (fault.empty()) fault = "the text holds a bare double quote (type \"\" or \\\" for one)";
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

// Turns "<model>:<key>" into "<model number>:<key number>". With model Ui numbered 2 and key
// Ui_Title numbered 5, "Ui:Title" gives "2:5". A failure yields "0:0" and sets failed, which is
// never reset here, so one flag can gather the result of many cells. The log may be null; failed
// is set all the same.
std::string ResolveReference(const std::string& content, const std::string& tableName,
                             const I18n::LanguageIndex* languages, ExportLog* log, const std::string& where,
                             bool& failed) {
    const auto pieces = TypeUtils::SplitDroppingEmpty(content, ':');
    if (pieces.size() == 2) {
        const std::string model(pieces[0]);
        // Keys are indexed under "<model>_<key>", so the model name is part of the lookup and
        // equal key names in two models stay apart.
        const std::string key = model + "_" + std::string(pieces[1]);
        if (languages) {
            const auto m = languages->models.find(model);
            const auto k = languages->keys.find(key);
            if (m != languages->models.end() && k != languages->keys.end())
                return std::to_string(m->second) + ":" + std::to_string(k->second);
        }
        // Reached when there is no index at all as well as when the model or the key is missing
        // from it.
        failed = true;
        if (log) {
            log->Error("[" + tableName + "] table not find i18n: " + model + ":" + std::string(pieces[1]));
            log->Error(where + ": no text '" + content + "' in the language index; written as 0:0");
        }
        return "0:0";
    }
    failed = true;
    if (log) {
        log->Error("[" + tableName + "] table i18n format error!");
        log->Error(where + ": '" + content + "' is not <model>:<key>; written as 0:0");
    }
    return "0:0";
}

// Chooses between a bare and a quoted cell and records what the reader should give back. Numbers
// and single i18n references go bare; the other types are quoted, since arrays and vectors may
// hold commas of their own. An Int cell 12 is written as 12, an ArrayInt cell 1,2 as "1,2" in
// quotes.
WrittenCell Wrap(const std::string& content, FieldType type, const std::string& tableName,
                 const I18n::LanguageIndex* languages, ExportLog* log, const std::string& where, bool& failed) {
    WrittenCell cell;
    std::string inner;
    bool quoted = true;
    if (content.empty()) {
        // An empty cell is settled before the type branches: number types get 0, the rest get a
        // pair of quotes. An empty i18n cell therefore never reaches ResolveReference and is no
        // failed reference.
        quoted = !IsNumberType(type);
        if (!quoted) cell.written = "0";
    } else if (IsNumberType(type)) {
        quoted = false;
        cell.written = content;
    } else if (type == FieldType::i18n) {
        quoted = false;
        cell.written = ResolveReference(content, tableName, languages, log, where, failed);
    } else if (type == FieldType::Arrayi18n) {
        // The references are resolved one by one and joined inside a single quoted cell, so
        // "Ui:Title,Ui:Close" may become "2:5,2:6". A failed piece still adds 0:0, which keeps the
        // later ones at their positions.
        for (std::string_view piece : TypeUtils::SplitDroppingEmpty(content, ',')) {
            if (!inner.empty()) inner += ',';
            inner += ResolveReference(std::string(piece), tableName, languages, log, where, failed);
        }
    } else {
        inner = content;
    }
    if (quoted) {
        cell.written = "\"" + inner + "\"";
        // The content goes between the quotes without added escaping, because the sheet's author
        // types the escapes. Decoding it here finds text that would break the quoting.
        cell.expected = DecodeQuoted(inner, cell.fault);
    } else {
        cell.expected = cell.written;
        // Unquoted text has no escape, so a separator in it would change the number of cells: a
        // Float cell typed as 1,5 would be read as two cells, 1 and 5.
        if (cell.written.find_first_of("\r\n") != std::string::npos)
            cell.fault = "the cell holds a real line break";
        else if (cell.written.find_first_of(",\"") != std::string::npos)
            cell.fault = "a " + ToString(type) + " cell is written unquoted and must not hold a comma or a double quote";
    }
    return cell;
}

// Builds the header and the rows, going on after a fault so that one run reports the faults of the
// whole sheet. An unresolved reference does not make the text unsound: the cell holds 0:0 and
// referenceFailed tells the caller.
bool BuildCsv(const ExcelReader& reader, const I18n::LanguageIndex* languages, std::string& out, bool& referenceFailed) {
    ExportLog& log = reader.log();
    const std::string& table = reader.options.tableName;
    bool sound = true;
    out.clear();
    std::set<std::string> seen;
    for (std::size_t k = 0; k < reader.fields.size(); ++k) {
        const std::string& field = reader.fields[k];
        // Header names are written without quotes, so a comma or a line break in one would move
        // the names after it to other columns.
        if (field.empty() || field.find_first_of(",\"\r\n") != std::string::npos) {
            log.Error(reader.Where(1, k) + ": the field name '" + OneLine(field) +
                      "' cannot be a CSV header name (empty, or holding a comma, a quote or a line break); the cells after it would shift");
            sound = false;
        } else if (!seen.insert(field).second) {
            // A repeated name is only a warning here, as CSV cells are told apart by position;
            // BuildJson refuses it.
            log.Warning(reader.Where(1, k) + ": the field name '" + field + "' occurs twice");
        }
        if (k) out += ',';
        out += field;
    }
    out += "\r\n";

    for (const ExcelReaderRow& row : reader.rows) {
        std::string line;
        std::vector<WrittenCell> cells;
        cells.reserve(reader.fields.size());
        // Kept per row, because a row with a known cell fault skips the read-back below, which
        // would report the same trouble a second time.
        bool rowSound = true;
        for (std::size_t k = 0; k < reader.fields.size(); ++k) {
            const std::string where = reader.Where(row.sheetRow, k);
            if (reader.types[k] == FieldType::Boolean &&
                (row.datas[k] == "FALSE" || row.datas[k] == "false"))
                log.Warning(where + ": '" + row.datas[k] + "' reads as true; only 0 is false");
            cells.push_back(Wrap(row.datas[k], reader.types[k], table, languages, &log, where, referenceFailed));
            if (!cells.back().fault.empty()) {
                log.Error(where + ": " + cells.back().fault);
                rowSound = false;
            }
            if (k) line += ',';
            line += cells.back().written;
        }
        if (rowSound) {
            // Read the line back exactly as the runtime will.
            const auto readBack = TableParseCSV::ParseCSVLine(line, ',');
            // k stops at the first cell that differs from what was meant. If the third of four
            // cells reads back differently, k ends at 2 and the error names the third column.
            std::size_t k = 0;
            while (k < cells.size() && k < readBack.size() && readBack[k] == cells[k].expected) ++k;
            if (k < cells.size() || line.find_first_of("\r\n") != std::string::npos) {
                // k equals the number of cells when only the line break test failed, so it is
                // pulled back to the last column to give Where a valid slot.
                const std::size_t column = std::min(k, cells.size() ? cells.size() - 1 : 0);
                log.Error(reader.Where(row.sheetRow, column) + ": the line would not read back cell for cell (" +
                          std::to_string(readBack.size()) + " cells instead of " + std::to_string(cells.size()) + ")");
                rowSound = false;
            }
        }
        sound = sound && rowSound;
        out += line;
        out += "\r\n";
    }
    if (!sound) {
        log.Error("[" + table + "] " + reader.filePath() + ": the CSV text was not written");
        // Drops the partial text, so a caller that keeps the buffer does not hold half a table.
        out.clear();
    }
    return sound;
}

// Builds an array with one object per row. The field types are not consulted: each value is stored
// as the cell's text, so an Int cell 5 becomes the JSON string "5".
bool BuildJson(const ExcelReader& reader, std::string& out) {
    ExportLog& log = reader.log();
    bool sound = true;
    for (std::size_t k = 0; k < reader.fields.size(); ++k)
        for (std::size_t j = 0; j < k; ++j)
            if (reader.fields[j] == reader.fields[k]) {
                // Names must be distinct because assigning to an object member twice would keep
                // just the later column's value. The message gives both columns, the current one
                // through Where and the earlier one by its sheet column.
                log.Error(reader.Where(1, k) + ": the field name '" + reader.fields[k] + "' occurs twice (also column " +
                          ColumnName(reader.columnIndexes[j]) + "); the JSON export needs distinct names");
                sound = false;
            }
    if (!sound) return false;
    // ordered_json keeps members in the order they are added, so the objects follow the sheet's
    // column order; plain json would sort them by name.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const ExcelReaderRow& row : reader.rows) {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        for (std::size_t k = 0; k < reader.fields.size(); ++k) object[reader.fields[k]] = row.datas[k];
        list.push_back(std::move(object));
    }
    // dump throws when a string is not valid UTF-8. It is caught here so that one bad cell becomes
    // a logged error and not an exception out of the export.
    try {
        out = list.dump(4) + "\n";
    } catch (const nlohmann::json::exception& e) {
        log.Error(reader.filePath() + ": the JSON text cannot be written: " + e.what());
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- Lua

const char* const LUA_TEMPLATE =
    "-- VornEngine\r\n-- excel2table auto generate\r\n-- $descriptions$\r\nlocal datas = {\r\n$line$\r\n}\r\nreturn datas\r\n";

// Thrown by LuaValue for a cell with no script value; BuildLua catches it and adds the sheet
// position, which LuaValue leaves out of the message.
class LuaCellError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Compiles (never runs) a cell's script text, to tell whether it can stand as
// a value of the script table as it is.
class TableLuaSyntax {
public:
    // luaL_newstate returns null when it runs out of memory. IsExpression then answers false, so
    // Unknow cells are written as quoted texts and number arrays are put together from their
    // pieces.
    TableLuaSyntax() : m_state(luaL_newstate()) {}
    ~TableLuaSyntax() {
        if (m_state) lua_close(m_state);
    }
    // The object owns the Lua state; a copy would close the same state a second time.
    TableLuaSyntax(const TableLuaSyntax&) = delete;
    TableLuaSyntax& operator=(const TableLuaSyntax&) = delete;

    /// True when `text` is one whole expression: "return (" text ")" compiles.
    /// The parentheses keep a list ("1, 2"), a line comment or an unbalanced
    /// bracket from reaching the values after it.
    bool IsExpression(std::string_view text) const {
        if (!m_state || text.empty()) return false;
        const std::string chunk = "return (" + std::string(text) + ")";
        const bool ok = luaL_loadbuffer(m_state, chunk.data(), chunk.size(), "=cell") == 0;
        // luaL_loadbuffer leaves either the compiled chunk or an error message on the stack.
        // Clearing it keeps the stack from growing, since one state serves the cells of a whole
        // table.
        lua_settop(m_state, 0);
        return ok;
    }

private:
    lua_State* m_state;
};

// Writes text as a Lua string literal. A raw line break or a bare quote would end the literal
// early, so a"b becomes "a\"b".
std::string LuaQuote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\0': out += "\\0"; break;
        default: out += c;
        }
    }
    return out + "\"";
}

// The text a cell stands for: the reader's escapes inside quotes resolved.
std::string CellMeaning(const std::string& content) {
    // The fault is dropped on purpose: it matters only for CSV quoting, and LuaQuote escapes the
    // decoded text afresh.
    std::string fault;
    return DecodeQuoted(content, fault);
}

// The generated script calls Vector2.New while it loads, so whatever loads the table must have
// Vector2 defined by then; the same holds for Vector3 below.
std::string LuaVector2(std::string_view piece) {
    const glm::vec2 v = TypeUtils::ContentToVector2Value(piece);
    return "Vector2.New(" + CellText(v.x) + ", " + CellText(v.y) + ")";
}
std::string LuaVector3(std::string_view piece) {
    const glm::vec3 v = TypeUtils::ContentToVector3Value(piece);
    return "Vector3.New(" + CellText(v.x) + ", " + CellText(v.y) + ", " + CellText(v.z) + ")";
}

// Tells whether a piece parses in the element type's range; the parsed value itself is dropped,
// because the script keeps the cell's own text. An array type is checked like its element type,
// and Double and ArrayDouble fall to the default.
bool NumberPiece(std::string_view piece, FieldType type) {
    std::uint8_t b;
    std::int32_t i;
    std::int64_t l;
    float f;
    double d;
    switch (type) {
    case FieldType::Byte:
    case FieldType::ArrayByte: return TypeUtils::TryParseByte(piece, b);
    case FieldType::Int:
    case FieldType::ArrayInt: return TypeUtils::TryParseInt(piece, i);
    case FieldType::Long:
    case FieldType::ArrayLong: return TypeUtils::TryParseLong(piece, l);
    case FieldType::Float:
    case FieldType::ArrayFloat: return TypeUtils::TryParseFloat(piece, f);
    default: return TypeUtils::TryParseDouble(piece, d);
    }
}

// Gives the Lua source text for one cell and throws when the cell has none. Empty cells differ by
// type: numbers give 0, i18n types give nil, number arrays give {}, and the arrays that go through
// joinPieces throw.
std::string LuaValue(const std::string& content, FieldType type, const std::string& tableName,
                     const I18n::LanguageIndex* languages, ExportLog* log, const std::string& where,
                     const TableLuaSyntax& syntax) {
    // Splits the cell, converts each piece and joins the results in braces: an ArrayString cell
    // a,b becomes {"a", "b"}. Vector arrays split at '|' because the comma already separates the
    // components of one vector.
    auto joinPieces = [&](char separator, auto convert) {
        const auto pieces = TypeUtils::SplitDroppingEmpty(content, separator);
        if (content.empty())
            throw LuaCellError("an empty " + ToString(type) + " cell has no script value");
        std::string out = "{";
        for (std::size_t i = 0; i < pieces.size(); ++i) out += (i ? ", " : "") + convert(pieces[i]);
        return out + "}";
    };
    // Filled by ResolveReference but not passed on; a failed reference shows up through the log,
    // and the value becomes the text "0:0".
    bool failed = false;
    switch (type) {
    case FieldType::Byte:
    case FieldType::Int:
    case FieldType::Long:
    case FieldType::Float:
    case FieldType::Double:
        if (content.empty()) return "0";
        if (!NumberPiece(content, type)) throw LuaCellError("'" + content + "' is not a number");
        return content;
    // The typed escapes are resolved first and then escaped for Lua, so the script string holds
    // the same characters the CSV reader would give: a typed \" ends up as one double quote in
    // both.
    case FieldType::String: return LuaQuote(CellMeaning(content));
    case FieldType::Boolean: return TypeUtils::ContentToBooleanValue(content) ? "true" : "false";
    case FieldType::Vector2: return LuaVector2(content);
    case FieldType::Vector3: return LuaVector3(content);
    case FieldType::ArrayByte:
    case FieldType::ArrayInt:
    case FieldType::ArrayLong:
    case FieldType::ArrayFloat:
    case FieldType::ArrayDouble: {
        std::string out = "{";
        bool first = true;
        // Checks each piece even when the cell's own text is used afterwards, since a text such as
        // 1,x could compile as Lua with x taken for a variable.
        for (std::string_view piece : TypeUtils::SplitDroppingEmpty(content, ',')) {
            if (!NumberPiece(piece, type)) throw LuaCellError("'" + std::string(piece) + "' is not a number");
            out += (first ? "" : ",") + std::string(piece);
            first = false;
        }
        // The cell as it is between braces, unless that is no script value
        // (an empty piece inside, "1,,2"): then the numbers alone.
        const std::string verbatim = "{" + content + "}";
        // "1, 2" gives {1, 2} with its spacing kept. "1,,2" does not compile, so the pieces joined
        // above give {1,2}. An empty cell gives {}, which does compile.
        if (syntax.IsExpression(verbatim)) return verbatim;
        return out + "}";
    }
    case FieldType::ArrayString:
        return joinPieces(',', [](std::string_view piece) { return LuaQuote(CellMeaning(std::string(piece))); });
    case FieldType::ArrayBoolean:
        return joinPieces(',', [](std::string_view piece) {
            return std::string(TypeUtils::ContentToBooleanValue(piece) ? "true" : "false");
        });
    case FieldType::ArrayVector2: return joinPieces('|', [](std::string_view piece) { return LuaVector2(piece); });
    case FieldType::ArrayVector3: return joinPieces('|', [](std::string_view piece) { return LuaVector3(piece); });
    case FieldType::i18n:
        if (content.empty()) return "nil";
        return LuaQuote(ResolveReference(content, tableName, languages, log, where, failed));
    case FieldType::Arrayi18n: {
        if (content.empty()) return "nil";
        std::string out = "{";
        bool first = true;
        for (std::string_view piece : TypeUtils::SplitDroppingEmpty(content, ',')) {
            out += (first ? "" : ", ") +
                   LuaQuote(ResolveReference(std::string(piece), tableName, languages, log, where, failed));
            first = false;
        }
        return out + "}";
    }
    case FieldType::Unknow:
        // The cell text as it is; a text that is no script value ("two words",
        // an empty cell) is written as a quoted text instead, so the table still loads.
        if (syntax.IsExpression(content)) return content;
        if (log)
            log->Warning(where + ": '" + OneLine(content) +
                         "' is no script value; the Lua table holds it as a quoted text (Lua table)");
        return LuaQuote(CellMeaning(content));
    default: return LuaQuote(CellMeaning(content));
    }
}

// Builds the script text, one entry per row. A cell that cannot be converted is logged and the
// work goes on, so that one run lists the faults of the whole sheet; out is set only when there
// were none.
bool BuildLua(const ExcelReader& reader, const I18n::LanguageIndex* languages, bool reportReferences, std::string& out) {
    ExportLog& log = reader.log();
    const TableLuaSyntax syntax;
    bool sound = true;
    std::string descriptions;
    // The descriptions land in one "--" comment line, where a line break would turn the rest into
    // script code; OneLine prevents that. Descriptions "id" and "name" give "id,name,".
    for (const std::string& description : reader.descriptions) descriptions += OneLine(description) + ",";
    std::string lines;
    for (std::size_t r = 0; r < reader.rows.size(); ++r) {
        const ExcelReaderRow& row = reader.rows[r];
        // Entries are numbered from 0 by data row, not by sheet row: the fourth sheet row, the
        // first with data, is [0]. Such a table has no place for [0] in Lua's length operator or
        // in ipairs.
        lines += "\t[" + std::to_string(r) + "] = {";
        for (std::size_t k = 0; k < reader.fields.size(); ++k) {
            const std::string where = reader.Where(row.sheetRow, k);
            std::string value;
            try {
                // Passing a null log silences reports of missing references when another output of
                // the same run has already made them; conversion errors are logged either way.
                value = LuaValue(row.datas[k], reader.types[k], reader.options.tableName, languages,
                                 reportReferences ? &log : nullptr, where, syntax);
            } catch (const std::exception& e) {
                log.Error(where + ": " + e.what() + " (Lua table)");
                sound = false;
            }
            lines += reader.fields[k] + " = " + value + (k + 1 < reader.fields.size() ? ", " : " ");
        }
        lines += r + 1 < reader.rows.size() ? "},\r\n" : "}\r\n";
    }
    if (!sound) return false;
    // Spells out the same fixed text as LUA_TEMPLATE, so a change to the layout has to be made in
    // both places.
    out = "-- VornEngine\r\n-- excel2table auto generate\r\n-- " + descriptions + "\r\nlocal datas = {\r\n" + lines +
          "\r\n}\r\nreturn datas\r\n";
    return true;
}

// Takes the reader as non-const because it stores a namespace back into the reader's options.
// Unknown types are errors here, while Read just warns about them: a class member needs a real
// type, a data column does not.
bool BuildClass(ExcelReader& reader, std::string& out) {
    ExportLog& log = reader.log();
    bool sound = true;
    std::vector<ClassSourceColumn> columns;
    for (std::size_t k = 0; k < reader.fields.size(); ++k) {
        if (reader.types[k] == FieldType::Unknow) {
            log.Error(reader.Where(2, k) + ": unknown type name '" + OneLine(reader.typeTexts[k]) +
                      "'; the class source needs one of the FieldType names (Int, String, i18n, ...)");
            sound = false;
        }
        columns.push_back({reader.fields[k], reader.types[k], reader.descriptions[k]});
    }
    if (!sound) return false;
    ClassSourceOptions options{reader.options.tableModelNamespace, reader.options.tableName,
                               reader.options.dataFormatOptions};
    try {
        out = TableClassSource::Generate(options, columns);
    } catch (const ClassSourceError& e) {
        log.Error(reader.filePath() + ": " + e.what());
        return false;
    }
    // Later users of reader.options see the namespace that options holds after Generate has run;
    // on a failure the reader's options stay as they were.
    reader.options.tableModelNamespace = options.tableModelNamespace;
    return true;
}

// Logs a failed write itself. ExportTable ignores the return value and relies on that logged
// error.
bool Write(const std::string& path, const std::string& text, ExportLog& log) {
    if (FilePathUtils::FileWriteAllText(path, text)) return true;
    log.Error("cannot write " + path);
    return false;
}

} // namespace

// ---------------------------------------------------------------- options

std::string ExcelReaderOptions::dataOutFilePath() const {
    // Anything but CSV gets the .json ending, LUA included, so ExportTable replaces the path for
    // Lua data with luaOutFilePath.
    return FilePathUtils::Combine(dataOutDirectory, tableName + (outFormatOptions == FormatOptions::CSV ? ".csv" : ".json"));
}
std::string ExcelReaderOptions::tableModelOutFilePath() const {
    return FilePathUtils::Combine(tableModelOutDirectory, TableClassSource::FileNameOf(tableName));
}
std::string ExcelReaderOptions::luaOutFilePath() const { return FilePathUtils::Combine(luaOutDirectory, tableName + ".lua"); }

// ----------------------------------------------------------------- reader

ExcelReader::ExcelReader(std::string filePath, ExcelReaderOptions readerOptions, ExportLog& log)
    : options(std::move(readerOptions)), m_filePath(std::move(filePath)), m_log(log) {}

void ExcelReader::Read() { Read(Excel::Workbook::Read(m_filePath)); }

// Sheet layout: row 0 holds descriptions, row 1 field names, row 2 type names, and data starts at
// row 3. The members are cleared first, so a reader can be used again without mixing two
// workbooks.
void ExcelReader::Read(const Excel::Workbook& workbook) {
    descriptions.clear();
    fields.clear();
    types.clear();
    typeTexts.clear();
    columnIndexes.clear();
    ignoreIndexs.clear();
    rows.clear();
    if (workbook.sheets.empty()) throw Excel::WorkbookError(m_filePath + ": the workbook has no sheet");
    if (workbook.sheets.size() > 1)
        m_log.Warning(m_filePath + ": only the first sheet ('" + workbook.sheets[0].name + "') is exported, " +
                      std::to_string(workbook.sheets.size() - 1) + " more are left out");
    const Excel::WorkbookSheet& sheet = workbook.sheets[0];
    m_sheetName = sheet.name;
    auto cell = [&](std::size_t r, std::size_t c) -> const std::string& {
        static const std::string EMPTY;
        // The row check lets a sheet with fewer than three rows yield empty heading cells. The
        // column is not checked, so the rows are expected to hold columnCount cells.
        return r < sheet.rows.size() ? sheet.rows[r][c] : EMPTY;
    };
    for (std::size_t c = 0; c < sheet.columnCount; ++c) {
        const FieldType type = TypeContentToFieldType(cell(2, c));
        if (type == FieldType::Ignore) {
            // An ignored column gets no slot in the parallel vectors. With columns A, B and C and
            // B ignored, columnIndexes is {0, 2}, so slot 1 means column C.
            ignoreIndexs.push_back(static_cast<int>(c));
            continue;
        }
        descriptions.push_back(cell(0, c));
        fields.push_back(cell(1, c));
        types.push_back(type);
        typeTexts.push_back(cell(2, c));
        // The vectors must be filled before the warning below, because Where looks up the new slot
        // in both fields and columnIndexes.
        columnIndexes.push_back(c);
        if (type == FieldType::Unknow)
            m_log.Warning(Where(2, fields.size() - 1) + ": unknown type name '" + OneLine(cell(2, c)) +
                          "'; the column has type Unknow");
    }
    for (std::size_t r = 3; r < sheet.rows.size(); ++r) {
        ExcelReaderRow row;
        // Keeps the sheet's own row number, so that messages point at the row the user sees and
        // not at the position in rows.
        row.sheetRow = r;
        row.datas.reserve(columnIndexes.size());
        for (std::size_t c : columnIndexes) row.datas.push_back(sheet.rows[r][c]);
        rows.push_back(std::move(row));
    }
}

// Takes a zero-based sheet row and a slot of the exported columns, not a sheet column. The row is
// shown counted from 1: Where(1, 0) names row 2, the field name row. A slot out of range leaves
// the column out.
std::string ExcelReader::Where(std::size_t sheetRow, std::size_t column) const {
    std::string text = m_filePath + ", sheet '" + m_sheetName + "', row " + std::to_string(sheetRow + 1);
    if (column < columnIndexes.size())
        text += ", column " + ColumnName(columnIndexes[column]) + " (" + OneLine(fields[column]) + ")";
    return text;
}

// ------------------------------------------------------------- converters

std::string Excel2CSV::WrapContext(const std::string& content, FieldType type, const std::string& tableName,
                                   const I18n::LanguageIndex* languages, ExportLog* log, const std::string& where,
                                   bool& referenceFailed) {
    return Wrap(content, type, tableName, languages, log, where, referenceFailed).written;
}

Excel2CSV::Excel2CSV(const ExcelReader& reader, const I18n::LanguageIndex* languages) {
    bool referenceFailed = false;
    if (!BuildCsv(reader, languages, m_stringBuilder, referenceFailed)) return;
    // The file is written even when a reference failed, with 0:0 in its place, but the export does
    // not count as succeeded.
    m_succeeded = Write(reader.options.dataOutFilePath(), m_stringBuilder, reader.log()) && !referenceFailed;
}

Excel2Json::Excel2Json(const ExcelReader& reader) {
    std::string text;
    if (!BuildJson(reader, text)) return;
    m_succeeded = Write(reader.options.dataOutFilePath(), text, reader.log());
}

const std::string& Excel2Lua::Template() {
    static const std::string text = LUA_TEMPLATE;
    return text;
}

// succeeded() covers conversion and writing; a reference that could not be resolved is reported
// only through the log, and only when reportReferences is set.
Excel2Lua::Excel2Lua(const ExcelReader& reader, const I18n::LanguageIndex* languages, bool reportReferences) {
    if (!BuildLua(reader, languages, reportReferences, m_stringBuilder)) return;
    m_succeeded = Write(reader.options.luaOutFilePath(), m_stringBuilder, reader.log());
}

Excel2TableObject::Excel2TableObject(ExcelReader& reader) {
    std::string text;
    if (!BuildClass(reader, text)) return;
    m_succeeded = Write(reader.options.tableModelOutFilePath(), text, reader.log());
}

// ----------------------------------------------------------------- config

void TableItem::FromJson(const nlohmann::json& object, const std::string& where) {
    ConfigJson::ReadMember(object, "tableName", tableName, where);
    ConfigJson::ReadMember(object, "dataFormatOptions", dataFormatOptions, where);
}
nlohmann::json TableItem::ToJson() const {
    // The enum is saved as its number, so renumbering DataFormatOptions values would change the
    // meaning of saved configs. The braces make a JSON object because each inner pair starts with
    // a string.
    return {{"tableName", tableName}, {"dataFormatOptions", static_cast<int>(dataFormatOptions)}};
}

void TableConfig::FromJson(const nlohmann::json& object, const std::string& where) {
    ConfigJson::ReadMember(object, "outFormatOptions", outFormatOptions, where);
    ConfigJson::ReadMember(object, "tableModelNamespace", tableModelNamespace, where);
    ConfigJson::ReadMember(object, "tableDictionary", tableDictionary, where);
}
nlohmann::json TableConfig::ToJson() const {
    // Starts as an explicit object, so an empty dictionary is saved as {} and not as null.
    nlohmann::json dictionary = nlohmann::json::object();
    for (const auto& [key, item] : tableDictionary) dictionary[key] = item.ToJson();
    return {{"outFormatOptions", static_cast<int>(outFormatOptions)},
            {"tableModelNamespace", tableModelNamespace},
            {"tableDictionary", dictionary}};
}

// ----------------------------------------------------------------- driver

bool ExportTable(const TableExportRequest& request, const I18n::LanguageIndex* languages, ExportLog& log) {
    // The log may already hold errors from earlier tables; comparing with this count at the end
    // judges this table alone.
    const std::size_t before = log.errors();
    ExcelReader reader(request.workbookPath, request.options, log);
    try {
        reader.Read();
    } catch (const std::exception& e) {
        log.Error(e.what());
        return false;
    }
    // Build every output first, so a fault in one leaves all the table's
    // earlier files as they were.
    struct Output {
        std::string path;
        std::string text;
    };
    std::vector<Output> outputs;
    bool sound = true;
    // Set once CSV or Lua data has reported missing references. It stays false for JSON, which
    // does not resolve references, so the extra Lua table then reports them itself.
    bool dataReported = false;
    if (request.writeClass) {
        Output out{reader.options.tableModelOutFilePath(), {}};
        if (BuildClass(reader, out.text)) outputs.push_back(std::move(out));
        else sound = false;
    }
    if (request.writeData) {
        Output out{reader.options.dataOutFilePath(), {}};
        bool referenceFailed = false;
        bool built = false;
        switch (reader.options.outFormatOptions) {
        case FormatOptions::CSV:
            built = BuildCsv(reader, languages, out.text, referenceFailed);
            dataReported = true;
            break;
        case FormatOptions::JSON: built = BuildJson(reader, out.text); break;
        case FormatOptions::LUA:
            out.path = reader.options.luaOutFilePath();
            built = BuildLua(reader, languages, true, out.text);
            dataReported = true;
            break;
        }
        if (built) outputs.push_back(std::move(out));
        else sound = false;
    }
    // When the data format is already LUA, the data step has built the same file, so it is not
    // built and written a second time.
    if (request.writeLua && !(request.writeData && reader.options.outFormatOptions == FormatOptions::LUA)) {
        Output out{reader.options.luaOutFilePath(), {}};
        if (BuildLua(reader, languages, !dataReported, out.text)) outputs.push_back(std::move(out));
        else sound = false;
    }
    if (!sound) {
        log.Error(request.workbookPath + ": nothing of table " + reader.options.tableName + " was written");
        return false;
    }
    for (const Output& out : outputs) Write(out.path, out.text, log);
    // False also when the files were written but an error was logged on the way, such as a missing
    // text reference or a failed write. Warnings do not make the call fail.
    return log.errors() == before;
}

} // namespace VornEngine::Core::Excel2Table
