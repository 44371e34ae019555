// The localization runtime: language choice, model files from loose files
// and from language bundles, lookups and their failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Config/AppConfig.h"
#include "Core/i18n/Localization.h"
#include "Core/i18n/i18nConfig.h"
#include "Core/i18n/i18nObject.h"
#include "core/table/TableTestSupport.h"
#include "host/bundle/AssetBundle.h"
#include "host/bundle/Packer.h"

using VornEngine::AppRunModel;
using VornEngine::Core::AppConfig;
using VornEngine::Core::i18n;
using VornEngine::Core::i18nError;
using VornEngine::Core::i18nObject;
using VornEngine::Core::LanguageId;
using VornEngine::Core::Localization;

namespace {

class Localize : public TableTest::TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        SetSupported("[10, 40]");
        i18n::Initialize(LanguageId::English, LanguageId::English);
    }
    void TearDown() override {
        TableFixture::TearDown();
        Host::AssetBundle::UnloadAllAssetBundles(true);
    }

    void SetSupported(const std::string& list) {
        TestSupport::ScratchApplication::Write(app.resources() / "Config" / "AppConfig.json",
                                               list.empty() ? "{}" : "{\"supportedLanuages\": " + list + "}");
    }
    void WriteModel(const std::string& language, int model, const std::string& text) {
        TestSupport::ScratchApplication::Write(
            app.data() / "VornAssets" / "i18n" / "Data" / language / (std::to_string(model) + ".txt"), text);
    }
    // Packs "language/<name>" bundles from {bundle name -> {asset -> text}}.
    void PackLanguages(const std::map<std::string, std::map<std::string, std::string>>& bundles) {
        nlohmann::json list = nlohmann::json::object();
        for (const auto& [bundle, assets] : bundles) {
            nlohmann::json entries = nlohmann::json::array();
            for (const auto& [name, text] : assets) entries.push_back({{"name", name}, {"text", text}});
            list[bundle] = {{"assets", entries}};
        }
        const auto result = Host::BundlePacker::Build({{"platform", "Android"}, {"bundles", list}}, app.root().string(),
                                                      app.bundleRoot().string());
        ASSERT_TRUE(result.ok()) << (result.errors.empty() ? "" : result.errors.front());
    }
};

struct ChoiceCase {
    const char* name;
    LanguageId system;
    LanguageId fallback;
    std::string supported;  // JSON list, or "" for an AppConfig without one
    LanguageId chosen;
};

