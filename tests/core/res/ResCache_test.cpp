// Cache keys and reference counts of shared records.
#include <gtest/gtest.h>

#include "Core/Res/AssetBundleLoader.h"
#include "Core/Res/ResCache.h"
#include "Core/Res/ResData.h"
#include "Core/Res/ResourceLoader.h"
#include "tests/core/res/ResTestSupport.h"

namespace {

using namespace VornEngine::Core;
using ResTest::ResFixture;

// Checks how cache keys are built and how loaders that ask for the same key share one counted
// record. A ResData request yields a key text, ResCache finds or makes the record for it, and each
// loader holds one reference until Unload. Peek looks a record up without counting, while a
// successful Get adds a reference that must be matched by a Release. At zero the record leaves the
// cache, so tests end by expecting an empty one.
TEST(ResDataKey, PoolKeyByType) {
    struct Row {
        std::string asset;
        std::string bundle;
        ResType type;
        std::string key;
    };
    // For an asset the lowered bundle name and the asset name are joined with no separator:
    // "Sample/A" and "Tree" give "sample/aTree". A resource key lowers the asset path, and a type
    // outside the three gives an empty key.
    const std::vector<Row> rows = {
        {"", "UI/Main", ResType::Bundle, "ui/main"},
        {"Ignored", "UI/Main", ResType::Bundle, "ui/main"},
        {"Tree", "Sample/A", ResType::Asset, "sample/aTree"},  // asset name keeps its case
        {"Config/AppConfig", "", ResType::Resource, "config/appconfig"},
        {"x", "y", static_cast<ResType>(0), ""},
    };
    for (const Row& row : rows) {
        std::shared_ptr<ResData> data = ResData::Allocate(row.asset, row.bundle, row.type);
        EXPECT_EQ(data->poolKey(), row.key) << row.bundle << "|" << row.asset;
    }
    EXPECT_EQ(ResData::AllocateBundle("B")->m_assetName, "");
    EXPECT_EQ(ResData::AllocateResource("R")->m_bundleName, "");
    EXPECT_EQ(ResData::AllocateAsset("a", "b")->m_type, ResType::Asset);
}

TEST_F(ResFixture, TwoLoadersOfOneBundleShareOneRecordUntilTheLastLetsGo) {
    Pack({{"ui/main", Bundle({})}});
    auto first = AssetBundleLoader::Allocate("ui/main", "", nullptr);
    auto second = AssetBundleLoader::Allocate("ui/main", "", nullptr);
    ASSERT_EQ(first->bundleRes(), second->bundleRes());
    // This shared_ptr keeps the object readable after the last Unload but is no user of the
    // record: refCount stays at 2, one for each loader.
    std::shared_ptr<BundleRes> record = first->bundleRes();
    EXPECT_EQ(record->refCount(), 2);
    ASSERT_TRUE(first->LoadSync());
    ASSERT_TRUE(second->LoadSync());
    EXPECT_EQ(IndexIn(Loaded(), "ui/main"), 1);  // after the manifest bundle, loaded once

    first->Unload();
    EXPECT_EQ(record->refCount(), 1);
    EXPECT_TRUE(IsLoaded("ui/main"));
    // With one user left, the cache must still answer with the same record, not a new one.
    EXPECT_EQ(ResCache::Peek(*ResData::AllocateBundle("ui/main")), record);

    second->Unload();
    EXPECT_FALSE(IsLoaded("ui/main"));
    EXPECT_FALSE(ResCache::Peek(*ResData::AllocateBundle("ui/main")));
    EXPECT_EQ(ResCache::Count(), 0u);
    // The object outlives its cache entry here, yet it has already let go of the bundle it loaded.
    EXPECT_FALSE(record->assetBundle());
}

TEST_F(ResFixture, KeysIgnoreTheCaseOfBundleNamesAndConcatenateAssetNames) {
    Pack({{"sample/ab", Bundle({}, {"c"})}, {"sample/a", Bundle({}, {"bc"})}});
    auto lower = AssetBundleLoader::Allocate("sample/ab", "", nullptr);
    // Both spellings give the key "sample/ab", so this finds the first loader's record and raises
    // its count to 2.
    auto upper = AssetBundleLoader::Allocate("Sample/AB", "", nullptr);
    EXPECT_EQ(lower->bundleRes(), upper->bundleRes());
    EXPECT_EQ(lower->bundleRes()->refCount(), 2);
    // The record keeps the name of the loader that made it.
    EXPECT_EQ(upper->bundleRes()->bundleName(), "sample/ab");

    // "sample/ab" + "c" and "sample/a" + "bc" are the same key text: one asset record.
    auto c = AssetBundleLoader::Allocate("sample/ab", "c", nullptr);
    auto bc = AssetBundleLoader::Allocate("sample/a", "bc", nullptr);
    EXPECT_EQ(c->assetRes(), bc->assetRes());
    EXPECT_NE(c->bundleRes(), bc->bundleRes());

    // The asset record shared by c and bc has two users, so it leaves the cache only after both of
    // them have unloaded.
    for (auto& loader : {lower, upper, c, bc}) loader->Unload();
    EXPECT_EQ(ResCache::Count(), 0u);
}

TEST_F(ResFixture, RecordsOfDifferentTypesNeverShareAKeyText) {
    // The bundle "ui/main_atlas" and the asset "_atlas" of "ui/main" have the same key text.
    Pack({{"ui/main_atlas", Bundle({})}, {"ui/main", Bundle({}, {"_atlas"})}});
    auto bundle = AssetBundleLoader::Allocate("ui/main_atlas", "", nullptr);
    auto asset = AssetBundleLoader::Allocate("ui/main", "_atlas", nullptr);
    ASSERT_TRUE(bundle->bundleRes());
    ASSERT_TRUE(asset->assetRes());
    // The two records have different classes, so they are compared as pointers to their common
    // base.
    EXPECT_NE(static_cast<Res*>(bundle->bundleRes().get()), static_cast<Res*>(asset->assetRes().get()));
    EXPECT_TRUE(bundle->LoadSync());
    EXPECT_TRUE(asset->LoadSync());
    // Reading the text proves that the asset loader got its own content and not the bundle of the
    // same key text.
    EXPECT_EQ(asset->assetRes()->GetAsset<Host::TextAsset>()->text(), "_atlas text");
    bundle->Unload();
    asset->Unload();
    EXPECT_EQ(ResCache::Count(), 0u);
}

TEST_F(ResFixture, GetTakesAReferenceOnlyWhenItFindsOrMakesTheRecord) {
    const std::shared_ptr<ResData> key = ResData::AllocateBundle("x");
    // With false as the second argument a miss gives none and creates nothing.
    EXPECT_FALSE(ResCache::Get(*key, false));
    std::shared_ptr<Res> made = ResCache::Get(*key, true);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->refCount(), 1);
    EXPECT_EQ(made->state(), ResState::Waiting);
    EXPECT_EQ(ResCache::Get(*key, false), made);
    EXPECT_EQ(made->refCount(), 2);
    // A record asked for as another class is none, and no reference is taken.
    EXPECT_FALSE(ResCache::Get<AssetRes>(*key, false));
    EXPECT_EQ(made->refCount(), 2);
    // Two releases balance the two Gets that returned the record. The miss and the request for
    // another class took nothing, so a third would be one too many.
    made->Release();
    made->Release();
    EXPECT_EQ(ResCache::Count(), 0u);
}

TEST_F(ResFixture, GetAssetOfAnotherTypeIsNone) {
    Pack({{"a", Bundle({}, {"t.txt"})}});
    auto loader = AssetBundleLoader::Allocate("a", "t.txt", nullptr);
    EXPECT_FALSE(loader->assetRes()->GetAsset<Host::TextAsset>());  // before loading
    ASSERT_TRUE(loader->LoadSync());
    EXPECT_TRUE(loader->assetRes()->GetAsset<Host::TextAsset>());
    EXPECT_FALSE(loader->assetRes()->GetAsset<Host::Texture2D>());
    // Asking for a base type succeeds; only a type the loaded asset does not have gives none.
    EXPECT_TRUE(loader->assetRes()->GetAsset<Host::Asset>());
    loader->Unload();
}

} // namespace
