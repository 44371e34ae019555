// The table export: golden outputs, the three workbook writers agreeing,
// the CSV read back by the runtime, and the faults that fail an export.
#include <gtest/gtest.h>

#include <filesystem>

#include "Core/Table/Generated/ArmyTable.h"
#include "ExportMain.h"
#include "ExportTestSupport.h"
#include "TableExport.h"
#include "core/table/TableTestSupport.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using VornEngine::Core::Excel::ExportLog;
using VornEngine::Core::Excel::TableExportMain;
using VornEngine::Core::Excel::Workbook;
using VornEngine::Core::Excel::WorkbookSheet;
namespace Table = VornEngine::Core::Excel2Table;

namespace {

// Runs the table exporter on sample workbooks and checks its exit code, its log and the files it
// leaves. Most tests go through the command line with a scratch folder as output and compare the
// result with stored files, while the last ones build a small workbook in memory and call a
// converter directly. This configuration is the default for those that pass one: it is looked up
// by workbook stem, and both of its entries lead to the table name Army. Rows 1 to 3 of a sheet
// are headings, with field names in row 2 and type names in row 3, so data starts at row 4.
const std::string ARMY_CONFIG = R"({
  "outFormatOptions": 0,
  "tableModelNamespace": "TavikGame",
  "tableDictionary": {
    "Army": {"tableName": "Army", "dataFormatOptions": 1},
    "Army_openpyxl": {"tableName": "Army", "dataFormatOptions": 1}
  }
})";

class TableExport : public ::testing::Test {
protected:
    // Returns the exporter's exit code. The tests below expect 0 for success, 1 for an export that
    // failed and 2 for a command line that could not be understood.
    int Run(std::vector<std::string> args) { return TableExportMain(args); }
    // The file name is fixed, so a test holds one configuration at a time and a second call with
    // other text would take the place of the first.
    std::string Config(const std::string& text = ARMY_CONFIG) {
        const auto path = dir / "TableConfig.json";
        ExportTest::WriteFile(path, text);
        return path.string();
    }
    std::string Out(const std::string& name) const { return (dir / name).string(); }

    TestSupport::TempDir dir;
    ExportTest::Logs logs;
};

TEST_F(TableExport, ArmyFromThreeWritersGivesTheSameCsvBytes) {
    const std::string expected = ExportTest::ReadFile(ExportTest::Expected("Army.csv"));
    for (const char* workbook : {"Army.xlsx", "Army_openpyxl.xlsx", "Army.xls"}) {
        // A folder per workbook keeps the runs apart, because all three write a file named
        // Army.csv. Army_openpyxl.xlsx does so through its own configuration entry, whose
        // tableName is Army; without that entry the stem would name the file.
        const std::string out = Out(std::string("out_") + workbook);
        ASSERT_EQ(Run({"--config", Config(), "--i18n", ExportTest::SampleLanguageWorkbook(), "--data-out", out,
                       ExportTest::Workbook(workbook)}),
                  0)
            << workbook << "\n" << logs.All();
        EXPECT_SAME_BYTES(ExportTest::ReadFile(fs::path(out) / "Army.csv"), expected);
    }
    EXPECT_TRUE(logs.errors().empty()) << logs.All();
}

// One export run: the workbook, the extra arguments for it, and the outputs to compare. An option
// "@" stands for the case's output folder, which is not known when the table of cases is written.
struct GoldenCase {
    const char* workbook;
    std::vector<std::string> options;
    std::vector<std::string> files;  // written under the output folder, compared with expected/
};

TEST_F(TableExport, GoldenOutputs) {
    const std::vector<GoldenCase> cases = {
        {"Army.xlsx", {"--class-out", "@", "--lua-out", "@"}, {"Army.csv", "Army.lua", "ArmyTable.h"}},
        {"Army.xlsx", {"--format", "JSON"}, {"Army.json"}},
        {"AllTypes.xlsx", {"--lua-out", "@"}, {"AllTypes.csv", "AllTypes.lua"}},
        {"AllTypes.xlsx", {"--format", "JSON"}, {"AllTypes.json"}},
        {"HeadingOnly.xlsx", {"--lua-out", "@"}, {"HeadingOnly.csv", "HeadingOnly.lua"}},
    };
    // Numbers the output folders golden0, golden1 and so on. The same workbook appears in several
    // cases, so a folder named after it could still hold files from an earlier case.
    int n = 0;
    for (const GoldenCase& c : cases) {
        const std::string out = Out("golden" + std::to_string(n++));
        std::vector<std::string> args = {"--config", Config(), "--i18n", ExportTest::SampleLanguageWorkbook(),
                                         "--data-out", out};
        // For the first case this turns --class-out @ --lua-out @ into two options that both point
        // at golden0, next to the data file.
        for (const std::string& option : c.options) args.push_back(option == "@" ? out : option);
        args.push_back(ExportTest::Workbook(c.workbook));
        ASSERT_EQ(Run(args), 0) << c.workbook << "\n" << logs.All();
        for (const std::string& file : c.files)
            EXPECT_SAME_BYTES(ExportTest::ReadFile(fs::path(out) / file), ExportTest::ReadFile(ExportTest::Expected(file)))
                << file;
    }
}

