// Loading through the loaders: dependency order, synchronous and asynchronous
// loads, listeners, and unloading at zero.
#include <gtest/gtest.h>

#include "Core/Res/AssetBundleLoader.h"
#include "Core/Res/ResBundleTextBackend.h"
#include "Core/Res/ResCache.h"
#include "Core/Res/ResourceLoader.h"
#include "Core/Res/BundleTextLoader.h"
#include "tests/core/res/ResTestSupport.h"

namespace {

using namespace VornEngine::Core;
using ResTest::ResFixture;

// Records every call of a caller's listener.
struct Heard {
    // One listener call. The record pointer is kept only for comparison; it owns nothing and is
    // null when a bundle-only loader finishes synchronously.
    struct Call {
        bool ready;
        Res* res;
    };
    std::vector<Call> calls;
    // The listener captures this object's address, so a Heard must stay in place and outlive any
    // load that can still call it.
    ResNotificationListener Listener() {
        return ResNotificationListener([this](bool ready, Res* res) { calls.push_back({ready, res}); });
    }
};

// Looks the record up without taking a reference, so tests can read refCount without changing it.
// The result is null if the key is absent or belongs to a record of another class.
std::shared_ptr<BundleRes> BundleRecord(const std::string& name) {
    return std::dynamic_pointer_cast<BundleRes>(ResCache::Peek(*ResData::AllocateBundle(name)));
}

class ResLoading : public ResFixture {
protected:
    void SetUp() override {
        ResFixture::SetUp();
        // a -> b -> c, d -> c, x -> (p, q)
        Pack({{"a", Bundle({"b"}, {"asset"})}, {"b", Bundle({"c"})}, {"c", Bundle({})}, {"d", Bundle({"c"})},
              {"x", Bundle({"p", "q"})}, {"p", Bundle({})}, {"q", Bundle({})}});
    }
};

TEST_F(ResLoading, SynchronousLoadLoadsDependenciesFirst) {
    Heard heard;
    auto loader = AssetBundleLoader::Allocate("a", "asset", heard.Listener());
    ASSERT_TRUE(loader->LoadSync());
    // The manifest bundle "Android" comes first because the dependency list is read from it; the
    // rest follow with each bundle after those it needs.
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"Android", "c", "b", "a"}));
    ASSERT_EQ(heard.calls.size(), 1u);
    EXPECT_TRUE(heard.calls[0].ready);
    EXPECT_EQ(heard.calls[0].res, loader->assetRes().get());
    EXPECT_EQ(loader->assetRes()->GetAsset<Host::TextAsset>()->text(), "asset text");
    // a holds c and b; b holds c; the asset record holds a.
    EXPECT_EQ(BundleRecord("c")->refCount(), 2);
    EXPECT_EQ(BundleRecord("b")->refCount(), 1);
    // One reference is the loader's own and the other is the asset record's.
    EXPECT_EQ(BundleRecord("a")->refCount(), 2);
    loader->Unload();
    // A single Unload runs down the whole chain: a reaches zero and releases b and c. The manifest
    // bundle is not counted this way and stays loaded.
    EXPECT_EQ(Loaded(), std::vector<std::string>{"Android"});
    EXPECT_EQ(ResCache::Count(), 0u);
}

TEST_F(ResLoading, AsynchronousLoadGoesDependenciesBundleAssetThenTheListenerOnce) {
    Heard heard;
    auto loader = AssetBundleLoader::Allocate("a", "asset", heard.Listener());
    loader->LoadAsync();
    // LoadAsync marks the bundle as loading before it returns, but the listener is not called
    // until later frames.
    EXPECT_EQ(loader->bundleRes()->state(), ResState::Loading);
    EXPECT_TRUE(heard.calls.empty());
    ASSERT_TRUE(FramesUntil([&] { return !heard.calls.empty(); }));
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"Android", "c", "b", "a"}));
    // The extra frames give a wrongly repeated notification time to arrive before the calls are
    // counted.
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_EQ(heard.calls.size(), 1u);
    EXPECT_TRUE(heard.calls[0].ready);
    EXPECT_EQ(heard.calls[0].res, loader->assetRes().get());
    EXPECT_EQ(loader->assetRes()->state(), ResState::Ready);
    EXPECT_EQ(RunAsync::Instance()->runCount(), 0);
    // The asset record listened to its bundle while waiting. That listener must be gone
    // afterwards, or a later notification would reach a finished load.
    EXPECT_EQ(loader->bundleRes()->notificationCount(), 0u);
    loader->Unload();
    EXPECT_EQ(ResCache::Count(), 0u);
    EXPECT_EQ(Loaded(), std::vector<std::string>{"Android"});
}

