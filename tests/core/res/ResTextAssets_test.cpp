// Tables and language models of a release data set, read from packed
// bundles through the resource cache: the bundle records are shared with the
// other users of the same bundles and every fetch gives its references back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Core/App/App.h"
#include "Core/Res/AssetBundleLoader.h"
#include "Core/Res/ResBundleTextBackend.h"
#include "Core/Res/ResCache.h"
#include "Core/Table/Generated/AllTables.h"
#include "Core/Table/TableParse.h"
#include "Core/i18n/Localization.h"
#include "Core/i18n/i18n.h"
#include "core/table/TableTestSupport.h"
#include "tests/core/res/ResTestSupport.h"

namespace {

using namespace VornEngine::Core;
using ResTest::ResFixture;

std::shared_ptr<BundleRes> BundleRecord(const std::string& name) {
    return std::dynamic_pointer_cast<BundleRes>(ResCache::Peek(*ResData::AllocateBundle(name)));
}

class ReleaseTexts : public ResFixture {
protected:
    void SetUp() override {
        ResFixture::SetUp();
        m_oldRunModel = VornEngine::App::runModel;
        VornEngine::App::runModel = VornEngine::AppRunModel::Release;
        TableTest::ResetTablesAndTexts();
        TestSupport::ScratchApplication::Write(app.resources() / "Config" / "AppConfig.json", "{\"supportedLanuages\": [10]}");
        i18n::Initialize(Host::SystemLanguage::English, Host::SystemLanguage::English);

        nlohmann::json army = {{"name", "Army"},
                               {"text", "id,style,art,name,restrained,restraint\r\n"
                                        "10100,1,\"Troop/spear\",17:1,\"10200\",\"\"\r\n"
                                        "10200,2,\"Troop/horse\",17:2,\"10100\",\"\"\r\n"},
                               {"mapping", "VornAssets/Table/Data/Army"}};
        nlohmann::json english = {{"name", "17.txt"}, {"text", "\xEF\xBB\xBFSpearmen\nHorsemen\nBowmen"}};
        Pack({{"table/data", {{"assets", {army}}}},
              {"language/english", {{"assets", {english}}}},
              // A UI package whose texts come with the language bundle.
              {"ui/login", Bundle({"language/english"}, {"login.bytes"})}});
        // As start-up does it.
        ResBundleTextBackend::Install();
    }
    void TearDown() override {
        TableTest::ResetTablesAndTexts();
        ResBundleTextBackend::Uninstall();
        VornEngine::App::runModel = m_oldRunModel;
        ResFixture::TearDown();
    }

    /// Adds a mapping entry by hand (for an asset the packer never saw).
    void AddMapping(const std::string& resPath, const std::string& bundle, const std::string& asset) {
        const std::filesystem::path path = app.bundleRoot() / "Android.json";
        nlohmann::json mapping = nlohmann::json::parse(std::ifstream(path));
        mapping[resPath] = {{"bundleName", bundle}, {"assetName", asset}};
        std::ofstream(path, std::ios::trunc) << mapping.dump();
    }

private:
    VornEngine::AppRunModel m_oldRunModel = VornEngine::AppRunModel::Develop;
};

TEST_F(ReleaseTexts, ATableAndItsTextsLoadFromBundlesAndShareTheLanguageRecord) {
    const auto spear = TavikGame::ArmyTable::GetKeyData(10100);
    ASSERT_TRUE(spear);
    EXPECT_EQ(spear->art, "Troop/spear");
    EXPECT_EQ(TavikGame::ArmyTable::GetKeyData(10200)->style, 2);
    // The table fetch gave its bundle back at once.
    EXPECT_FALSE(IsLoaded("table/data"));
    EXPECT_FALSE(BundleRecord("table/data"));

    EXPECT_EQ(spear->name_i18n(), "Horsemen");
    EXPECT_EQ(Localization::Get(17, 2), "Bowmen");
    std::shared_ptr<BundleRes> language = BundleRecord("language/english");
    ASSERT_TRUE(language);
    EXPECT_EQ(language->refCount(), 1);  // the localization's loader, kept until Dispose
    EXPECT_EQ(ResCache::Count(), 1u);

    // Another user of the bundle opens nothing twice: its dependency is the same record.
    auto ui = AssetBundleLoader::Allocate("ui/login", "", nullptr);
    ASSERT_TRUE(ui->LoadSync());
    ASSERT_EQ(ui->bundleRes()->dependencies().size(), 1u);
    EXPECT_EQ(ui->bundleRes()->dependencies()[0], language);
    EXPECT_EQ(language->refCount(), 2);

    i18n::Dispose();
    EXPECT_EQ(language->refCount(), 1);
    EXPECT_TRUE(IsLoaded("language/english"));  // the UI package still needs it
    // A lookup after Dispose loads the model again, on the same record; the
    // text's byte-order mark is not part of its first key.
    EXPECT_EQ(Localization::Get(17, 0), "Spearmen");
    EXPECT_EQ(language->refCount(), 2);

    i18n::Dispose();
    ui->Unload();
    EXPECT_EQ(ResCache::Count(), 0u);
    EXPECT_FALSE(IsLoaded("language/english"));
    EXPECT_FALSE(IsLoaded("ui/login"));
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

TEST_F(ReleaseTexts, ATableFetchBorrowsABundleAnotherUserHoldsAndLeavesItOpen) {
    auto holder = AssetBundleLoader::Allocate("table/data", "", nullptr);
    ASSERT_TRUE(holder->LoadSync());
    ASSERT_TRUE(TavikGame::ArmyTable::GetKeyData(10100));
    EXPECT_EQ(holder->bundleRes()->refCount(), 1);
    EXPECT_TRUE(IsLoaded("table/data"));
    EXPECT_EQ(ResCache::Count(), 1u);  // the fetch's asset record is gone again
    holder->Unload();
    EXPECT_EQ(ResCache::Count(), 0u);
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

TEST_F(ReleaseTexts, AFetchWhoseAssetIsMissingStillGivesEverythingBack) {
    AddMapping("VornAssets/Table/Data/Town", "table/data", "Town");
    try {
        (void)TavikGame::TownTable::GetKeyData(1);
        FAIL() << "the table read";
    } catch (const VornEngine::Core::Excel2Table::TableParseError& e) {
        EXPECT_NE(std::string(e.what()).find("Town"), std::string::npos) << e.what();
    }
    EXPECT_EQ(ResCache::Count(), 0u);
    EXPECT_FALSE(IsLoaded("table/data"));
}

TEST_F(ReleaseTexts, AMissingLanguageBundleFailsTheLookupAndDisposeGivesItsRecordBack) {
    std::filesystem::remove(app.bundleRoot() / "language" / "english");
    EXPECT_THROW(Localization::Get(17, 0), i18nError);
    EXPECT_FALSE(i18n::IsModelLoaded(17));
    i18n::Dispose();
    EXPECT_EQ(ResCache::Count(), 0u);
}

} // namespace
