// The bundle database: manifest dependencies and the bundle mapping with its
// fallback lookup.
#include <gtest/gtest.h>

#include "Core/Res/AssetBundleDB.h"
#include "Core/Res/AssetBundleLoader.h"
#include "tests/core/res/ResTestSupport.h"

namespace {

using namespace VornEngine::Core;
using ResTest::ResFixture;

// Checks how an asset path is turned into a bundle name and asset name, and how the manifest lists
// a bundle's dependencies. A lookup tries the path as given and then with "Assets/" and known file
// extensions stripped, and it logs an error only if both fail. The database reads its manifest and
// mapping once and keeps the result in static state, so tests must put their files in place before
// the first query. Parsing and stripping are also tested alone, without any files.
class BundleMapping : public ResFixture {
protected:
    void SetUp() override {
        ResFixture::SetUp();
        nlohmann::json tree = Bundle({}, {"Tree"});
        tree["assets"][0]["mapping"] = "Prefabs/Tree";
        nlohmann::json sound = Bundle({}, {"hit"});
        sound["assets"][0]["mapping"] = "Audio/hit";
        nlohmann::json ui = Bundle({}, {"x"});
        // The key is set on the bundle itself and not on one of its assets, so looking it up gives
        // the bundle with an empty asset name.
        ui["mapping"] = "UI/main";
        Pack({{"sample/tree", tree}, {"sample/sound", sound}, {"ui/main", ui}});
    }
};

TEST_F(BundleMapping, ExactKeysAndKeysFoundOnlyAfterStrippingAreFoundWithoutAnError) {
    struct Row {
        std::string path;
        std::string bundle;
        std::string asset;
    };
    // The first row matches as it stands. The second has no such key, but loses "Assets/" and
    // ".prefab" and then matches "Prefabs/Tree".
    const std::vector<Row> rows = {
        {"Prefabs/Tree", "sample/tree", "Tree"},
        {"Assets/Prefabs/Tree.prefab", "sample/tree", "Tree"},
        {"Audio/hit.ogg", "sample/sound", "hit"},
        {"Assets/Audio/hit.wav", "sample/sound", "hit"},
        {"Audio/hit.mp3", "sample/sound", "hit"},
        {"UI/main", "ui/main", ""},
        {"Assets/UI/main.png", "ui/main", ""},
    };
    for (const Row& row : rows) {
        std::optional<AssetBundleMappingData> data = AssetBundleDB::GetMappingData(row.path);
        ASSERT_TRUE(data) << row.path;
        EXPECT_EQ(data->bundleName, row.bundle) << row.path;
        EXPECT_EQ(data->assetName, row.asset) << row.path;
    }
    // The failed first attempt on an unstripped path must stay silent, or each path with an
    // extension would log an error although it was found.
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(BundleMapping, KeysAreCaseSensitiveAndAMissingPathLogsTheErrorAndGivesNone) {
    EXPECT_FALSE(AssetBundleDB::GetMappingData("prefabs/tree"));
    EXPECT_EQ(log.errors(), std::vector<std::string>{"assetbundle mapping data not exist:prefabs/tree"});
    // Without this the next comparison, which expects the whole list, would still see the first
    // message.
    log.Clear();
    // The error names the path as given, not the stripped form.
    EXPECT_FALSE(AssetBundleDB::GetMappingData("Assets/Nothing.prefab"));
    EXPECT_EQ(log.errors(), std::vector<std::string>{"assetbundle mapping data not exist:Assets/Nothing.prefab"});
}

TEST_F(BundleMapping, AllocatingALoaderForAnUnknownPathThrowsTheLoggedText) {
    // A try block is used because the message text is checked as well as the type: it must equal
    // what a failed lookup logs.
    try {
        (void)AssetBundleLoader::Allocate("Nope/Nothing");
        FAIL() << "no error";
    } catch (const ResMappingError& e) {
        EXPECT_STREQ(e.what(), "assetbundle mapping data not exist:Nope/Nothing");
    }
    // The failed Allocate leaves no half-made record behind in the cache.
    EXPECT_EQ(ResCache::Count(), 0u);
}

TEST(BundleMappingStrip, EveryOccurrenceOfEachPartGoesInOrder) {
    // Parts are removed wherever they occur, not just at the ends: "Assets/UI/Assets/a.png" loses
    // both "Assets/" and the extension. A path made only of such a part becomes empty.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"Assets/UI/Assets/a.png", "UI/a"},
        {"a.png.prefab", "a"},
        {"x.wav.ogg.mp3", "x"},
        {"AssAssets/ets/b", "Assets/b"},  // one pass per part, like a text replace
        {".png", ""},
        {"plain/path", "plain/path"},
    };
    for (const auto& [path, stripped] : rows) EXPECT_EQ(AssetBundleDB::StripMappingNoise(path), stripped) << path;
}

TEST(BundleMappingParse, BadDocumentsAreRefusedAndBadEntriesSkipped) {
    std::unordered_map<std::string, AssetBundleMappingData> out;
    std::string error;
    EXPECT_FALSE(AssetBundleDB::ParseMapping("{\"a\": {\"bundleName\": ", out, error));
    // This is well-formed JSON, but the root is not an object. The error text has to name the kind
    // that was found.
    EXPECT_FALSE(AssetBundleDB::ParseMapping("[1, 2]", out, error));
    EXPECT_NE(error.find("array"), std::string::npos);

    std::vector<std::string> skipped;
    ASSERT_TRUE(AssetBundleDB::ParseMapping(
        R"({"good": {"bundleName": "b", "assetName": "x"}, "alone": {"bundleName": "c"},
            "nullAsset": {"bundleName": "d", "assetName": null},
            "noBundle": {"assetName": "x"}, "number": 3, "badAsset": {"bundleName": "e", "assetName": 1}})",
        out, error, &skipped));
    // Of six entries three are kept. A missing or null assetName is accepted, while a numeric one,
    // a missing bundleName or a value that is not an object drops that entry alone.
    EXPECT_EQ(out.size(), 3u);
    EXPECT_EQ(out.at("good").assetName, "x");
    EXPECT_EQ(out.at("alone").assetName, "");
    EXPECT_EQ(out.at("nullAsset").bundleName, "d");
    // Sorted so that the comparison does not depend on the order in which entries were visited.
    std::sort(skipped.begin(), skipped.end());
    EXPECT_EQ(skipped, (std::vector<std::string>{"badAsset", "noBundle", "number"}));
}

