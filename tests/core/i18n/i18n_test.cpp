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
#include "Core/Res/ResBundleTextBackend.h"
#include "Core/Res/ResCache.h"
#include "tests/core/res/ResTestSupport.h"

using VornEngine::AppRunModel;
using VornEngine::Core::AppConfig;
using VornEngine::Core::i18n;
using VornEngine::Core::i18nError;
using VornEngine::Core::i18nObject;
using VornEngine::Core::LanguageId;
using VornEngine::Core::Localization;

namespace {

// Gives each test a supported list of English (10) and ChineseSimplified (40), with English as
// both the requested and the default language. Tests that need another choice rewrite the config
// and call Initialize again.
class Localize : public TableTest::TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        // The config must be on disk before Initialize, which takes the supported languages from
        // it.
        SetSupported("[10, 40]");
        i18n::Initialize(LanguageId::English, LanguageId::English);
    }
    void TearDown() override {
        TableFixture::TearDown();
        // Loaded bundles are looked up by name through static calls, so one left open here would
        // still be found by the next test.
        Host::AssetBundle::UnloadAllAssetBundles(true);
    }

    // Replaces the whole config file. An empty string writes an object with no list at all, which
    // is a different case from an empty list.
    void SetSupported(const std::string& list) {
        TestSupport::ScratchApplication::Write(app.resources() / "Config" / "AppConfig.json",
                                               list.empty() ? "{}" : "{\"supportedLanuages\": " + list + "}");
    }
    // WriteModel("English", 0, ...) writes English/0.txt, with the text unchanged, line ends
    // included. A model that has already been looked up keeps its old texts until Dispose.
    void WriteModel(const std::string& language, int model, const std::string& text) {
        TestSupport::ScratchApplication::Write(
            app.data() / "VornAssets" / "i18n" / "Data" / language / (std::to_string(model) + ".txt"), text);
    }
    // Packs "language/<name>" bundles from {bundle name -> {asset -> text}}.
    void PackLanguages(const std::map<std::string, std::map<std::string, std::string>>& bundles) {
        // Builds the packer's input, in which each bundle name maps to an object whose "assets"
        // array holds one name and text pair per asset.
        nlohmann::json list = nlohmann::json::object();
        for (const auto& [bundle, assets] : bundles) {
            nlohmann::json entries = nlohmann::json::array();
            for (const auto& [name, text] : assets) entries.push_back({{"name", name}, {"text", text}});
            list[bundle] = {{"assets", entries}};
        }
        const auto result = Host::BundlePacker::Build({{"platform", "Android"}, {"bundles", list}}, app.root().string(),
                                                      app.bundleRoot().string());
        // The first packer error becomes the failure message; the empty check keeps front() from
        // being called on a list with no errors.
        ASSERT_TRUE(result.ok()) << (result.errors.empty() ? "" : result.errors.front());
    }
};

// One row of the language choice table: what is asked for, what is supported and what must come
// out.
struct ChoiceCase {
    // Used as the test's name suffix, so it must be unique and hold only letters and digits.
    const char* name;
    LanguageId system;
    LanguageId fallback;
    std::string supported;  // JSON list, or "" for an AppConfig without one
    LanguageId chosen;
};

// Adds the case parameter to the Localize fixture. The choice made in SetUp is replaced inside the
// test.
class LanguageChoice : public Localize, public ::testing::WithParamInterface<ChoiceCase> {};

// The list is written first, because Initialize decides with the config it finds at that moment.
TEST_P(LanguageChoice, Chosen) {
    const ChoiceCase& c = GetParam();
    SetSupported(c.supported);
    i18n::Initialize(c.system, c.fallback);
    EXPECT_EQ(i18n::language(), c.chosen);
}

// The requested language is mapped first, then checked, and the default is used as given. Chinese
// (6) becomes ChineseSimplified (40), so the list [40] accepts it while [6] doesn't and English is
// chosen. French isn't in [10], so the default Chinese is taken, although 6 isn't listed either
// and it stays unmapped.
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

