// The language export: golden outputs, the swap of the data folder, and the
// workbook faults that stop it before anything is written.
#include <gtest/gtest.h>

#include <filesystem>

#include "ExportMain.h"
#include "ExportTestSupport.h"
#include "I18nExport.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using VornEngine::Core::Excel::I18nExportMain;

namespace {

// Each test starts from a finished earlier export in its own folder, so replaced, removed and
// untouched outputs can be told apart. Members are destroyed in reverse order: logs takes its
// handler off before dir deletes the folder.
class I18nExport : public ::testing::Test {
protected:
    void SetUp() override {
        data = dir / "Data";
        index = dir / "Index";
        script = dir / "LuaScripts" / "language.lua";
        // An earlier export, with a language the next one no longer has.
        ExportTest::WriteFile(data / "German" / "0.txt", "earlier");
        ExportTest::WriteFile(data / "English" / "0.txt", "earlier");
        ExportTest::WriteFile(index / "i18nIndex.h", "earlier index");
        ExportTest::WriteFile(script, "earlier script");
    }
    // Returns the export's exit status: the tests expect 0 for success, 1 for a failed export and
    // 2 for bad arguments. The order of the languages matters, because the first name goes with
    // column B of the sheets.
    int Run(const std::string& workbook, const std::string& languages = "English,ChineseSimplified") {
        return I18nExportMain({"--languages", languages, "--workbook", ExportTest::Workbook(workbook), "--data-out",
                               data.string(), "--index-out", index.string(), "--script-out", script.string()});
    }
    // German is the telling one: a run that had swapped the data folder would have removed it, as
    // GoldenOutputs shows.
    void ExpectEarlierOutputs() {
        EXPECT_EQ(ExportTest::ReadFile(data / "German" / "0.txt"), "earlier");
        EXPECT_EQ(ExportTest::ReadFile(data / "English" / "0.txt"), "earlier");
        EXPECT_EQ(ExportTest::ReadFile(index / "i18nIndex.h"), "earlier index");
        EXPECT_EQ(ExportTest::ReadFile(script), "earlier script");
        // This names Data.export, a sibling of the data folder and not a child of it; a refused
        // run must leave none behind.
        EXPECT_FALSE(fs::exists(data.string() + ".export"));
    }

    TestSupport::TempDir dir;
    ExportTest::Logs logs;
    fs::path data, index, script;
};

TEST_F(I18nExport, GoldenOutputs) {
    ASSERT_EQ(Run("i18n.xlsx"), 0) << logs.All();
    const fs::path expected = ExportTest::Expected("i18n");
    std::vector<std::string> files;
    // Walks the whole temporary folder, not just Data, so a stray file anywhere, such as one left
    // in Data.export, fails the comparison.
    for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), dir.path()).generic_string());
    std::sort(files.begin(), files.end());
    const std::vector<std::string> wanted = {
        "Data/ChineseSimplified/0.txt", "Data/ChineseSimplified/1.txt", "Data/ChineseSimplified/2.txt",
        "Data/ChineseSimplified/3.txt", "Data/English/0.txt",           "Data/English/1.txt",
        "Data/English/2.txt",           "Data/English/3.txt",           "Index/i18nIndex.h",
        "LuaScripts/language.lua",
    };
    // The old German folder is gone with the rest of the earlier export.
    EXPECT_EQ(files, wanted);
    for (const std::string& file : wanted)
        EXPECT_SAME_BYTES(ExportTest::ReadFile(dir / file), ExportTest::ReadFile(expected / file)) << file;
    // The text that ended in CR LF lost them; the sheet's texts are joined by LF only.
    EXPECT_EQ(ExportTest::ReadFile(data / "English" / "0.txt"), "Gold\nWood\nSigning in...");
    // The list check above covers this file's existence, so "" means an empty file here, not a
    // missing one.
    EXPECT_EQ(ExportTest::ReadFile(data / "English" / "2.txt"), "");
    EXPECT_EQ(ExportTest::ReadFile(data / "English" / "3.txt"), "one");
}

struct FaultCase {
    const char* workbook;
    const char* languages;
    std::vector<std::string> parts;  // all in one error line
};

TEST_F(I18nExport, UnsoundWorkbooksWriteNothing) {
    // The third case takes the workbook that exports cleanly with two languages and asks for
    // three, so the fault lies in the request: sheet 'common' has too few columns for it.
    const std::vector<FaultCase> cases = {
        {"i18n_innerlf.xlsx", "English,ChineseSimplified",
         {"i18n_innerlf.xlsx", "sheet 'common'", "row 3", "key res_2", "language ChineseSimplified", "line break"}},
        {"i18n_narrow.xlsx", "English,ChineseSimplified",
         {"i18n_narrow.xlsx", "sheet 'map'", "1 language column(s)", "needs 2"}},
        {"i18n.xlsx", "English,ChineseSimplified,German", {"i18n.xlsx", "sheet 'common'", "needs 3"}},
        {"i18n_badsheet.xlsx", "English,ChineseSimplified", {"i18n_badsheet.xlsx", "sheet 'map view'", "not an identifier"}},
        {"i18n_underscore.xlsx", "English,ChineseSimplified", {"sheet 'common_text'", "must not contain \"_\""}},
        {"i18n_badkey.xlsx", "English,ChineseSimplified", {"i18n_badkey.xlsx", "sheet 'common'", "row 3", "column A", "'res-2'"}},
        {"i18n_dupkey.xlsx", "English,ChineseSimplified", {"sheet 'common'", "row 3", "'res_1' occurs twice"}},
    };
    // The cases share one log that is not cleared between them. A new case needs parts that no
    // earlier case logs, or it could pass on an old line.
    for (const FaultCase& c : cases) {
        EXPECT_EQ(Run(c.workbook, c.languages), 1) << c.workbook;
        EXPECT_TRUE(logs.HasError(c.parts)) << c.workbook << "\n" << logs.All();
        ExpectEarlierOutputs();
    }
}