TEST_F(ResFixture, AMalformedMappingFileIsLoggedOnceAndLeavesLookupsEmpty) {
    Pack({{"a", Bundle({})}});
    // Written after Pack, so only the mapping is cut short and the manifest bundle beside it stays
    // readable.
    TestSupport::ScratchApplication::Write(app.bundleRoot() / "Android.json", "{\"x\": {\"bundleName\": ");
    EXPECT_FALSE(AssetBundleDB::GetMappingData("x"));
    EXPECT_FALSE(AssetBundleDB::GetMappingData("x"));
    std::vector<std::string> errors = log.errors();
    // Two lookups give three errors: one for the unreadable file and one for each miss. Parsing
    // again on the second lookup would add a fourth.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("is not valid"), std::string::npos) << errors[0];
    EXPECT_EQ(errors[1], "assetbundle mapping data not exist:x");
    // The manifest still answers.
    EXPECT_TRUE(AssetBundleDB::GetDependencies("a").empty());
    EXPECT_TRUE(AssetBundleDB::manifest);
}

TEST_F(ResFixture, WithoutManifestOrMappingThereAreNoDependenciesAndNoMapping) {
    // The bundle folder exists but is empty, so both the manifest and the mapping are absent.
    std::filesystem::create_directories(app.bundleRoot());
    EXPECT_TRUE(AssetBundleDB::GetDependencies("a").empty());
    EXPECT_FALSE(AssetBundleDB::GetMappingData("a"));
    // The flag is set even though nothing was found; it records the attempt, not its success.
    EXPECT_TRUE(AssetBundleDB::initialized);
    EXPECT_FALSE(AssetBundleDB::manifestBundle);
    // Initialization is attempted once: files appearing later are not read.
    Pack({{"a", Bundle({})}});
    EXPECT_FALSE(AssetBundleDB::manifest);
}

TEST_F(ResFixture, DependenciesAreTheManifestsFullListEachAfterItsOwn) {
    Pack({{"a", Bundle({"b"})}, {"b", Bundle({"c"})}, {"c", Bundle({})}, {"d", Bundle({})}});
    // The list includes indirect dependencies, ordered so that each can be loaded in turn: c comes
    // before b because b needs it.
    EXPECT_EQ(AssetBundleDB::GetDependencies("a"), (std::vector<std::string>{"c", "b"}));
    EXPECT_EQ(AssetBundleDB::GetDependencies("b"), (std::vector<std::string>{"c"}));
    EXPECT_TRUE(AssetBundleDB::GetDependencies("d").empty());
    // A bundle the manifest does not know gives an empty list, the same answer as for d, which has
    // no dependencies.
    EXPECT_TRUE(AssetBundleDB::GetDependencies("unknown").empty());
    // The manifest bundle is loaded once and stays loaded.
    EXPECT_EQ(Loaded(), std::vector<std::string>{"Android"});
}

} // namespace
