/*
 * Builds the text of a table header by filling one long template, with no parsing of C++ beyond
 * plain text searches. Generate checks the table name and columns, gathers two blocks of
 * per-column lines, substitutes the placeholders one after another and, when outOfLineMembers is
 * set, cuts the reader's body out again. OutOfLineDefinitions takes that same body from the
 * unfilled template, so it needs nothing from an earlier Generate call except the same options.
 * The constant template is the sole shared state, and each call edits its own copy. Both functions
 * find their cut points by exact spelling, which ties them to the template's wording and
 * indentation.
 */
#include "TableClassSource.h"

#include <algorithm>
#include <iterator>

namespace VornEngine::Core::Excel2Table {

namespace {

// Some of this text is also a search target. The line that opens InitializeSingleton, its closing
// brace at four spaces and the end of the constructor line must stay spelled as Generate and
// OutOfLineDefinitions look for them. The body of InitializeSingleton must also stay free of
// placeholders, because OutOfLineDefinitions copies it without filling any; it gets by with the
// aliases Row, Rows and so on.
const char* const CLASS_SOURCE_TEMPLATE = R"TEMPLATE(// VornEngine
// excel2table auto generate
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "Core/Singleton/Singleton.h"
#include "Core/Table/ITableObject.h"
#include "Core/Table/TableLookup.h"
#include "Core/Table/TableParseCSV.h"
#include "Core/i18n/i18nObject.h"
#include "host/Log.h"

namespace $namespace$ {

class $tableName$TableData {
public:
$variable$

