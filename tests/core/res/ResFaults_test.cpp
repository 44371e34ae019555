// Records that are let go of while a load is pending, retried loads, and
// stray releases: pooled records are used again for other keys, so each of
// these must leave the newer users untouched.
#include <gtest/gtest.h>

#include "Core/Pool/ObjectPool.h"
#include "Core/Res/AssetBundleLoader.h"
#include "Core/Res/ResCache.h"
#include "support/LogCapture.h"
#include "tests/core/res/ResTestSupport.h"

namespace {

using namespace VornEngine::Core;
using ResTest::ResFixture;

std::shared_ptr<BundleRes> BundleRecord(const std::string& name) {
    return std::dynamic_pointer_cast<BundleRes>(ResCache::Peek(*ResData::AllocateBundle(name)));
}

class ResLives : public ResFixture {
protected:
    void SetUp() override {
        ResFixture::SetUp();
        Pack({{"a", Bundle({"b"}, {"asset"})}, {"b", Bundle({"c"})}, {"c", Bundle({})}, {"p", Bundle({})},
              {"q", Bundle({})}, {"x", Bundle({"p", "q"})}});
        // No limit: every recycled record is kept, so the next allocation hands
        // out the record recycled last.
        ObjectPool<BundleRes>::Instance()->SetMaxCount(0);
    }
    void TearDown() override {
        ObjectPool<BundleRes>::Instance()->SetMaxCount(Pool<BundleRes>::DEFAULT_MAX_COUNT);
        ResFixture::TearDown();
    }
    /// Overwrites a bundle file with the packed copy kept aside by Stash.
    void Stash(const std::string& name) {
        std::filesystem::copy_file(app.bundleRoot() / name, app.root() / (name + ".kept"),
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::remove(app.bundleRoot() / name);
    }
    void Restore(const std::string& name) {
        std::filesystem::copy_file(app.root() / (name + ".kept"), app.bundleRoot() / name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
};

TEST_F(ResLives, ALoadRunningWhenItsRecordIsLetGoOfNeverReachesTheRecordsNextLife) {
    int heardA = 0;
    int heardB = 0;
    auto loaderA = AssetBundleLoader::Allocate("p", "", ResNotificationListener([&](bool, Res*) { ++heardA; }));
    loaderA->LoadAsync();
    std::shared_ptr<BundleRes> record = loaderA->bundleRes();
    ASSERT_TRUE(record->request());  // the file is being read
    EXPECT_EQ(RunAsync::Instance()->runCount(), 1);
    loaderA->Unload();

    auto loaderB = AssetBundleLoader::Allocate("q", "", ResNotificationListener([&](bool, Res*) { ++heardB; }));
    ASSERT_EQ(loaderB->bundleRes(), record);  // the same record, in its next life

    ASSERT_TRUE(FramesUntil([] { return RunAsync::Instance()->runCount() == 0; }));
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(heardA, 0);
    EXPECT_EQ(heardB, 0);
    EXPECT_EQ(record->bundleName(), "q");
    EXPECT_EQ(record->state(), ResState::Waiting);
    EXPECT_FALSE(record->assetBundle());
    EXPECT_FALSE(IsLoaded("p"));  // the file the old load opened was unloaded

    ASSERT_TRUE(loaderB->LoadSync());
    EXPECT_EQ(record->assetBundle()->name(), "q");
    loaderB->Unload();
    EXPECT_EQ(ResCache::Count(), 0u);
}

TEST_F(ResLives, ALoadStillQueuedWhenItsRecordIsLetGoOfGivesUpItsTurnWithoutLoading) {
    nlohmann::json bundles;
    for (int i = 0; i < 8; ++i) bundles["n" + std::to_string(i)] = Bundle({});
    Pack(bundles);
    std::vector<std::shared_ptr<AssetBundleLoader>> busy;
    for (int i = 0; i < 8; ++i) {
        busy.push_back(AssetBundleLoader::Allocate("n" + std::to_string(i), "", nullptr));
        busy.back()->LoadAsync();
    }
    int heardA = 0;
    auto loaderA = AssetBundleLoader::Allocate("p", "", ResNotificationListener([&](bool, Res*) { ++heardA; }));
    loaderA->LoadAsync();
    std::shared_ptr<BundleRes> record = loaderA->bundleRes();
    EXPECT_EQ(RunAsync::Instance()->waitingCount(), 1);
    loaderA->Unload();

    std::vector<bool> heardB;
    auto loaderB = AssetBundleLoader::Allocate("q", "", ResNotificationListener([&](bool ready, Res*) { heardB.push_back(ready); }));
    ASSERT_EQ(loaderB->bundleRes(), record);
    loaderB->LoadAsync();
    EXPECT_EQ(RunAsync::Instance()->waitingCount(), 2);  // the stale turn and the new one

    ASSERT_TRUE(FramesUntil([&] { return !heardB.empty(); }));
    ASSERT_TRUE(FramesUntil([] { return RunAsync::Instance()->runCount() == 0; }));
    EXPECT_EQ(heardA, 0);
    EXPECT_EQ(heardB, std::vector<bool>{true});
    EXPECT_FALSE(IsLoaded("p"));
    EXPECT_TRUE(IsLoaded("q"));
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
    loaderB->Unload();
    for (auto& loader : busy) loader->Unload();
    EXPECT_EQ(ResCache::Count(), 0u);
}

TEST_F(ResLives, ABundleLetGoOfWhileWaitingForADependencyStopsListeningToIt) {
    auto x = AssetBundleLoader::Allocate("x", "", nullptr);
    x->LoadAsync();
    std::shared_ptr<BundleRes> record = x->bundleRes();
    std::shared_ptr<BundleRes> p = BundleRecord("p");
    ASSERT_EQ(p->notificationCount(), 1u);
    x->Unload();
    EXPECT_EQ(p->notificationCount(), 0u);
    ASSERT_TRUE(FramesUntil([] { return RunAsync::Instance()->runCount() == 0; }));
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(Loaded(), std::vector<std::string>{"Android"});
    EXPECT_EQ(ResCache::Count(), 0u);
}

TEST_F(ResLives, ARetriedSynchronousLoadTakesNoExtraReferences) {
    Stash("b");
    auto loader = AssetBundleLoader::Allocate("a", "asset", nullptr);
    EXPECT_FALSE(loader->LoadSync());
    Restore("b");
    ASSERT_TRUE(loader->LoadSync());
    EXPECT_EQ(BundleRecord("c")->refCount(), 2);  // a's and b's, as after a first-time load
    EXPECT_EQ(BundleRecord("b")->refCount(), 1);
    EXPECT_EQ(BundleRecord("a")->refCount(), 2);  // the loader's and the asset record's
    loader->Unload();
    EXPECT_EQ(ResCache::Count(), 0u);
    EXPECT_EQ(Loaded(), std::vector<std::string>{"Android"});
}

TEST_F(ResLives, ARetriedAsynchronousLoadTakesNoExtraReferences) {
    Stash("x");
    std::vector<bool> heard;
    auto loader = AssetBundleLoader::Allocate("x", "", ResNotificationListener([&](bool ready, Res*) { heard.push_back(ready); }));
    loader->LoadAsync();
    ASSERT_TRUE(FramesUntil([&] { return heard.size() == 1; }));
    EXPECT_EQ(loader->bundleRes()->state(), ResState::Failed);
    Restore("x");
    loader->LoadAsync();
    ASSERT_TRUE(FramesUntil([&] { return heard.size() == 2; }));
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    EXPECT_EQ(BundleRecord("p")->refCount(), 1);
    EXPECT_EQ(BundleRecord("q")->refCount(), 1);
    loader->Unload();
    EXPECT_EQ(ResCache::Count(), 0u);
    EXPECT_EQ(Loaded(), std::vector<std::string>{"Android"});
}

TEST_F(ResLives, AnAssetRetriedAfterItsBundleFailedHoldsItsBundleOnce) {
    Stash("c");
    auto loader = AssetBundleLoader::Allocate("c", "a.txt", nullptr);
    EXPECT_FALSE(loader->LoadSync());
    EXPECT_FALSE(loader->LoadSync());
    Restore("c");
    ASSERT_TRUE(loader->LoadSync());
    EXPECT_EQ(loader->bundleRes()->refCount(), 2);  // the loader's and the asset record's
    EXPECT_EQ(loader->assetRes()->bundleRes(), loader->bundleRes());
    loader->Unload();
    EXPECT_EQ(ResCache::Count(), 0u);
    EXPECT_FALSE(IsLoaded("c"));
}

struct StrayCase {
    const char* name;
    int poolLimit;  // 0: the stale record waits in the pool; 1: the full pool did not keep it
};

void PrintTo(const StrayCase& c, std::ostream* os) { *os << c.name; }

class StrayRelease : public ResLives, public ::testing::WithParamInterface<StrayCase> {};

TEST_P(StrayRelease, NeverTakesTheNewerRecordOfTheSameKeyOutOfTheCache) {
    ObjectPool<BundleRes>* pool = ObjectPool<BundleRes>::Instance();
    auto first = AssetBundleLoader::Allocate("p", "", nullptr);
    ASSERT_TRUE(first->LoadSync());
    std::shared_ptr<BundleRes> stale = first->bundleRes();
    std::shared_ptr<AssetBundleLoader> other;
    if (GetParam().poolLimit == 0) {
        // Another record goes back to the pool after the stale one, so "p" gets that one next.
        other = AssetBundleLoader::Allocate("q", "", nullptr);
    } else {
        // A full pool: the stale record is not kept.
        pool->SetMaxCount(GetParam().poolLimit);
        pool->Init(GetParam().poolLimit, GetParam().poolLimit);
    }
    first->Unload();
    EXPECT_EQ(stale->isRecycled(), GetParam().poolLimit == 0);
    if (other) other->Unload();
    auto second = AssetBundleLoader::Allocate("p", "", nullptr);
    ASSERT_TRUE(second->LoadSync());
    std::shared_ptr<BundleRes> live = second->bundleRes();
    ASSERT_NE(live.get(), stale.get());
    const int freeBefore = pool->count();

    stale->Release();
    stale->Release();

    EXPECT_EQ(BundleRecord("p"), live);
    EXPECT_TRUE(IsLoaded("p"));
    EXPECT_EQ(live->refCount(), 1);
    EXPECT_EQ(pool->count(), freeBefore);
    auto third = AssetBundleLoader::Allocate("p", "", nullptr);
    EXPECT_EQ(third->bundleRes(), live);
    EXPECT_TRUE(third->LoadSync());
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();  // no second load of the file
    third->Unload();
    second->Unload();
    EXPECT_FALSE(IsLoaded("p"));
    EXPECT_EQ(ResCache::Count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, StrayRelease,
                         ::testing::Values(StrayCase{"StaleRecordInThePool", 0}, StrayCase{"StaleRecordNotKept", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The case above keeps the stale record apart from the live one. Here the pool
// hands the very same record out again, for another key: the holder of the
// first life releases it late, and the new life's users keep their count.
TEST_F(ResLives, AReleaseOfAnEarlierLifeDoesNotCountAgainstTheRecordsNextLife) {
    auto first = AssetBundleLoader::Allocate("p", "", nullptr);
    ASSERT_TRUE(first->LoadSync());
    std::shared_ptr<BundleRes> record = first->bundleRes();
    const std::uint64_t firstLife = record->generation();
    first->Unload();
    ASSERT_TRUE(record->isRecycled());

    auto second = AssetBundleLoader::Allocate("q", "", nullptr);
    ASSERT_EQ(second->bundleRes(), record);  // the same record, in its next life
    ASSERT_TRUE(second->LoadSync());
    auto third = AssetBundleLoader::Allocate("q", "", nullptr);
    ASSERT_EQ(record->refCount(), 2);

    TestSupport::LogCapture warnings;
    record->Release(firstLife);  // the late release of the first life's holder
    record->Release(firstLife);

    EXPECT_EQ(record->refCount(), 2);
    EXPECT_EQ(BundleRecord("q"), record);
    EXPECT_TRUE(IsLoaded("q"));
    ASSERT_EQ(warnings.Warnings().size(), 2u);
    EXPECT_NE(warnings.Warnings()[0].find("now holds 'q'"), std::string::npos) << warnings.Warnings()[0];

    // The new life's own users still end it, once.
    third->Unload();
    EXPECT_EQ(record->refCount(), 1);
    EXPECT_TRUE(IsLoaded("q"));
    second->Unload();
    EXPECT_FALSE(IsLoaded("q"));
    EXPECT_EQ(ResCache::Count(), 0u);
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

} // namespace