TEST_F(I18nExport, FailedWritesFailTheRunAndKeepTheLanguageFiles) {
    // The script index cannot be written where a folder stands.
    fs::remove(script);
    fs::create_directories(script);
    EXPECT_EQ(Run("i18n.xlsx"), 1);
    EXPECT_TRUE(logs.HasError({"cannot write", "language.lua"})) << logs.All();

    // The language files cannot be staged below a plain file: nothing changes.
    ExportTest::Logs more;
    const fs::path blocked = dir / "plain";
    ExportTest::WriteFile(blocked, "x");
    EXPECT_EQ(I18nExportMain({"--languages", "English", "--workbook", ExportTest::Workbook("i18n.xlsx"), "--data-out",
                              (blocked / "Data").string(), "--index-out", index.string(), "--script-out",
                              (dir / "other.lua").string()}),
              1);
    // The run gets a new script name because language.lua is a folder by now. That other.lua is
    // absent shows the run stopped before writing the script index.
    EXPECT_FALSE(fs::exists(dir / "other.lua"));
    // more was made after the first run, so it holds only this run's errors; logs already has one
    // from the first and would prove nothing.
    EXPECT_FALSE(more.errors().empty());
}

TEST_F(I18nExport, MissingWorkbookAndBadUsage) {
    EXPECT_EQ(Run("missing.xlsx"), 1);
    EXPECT_TRUE(logs.HasError({"missing.xlsx"})) << logs.All();
    ExpectEarlierOutputs();
    // Status 2 separates a rejected command line, such as an unknown language name or left-out
    // options, from an export that failed with 1.
    EXPECT_EQ(I18nExportMain({"--languages", "Klingon", "--workbook", "x", "--data-out", "d", "--index-out", "i",
                              "--script-out", "s"}),
              2);
    EXPECT_EQ(I18nExportMain({"--workbook", "x"}), 2);
}

TEST_F(I18nExport, LanguagesFromTheConfigurationRecord) {
    const auto config = dir / "i18nConfig.json";
    ExportTest::WriteFile(config, R"({"languages": [10]})");
    ASSERT_EQ(I18nExportMain({"--config", config.string(), "--workbook", ExportTest::Workbook("i18n.xlsx"), "--data-out",
                              data.string(), "--index-out", index.string(), "--script-out", script.string()}),
              0)
        << logs.All();
    // SetUp writes only 0.txt for English, so 1.txt must come from this run. The record lists a
    // single language, so the workbook's ChineseSimplified texts are left out.
    EXPECT_TRUE(fs::exists(data / "English" / "1.txt"));
    EXPECT_FALSE(fs::exists(data / "ChineseSimplified"));
}

TEST_F(I18nExport, HeadingThatNamesAnotherLanguageIsWarnedAbout) {
    // Columns are taken by position: with the names swapped, column B is exported as
    // ChineseSimplified although its heading says English. That draws a warning, not a failure, so
    // the status stays 0.
    ASSERT_EQ(Run("i18n.xlsx", "ChineseSimplified,English"), 0) << logs.All();
    EXPECT_TRUE(logs.HasWarning({"sheet 'common'", "column B", "'English'", "ChineseSimplified"})) << logs.All();
}

TEST(LanguageIndexFile, ScriptIndexGivesTheSameNumbersAsTheWorkbook) {
    using namespace VornEngine::Core;
    const std::string text = ExportTest::ReadFile(ExportTest::Expected("i18n/LuaScripts/language.lua"));
    const auto fromScript = I18n::LanguageIndex::FromScriptIndex(text);
    Excel::ExportLog log;
    const auto fromBook = I18n::LanguageIndex::Load(ExportTest::Workbook("i18n.xlsx"), log);
    EXPECT_EQ(fromScript.models, fromBook.models);
    EXPECT_EQ(fromScript.keys, fromBook.keys);
    // Pins one actual number, since two empty maps would also compare equal; at() throws if the
    // key is missing.
    EXPECT_EQ(fromBook.keys.at("map_stronghold"), 1);
    EXPECT_THROW(I18n::LanguageIndex::FromScriptIndex("language_key = {\n\tx = y,\n}\n"), std::runtime_error);
}

} // namespace