// Three different languages keep the outcomes apart: the device says Chinese, the config says
// English and the default is German. With the flag on, Chinese is mapped to ChineseSimplified,
// which SetUp lists; with it off, the configured English is used. German would reveal an unwanted
// fallback.
TEST_F(Localize, StartUpUsesTheDeviceLanguageOnlyWhenAsked) {
    auto profile = Host::Application::deviceProfile();
    // The profile is shared by the whole process, so it is copied before the change and put back
    // at the end.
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

// English is requested, but without a config nothing counts as supported, so the default German
// wins without being checked itself. Exactly one error is logged, so the missing file isn't
// reported twice.
TEST_F(Localize, MissingAppConfigFallsBackToTheDefaultWithAnError) {
    std::filesystem::remove(app.resources() / "Config" / "AppConfig.json");
    i18n::Initialize(LanguageId::English, LanguageId::German);
    EXPECT_EQ(i18n::language(), LanguageId::German);
    EXPECT_EQ(log.errors().size(), 1u);
}

// The file splits into three texts, and the blank line still takes key 1. Keys 1 and 3 both return
// an empty text; only the logged error tells a blank entry from a key past the end.
TEST_F(Localize, ModelFileLinesAreKeys) {
    WriteModel("English", 0, "first\n\nthird");
    EXPECT_EQ(Localization::Get(0, 0), "first");
    EXPECT_EQ(Localization::Get(0, 1), "");
    EXPECT_EQ(Localization::Get(0, 2), "third");
    EXPECT_TRUE(log.errors().empty());
    EXPECT_EQ(Localization::Get(0, 3), "");
    EXPECT_EQ(log.errors(), std::vector<std::string>{"i18n get error! model: 0 key: 3"});
}

// Lines are split at the line feed alone, so a carriage return remains part of the text. The third
// line holds a backslash followed by the letter n, and both characters come back as written.
TEST_F(Localize, CarriageReturnsStayAndEscapesAreNotConverted) {
    WriteModel("English", 1, "one\r\ntwo\r\na\\nb");
    EXPECT_EQ(Localization::Get(1, 0), "one\r");
    EXPECT_EQ(Localization::Get(1, 1), "two\r");
    EXPECT_EQ(Localization::Get(1, 2), "a\\nb");
    // The three leading bytes are the UTF-8 byte order mark, which must not end up in key 0.
    WriteModel("English", 2, "\xEF\xBB\xBFwith mark\nlast\n");
    EXPECT_EQ(Localization::Get(2, 0), "with mark");
    EXPECT_EQ(Localization::Get(2, 2), "");  // a final line feed leaves an empty last text
}

// The model is loaded before the key is checked, so even a lookup that fails on its key leaves the
// model cached.
TEST_F(Localize, NegativeKeyLogsButStillLoadsTheModel) {
    WriteModel("English", 4, "a\nb");
    EXPECT_FALSE(i18n::IsModelLoaded(4));
    EXPECT_EQ(Localization::Get(4, -1), "");
    EXPECT_EQ(log.errors(), std::vector<std::string>{"i18n get error! model: 4 key: -1"});
    EXPECT_TRUE(i18n::IsModelLoaded(4));
}

// In develop mode an absent file reads as empty text, and splitting that gives one empty entry.
// Key 0 is therefore valid and silent, while key 1 is out of range and logged. The release mode
// tests expect an exception instead.
TEST_F(Localize, MissingDevelopFileIsOneEmptyText) {
    EXPECT_EQ(Localization::Get(9, 0), "");
    EXPECT_TRUE(log.errors().empty());
    EXPECT_EQ(Localization::Get(9, 1), "");
    EXPECT_EQ(log.errors(), std::vector<std::string>{"i18n get error! model: 9 key: 1"});
    WriteModel("English", 9, "late");  // cached until Dispose
    EXPECT_EQ(Localization::Get(9, 0), "");
}

// Changing the file has no effect while the model is cached. Dispose drops the cached texts but
// not the chosen language, so the next lookup works without another Initialize.
TEST_F(Localize, ModelReadOnceThenAgainAfterDispose) {
    WriteModel("English", 3, "old");
    EXPECT_EQ(Localization::Get(3, 0), "old");
    WriteModel("English", 3, "new");
    EXPECT_EQ(Localization::Get(3, 0), "old");
    i18n::Dispose();
    EXPECT_FALSE(i18n::IsModelLoaded(3));
    EXPECT_EQ(Localization::Get(3, 0), "new");
}

// The default Chinese isn't turned into ChineseSimplified, so its own folder is read; both folders
// are filled with different texts to show which one was used. Bundle names are the language name
// in lower case after "language/".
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

// The object carries just the model and key numbers, and conversion to text goes through the
// lookup: (5, 2) is the third line of model 5. A null reference gives an empty text and logs
// nothing.
TEST_F(Localize, ReferencesReadTheirTextOnEveryConversion) {
    WriteModel("English", 5, "a\nb\nc");
    const i18nObject reference(5, 2);
    EXPECT_EQ(reference.model(), 5);
    EXPECT_EQ(reference.key(), 2);
    EXPECT_EQ(reference.ToString(), "c");
    EXPECT_EQ(i18nObject::TextOf(nullptr), "");
    EXPECT_TRUE(log.errors().empty());
}

// Models 0 and 1 come from the same bundle, which stays open between lookups until Dispose closes
// it. The English bundle is packed too, with another text, to show that only the chosen language's
// bundle is opened.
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

// A release lookup that can't find its data throws instead of returning an empty text. Model 7 is
// absent from the bundle, yet model 0 still loads from it afterwards, so one failure doesn't block
// the other models.
TEST_F(Localize, ReleaseMissingAssetOrBundleFailsAndCachesNothing) {
    SetRunModel(AppRunModel::Release);
    PackLanguages({{"language/english", {{"0.txt", "en"}}}});
    EXPECT_THROW(Localization::Get(7, 0), i18nError);
    EXPECT_FALSE(i18n::IsModelLoaded(7));
    EXPECT_EQ(Localization::Get(0, 0), "en");
    // Model 0 is cached in English by now; after this the lookup below has to go to the Chinese
    // bundle.
    i18n::Dispose();
    i18n::Initialize(LanguageId::ChineseSimplified, LanguageId::English);  // supported, but no bundle
    EXPECT_THROW(Localization::Get(0, 0), i18nError);
    EXPECT_FALSE(i18n::IsModelLoaded(0));
}

// Language-bundle loaders that count their use; `bundleLoads` says whether
// the bundle loads, and a loaded bundle holds the asset "0.txt" only.
class CountingLanguageBackend : public VornEngine::Core::BundleTextLoader::Backend {
public:
    // Refers to its backend by reference, so the backend must outlive every loader it hands out.
    struct Loader : VornEngine::Core::BundleTextLoader {
        explicit Loader(CountingLanguageBackend& owner) : owner(owner) {}
        bool LoadSync() override {
            // Reads the flag at load time, so a test can change it between lookups and affect the
            // loaders opened later.
            loaded = owner.bundleLoads;
            return loaded;
        }
        // Language texts are fetched by asset name through LoadTextAsset, so there is no single
        // asset to offer here.
        std::shared_ptr<Host::TextAsset> textAsset() const override { return nullptr; }
        std::shared_ptr<Host::TextAsset> LoadTextAsset(const std::string& name) override {
            // A null result stands for a missing asset; it is what makes the lookup of model 5
            // fail although the bundle itself loads.
            if (!loaded || name != "0.txt") return nullptr;
            const std::string text = "hello\nworld";
            return std::make_shared<Host::TextAsset>(name, std::vector<std::uint8_t>(text.begin(), text.end()));
        }
        void Unload() override {
            // Counts a loader once however often it is unloaded, so the total can be compared with
            // the number of loaders allocated.
            if (!unloaded) ++owner.unloads;
            unloaded = true;
            loaded = false;
        }
        CountingLanguageBackend& owner;
        bool loaded = false;
        bool unloaded = false;
    };
    // Reaching this overload is itself a test failure, recorded without stopping the test.
    std::unique_ptr<VornEngine::Core::BundleTextLoader> Allocate(const std::string& resPath) override {
        ADD_FAILURE() << "a language bundle is opened by bundle name, not by resource path " << resPath;
        return nullptr;
    }
    std::unique_ptr<VornEngine::Core::BundleTextLoader> Allocate(const std::string& bundleName,
                                                                 const std::string& assetName) override {
        // Every request is recorded, whether or not the load succeeds later, so repeated attempts
        // show up as repeated entries.
        bundles.push_back(bundleName + "|" + assetName);
        return std::make_unique<Loader>(*this);
    }
    // Starts as false, which the retry test relies on for its first two lookups.
    bool bundleLoads = false;
    int unloads = 0;
    std::vector<std::string> bundles;
};

// Follows the loader counts through failure and recovery. Two failed lookups allocate two loaders
// and unload both; the next one allocates a third, which also serves the lookup after it. Unloads
// therefore stay at 2 until Dispose brings them to 3.
TEST_F(Localize, ReleaseBundleThatFailedIsTriedAgainOnTheNextLookup) {
    SetRunModel(AppRunModel::Release);
    // The test keeps its own pointer, so it can read the counters and change bundleLoads after
    // handing the backend over.
    auto backend = std::make_shared<CountingLanguageBackend>();
    VornEngine::Core::BundleTextLoader::SetBackend(backend);
    EXPECT_THROW(Localization::Get(0, 0), i18nError);
    EXPECT_THROW(Localization::Get(0, 1), i18nError);
    // Each lookup opened the bundle anew and released what it opened; the
    // repeated failure is logged once.
    EXPECT_EQ(backend->bundles, (std::vector<std::string>{"language/english|", "language/english|"}));
    EXPECT_EQ(backend->unloads, 2);
    EXPECT_EQ(log.errors(), (std::vector<std::string>{"i18n: language bundle 'language/english' did not load"}));
    EXPECT_FALSE(i18n::IsModelLoaded(0));

    backend->bundleLoads = true;  // the bundle is in place now
    // Drops the error already checked, so the empty log below speaks for the successful lookups
    // alone.
    log.Clear();
    EXPECT_EQ(Localization::Get(0, 1), "world");
    EXPECT_EQ(Localization::Get(0, 0), "hello");
    EXPECT_EQ(backend->bundles.size(), 3u);  // opened once more, then kept
    EXPECT_EQ(backend->unloads, 2);
    EXPECT_TRUE(log.errors().empty());
    i18n::Dispose();
    EXPECT_EQ(backend->unloads, 3);  // every loader handed out was released
}

// Here the bundle loads but lacks 5.txt. It must be unloaded before the exception leaves the
// lookup, and the message names the asset, unlike the one for a bundle that didn't load.
TEST_F(Localize, ReleaseMissingAssetReleasesTheBundleAndLogs) {
    SetRunModel(AppRunModel::Release);
    auto backend = std::make_shared<CountingLanguageBackend>();
    backend->bundleLoads = true;
    VornEngine::Core::BundleTextLoader::SetBackend(backend);
    EXPECT_THROW(Localization::Get(5, 0), i18nError);
    EXPECT_EQ(backend->unloads, 1);
    EXPECT_EQ(log.errors(), std::vector<std::string>{
                                "i18n: language bundle 'language/english' did not load or has no text asset '5.txt'"});
    EXPECT_EQ(Localization::Get(0, 0), "hello");  // other models still load
    i18n::Dispose();
    // Two loaders were allocated, one for the failed model 5 and one for model 0, and after
    // Dispose both have been unloaded.
    EXPECT_EQ(backend->bundles.size(), static_cast<std::size_t>(backend->unloads));
}

// The same recovery with real bundle files instead of the counting backend. Nothing is disposed
// between the failed lookup and the good one, so a remembered failure would make the second lookup
// throw.
TEST_F(Localize, ReleaseBundleInstalledAfterAFailureIsReadWithoutDispose) {
    SetRunModel(AppRunModel::Release);
    EXPECT_THROW(Localization::Get(0, 0), i18nError);  // no bundle files at all yet
    EXPECT_EQ(Host::AssetBundle::FindLoaded("language/english"), nullptr);
    PackLanguages({{"language/english", {{"0.txt", "late\nbut here"}}}});
    EXPECT_EQ(Localization::Get(0, 1), "but here");
    EXPECT_NE(Host::AssetBundle::FindLoaded("language/english"), nullptr);
    i18n::Dispose();
    EXPECT_EQ(Host::AssetBundle::FindLoaded("language/english"), nullptr);
}

// Through the resource system, as start-up installs it: a language bundle
// that fails gives back every record it took (its dependency's too) at once,
// not only at Dispose, and is opened again by the next lookup.
class ReleaseLanguageRecords : public ResTest::ResFixture {
protected:
    // The run model is saved before it is overwritten, and the config is written before Initialize
    // reads it. English is the single supported language here.
    void SetUp() override {
        ResFixture::SetUp();
        m_oldRunModel = VornEngine::App::runModel;
        VornEngine::App::runModel = AppRunModel::Release;
        TableTest::ResetTablesAndTexts();
        TestSupport::ScratchApplication::Write(app.resources() / "Config" / "AppConfig.json", "{\"supportedLanuages\": [10]}");
        i18n::Initialize(LanguageId::English, LanguageId::English);
        VornEngine::Core::ResBundleTextBackend::Install();
    }
    void TearDown() override {
        // Texts are reset while the resource backend is still installed, and the run model is put
        // back before the base fixture tears down.
        TableTest::ResetTablesAndTexts();
        VornEngine::Core::ResBundleTextBackend::Uninstall();
        VornEngine::App::runModel = m_oldRunModel;
        ResFixture::TearDown();
    }
    // The language bundle depends on common/fonts, so opening it takes a record for each of the
    // two. That second record is what the failure test watches.
    void PackEnglish() {
        Pack({{"language/english", Bundle({"common/fonts"}, {"0.txt"})}, {"common/fonts", Bundle({})}});
    }

private:
    // Holds the value to restore; SetUp overwrites this initial one.
    AppRunModel m_oldRunModel = AppRunModel::Develop;
};

// Only the language bundle's file is deleted, so its dependency can still be opened before the
// failure. A count of exactly 0 after each failed lookup shows that no record stays behind, and
// repeating the lookup shows that none pile up. A good lookup holds records until Dispose.
TEST_F(ReleaseLanguageRecords, AFailedBundleKeepsNoRecordAndIsOpenedAgain) {
    PackEnglish();
    std::filesystem::remove(app.bundleRoot() / "language" / "english");
    EXPECT_THROW(Localization::Get(0, 0), i18nError);
    EXPECT_EQ(VornEngine::Core::ResCache::Count(), 0u);  // the dependency's record is given back too
    EXPECT_THROW(Localization::Get(0, 0), i18nError);
    EXPECT_EQ(VornEngine::Core::ResCache::Count(), 0u);

    PackEnglish();  // the bundle is back
    EXPECT_EQ(Localization::Get(0, 0), "0.txt text");
    EXPECT_GT(VornEngine::Core::ResCache::Count(), 0u);
    i18n::Dispose();
    EXPECT_EQ(VornEngine::Core::ResCache::Count(), 0u);
}

// Config files store languages as these numbers, as in [10, 40], so renumbering would change the
// meaning of existing lists. The ids run from 0 to 42, which makes the count 43 with Unknown
// included.
TEST(LanguageIds, FixedNumbersAndNames) {
    EXPECT_EQ(VornEngine::Core::LANGUAGE_ID_COUNT, 43);
    EXPECT_EQ(static_cast<int>(LanguageId::Afrikaans), 0);
    EXPECT_EQ(static_cast<int>(LanguageId::Chinese), 6);
    EXPECT_EQ(static_cast<int>(LanguageId::English), 10);
    EXPECT_EQ(static_cast<int>(LanguageId::Vietnamese), 39);
    EXPECT_EQ(static_cast<int>(LanguageId::ChineseSimplified), 40);
    EXPECT_EQ(static_cast<int>(LanguageId::Unknown), 42);
    EXPECT_EQ(ToString(LanguageId::SerboCroatian), "SerboCroatian");
    EXPECT_EQ(ToString(LanguageId::ChineseTraditional), "ChineseTraditional");
}

// Empty input and a null list both parse to an empty list instead of failing. Ids are written back
// as numbers, so [10] survives a round trip unchanged.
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