TEST_F(ResLoading, WithSomeDependenciesReadyTheBundleWaitsForTheRest) {
    auto p = AssetBundleLoader::Allocate("p", "", nullptr);
    ASSERT_TRUE(p->LoadSync());
    Heard heard;
    auto x = AssetBundleLoader::Allocate("x", "", heard.Listener());
    x->LoadAsync();
    std::shared_ptr<BundleRes> record = x->bundleRes();
    // p notified inside the loop; q is still loading, so x's own file is not queued.
    EXPECT_EQ(record->dependWaitCount(), 1);
    EXPECT_FALSE(record->request());
    std::shared_ptr<BundleRes> q = BundleRecord("q");
    ASSERT_TRUE(FramesUntil([&] { return q->state() == ResState::Ready; }));
    // q's notification queued x at once; its file is being read now.
    EXPECT_EQ(record->dependWaitCount(), 0);
    EXPECT_TRUE(record->request());
    // The request exists but the file is still being read, so having a request does not mean that
    // the bundle is loaded.
    EXPECT_FALSE(IsLoaded("x"));
    ASSERT_TRUE(FramesUntil([&] { return !heard.calls.empty(); }));
    const std::vector<std::string> order = Loaded();
    // Only the relative order is checked, since p was loaded earlier by its own loader.
    EXPECT_LT(IndexIn(order, "q"), IndexIn(order, "x"));
    ASSERT_EQ(heard.calls.size(), 1u);
    EXPECT_TRUE(heard.calls[0].ready);
    EXPECT_EQ(heard.calls[0].res, record.get());
    x->Unload();
    EXPECT_TRUE(IsLoaded("p"));  // still held by its own loader
    EXPECT_FALSE(IsLoaded("q"));
    p->Unload();
    EXPECT_EQ(ResCache::Count(), 0u);
}

TEST_F(ResLoading, WithAllDependenciesReadyTheFileIsQueuedOnceAfterTheLastNotifies) {
    auto p = AssetBundleLoader::Allocate("p", "", nullptr);
    auto q = AssetBundleLoader::Allocate("q", "", nullptr);
    ASSERT_TRUE(p->LoadSync());
    ASSERT_TRUE(q->LoadSync());
    Heard heard;
    auto x = AssetBundleLoader::Allocate("x", "", heard.Listener());
    x->LoadAsync();
    // Both dependencies report inside LoadAsync, so the wait goes from 2 to 0 before it returns
    // and the file is requested straight away.
    EXPECT_EQ(x->bundleRes()->dependWaitCount(), 0);
    EXPECT_TRUE(x->bundleRes()->request());
    // One running load and none waiting shows that the file was queued once, at the last report,
    // and not once for each dependency.
    EXPECT_EQ(RunAsync::Instance()->runCount(), 1);
    EXPECT_EQ(RunAsync::Instance()->waitingCount(), 0);
    ASSERT_TRUE(FramesUntil([&] { return !heard.calls.empty(); }));
    Frame();
    EXPECT_EQ(heard.calls.size(), 1u);
    EXPECT_EQ(RunAsync::Instance()->runCount(), 0);
    for (auto& loader : {x, p, q}) loader->Unload();
    EXPECT_EQ(ResCache::Count(), 0u);
}

TEST_F(ResLoading, ReleasingABundleAtZeroReleasesEachDependencyOnceAndKeepsSharedOnes) {
    auto a = AssetBundleLoader::Allocate("a", "", nullptr);
    auto d = AssetBundleLoader::Allocate("d", "", nullptr);
    ASSERT_TRUE(a->LoadSync());
    ASSERT_TRUE(d->LoadSync());
    std::shared_ptr<BundleRes> c = BundleRecord("c");
    EXPECT_EQ(c->refCount(), 3);  // a, b and d each hold one
    a->Unload();
    EXPECT_FALSE(IsLoaded("a"));
    EXPECT_FALSE(IsLoaded("b"));
    EXPECT_TRUE(IsLoaded("c"));
    // c drops from 3 to 1: a gives back its reference, and b, now at zero, gives back its own.
    // Only d still holds c.
    EXPECT_EQ(c->refCount(), 1);
    EXPECT_EQ(BundleRecord("c"), c);
    d->Unload();
    EXPECT_FALSE(IsLoaded("c"));
    EXPECT_EQ(ResCache::Count(), 0u);
}

TEST_F(ResLoading, ABundleOnlyLoaderHandsNoRecordWhenSynchronousAndTheBundleWhenAsynchronous) {
    Heard sync;
    auto first = AssetBundleLoader::Allocate("c", "", sync.Listener());
    EXPECT_TRUE(first->only());
    EXPECT_FALSE(first->assetRes());
    ASSERT_TRUE(first->LoadSync());
    ASSERT_EQ(sync.calls.size(), 1u);
    EXPECT_TRUE(sync.calls[0].ready);
    // A synchronous bundle-only load reports success with a null record, so a listener has to test
    // the pointer before using it.
    EXPECT_EQ(sync.calls[0].res, nullptr);
    // Unloading here makes the second loader start from a bundle that is not loaded, so its
    // listener is called through a real asynchronous load.
    first->Unload();

    Heard async;
    auto second = AssetBundleLoader::Allocate("c", "", async.Listener());
    second->LoadAsync();
    ASSERT_TRUE(FramesUntil([&] { return !async.calls.empty(); }));
    EXPECT_TRUE(async.calls[0].ready);
    EXPECT_EQ(async.calls[0].res, second->bundleRes().get());
    second->Unload();
}