TEST_F(TableExport, IgnoredAndUnknownColumns) {
    const std::string out = Out("types");
    ASSERT_EQ(Run({"--data-out", out, "--i18n", ExportTest::SampleLanguageWorkbook(), ExportTest::Workbook("AllTypes.xlsx")}), 0)
        << logs.All();
    // Text up to the first carriage return is the heading record, as records end in CR LF.
    const std::string csv = ExportTest::ReadFile(fs::path(out) / "AllTypes.csv");
    // Ignore columns at the start, twice in a row and at the end are gone.
    EXPECT_EQ(csv.substr(0, csv.find('\r')), "b,i,l,f,d,s,o,v2,v3,r,ab,ai,al,af,ad,as,ao,av2,av3,ar,u");
    // "int" is no type name: reported with its column and text, quoted as text.
    EXPECT_TRUE(logs.HasWarning({"AllTypes.xlsx", "sheet 'AllTypes'", "column V (u)", "unknown type name 'int'"}))
        << logs.All();
}

// Takes its scratch application from TableFixture instead of the plain temporary folder, since the
// exported table has to lie where the runtime loads it from.
class TableExportRuntime : public TableTest::TableFixture {};

TEST_F(TableExportRuntime, ExportedArmyLoadsThroughTheRuntime) {
    ExportTest::Logs logs;
    // With --data-path the exporter chooses the place below the application's data folder itself,
    // so no --data-out is given. GetKeyData then loads the table from there.
    ASSERT_EQ(TableExportMain({"--data-path", app.data().string(), "--i18n", ExportTest::SampleLanguageWorkbook(),
                               ExportTest::Workbook("Army.xls")}),
              0)
        << logs.All();
    using TavikGame::ArmyTable;
    const auto spear = ArmyTable::GetKeyData(10400);
    // Stops before the dereferences below if the row was not found.
    ASSERT_TRUE(spear);
    EXPECT_EQ(spear->style, 3);
    EXPECT_EQ(spear->art, "army/spear");
    ASSERT_TRUE(spear->name);
    EXPECT_EQ(spear->name->model(), 17);
    // Key 0 is a valid reference. Whether a row has a name is told by the optional alone, so code
    // that treats key 0 as "no name" would lose this one.
    EXPECT_EQ(spear->name->key(), 0);
    EXPECT_EQ(spear->restrained, (std::optional<std::vector<std::int32_t>>{{10100, 10200}}));
    EXPECT_FALSE(spear->restraint);

    // Row 10100 shows how blank cells come back: the number as 0, the text as an empty string, and
    // the language reference as no value at all.
    const auto empty = ArmyTable::GetKeyData(10100);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->style, 0);
    EXPECT_EQ(empty->art, "");
    EXPECT_FALSE(empty->name);

    // These rows carry the characters that CSV quoting has to protect: a comma, a line feed and
    // double quotes. Each must come back as part of one field, not as a separator or the end of a
    // record.
    EXPECT_EQ(ArmyTable::GetKeyData(10200)->art, "army/bow, long");
    EXPECT_EQ(ArmyTable::GetKeyData(10200)->name->key(), 3);
    EXPECT_EQ(ArmyTable::GetKeyData(10500)->art, "say\nagain");
    EXPECT_EQ(ArmyTable::GetKeyData(10600)->art, "the \"best\" and \"more\"");
}

// The parts of the error message a faulty workbook must produce. Row and column are given as the
// user sees them in the sheet, with rows counted from 1.
struct FaultCase {
    const char* workbook;
    const char* row;
    const char* column;
    const char* fault;
};

