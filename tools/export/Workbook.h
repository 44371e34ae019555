#pragma once
// Spreadsheet workbooks as grids of cell texts, for the export tools.
//
// Both formats are read: Office Open XML workbooks (.xlsx, a zip archive) and
// the older binary workbooks (.xls, a compound document). The format is told
// by the file's first bytes, never by its name.
//
// Every cell becomes text:
//   - texts as stored (shared strings with their rich-text runs joined,
//     phonetic runs left out, "_xHHHH_" escapes decoded; inline strings;
//     formula results);
//   - numbers in an invariant form: an integral value below 1e15 in size as
//     its integer digits ("10400"), any other as the shortest text of at most
//     15 significant digits ("1.5", "0.3" for 0.30000000000000004);
//   - booleans "TRUE" / "FALSE", error cells their error text;
//   - an empty cell "".
// Rows are padded with "" to the sheet's column count, which is one past the
// last column holding a non-empty text in any row. Trailing rows without any
// text (formatting only) are dropped. Sheets come in workbook order.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace VornEngine::Core::Excel {

/// A workbook that cannot be read; the message names the file and the cause.
class WorkbookError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class WorkbookFormat { Unknown, Xlsx, Xls };

struct WorkbookSheet {
    std::string name;
    std::size_t columnCount = 0;
    /// rows[r][c], every row columnCount long.
    std::vector<std::vector<std::string>> rows;
};

struct Workbook {
    std::string path;
    std::vector<WorkbookSheet> sheets;

    /// Reads the whole workbook; throws WorkbookError.
    static Workbook Read(const std::string& path);
    /// The format by the file's first bytes; Unknown also for a missing file.
    static WorkbookFormat DetectFormat(const std::string& path);
};

/// The invariant text of a number cell (see the file comment).
std::string NumberCellText(double value);

/// "A" for column 0, "Z" for 25, "AA" for 26.
std::string ColumnName(std::size_t column);

} // namespace VornEngine::Core::Excel