TEST_F(ResLoading, AnAssetWhoseBundleFailsAsynchronouslyReportsNotReadyThroughTheAssetRecord) {
    Heard heard;
    // No bundle of this name was packed, so its file cannot be read and the failure has to travel
    // from the bundle record to the asset record.
    auto loader = AssetBundleLoader::Allocate("missing", "asset", heard.Listener());
    loader->LoadAsync();
    ASSERT_TRUE(FramesUntil([&] { return !heard.calls.empty(); }));
    ASSERT_EQ(heard.calls.size(), 1u);
    EXPECT_FALSE(heard.calls[0].ready);
    // The listener gets the asset record even on failure, so it must look at ready before it asks
    // for the asset.
    EXPECT_EQ(heard.calls[0].res, loader->assetRes().get());
    EXPECT_EQ(loader->bundleRes()->state(), ResState::Failed);
    EXPECT_EQ(loader->assetRes()->state(), ResState::Failed);
    loader->Unload();
    EXPECT_EQ(ResCache::Count(), 0u);
}

TEST_F(ResLoading, AFailedDependencyStopsTheSynchronousLoadButNotTheAsynchronousOne) {
    // Removing the file after packing leaves b listed in the manifest, so it is still requested as
    // a dependency and then fails.
    std::filesystem::remove(app.bundleRoot() / "b");
    auto sync = AssetBundleLoader::Allocate("a", "", nullptr);
    EXPECT_FALSE(sync->LoadSync());
    EXPECT_EQ(sync->bundleRes()->state(), ResState::Failed);
    EXPECT_FALSE(IsLoaded("a"));  // its own file was not read
    // The failed records are dropped first, so that the asynchronous half starts with new ones.
    sync->Unload();
    EXPECT_EQ(ResCache::Count(), 0u);

    Heard heard;
    auto async = AssetBundleLoader::Allocate("a", "", heard.Listener());
    async->LoadAsync();
    ASSERT_TRUE(FramesUntil([&] { return !heard.calls.empty(); }));
    // The asynchronous path counts a failed dependency as finished and goes on. Here ready speaks
    // for a alone; whether b loaded has to be read from b's own state.
    EXPECT_TRUE(heard.calls[0].ready);
    EXPECT_TRUE(IsLoaded("a"));
    EXPECT_EQ(BundleRecord("b")->state(), ResState::Failed);
    async->Unload();
    EXPECT_EQ(ResCache::Count(), 0u);
}

TEST_F(ResLoading, AtMostEightLoadsRunAtOnce) {
    nlohmann::json bundles;
    // None of the ten depends on another, so only the limit on running loads can hold one back.
    for (int i = 0; i < 10; ++i) bundles["n" + std::to_string(i)] = Bundle({});
    Pack(bundles);
    int heard = 0;
    std::vector<std::shared_ptr<AssetBundleLoader>> loaders;
    for (int i = 0; i < 10; ++i) {
        // Adding the flag counts successful calls only, so reaching 10 means that all ten loads
        // succeeded.
        loaders.push_back(AssetBundleLoader::Allocate("n" + std::to_string(i), "",
                                                      ResNotificationListener([&heard](bool ready, Res*) { heard += ready; })));
        loaders.back()->LoadAsync();
    }
    EXPECT_EQ(RunAsync::Instance()->runCount(), 8);
    EXPECT_EQ(RunAsync::Instance()->waitingCount(), 2);
    // A queued load already counts as Loading; the absent request is what tells it from one whose
    // file is being read.
    EXPECT_TRUE(loaders[8]->bundleRes()->state() == ResState::Loading && !loaders[8]->bundleRes()->request());
    ASSERT_TRUE(FramesUntil([&] { return heard == 10; }));
    // The two that waited were loaded after the first eight.
    const std::vector<std::string> order = Loaded();
    EXPECT_GT(IndexIn(order, "n8"), IndexIn(order, "n7"));
    EXPECT_GT(IndexIn(order, "n9"), IndexIn(order, "n7"));
    for (auto& loader : loaders) loader->Unload();
    EXPECT_EQ(Loaded(), std::vector<std::string>{"Android"});
}

