#pragma once
// The language export: the language workbook (one sheet per language model,
// in model order; row 0 a heading; column 0 the key names, column p + 1 the
// texts of export language p) becomes
//   - one language file per language and model, <data>/<Language>/<model>.txt:
//     the model's texts in key order joined by line feeds, trailing carriage
//     returns and line feeds of each text and of the whole file removed,
//     UTF-8 without a byte-order mark;
//   - the constants source i18nIndex.h (classes LanguageModel, LanguageKey);
//   - the script index language.lua (tables language_model, language_key).
//
// Nothing is written unless the whole workbook is sound: every sheet has a
// column for each export language, no text holds an inner line feed (the
// files have no escape for one), sheet names are identifiers without "_",
// key names are made of identifier characters (so "<model>_<key>" is an
// identifier) and unique within their sheet. The language files are written
// into a sibling folder that replaces the data folder only when every file
// has been written, so a failed export leaves the previous files in place.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Core/i18n/LanguageId.h"
#include "ExportLog.h"
#include "Workbook.h"

namespace VornEngine::Core::I18n {

/// The language of a folder name ("English"); none for any other text.
std::optional<LanguageId> LanguageIdByName(std::string_view name);

struct ExcelReaderOptions {
    /// Export languages in the order of the workbook's language columns.
    std::vector<LanguageId> languages;
    // Where to read and write; an empty path means the authoring project's
    // folder (AppUtils::i18nExcelFilePath, i18nDataDirectory,
    // i18nIndexDirectory, <data path>/LuaScripts/language.lua).
    std::string workbookPath;
    std::string dataDirectory;
    std::string indexDirectory;
    std::string scriptIndexPath;

    std::string WorkbookPath() const;
    std::string DataDirectory() const;
    std::string IndexDirectory() const;
    std::string ScriptIndexPath() const;
};

/// One sheet row. `values[c]` is the text of column c for c >= 1; slot 0 stays empty.
struct ExcelColumn {
    std::string key;
    std::vector<std::string> values;
};

struct ExcelSheet {
    std::string name;
    /// One per sheet row, the heading row (index 0, holding nothing) included.
    std::vector<ExcelColumn> columns;
    /// The sheet's width (key column included).
    std::size_t columnCount = 0;
    /// The heading row's texts.
    std::vector<std::string> heading;

    /// Slot `index` of every data row in the language file format.
    std::string ToValueString(std::size_t index) const;
    /// "\tstatic constexpr std::int32_t <sheet>_<key> = <n>;" per data row, joined by line ends.
    std::string ToSourceKeyString() const;
    /// "\t<sheet>_<key> = <n>," per data row, joined by line ends.
    std::string ToScriptKeyString() const;
    /// "sheet name: <name> column count: <rows>".
    std::string ToString() const;
};

class ExcelReader {
public:
    explicit ExcelReader(ExcelReaderOptions options) : m_options(std::move(options)) {}
    /// Reads the workbook; throws Excel::WorkbookError.
    void Read();
    /// Builds the sheets from a workbook already read.
    void Read(const Excel::Workbook& workbook);

    const ExcelReaderOptions& options() const { return m_options; }
    const std::vector<ExcelSheet>& sheets() const { return m_sheets; }
    const std::string& path() const { return m_path; }

private:
    ExcelReaderOptions m_options;
    std::vector<ExcelSheet> m_sheets;
    std::string m_path;
};

/// Checks the names (sheet and key names, duplicates); logs each fault with
/// the workbook, sheet and row. True when sound.
bool ValidateNames(const ExcelReader& reader, Excel::ExportLog& log);
/// ValidateNames plus the sheet widths against the export languages and the
/// texts (no inner line feed). True when sound.
bool Validate(const ExcelReader& reader, Excel::ExportLog& log);

/// Writes every language file (see the file comment). False, with the
/// failure logged, when anything could not be written; the previous files
/// then stay.
class Excel2Text {
public:
    Excel2Text(const ExcelReader& reader, Excel::ExportLog& log);
    bool succeeded() const { return m_succeeded; }

private:
    bool m_succeeded = false;
};

/// Writes i18nIndex.h into the index folder.
class Excel2Index {
public:
    Excel2Index(const ExcelReader& reader, Excel::ExportLog& log);
    bool succeeded() const { return m_succeeded; }
    /// The whole source text.
    static std::string Source(const std::vector<ExcelSheet>& sheets);

private:
    std::string m_builder;
    bool m_succeeded = false;
};

/// Writes language.lua.
class Excel2LuaIndex {
public:
    Excel2LuaIndex(const ExcelReader& reader, Excel::ExportLog& log);
    bool succeeded() const { return m_succeeded; }
    /// The whole script text.
    static std::string Script(const std::vector<ExcelSheet>& sheets);

private:
    std::string m_builder;
    bool m_succeeded = false;
};

/// Reads, validates and writes all three outputs; true when everything was
/// written. Nothing is written when the workbook cannot be read or is not
/// sound; the constants and the script index are not written when the
/// language files could not be.
bool RunExport(const ExcelReaderOptions& options, Excel::ExportLog& log);

/// Model and key numbers by name, as the constants give them: models by
/// sheet name, keys by "<model>_<key>".
struct LanguageIndex {
    std::unordered_map<std::string, int> models;
    std::unordered_map<std::string, int> keys;

    static LanguageIndex FromSheets(const std::vector<ExcelSheet>& sheets);
    /// From a generated script index (language.lua).
    static LanguageIndex FromScriptIndex(std::string_view text);
    /// From a language workbook (.xlsx/.xls) or a script index (.lua), by
    /// the file's kind; throws Excel::WorkbookError or std::runtime_error.
    static LanguageIndex Load(const std::string& path, Excel::ExportLog& log);
};

} // namespace VornEngine::Core::I18n
