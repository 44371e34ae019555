// The language constants the client compiles with agree with what the
// language export makes of the repository's sample workbook: the same source
// text, the same numbers for the table exporter, and the runtime finds the
// texts under them.
#include <gtest/gtest.h>

#include <filesystem>

#include "Core/i18n/Localization.h"
#include "Core/i18n/i18nIndex.h"
#include "ExportMain.h"
#include "ExportTestSupport.h"
#include "I18nExport.h"
#include "core/table/TableTestSupport.h"

namespace fs = std::filesystem;
using namespace VornEngine::Core;

namespace {

// Checks one chain from the sample workbook to the running game. SetUp reads the English and
// Simplified Chinese columns into the reader, the first two tests compare that reader's sheets
// with the compiled constants, as source text and as numbers, and the last runs the whole export
// and asks the runtime for texts. The constants are compiled into this test, so a change to the
// workbook needs a regenerated header and a rebuild before the tests agree again.
class SampleConstants : public TableTest::TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        I18n::ExcelReaderOptions options;
        options.workbookPath = ExportTest::SampleLanguageWorkbook();
        options.languages = {LanguageId::English, LanguageId::ChineseSimplified};
        reader = std::make_unique<I18n::ExcelReader>(options);
        reader->Read();
    }
    std::unique_ptr<I18n::ExcelReader> reader;
};

TEST_F(SampleConstants, GeneratedSourceIsTheCompiledHeader) {
    const auto header = fs::path(TAVIK_SOURCE_DIR) / "VornEngine/Scripts/Core/i18n/i18nIndex.h";
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing two complete headers; the
    // message names the workbook instead.
    EXPECT_TRUE(I18n::Excel2Index::Source(reader->sheets()) == ExportTest::ReadFile(header))
        << "the language constants are out of step with content/VornAssets/i18n/Excel/i18n.xlsx";
    Excel::ExportLog log;
    EXPECT_TRUE(I18n::Validate(*reader, log));
}

TEST_F(SampleConstants, TableReferencesResolveToTheCompiledNumbers) {
    const auto index = I18n::LanguageIndex::FromSheets(reader->sheets());
    // The totals cover the whole workbook, so adding or removing a single key changes them even
    // when the references listed below still resolve.
    EXPECT_EQ(index.models.size(), 51u);
    EXPECT_EQ(index.keys.size(), 11512u);
    const std::vector<std::tuple<std::string, std::string, int, int>> used = {
        {"common", "common_login_cp_1", LanguageModel::common, LanguageKey::common_login_cp_1},
        {"common", "common_login_cp_6", LanguageModel::common, LanguageKey::common_login_cp_6},
        {"map", "map_title_upgrading", LanguageModel::map, LanguageKey::map_title_upgrading},
        {"map", "map_stronghold", LanguageModel::map, LanguageKey::map_stronghold},
        {"guideTable", "guideTable_context_1006", LanguageModel::guideTable, LanguageKey::guideTable_context_1006},
        {"guideTable", "guideTable_context_1014", LanguageModel::guideTable, LanguageKey::guideTable_context_1014},
        {"helpTable", "helpTable_tag_40_1", LanguageModel::helpTable, LanguageKey::helpTable_tag_40_1},
        {"main", "main_order_usage_title_1", LanguageModel::main, LanguageKey::main_order_usage_title_1},
    };
    for (const auto& [model, key, modelNumber, keyNumber] : used) {
        // at() throws for a name the index lacks, so a renamed model or key ends the test here
        // instead of being compared as a default number.
        EXPECT_EQ(index.models.at(model), modelNumber) << model;
        EXPECT_EQ(index.keys.at(key), keyNumber) << key;
    }
}

TEST_F(SampleConstants, RuntimeFindsTheExportedTextsUnderTheConstants) {
    // The export has to succeed before the lookups mean anything, hence the ASSERT:
    // Localization::Get reads what this run wrote under app.data().
    ExportTest::Logs logs;
    // The export writes into the project folders of the scratch application.
    ASSERT_EQ(Excel::I18nExportMain({"--languages", "English,ChineseSimplified", "--data-path", app.data().string(),
                                     "--workbook", ExportTest::SampleLanguageWorkbook()}),
              0)
        << logs.All();
    EXPECT_TRUE(fs::exists(app.data() / "VornAssets/i18n/Index/i18nIndex.h"));
    EXPECT_TRUE(fs::exists(app.data() / "LuaScripts/language.lua"));
    // In these sample texts the first underscore of the key name becomes a space and the rest
    // stays: map_stronghold gives "map stronghold", common_login_cp_3 gives "common login_cp_3". A
    // constant that pointed at a neighbouring key would therefore return a visibly different text.
    EXPECT_EQ(Localization::Get(LanguageModel::map, LanguageKey::map_stronghold), "map stronghold");
    EXPECT_EQ(Localization::Get(LanguageModel::common, LanguageKey::common_login_cp_3), "common login_cp_3");
    EXPECT_EQ(Localization::Get(LanguageModel::helpTable, LanguageKey::helpTable_tag_40_1), "helpTable tag_40_1");
    EXPECT_EQ(Localization::Get(LanguageModel::guideTable, LanguageKey::guideTable_context_1011),
              "guideTable context_1011");
}

} // namespace