    /// The row class for the table reader.
    static const VornEngine::Core::Excel2Table::RowClass& Schema() {
        using VornEngine::Core::Excel2Table::FieldType;
        using VornEngine::Core::Excel2Table::RowField;
        static constexpr RowField fields[] = {
$fieldSchema$
        };
        static const VornEngine::Core::Excel2Table::RowClass rowClass =
            VornEngine::Core::Excel2Table::RowClass::Of<$tableName$TableData>("$tableName$TableData", fields);
        return rowClass;
    }
};

class $tableName$Table : public VornEngine::Singleton<$tableName$Table>,
    public VornEngine::Core::Excel2Table::ITableObject {
public:
    using DataFormatOptions = VornEngine::Core::Excel2Table::DataFormatOptions;
    using Row = $tableName$TableData;
    using Rows = VornEngine::Core::Excel2Table::TableArray<Row>;
    using IntRows = VornEngine::Core::Excel2Table::TableIntDictionary<Row>;
    using StringRows = VornEngine::Core::Excel2Table::TableStringDictionary<Row>;
    using Int2IntRows = VornEngine::Core::Excel2Table::TableInt2IntDictionary<Row>;

    $tableName$Table() : dataFormatOptions(DataFormatOptions::$dataFormat$) {}

    /// The layout that InitializeSingleton reads and the lookups serve.
    DataFormatOptions dataFormatOptions;

    std::string tableName() const override { return $tableNameStr$; }
    /// The number of rows of the Array layout; 0 while no row array was read.
    int maxCount() const { return m_tableDatas ? static_cast<int>(m_tableDatas->size()) : 0; }

    /// Reads the table anew in the current layout. Only that layout's store
    /// is replaced, and only once the read has completed; a failed read
    /// throws and leaves every store as it was.
    void InitializeSingleton() override {
        using VornEngine::Core::Excel2Table::TableParseCSV;
        switch (dataFormatOptions) {
        case DataFormatOptions::Array:
            m_tableDatas = std::make_shared<const Rows>(TableParseCSV(tableName()).ParseArray<Row>());
            break;
        case DataFormatOptions::IntDictionary:
            m_tableDataIntDictionary = std::make_shared<const IntRows>(TableParseCSV(tableName()).ParseIntDictionary<Row>());
            break;
        case DataFormatOptions::StringDictionary:
            m_tableDataStringDictionary =
                std::make_shared<const StringRows>(TableParseCSV(tableName()).ParseStringDictionary<Row>());
            break;
        case DataFormatOptions::Int2IntDictionary:
            m_tableDataInt2IntDictionary =
                std::make_shared<const Int2IntRows>(TableParseCSV(tableName()).ParseInt2IntDictionary<Row>());
            break;
        }
    }

    /// The row at a position of an Array table; none when out of range.
    static std::shared_ptr<Row> GetIndexData(int index) { return Instance()->_GetIndexData(index); }
    /// The row of a key of an IntDictionary table; none when absent.
    static std::shared_ptr<Row> GetKeyData(int key) { return Instance()->_GetKeyData(key); }
    /// The row of a key of a StringDictionary table; none when absent.
    static std::shared_ptr<Row> GetKeyData(const std::string& key) { return Instance()->_GetKeyData(key); }
    /// The row of a key pair of an Int2IntDictionary table; none when either key is absent.
    static std::shared_ptr<Row> GetKeyData(int key1, int key2) { return Instance()->_GetKeyData(key1, key2); }

private:
    std::shared_ptr<Row> _GetIndexData(int index) const {
        if (dataFormatOptions != DataFormatOptions::Array) {
            $GetIndexDataError$
            return nullptr;
        }
        return VornEngine::Core::Excel2Table::TableLookup::Index(m_tableDatas, index, "$tableName$Table");
    }

    std::shared_ptr<Row> _GetKeyData(int key) const {
        if (dataFormatOptions != DataFormatOptions::IntDictionary) {
            $GetIntKeyDataError$
            return nullptr;
        }
        return VornEngine::Core::Excel2Table::TableLookup::Key(m_tableDataIntDictionary, key, "$tableName$Table");
    }

    std::shared_ptr<Row> _GetKeyData(const std::string& key) const {
        if (dataFormatOptions != DataFormatOptions::StringDictionary) {
            $GetStringKeyDataError$
            return nullptr;
        }
        return VornEngine::Core::Excel2Table::TableLookup::Key(m_tableDataStringDictionary, key, "$tableName$Table");
    }

    std::shared_ptr<Row> _GetKeyData(int key1, int key2) const {
        if (dataFormatOptions != DataFormatOptions::Int2IntDictionary) {
            $GetInt2IntKeyDataError$
            return nullptr;
        }
        return VornEngine::Core::Excel2Table::TableLookup::KeyPair(m_tableDataInt2IntDictionary, key1, key2,
                                                                   "$tableName$Table");
    }

    // Only the store of the layout read is set; an unset store is not an empty one.
    std::shared_ptr<const Rows> m_tableDatas;
    std::shared_ptr<const IntRows> m_tableDataIntDictionary;
    std::shared_ptr<const StringRows> m_tableDataStringDictionary;
    std::shared_ptr<const Int2IntRows> m_tableDataInt2IntDictionary;
};

} // namespace $namespace$
)TEMPLATE";

// Includes the alternative operator spellings such as "and" and "xor_eq", which cannot name a
// field either. Words that are special only in certain places, such as "final" and "override", are
// valid identifiers and so are not listed.
constexpr std::string_view CPP_KEYWORDS[] = {
    "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case", "catch",
    "char", "char8_t", "char16_t", "char32_t", "class", "compl", "concept", "const", "consteval", "constexpr",
    "constinit", "const_cast", "continue", "co_await", "co_return", "co_yield", "decltype", "default", "delete",
    "do", "double", "dynamic_cast", "else", "enum", "explicit", "export", "extern", "false", "float", "for",
    "friend", "goto", "if", "inline", "int", "long", "mutable", "namespace", "new", "noexcept", "not", "not_eq",
    "nullptr", "operator", "or", "or_eq", "private", "protected", "public", "register", "reinterpret_cast",
    "requires", "return", "short", "signed", "sizeof", "static", "static_assert", "static_cast", "struct",
    "switch", "template", "this", "thread_local", "throw", "true", "try", "typedef", "typeid", "typename",
    "union", "unsigned", "using", "virtual", "void", "volatile", "wchar_t", "while", "xor", "xor_eq",
};

// Replaces from left to right in place; "A.B.C" with "." to "::" gives "A::B::C". The search text
// must not be empty, since an empty one matches at every position and the loop would never end.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        // Continues behind the inserted text, so a replacement that itself contains the search
        // text is not expanded again.
        at += to.size();
    }
}

// The argument wording used in the log message, one form for each layout; it is text for a reader,
// not code.
std::string_view ArgumentForm(DataFormatOptions layout) {
    switch (layout) {
    case DataFormatOptions::Array: return "index";
    case DataFormatOptions::IntDictionary: return "int-key";
    case DataFormatOptions::StringDictionary: return "string-key";
    case DataFormatOptions::Int2IntDictionary: return "int-key, int-key";
    }
    // Reached only by a value that is none of the four enumerators above.
    return "";
}

