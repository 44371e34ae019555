// Workbook reading: the format by magic bytes, the cell texts of both
// formats, and damaged files.
#include <gtest/gtest.h>

#include <filesystem>

#include "ExportTestSupport.h"
#include "Workbook.h"
#include "support/TempDir.h"

using VornEngine::Core::Excel::ColumnName;
using VornEngine::Core::Excel::NumberCellText;
using VornEngine::Core::Excel::Workbook;
using VornEngine::Core::Excel::WorkbookError;
using VornEngine::Core::Excel::WorkbookFormat;

namespace {

using Grid = std::vector<std::vector<std::string>>;

// Workbooks are read from disk into a grid of texts, and the tests compare that grid, the format
// found and the errors thrown with fixed expectations. This one fixes the rules of the grid on a
// small xlsx file: sheet order, trimmed rows, and a text for each kind of cell.
TEST(Workbook, HandWrittenXlsxGivesTheCellTexts) {
    const Workbook book = Workbook::Read(ExportTest::Workbook("Handmade.xlsx"));
    ASSERT_EQ(book.sheets.size(), 2u);
    // Workbook order, not the numbering of the sheet files.
    EXPECT_EQ(book.sheets[0].name, "Second");
    EXPECT_EQ(book.sheets[1].name, "First");
    const auto& sheet = book.sheets[0];
    // Trailing rows that only carry formatting are gone; the width is that
    // of the widest row holding text, whatever <dimension> says.
    EXPECT_EQ(sheet.columnCount, 5u);
    // The rows are padded to one width. Only the last has a fifth text, so the others end in empty
    // cells. Its "lit_x000D_" stays literal, while "line\rend" holds a real carriage return, and
    // the spaces around "spaced" are kept.
    const Grid expected = {
        {"plain", "", "rich text", "", ""},
        {"inline", "formula", "TRUE", "#DIV/0!", ""},
        {"10400", "0.3", "line\rend", "  spaced  ", "lit_x000D_"},
    };
    EXPECT_EQ(sheet.rows, expected);
    EXPECT_EQ(book.sheets[1].rows, (Grid{{"first sheet"}}));
    EXPECT_EQ(book.sheets[1].columnCount, 1u);
}

TEST(Workbook, ThreeWritersGiveTheSameGrid) {
    const Workbook xlsx = Workbook::Read(ExportTest::Workbook("Army.xlsx"));
    const Workbook openpyxl = Workbook::Read(ExportTest::Workbook("Army_openpyxl.xlsx"));
    const Workbook xls = Workbook::Read(ExportTest::Workbook("Army.xls"));
    ASSERT_EQ(xlsx.sheets.size(), 1u);
    EXPECT_EQ(xlsx.sheets[0].rows, openpyxl.sheets[0].rows);
    EXPECT_EQ(xlsx.sheets[0].rows, xls.sheets[0].rows);
    EXPECT_EQ(xls.sheets[0].name, "Army");
    // Indexes count from 0 and include the heading rows, so rows[3][0] is cell A4 and rows[0][5]
    // is F1, a heading with a line break inside.
    EXPECT_EQ(xlsx.sheets[0].rows[3][0], "10400");
    EXPECT_EQ(xlsx.sheets[0].rows[4][2], "1.5");
    EXPECT_EQ(xlsx.sheets[0].rows[0][5], "restrained\nby");
}

TEST(Workbook, FormatComesFromTheFirstBytesNotTheName) {
    TestSupport::TempDir dir;
    // An xlsx file under an xls name: a reader that went by the extension would take the wrong
    // path for it.
    const auto disguised = dir / "Army.xls";
    std::filesystem::copy_file(ExportTest::Workbook("Army.xlsx"), disguised);
    EXPECT_EQ(Workbook::DetectFormat(disguised.string()), WorkbookFormat::Xlsx);
    EXPECT_EQ(Workbook::Read(disguised.string()).sheets[0].rows, Workbook::Read(ExportTest::Workbook("Army.xlsx")).sheets[0].rows);
    EXPECT_EQ(Workbook::DetectFormat(ExportTest::Workbook("Army.xls")), WorkbookFormat::Xls);
}

TEST(Workbook, DamagedFilesFailWithTheFileName) {
    TestSupport::TempDir dir;
    const std::string full = ExportTest::ReadFile(ExportTest::Workbook("Army.xlsx"));
    const std::string xls = ExportTest::ReadFile(ExportTest::Workbook("Army.xls"));
    // The content is a std::string, not a C string, because the zip and xls bytes contain zeros
    // that would otherwise cut it short.
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The damage sits at different depths. Plain text and an empty file have no known signature,
    // the truncated files start correctly and then break off, and the zeroed one has the zip
    // signature PK\3\4 with nothing usable behind it.
    const std::vector<Case> cases = {
        {"text.xlsx", "id,name\r\n1,a\r\n"},
        {"empty.xlsx", ""},
        {"truncated.xlsx", full.substr(0, full.size() / 2)},
        {"truncated.xls", xls.substr(0, 1024)},
        {"zeroed.xlsx", std::string("PK\3\4") + std::string(200, '\0')},
    };
    for (const Case& c : cases) {
        const auto path = (dir / c.name).string();
        ExportTest::WriteFile(path, c.bytes);
        // Written as try and catch because the message is checked too: it must contain the file
        // name. ADD_FAILURE lets the loop go on to the remaining cases.
        try {
            Workbook::Read(path);
            ADD_FAILURE() << c.name << " was read";
        } catch (const WorkbookError& e) {
            EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(Workbook::Read((dir / "missing.xlsx").string()), WorkbookError);
}

// The texts hold at most fifteen significant digits, so 0.30000000000000004 becomes "0.3".
// 123456789012345 just fits, 1e15 needs one digit more and switches to an exponent, and negative
// zero loses its sign.
TEST(Workbook, NumbersAreRenderedWithoutLocale) {
    const std::vector<std::pair<double, std::string>> cases = {
        {10400, "10400"}, {1.5, "1.5"}, {0.1, "0.1"}, {0.30000000000000004, "0.3"}, {-0.0, "0"},
        {-3, "-3"},       {1e15, "1e+15"}, {123456789012345.0, "123456789012345"}, {2.5e-7, "2.5e-07"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(NumberCellText(value), text) << value;
}

// The index starts at 0 and there is no letter for zero, so this is not plain base 26. One letter
// covers 0 to 25, two letters the next 676, up to 701, and 702 is the first with three.
TEST(Workbook, ColumnNames) {
    EXPECT_EQ(ColumnName(0), "A");
    EXPECT_EQ(ColumnName(25), "Z");
    EXPECT_EQ(ColumnName(26), "AA");
    EXPECT_EQ(ColumnName(701), "ZZ");
    EXPECT_EQ(ColumnName(702), "AAA");
}

} // namespace