TEST_F(ResLoading, ALoaderMayUnloadItselfInsideItsListener) {
    // Declared before the listener, which captures the variable by reference. The assignment is
    // complete by the time a later frame calls it, and the capture adds no owner that would keep
    // the loader alive.
    std::shared_ptr<AssetBundleLoader> loader;
    std::string text;
    loader = AssetBundleLoader::Allocate("a", "asset", ResNotificationListener([&](bool ready, Res* res) {
                                             // The text is copied before Unload, which drops the
                                             // last reference and unloads the asset.
                                             if (ready) text = res->GetAsset<Host::TextAsset>()->text();
                                             loader->Unload();
                                         }));
    loader->LoadAsync();
    ASSERT_TRUE(FramesUntil([&] { return !text.empty(); }));
    EXPECT_EQ(text, "asset text");
    EXPECT_EQ(ResCache::Count(), 0u);
    EXPECT_EQ(Loaded(), std::vector<std::string>{"Android"});
    // The loader went back to its pool during its own callback, and the load that made the call
    // still had to finish cleanly with an empty cache.
    EXPECT_TRUE(loader->isRecycled());
}

TEST_F(ResFixture, BuiltInResourcesLoadThroughTheirRecords) {
    // The file has an extension, but the resource is asked for without one, as "Icons/star".
    TestSupport::ScratchApplication::Write(app.resources() / "Icons" / "star.txt", "star");
    Heard heard;
    auto sync = ResourceLoader::Allocate("Icons/star", heard.Listener());
    ASSERT_TRUE(sync->LoadSync());
    ASSERT_EQ(heard.calls.size(), 1u);
    EXPECT_EQ(heard.calls[0].res, sync->assetRes().get());
    std::shared_ptr<Host::TextAsset> star = sync->assetRes()->GetAsset<Host::TextAsset>();
    ASSERT_TRUE(star);
    EXPECT_EQ(star->text(), "star");

    Heard async;
    auto second = ResourceLoader::Allocate("icons/STAR", async.Listener());  // same key
    EXPECT_EQ(second->assetRes(), sync->assetRes());
    second->LoadAsync();  // Ready already: at once
    // The record is already ready, so the listener runs inside LoadAsync and no frame is needed.
    ASSERT_EQ(async.calls.size(), 1u);
    EXPECT_TRUE(async.calls[0].ready);
    sync->Unload();
    // The first Unload leaves one user, so the asset stays usable. After the second it is invalid
    // although star still points to it: holding the pointer does not keep the asset loaded.
    EXPECT_TRUE(star->isValid());
    second->Unload();
    EXPECT_FALSE(star->isValid());  // unloaded with the last user
    EXPECT_EQ(ResCache::Count(), 0u);

    Heard missing;
    auto none = ResourceLoader::Allocate("Icons/none", missing.Listener());
    none->LoadAsync();
    ASSERT_TRUE(FramesUntil([&] { return !missing.calls.empty(); }));
    EXPECT_FALSE(missing.calls[0].ready);
    // For a built-in resource too, a missing file shows up as a failed record and a call with
    // ready false, not as an exception.
    EXPECT_EQ(none->assetRes()->state(), ResState::Failed);
    none->Unload();
}

TEST_F(ResFixture, TableAndLanguageTextsGoThroughTheRecordsWhileTheCacheExists) {
    nlohmann::json tables = Bundle({}, {"Army"});
    // The text loader is given this mapped path and not the bundle name, so the lookup goes
    // through the mapping to the bundle "tables" and the asset "Army".
    tables["assets"][0]["mapping"] = "VornAssets/Table/Data/Army";
    Pack({{"tables", tables}});
    // Asking for the instance makes sure that the cache exists before the check that its text
    // backend is installed.
    ASSERT_TRUE(ResCache::Instance());
    EXPECT_TRUE(ResBundleTextBackend::installed());

    std::unique_ptr<BundleTextLoader> loader = BundleTextLoader::Allocate("VornAssets/Table/Data/Army");
    ASSERT_TRUE(loader->LoadSync());
    EXPECT_EQ(loader->textAsset()->text(), "Army text");
    EXPECT_EQ(BundleRecord("tables")->refCount(), 2);  // the loader's and the asset record's
    // The asset is named "Army", so this second way of reading it finds a name written in another
    // case.
    EXPECT_EQ(loader->LoadTextAsset("army")->text(), "Army text");
    loader->Unload();
    // The references were given back by the first call. A repeated Unload must leave the counts
    // alone, and the checks below expect the same state as after one.
    loader->Unload();
    EXPECT_EQ(ResCache::Count(), 0u);
    EXPECT_FALSE(IsLoaded("tables"));
    // An unmapped path fails in Allocate already, by exception, so no loader exists on which
    // LoadSync could return false.
    EXPECT_THROW(BundleTextLoader::Allocate("VornAssets/Table/Data/None"), BundleTextLoaderError);
}

} // namespace