std::string CommentText(std::string_view description) {
    // A line break would end the comment line early.
    std::string text(description);
    // Each character is replaced by one space, so a Windows line end "\r\n" becomes two spaces and
    // the length stays the same.
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// Puts a backslash before each quote and backslash, so that the text can stand between quotes in
// generated code: a"b becomes a\"b. Other characters pass unchanged.
std::string EscapeStringLiteral(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

} // namespace

// The string is built once, on the first call, and handed out by reference; callers that edit the
// text must copy it first, as Generate does.
const std::string& TableClassSource::Template() {
    static const std::string text = CLASS_SOURCE_TEMPLATE;
    return text;
}

bool TableClassSource::IsIdentifier(std::string_view name) {
    // Must come before the look at the first character, because front() on an empty view is
    // undefined.
    if (name.empty()) return false;
    // Compares against plain ASCII ranges, so the result does not depend on the locale and
    // accented letters are refused. A digit is accepted only after the first character: "item2"
    // passes, "2item" does not.
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!letter(name.front())) return false;
    for (char c : name)
        if (!letter(c) && !(c >= '0' && c <= '9')) return false;
    return std::find(std::begin(CPP_KEYWORDS), std::end(CPP_KEYWORDS), name) == std::end(CPP_KEYWORDS);
}

// For "Army" and IntDictionary the result is "[ArmyTable] DataFormatOptions: IntDictionary. Please
// use the GetKeyData(int-key)".
std::string TableClassSource::ErrorMessage(std::string_view tableName, DataFormatOptions layout) {
    return "[" + std::string(tableName) + "Table] DataFormatOptions: " + ToString(layout) +
           ". Please use the GetKeyData(" + std::string(ArgumentForm(layout)) + ")";
}

// Returns a complete statement with its semicolon, since the template gives the placeholder a line
// of its own. The leading "::" makes the lookup of Host start at the global namespace, whatever
// namespace the generated class sits in.
std::string TableClassSource::ErrorStatement(std::string_view tableName, DataFormatOptions layout) {
    return "::Host::Debug::LogError(\"" + EscapeStringLiteral(ErrorMessage(tableName, layout)) + "\");";
}

std::string TableClassSource::OutOfLineDefinitions(const ClassSourceOptions& options) {
    // Repeats Generate's default rather than relying on it: the options are const here and may not
    // have been through Generate. Both must choose the same name, or the definitions would not
    // match the header's class.
    std::string cppNamespace = options.tableModelNamespace.empty() ? "Table" : options.tableModelNamespace;
    ReplaceAll(cppNamespace, ".", "::");
    const std::string text = Template();
    const std::string head = "    void InitializeSingleton() override {\n";
    const std::size_t begin = text.find(head) + head.size();
    // Finds the line end of the body's last line. The brace that closes the switch is indented by
    // eight spaces, so it does not match and the search runs on to the function's own brace.
    const std::size_t end = text.find("\n    }\n", begin);
    std::string body;
    // One level of indentation less than in the class.
    for (std::size_t at = begin; at <= end;) {
        std::size_t next = text.find('\n', at);
        std::string line = text.substr(at, next - at);
        // The rfind call with position 0 tests whether the line starts with four spaces. A line
        // indented by eight keeps four, and a line with less than four stays as it is.
        body += (line.rfind("    ", 0) == 0 ? line.substr(4) : line) + "\n";
        // After the last body line this is one past end, which stops the loop before the closing
        // brace; that brace is added again below.
        at = next + 1;
    }
    // Fully qualified names let the definitions stand outside any namespace block. For table Army
    // in TavikGame they begin with "TavikGame::ArmyTable::~ArmyTable() = default;".
    const std::string cls = cppNamespace + "::" + options.tableName + "Table";
    return cls + "::~" + options.tableName + "Table() = default;\n\nvoid " + cls + "::InitializeSingleton() {\n" +
           body + "}\n";
}