// Each cell here holds text that would move the following fields or records if it went into the
// CSV as it stands. A comma in the count column, for instance, would make one number read as two
// fields.
TEST_F(TableExport, CellsThatWouldShiftFailAndLeaveEarlierOutputs) {
    const std::vector<FaultCase> cases = {
        {"BadQuote.xlsx", "row 5", "column B (text)", "bare double quote"},
        {"BadBackslash.xlsx", "row 5", "column B (text)", "ends in a backslash"},
        {"BadLineBreak.xlsx", "row 5", "column B (text)", "line break"},
        {"BadNumber.xlsx", "row 4", "column B (count)", "comma"},
    };
    for (const FaultCase& c : cases) {
        const std::string out = Out(std::string("fault_") + c.workbook);
        // No configuration is passed, so the stem names the output: BadQuote.xlsx would write
        // BadQuote.csv. The sample's sheet has the same name, which the expected error uses.
        const std::string stem = fs::path(c.workbook).stem().string();
        const auto earlier = fs::path(out) / (stem + ".csv");
        // Puts a good earlier export in the way. The failed run must leave these bytes as they
        // are, so a fault has to be found before the output file is opened for writing.
        ExportTest::WriteFile(earlier, "id,text\r\n9,\"earlier\"\r\n");
        EXPECT_EQ(Run({"--data-out", out, ExportTest::Workbook(c.workbook)}), 1) << c.workbook;
        EXPECT_TRUE(logs.HasError({c.workbook, "sheet '" + stem + "'", c.row, c.column, c.fault})) << logs.All();
        EXPECT_EQ(ExportTest::ReadFile(earlier), "id,text\r\n9,\"earlier\"\r\n") << c.workbook;
    }
}

// The same workbook exports with a mere warning when only the CSV is wanted. A class source needs
// a real C++ type for column u, so asking for one turns the unknown name into an error at row 3,
// the row of type names.
TEST_F(TableExport, UnknownTypeFailsTheClassSource) {
    const std::string out = Out("f5");
    const auto earlier = fs::path(out) / "AllTypes.csv";
    ExportTest::WriteFile(earlier, "earlier");
    EXPECT_EQ(Run({"--data-out", out, "--class-out", out, "--i18n", ExportTest::SampleLanguageWorkbook(),
                   ExportTest::Workbook("AllTypes.xlsx")}),
              1);
    EXPECT_TRUE(logs.HasError({"AllTypes.xlsx", "sheet 'AllTypes'", "row 3", "column V (u)", "'int'"})) << logs.All();
    EXPECT_FALSE(fs::exists(fs::path(out) / "AllTypesTable.h"));
    // The CSV alone could have been written, yet the run replaces nothing once one of its outputs
    // fails.
    EXPECT_EQ(ExportTest::ReadFile(earlier), "earlier");
}

// Unlike the faults above, a reference that cannot be resolved does not hold back the CSV: the
// file is written and compared below, and the failure shows in the exit code and the log.
TEST_F(TableExport, UnresolvedReferencesAreWrittenAsZeroAndFailTheRun) {
    const std::string out = Out("f4");
    EXPECT_EQ(Run({"--data-out", out, "--i18n", ExportTest::SampleLanguageWorkbook(), ExportTest::Workbook("I18nCells.xlsx")}),
              1);
    const auto errors = logs.errors();
    // Searches for whole messages, so the exact wording counts here, while HasError is given
    // separate parts of a message.
    EXPECT_NE(std::find(errors.begin(), errors.end(), "[I18nCells] table not find i18n: mapp:map_1"), errors.end())
        << logs.All();
    EXPECT_NE(std::find(errors.begin(), errors.end(), "[I18nCells] table i18n format error!"), errors.end()) << logs.All();
    EXPECT_TRUE(logs.HasError({"I18nCells.xlsx", "sheet 'I18nCells'", "row 5", "column B (name)", "0:0"})) << logs.All();
    EXPECT_TRUE(logs.HasError({"I18nCells.xlsx", "sheet 'I18nCells'", "row 6", "column B (name)", "map:x:y"})) << logs.All();
    EXPECT_SAME_BYTES(ExportTest::ReadFile(fs::path(out) / "I18nCells.csv"),
                      ExportTest::ReadFile(ExportTest::Expected("I18nCells.csv")));
}

// Leaving out --i18n is no usage error. The run starts, finds nothing to look the references up
// in, and ends with 1 rather than 2.
TEST_F(TableExport, WithoutALanguageIndexEveryReferenceFails) {
    const std::string out = Out("noindex");
    EXPECT_EQ(Run({"--data-out", out, ExportTest::Workbook("Army.xlsx")}), 1);
    EXPECT_TRUE(logs.HasError({"[Army] table not find i18n: armyTable:name_10400"})) << logs.All();
}

