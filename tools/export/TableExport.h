#pragma once
// The table export: a table workbook (row 0 descriptions, row 1 field names,
// row 2 FieldType names, rows 3 and later one data row each; one sheet)
// becomes the table's CSV text (or JSON), a Lua table and the source of the
// table's row and table classes.
//
// The CSV writer quotes cells as the reader expects and escapes nothing (the
// workbook text carries the reader's escapes: "" or \" for a double quote,
// \n for a line break). Every line it writes is read back with the reader's
// own line parser first; a line that would not give back exactly the cells
// meant (a bare double quote, a text ending in a backslash, a real line
// break, a comma in a number) fails the table with its file, sheet, row and
// column, and nothing of that table is written.
//
// "model:key" text references are resolved by name through a LanguageIndex;
// an unresolved or malformed reference is logged and written as "0:0", and
// counts as an error of the run.
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "Core/Config/ConfigObject.h"
#include "Core/Table/FieldType.h"
#include "Core/Table/FormatOptions.h"
#include "ExportLog.h"
#include "I18nExport.h"
#include "Workbook.h"

namespace VornEngine::Core::Excel2Table {

struct ExcelReaderOptions {
    FormatOptions outFormatOptions = FormatOptions::CSV;
    DataFormatOptions dataFormatOptions = DataFormatOptions::IntDictionary;
    std::string tableName;
    std::string tableModelNamespace;
    std::string dataOutDirectory;
    std::string tableModelOutDirectory;
    std::string luaOutDirectory;

    /// <data>/<table>.csv for CSV, <data>/<table>.json for any other format.
    std::string dataOutFilePath() const;
    /// <class folder>/<table>Table.h
    std::string tableModelOutFilePath() const;
    /// <lua folder>/<table>.lua
    std::string luaOutFilePath() const;
};

/// One data row: its cell texts without the ignored columns.
struct ExcelReaderRow {
    std::vector<std::string> datas;
    /// The row's number in the sheet (from 0).
    std::size_t sheetRow = 0;
};

class ExcelReader {
public:
    ExcelReader(std::string filePath, ExcelReaderOptions options, Excel::ExportLog& log);

    /// Reads the workbook; throws Excel::WorkbookError.
    void Read();
    /// Fills the lists from a workbook already read.
    void Read(const Excel::Workbook& workbook);

    ExcelReaderOptions options;
    // Per column that is not ignored, in column order:
    std::vector<std::string> descriptions;
    std::vector<std::string> fields;
    std::vector<FieldType> types;
    std::vector<std::string> typeTexts;       ///< the type row's text
    std::vector<std::size_t> columnIndexes;   ///< the column's number in the sheet
    std::vector<int> ignoreIndexs;            ///< sheet columns of type Ignore
    std::vector<ExcelReaderRow> rows;

    const std::string& filePath() const { return m_filePath; }
    const std::string& sheetName() const { return m_sheetName; }
    /// "<file>, sheet '<sheet>', row <r>, column <C> (<field>)" with spreadsheet numbering.
    std::string Where(std::size_t sheetRow, std::size_t column) const;
    Excel::ExportLog& log() const { return m_log; }

private:
    std::string m_filePath;
    std::string m_sheetName;
    Excel::ExportLog& m_log;
};

/// The converters: each constructor does the whole conversion and writes
/// one file; succeeded() tells whether it was written without a fault.
class Excel2CSV {
public:
    Excel2CSV(const ExcelReader& reader, const I18n::LanguageIndex* languages);
    bool succeeded() const { return m_succeeded; }
    /// The text built (empty when a line failed its check).
    const std::string& text() const { return m_stringBuilder; }

    /// The written form of one cell (cell rules of the writer); references
    /// resolved through `languages`, faults logged against `where`.
    static std::string WrapContext(const std::string& content, FieldType type, const std::string& tableName,
                                   const I18n::LanguageIndex* languages, Excel::ExportLog* log,
                                   const std::string& where, bool& referenceFailed);

private:
    std::string m_stringBuilder;
    bool m_succeeded = false;
};

class Excel2Json {
public:
    explicit Excel2Json(const ExcelReader& reader);
    bool succeeded() const { return m_succeeded; }

private:
    bool m_succeeded = false;
};

class Excel2Lua {
public:
    /// `reportReferences` false keeps reference faults out of the log (when
    /// the CSV export of the same run has reported them already).
    Excel2Lua(const ExcelReader& reader, const I18n::LanguageIndex* languages, bool reportReferences = true);
    bool succeeded() const { return m_succeeded; }
    static const std::string& Template();

private:
    std::string m_stringBuilder;
    bool m_succeeded = false;
};

class Excel2TableObject {
public:
    /// Stores the default namespace "Table" into the reader's options when empty.
    explicit Excel2TableObject(ExcelReader& reader);
    bool succeeded() const { return m_succeeded; }

private:
    bool m_succeeded = false;
};

struct TableItem {
    std::string tableName;
    DataFormatOptions dataFormatOptions = DataFormatOptions::IntDictionary;

    void FromJson(const nlohmann::json& object, const std::string& where);
    nlohmann::json ToJson() const;
};

/// The driver's configuration. `tableDictionary` is keyed by the workbook's
/// file name without its extension ("Army" for Army.xlsx).
class TableConfig : public ConfigObject {
public:
    FormatOptions outFormatOptions = FormatOptions::CSV;
    std::string tableModelNamespace;
    std::map<std::string, TableItem> tableDictionary;

    void FromJson(const nlohmann::json& object, const std::string& where) override;
    nlohmann::json ToJson() const override;

protected:
    void OnInitialize() override {}
};

/// What one table export writes.
struct TableExportRequest {
    std::string workbookPath;
    ExcelReaderOptions options;
    bool writeData = true;     ///< the data file in options.outFormatOptions (LUA: the Lua table)
    bool writeLua = false;     ///< the Lua table besides
    bool writeClass = false;   ///< the class source
};

/// Reads one workbook and writes what the request asks; true when every
/// output was written and no error was logged for the table.
bool ExportTable(const TableExportRequest& request, const I18n::LanguageIndex* languages, Excel::ExportLog& log);

} // namespace VornEngine::Core::Excel2Table