class LanguageChoice : public Localize, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(LanguageChoice, Chosen) {
    const ChoiceCase& c = GetParam();
    SetSupported(c.supported);
    i18n::Initialize(c.system, c.fallback);
    EXPECT_EQ(i18n::language(), c.chosen);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageChoice,
    ::testing::Values(
        ChoiceCase{"Supported", LanguageId::English, LanguageId::German, "[10, 40]", LanguageId::English},
        ChoiceCase{"ChineseReadAsSimplified", LanguageId::Chinese, LanguageId::English, "[40]",
                   LanguageId::ChineseSimplified},
        ChoiceCase{"GenericChineseListedButNotSimplified", LanguageId::Chinese, LanguageId::English, "[6]",
                   LanguageId::English},
        ChoiceCase{"UnsupportedFallsBack", LanguageId::French, LanguageId::English, "[10, 40]", LanguageId::English},
        ChoiceCase{"DefaultNeitherMappedNorChecked", LanguageId::French, LanguageId::Chinese, "[10]", LanguageId::Chinese},
        ChoiceCase{"NoListMeansDefault", LanguageId::English, LanguageId::German, "", LanguageId::German},
        ChoiceCase{"Traditional", LanguageId::ChineseTraditional, LanguageId::English, "[41]",
                   LanguageId::ChineseTraditional}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

TEST_F(Localize, StartUpUsesTheDeviceLanguageOnlyWhenAsked) {
    auto profile = Host::Application::deviceProfile();
    const auto saved = profile;
    profile.systemLanguage = Host::SystemLanguage::Chinese;
    Host::Application::SetDeviceProfile(profile);
    AppConfig config;
    config.language = static_cast<int>(LanguageId::English);
    config.defaultLanguage = static_cast<int>(LanguageId::German);
    config.useSystemLanguage = true;
    i18n::Initialize(config);
    EXPECT_EQ(i18n::language(), LanguageId::ChineseSimplified);
    config.useSystemLanguage = false;
    i18n::Initialize(config);
    EXPECT_EQ(i18n::language(), LanguageId::English);
    Host::Application::SetDeviceProfile(saved);
}

TEST_F(Localize, MissingAppConfigFallsBackToTheDefaultWithAnError) {
    std::filesystem::remove(app.resources() / "Config" / "AppConfig.json");
    i18n::Initialize(LanguageId::English, LanguageId::German);
    EXPECT_EQ(i18n::language(), LanguageId::German);
    EXPECT_EQ(log.errors().size(), 1u);
}

TEST_F(Localize, ModelFileLinesAreKeys) {
    WriteModel("English", 0, "first\n\nthird");
    EXPECT_EQ(Localization::Get(0, 0), "first");
    EXPECT_EQ(Localization::Get(0, 1), "");
    EXPECT_EQ(Localization::Get(0, 2), "third");
    EXPECT_TRUE(log.errors().empty());
    EXPECT_EQ(Localization::Get(0, 3), "");
    EXPECT_EQ(log.errors(), std::vector<std::string>{"i18n get error! model: 0 key: 3"});
}

TEST_F(Localize, CarriageReturnsStayAndEscapesAreNotConverted) {
    WriteModel("English", 1, "one\r\ntwo\r\na\\nb");
    EXPECT_EQ(Localization::Get(1, 0), "one\r");
    EXPECT_EQ(Localization::Get(1, 1), "two\r");
    EXPECT_EQ(Localization::Get(1, 2), "a\\nb");
    WriteModel("English", 2, "\xEF\xBB\xBFwith mark\nlast\n");
    EXPECT_EQ(Localization::Get(2, 0), "with mark");
    EXPECT_EQ(Localization::Get(2, 2), "");  // a final line feed leaves an empty last text
}

TEST_F(Localize, NegativeKeyLogsButStillLoadsTheModel) {
    WriteModel("English", 4, "a\nb");
    EXPECT_FALSE(i18n::IsModelLoaded(4));
    EXPECT_EQ(Localization::Get(4, -1), "");
    EXPECT_EQ(log.errors(), std::vector<std::string>{"i18n get error! model: 4 key: -1"});
    EXPECT_TRUE(i18n::IsModelLoaded(4));
}

TEST_F(Localize, MissingDevelopFileIsOneEmptyText) {
    EXPECT_EQ(Localization::Get(9, 0), "");
    EXPECT_TRUE(log.errors().empty());
    EXPECT_EQ(Localization::Get(9, 1), "");
    EXPECT_EQ(log.errors(), std::vector<std::string>{"i18n get error! model: 9 key: 1"});
    WriteModel("English", 9, "late");  // cached until Dispose
    EXPECT_EQ(Localization::Get(9, 0), "");
}

TEST_F(Localize, ModelReadOnceThenAgainAfterDispose) {
    WriteModel("English", 3, "old");
    EXPECT_EQ(Localization::Get(3, 0), "old");
    WriteModel("English", 3, "new");
    EXPECT_EQ(Localization::Get(3, 0), "old");
    i18n::Dispose();
    EXPECT_FALSE(i18n::IsModelLoaded(3));
    EXPECT_EQ(Localization::Get(3, 0), "new");
}

TEST_F(Localize, DefaultChineseReadsTheChineseFolderAndBundle) {
    SetSupported("[10]");
    i18n::Initialize(LanguageId::French, LanguageId::Chinese);
    EXPECT_EQ(i18n::language(), LanguageId::Chinese);
    WriteModel("Chinese", 0, "zh");
    WriteModel("ChineseSimplified", 0, "zh-hans");
    EXPECT_EQ(Localization::Get(0, 0), "zh");
    EXPECT_EQ(i18n::BundleNameOf(LanguageId::Chinese), "language/chinese");
    EXPECT_EQ(i18n::BundleNameOf(LanguageId::ChineseSimplified), "language/chinesesimplified");
    EXPECT_EQ(i18n::BundleNameOf(LanguageId::English), "language/english");
}

TEST_F(Localize, ReferencesReadTheirTextOnEveryConversion) {
    WriteModel("English", 5, "a\nb\nc");
    const i18nObject reference(5, 2);
    EXPECT_EQ(reference.model(), 5);
    EXPECT_EQ(reference.key(), 2);
    EXPECT_EQ(reference.ToString(), "c");
    EXPECT_EQ(i18nObject::TextOf(nullptr), "");
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(Localize, ReleaseReadsTheLanguageBundle) {
    SetRunModel(AppRunModel::Release);
    i18n::Initialize(LanguageId::ChineseSimplified, LanguageId::English);
    PackLanguages({{"language/english", {{"0.txt", "en"}}},
                   {"language/chinesesimplified", {{"0.txt", "first\n\nthird"}, {"1.txt", "x\r\ny"}}}});
    EXPECT_EQ(Localization::Get(0, 2), "third");
    EXPECT_EQ(Localization::Get(1, 0), "x\r");
    EXPECT_NE(Host::AssetBundle::FindLoaded("language/chinesesimplified"), nullptr);  // kept open
    EXPECT_EQ(Host::AssetBundle::FindLoaded("language/english"), nullptr);
    i18n::Dispose();
    EXPECT_EQ(Host::AssetBundle::FindLoaded("language/chinesesimplified"), nullptr);
    EXPECT_EQ(Localization::Get(0, 0), "first");  // opened again
    EXPECT_NE(Host::AssetBundle::FindLoaded("language/chinesesimplified"), nullptr);
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(Localize, ReleaseMissingAssetOrBundleFailsAndCachesNothing) {
    SetRunModel(AppRunModel::Release);
    PackLanguages({{"language/english", {{"0.txt", "en"}}}});
    EXPECT_THROW(Localization::Get(7, 0), i18nError);
    EXPECT_FALSE(i18n::IsModelLoaded(7));
    EXPECT_EQ(Localization::Get(0, 0), "en");
    i18n::Dispose();
    i18n::Initialize(LanguageId::ChineseSimplified, LanguageId::English);  // supported, but no bundle
    EXPECT_THROW(Localization::Get(0, 0), i18nError);
    EXPECT_FALSE(i18n::IsModelLoaded(0));
}

TEST(LanguageIds, FixedNumbersAndNames) {
    EXPECT_EQ(VornEngine::Core::LANGUAGE_ID_COUNT, 43);
    EXPECT_EQ(static_cast<int>(LanguageId::Afrikaans), 0);
    EXPECT_EQ(static_cast<int>(LanguageId::Chinese), 6);
    EXPECT_EQ(static_cast<int>(LanguageId::English), 10);
    EXPECT_EQ(static_cast<int>(LanguageId::Vietnamese), 39);
    EXPECT_EQ(static_cast<int>(LanguageId::ChineseSimplified), 40);
    EXPECT_EQ(static_cast<int>(LanguageId::Unknown), 42);
    EXPECT_EQ(VornEngine::Core::LanguageIdName(LanguageId::SerboCroatian), "SerboCroatian");
    EXPECT_EQ(VornEngine::Core::LanguageIdName(LanguageId::ChineseTraditional), "ChineseTraditional");
}

TEST(i18nConfigRecord, LanguagesListOrEmpty) {
    using VornEngine::Core::Config;
    using VornEngine::Core::i18nConfig;
    EXPECT_TRUE(Config::Parse<i18nConfig>("").languages.empty());
    EXPECT_TRUE(Config::Parse<i18nConfig>("{\"languages\": null}").languages.empty());
    EXPECT_EQ(Config::Parse<i18nConfig>("{\"languages\": [10, 40]}").languages,
              (std::vector<LanguageId>{LanguageId::English, LanguageId::ChineseSimplified}));
    EXPECT_EQ(Config::Parse<i18nConfig>("{\"languages\": [10]}").ToJson().dump(), "{\"languages\":[10]}");
}

} // namespace