TEST_F(TableExport, OnlyTheFirstSheetIsExported) {
    const std::string out = Out("multi");
    ASSERT_EQ(Run({"--data-out", out, ExportTest::Workbook("MultiSheet.xlsx")}), 0) << logs.All();
    // The file takes its name from the workbook, MultiSheet, although the exported sheet is called
    // Army.
    EXPECT_EQ(ExportTest::ReadFile(fs::path(out) / "MultiSheet.csv"), "id\r\n1\r\n2\r\n");
    EXPECT_TRUE(logs.HasWarning({"MultiSheet.xlsx", "only the first sheet ('Army')"})) << logs.All();
}

TEST_F(TableExport, ConfigurationKeyIsTheWorkbookStem) {
    const std::string out = Out("config");
    // The key Army is matched with the stem of Army.xlsx, and tableName then names the outputs:
    // Soldier.csv and SoldierTable.h. There is no tableModelNamespace here, and the layout number
    // 0 comes out as Array in the source.
    const std::string config = Config(R"({"tableDictionary": {"Army": {"tableName": "Soldier", "dataFormatOptions": 0}}})");
    ASSERT_EQ(Run({"--config", config, "--data-out", out, "--class-out", out, "--i18n",
                   ExportTest::SampleLanguageWorkbook(), ExportTest::Workbook("Army.xlsx")}),
              0)
        << logs.All();
    EXPECT_TRUE(fs::exists(fs::path(out) / "Soldier.csv"));
    const std::string source = ExportTest::ReadFile(fs::path(out) / "SoldierTable.h");
    // An empty namespace gives "Table"; the layout comes from the entry.
    EXPECT_NE(source.find("namespace Table {"), std::string::npos);
    EXPECT_NE(source.find("dataFormatOptions(DataFormatOptions::Array)"), std::string::npos);
}

TEST_F(TableExport, BadUsageAndBadConfiguration) {
    // An unknown option and an option without its value both give 2. A configuration that does not
    // parse and a workbook that does not exist are well-formed requests that fail, so they give 1.
    EXPECT_EQ(Run({"--bogus", "x"}), 2);
    EXPECT_EQ(Run({"--data-out"}), 2);
    EXPECT_EQ(Run({"--config", Config("{not json"), "--data-out", Out("x"), ExportTest::Workbook("Army.xlsx")}), 1);
    EXPECT_EQ(Run({"--data-out", Out("x"), Out("missing.xlsx")}), 1);
    EXPECT_TRUE(logs.HasError({"missing.xlsx"})) << logs.All();
}

// In-memory workbooks for the converters' own faults.
Workbook Book(std::vector<std::vector<std::string>> rows) {
    Workbook book;
    book.path = "Mem.xlsx";
    WorkbookSheet sheet;
    sheet.name = "Mem";
    // The width is taken from the first row, so callers should pass rows of equal length. It has
    // to be read before the next statement moves the rows away.
    sheet.columnCount = rows.empty() ? 0 : rows[0].size();
    sheet.rows = std::move(rows);
    book.sheets.push_back(std::move(sheet));
    return book;
}

TEST_F(TableExport, RepeatedFieldNameFailsTheJson) {
    ExportLog log;
    Table::ExcelReaderOptions options;
    // There is no configuration in the direct calls, so the table name is set by hand; it also
    // names the output, Mem.json.
    options.tableName = "Mem";
    options.outFormatOptions = VornEngine::Core::Excel2Table::FormatOptions::JSON;
    options.dataOutDirectory = Out("json");
    Table::ExcelReader reader("Mem.xlsx", options, log);
    // The second row gives both columns the field name id. A JSON object cannot keep both values
    // under one name, so the converter has to refuse instead of dropping one.
    reader.Read(Book({{"a", "b"}, {"id", "id"}, {"Int", "String"}, {"1", "x"}}));
    EXPECT_FALSE(Table::Excel2Json(reader).succeeded());
    EXPECT_TRUE(logs.HasError({"Mem.xlsx", "column B (id)", "occurs twice"})) << logs.All();
    EXPECT_FALSE(fs::exists(fs::path(Out("json")) / "Mem.json"));
}