// Either returns the whole header text or throws ClassSourceError; nothing is written to disk
// here. The options are not const because an empty namespace is replaced in the caller's object.
std::string TableClassSource::Generate(ClassSourceOptions& options, const std::vector<ClassSourceColumn>& columns) {
    if (!IsIdentifier(options.tableName))
        throw ClassSourceError("table name '" + options.tableName + "' is not an identifier");
    if (options.tableModelNamespace.empty()) options.tableModelNamespace = "Table";
    std::string cppNamespace = options.tableModelNamespace;
    ReplaceAll(cppNamespace, ".", "::");

    std::string variable;
    std::string fieldSchema;
    std::vector<std::string> seen;
    for (const ClassSourceColumn& column : columns) {
        // Skipped before the checks, so an Ignore column may have an empty, repeated or otherwise
        // unusable name.
        if (column.type == FieldType::Ignore) continue;
        const std::string where = "table " + options.tableName + ", column '" + column.name + "'";
        if (!IsValueFieldType(column.type))
            throw ClassSourceError(where + ": unknown column type (the type row must hold one of the FieldType names)");
        if (!IsIdentifier(column.name)) throw ClassSourceError(where + ": the field name is not an identifier");
        // The comparison is case-sensitive, as C++ names are: "id" and "Id" may stand in one
        // table, a second "id" throws.
        if (std::find(seen.begin(), seen.end(), column.name) != seen.end())
            throw ClassSourceError(where + ": the field name occurs twice");
        seen.push_back(column.name);
        variable += "        // " + CommentText(column.description) + "\n";
        // The braces value-initialize the field, so numeric fields of a new row start at zero
        // instead of holding an undefined value.
        variable += "        " + std::string(FieldTypeToCppType(column.type)) + " " + column.name + "{};\n";
        // An i18n field gets an accessor beside it: for a column "name", name_i18n() returns what
        // TextOf gives for the stored value.
        if (column.type == FieldType::i18n)
            variable += "        std::string " + column.name + "_i18n() const { return VornEngine::Core::i18nObject::TextOf(" +
                        column.name + "); }\n";
        // Entries follow the column order and carry the field name as the text given to the
        // reader. For column "id" of type Int in Army the line is RowField::Of<&ArmyTableData::id,
        // FieldType::Int>("id"), and the comma after the last entry is legal in an array
        // initializer.
        fieldSchema += "            RowField::Of<&" + options.tableName + "TableData::" + column.name + ", FieldType::" +
                       ToString(column.type) + ">(\"" + column.name + "\"),\n";
    }
    // Also catches a table whose columns are all of type Ignore, because those never enter the
    // list of seen names.
    if (seen.empty()) throw ClassSourceError("table " + options.tableName + ": no columns to declare");
    if (!variable.empty()) variable.pop_back();  // the template's own line end follows
    if (!fieldSchema.empty()) fieldSchema.pop_back();

    std::string text = Template();
    ReplaceAll(text, "$namespace$", cppNamespace);
    // Does not touch $tableNameStr$, since the search text includes the closing dollar sign.
    ReplaceAll(text, "$tableName$", options.tableName);
    ReplaceAll(text, "$tableNameStr$", "\"" + EscapeStringLiteral(options.tableName) + "\"");
    ReplaceAll(text, "$dataFormat$", ToString(options.dataFormatOptions));
    ReplaceAll(text, "$GetIndexDataError$", ErrorStatement(options.tableName, DataFormatOptions::Array));
    ReplaceAll(text, "$GetIntKeyDataError$", ErrorStatement(options.tableName, DataFormatOptions::IntDictionary));
    ReplaceAll(text, "$GetStringKeyDataError$", ErrorStatement(options.tableName, DataFormatOptions::StringDictionary));
    ReplaceAll(text, "$GetInt2IntKeyDataError$", ErrorStatement(options.tableName, DataFormatOptions::Int2IntDictionary));
    // Goes in after the names and error statements, so a description that happens to contain
    // "$tableName$" is kept as written.
    ReplaceAll(text, "$variable$", variable);
    ReplaceAll(text, "$fieldSchema$", fieldSchema);
    if (options.outOfLineMembers) {
        // The reader's body leaves the header for the one source that compiles every
        // table; the header keeps its declaration and declares the key function.
        const std::string head = "    void InitializeSingleton() override {\n";
        // Searched in the filled text; the cut must match the one in OutOfLineDefinitions, so that
        // what leaves the header is what the source file defines.
        const std::size_t begin = text.find(head);
        const std::size_t end = text.find("\n    }\n", begin);
        // The 7 is the length of the end marker: a line break, four spaces, the brace and another
        // line break. The whole function, closing line included, gives way to a declaration.
        text.replace(begin, end + 7 - begin, "    void InitializeSingleton() override;\n");
        const std::string ctor = "(DataFormatOptions::" + ToString(options.dataFormatOptions) + ") {}\n";
        // The constructor's end is found with the layout already filled in, so this must run after
        // the $dataFormat$ replacement. The destructor declaration goes directly behind it.
        text.insert(text.find(ctor) + ctor.size(),
                    "    /// The destructor and InitializeSingleton are defined in " + options.tableName +
                        "Table.cpp,\n"
                    "    /// so the reader of the rows is compiled there only, not in every file\n"
                    "    /// that uses the table.\n"
                    "    ~" + options.tableName + "Table() override;\n");
    }
    return text;
}

} // namespace VornEngine::Core::Excel2Table