TEST_F(TableExport, LuaValuesThatCannotBeWrittenFail) {
    // A type name for row 3 and a cell for row 4 that together have no usable form in the script
    // table.
    struct Case {
        const char* type;
        const char* cell;
    };
    // The first three are empty arrays of types that, unlike the number arrays in the next test,
    // do not turn into {}. The others have the wrong number of parts: one for a Vector2, two for a
    // Vector3, and two for an Int because of the comma.
    for (const Case& c : std::vector<Case>{{"ArrayString", ""}, {"ArrayBoolean", ""}, {"ArrayVector2", ""},
                                           {"Vector2", "1.5"}, {"Vector3", "1,2"}, {"Int", "1,000"}}) {
        ExportLog log;
        Table::ExcelReaderOptions options;
        options.tableName = "Mem";
        options.luaOutDirectory = Out("lua");
        Table::ExcelReader reader("Mem.xlsx", options, log);
        // The value under test always sits in row 4, column B, which is why the position in the
        // expected error is the same for each case.
        reader.Read(Book({{"id", "v"}, {"id", "v"}, {"Int", c.type}, {"1", c.cell}}));
        EXPECT_FALSE(Table::Excel2Lua(reader, nullptr).succeeded()) << c.type << " '" << c.cell << "'";
        EXPECT_TRUE(logs.HasError({"Mem.xlsx", "row 4", "column B (v)", "Lua table"})) << logs.All();
    }
    // All cases share one output folder and table name, so a single check after the loop catches a
    // file written by any of them.
    EXPECT_FALSE(fs::exists(fs::path(Out("lua")) / "Mem.lua"));
}

// Valid cells keep their text in the script table: an Unknow cell unchanged,
// a number array as its cell between braces. Cells that would break the
// script table are mended instead (and an Unknow one is reported).
TEST_F(TableExport, LuaValuesKeepTheCellTextWhenItIsAScriptValue) {
    // The type as a short label, the cell, the text expected in the script, and whether a warning
    // must come with it.
    struct Case {
        const char* type;
        const char* cell;
        const char* written;
        bool warned;
    };
    for (const Case& c : std::vector<Case>{{"int", "raw", "raw", false},
                                           {"int", "{1, 2}", "{1, 2}", false},
                                           {"int", "-3.5", "-3.5", false},
                                           {"int", "two words", "\"two words\"", true},
                                           {"int", "1 -- rest", "\"1 -- rest\"", true},
                                           {"int", "", "\"\"", true},
                                           {"int[]", "1,2,", "{1,2,}", false},
                                           {"int[]", "1,,2", "{1,2}", false},
                                           {"int[]", "", "{}", false},
                                           {"float[]", "0.5,1e3", "{0.5,1e3}", false},
                                           {"double[]", "1.25", "{1.25}", false}}) {
        // Adds the label and cell to each failure in this pass, since the assertions below look
        // alike for all the cases.
        SCOPED_TRACE(std::string(c.type) + " '" + c.cell + "'");
        ExportLog log;
        Table::ExcelReaderOptions options;
        options.tableName = "Mem";
        options.luaOutDirectory = Out("lua");
        Table::ExcelReader reader("Mem.xlsx", options, log);
        const std::string given = c.type;
        // Turns the label into the type name put in row 3: int[] becomes ArrayInt, while a bare
        // int is passed on as it is. Whatever is not matched becomes ArrayDouble, so a new label
        // needs its own branch.
        const char* type = given == "int"       ? "int"  // no type name: Unknow
                           : given == "int[]"   ? "ArrayInt"
                           : given == "float[]" ? "ArrayFloat"
                                                : "ArrayDouble";
        reader.Read(Book({{"id", "v"}, {"id", "v"}, {"Int", type}, {"1", c.cell}}));
        // A fresh capture for each case keeps a warning from an earlier one out of the check at
        // the end of the pass.
        ExportTest::Logs written;
        ASSERT_TRUE(Table::Excel2Lua(reader, nullptr).succeeded()) << written.All();
        const std::string lua = ExportTest::ReadFile(fs::path(Out("lua")) / "Mem.lua");
        // The row is found under its position, [0], not under its id, 1. For the cell "1,2," the
        // searched text is [0] = {id = 1, v = {1,2,} }, with the trailing comma kept; "1,,2" loses
        // its empty part and becomes {1,2}.
        EXPECT_NE(lua.find(std::string("[0] = {id = 1, v = ") + c.written + " }"), std::string::npos) << lua;
        // Compares in both directions: a missing warning fails the case, and so does one for a
        // cell that needed no quoting.
        EXPECT_EQ(written.HasWarning({"Mem.xlsx", "row 4", "column B (v)", "no script value"}), c.warned)
            << written.All();
    }
}

} // namespace
