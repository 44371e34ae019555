// Loaded bundles: asset loading and sharing, the registry of loaded bundles,
// unloading with and without the loaded objects, single-asset unload, and the
// asynchronous loads completing on the main thread.
#include <gtest/gtest.h>

#include <thread>

#include "BundleTestUtil.h"
#include "host/Resources.h"
#include "host/bundle/AssetBundle.h"
#include "host/bundle/AssetCodec.h"
#include "host/bundle/BundleFormat.h"
#include "support/TempDir.h"

namespace {

using namespace Host;
using BundleTest::LogCapture;

// Writes small bundles to a temporary directory or passes them from memory, then follows them
// through loading, asset lookup and unloading. Loaded bundles sit in a static registry keyed by
// the name stored inside the bundle, and each bundle shares the asset objects it has handed out.
// Asynchronous loads go through two stages: the load worker reads and decodes, then
// MainThread::Drain publishes the result, and callbacks follow in a later drain. Tests step
// through these stages by hand, so the order of WaitIdle, Unload and Drain decides the outcome.
std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// A parent with one child is enough to decode as an object template.
const char* TEMPLATE_JSON = R"({"name": "Tree", "children": [{"name": "Leaf"}]})";

// Five assets of different kinds cover the typed loads, with mixed case and extensions in the
// names to exercise lookup. The bundle name is a parameter because two loaded bundles may not
// share one.
std::vector<std::uint8_t> UiBundle(const std::string& name = "ui/wait") {
    return BundleFormat::Write(name, {"ui/common"},
                               {{"0.txt", AssetKind::Text, Bytes("zero")},
                                {"Login.lua.bytes", AssetKind::Bytes, Bytes("return 1")},
                                {"Tree", AssetKind::ObjectTemplate, Bytes(TEMPLATE_JSON)},
                                {"pixel", AssetKind::Texture, BundleCodec::EncodeTextureRaw(1, 1, std::vector<std::uint8_t>{1, 2, 3, 4})},
                                // A sound of the right kind whose data is not a WAV file.
                                {"broken", AssetKind::Audio, Bytes("not a wav")}});
}

class AssetBundleTest : public BundleTest::HostFixture {
protected:
    // Returns the path as a string so that tests can compare it directly with source() and with
    // the logged messages.
    std::string WriteBundle(const std::string& file, const std::vector<std::uint8_t>& bytes) {
        auto path = (m_dir / file).string();
        BundleTest::WriteBytes(path, bytes);
        return path;
    }
    TestSupport::TempDir m_dir;
};

TEST_F(AssetBundleTest, LoadsNamesAndSharesAssets) {
    auto b = AssetBundle::LoadFromFile(WriteBundle("wait", UiBundle()));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->name(), "ui/wait");
    EXPECT_EQ(b->dependencies(), (std::vector<std::string>{"ui/common"}));
    // Names come back in the order they were written, with their case and extensions kept,
    // although lookup ignores case.
    EXPECT_EQ(b->GetAllAssetNames(), (std::vector<std::string>{"0.txt", "Login.lua.bytes", "Tree", "pixel", "broken"}));
    EXPECT_TRUE(b->Contains("0.txt"));
    EXPECT_TRUE(b->Contains("login.lua.bytes"));  // names also match ignoring case
    EXPECT_FALSE(b->Contains("1.txt"));

    auto zero = b->LoadTextAsset("0.txt");
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->text(), "zero");
    EXPECT_EQ(zero->name(), "0.txt");
    EXPECT_EQ(b->LoadAsset("0.txt"), zero);  // one object while loaded
    // Both spellings must reach the same shared object, not two decoded copies.
    EXPECT_EQ(b->LoadAsset("Login.lua.bytes"), b->LoadAsset("LOGIN.LUA.BYTES"));
    EXPECT_EQ(b->LoadAsset("1.txt"), nullptr);
    EXPECT_EQ(b->LoadAsset<Texture2D>("0.txt"), nullptr);  // wrong type gives none
    EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles(), (std::vector<std::shared_ptr<AssetBundle>>{b}));
    EXPECT_EQ(AssetBundle::FindLoaded("ui/wait"), b);
}

TEST_F(AssetBundleTest, MemoryBundleCarriesTheSourceItIsGiven) {
    auto b = AssetBundle::LoadFromMemory(UiBundle(), "/data/Android/lua/lua_ui_main");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->source(), "/data/Android/lua/lua_ui_main");
    // Capturing starts after the successful load, so the single expected error belongs to the
    // two-byte bundle below.
    LogCapture log;
    EXPECT_EQ(AssetBundle::LoadFromMemory({'V', 'O'}, "/data/Android/lua/lua_x"), nullptr);
    EXPECT_EQ(log.SingleError(),
              "AssetBundle: cannot load '/data/Android/lua/lua_x': truncated header: file is 2 bytes, the header needs 40");
}

TEST_F(AssetBundleTest, UndecodableAssetIsALoggedErrorAndTheBundleStaysUsable) {
    auto b = AssetBundle::LoadFromFile(WriteBundle("wait", UiBundle()));
    ASSERT_TRUE(b);
    LogCapture log;
    EXPECT_EQ(b->LoadAsset("broken"), nullptr);
    std::string line = log.SingleError();
    EXPECT_NE(line.find("AssetBundle 'ui/wait'"), std::string::npos) << line;
    EXPECT_NE(line.find("asset 'broken' (audio)"), std::string::npos) << line;
    EXPECT_NE(line.find("not a WAV file"), std::string::npos) << line;
    EXPECT_TRUE(b->LoadAsset("0.txt"));
    // Of the five assets, the broken one is left out rather than stored as a null entry, and it
    // does not stop the others from loading.
    EXPECT_EQ(b->LoadAllAssets().size(), 4u);  // everything but the broken one
}

TEST_F(AssetBundleTest, SameBundleTwiceWhileLoadedIsRefused) {
    auto first = WriteBundle("wait", UiBundle());
    // The file name differs but the stored bundle name is the same, which shows that identity
    // comes from the content and not from the path.
    auto copy = WriteBundle("copy_of_wait", UiBundle());
    auto b = AssetBundle::LoadFromFile(first);
    ASSERT_TRUE(b);
    LogCapture log;
    EXPECT_EQ(AssetBundle::LoadFromFile(copy), nullptr);
    EXPECT_EQ(log.SingleError(), "AssetBundle: cannot load '" + copy +
                                     "': another bundle named 'ui/wait' is already loaded (from '" + first + "')");
    // Clearing the log makes the count below cover just the load from memory.
    log.Clear();
    EXPECT_EQ(AssetBundle::LoadFromMemory(UiBundle()), nullptr);
    EXPECT_EQ(log.Errors().size(), 1u);
    // Neither refused load left an entry in the registry or pushed out the first bundle.
    EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles().size(), 1u);

    // Unloading frees the name, so the copy that was refused above can now be loaded.
    b->Unload(false);
    auto again = AssetBundle::LoadFromFile(copy);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->source(), copy);
}

TEST_F(AssetBundleTest, UnloadTrueDestroysLoadedAssets) {
    auto b = AssetBundle::LoadFromFile(WriteBundle("wait", UiBundle()));
    ASSERT_TRUE(b);
    auto zero = b->LoadTextAsset("0.txt");
    auto tree = b->LoadAsset<ObjectTemplate>("Tree");
    ASSERT_TRUE(zero && tree);
    b->Unload(true);
    EXPECT_FALSE(b->isLoaded());
    EXPECT_FALSE(zero->isValid());
    EXPECT_FALSE(tree->isValid());
    EXPECT_EQ(zero->text(), "");  // payload released
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
    EXPECT_TRUE(b->GetAllAssetNames().empty());

    LogCapture log;
    // The test still holds the bundle pointer, so calls on an unloaded bundle remain possible;
    // they must log an error and return none.
    EXPECT_EQ(b->LoadAsset("0.txt"), nullptr);
    EXPECT_EQ(log.SingleError(), "AssetBundle 'ui/wait': cannot load asset '0.txt': the bundle was unloaded");
    b->Unload(true);  // a second unload is harmless
}

TEST_F(AssetBundleTest, UnloadFalseKeepsLoadedAssetsValid) {
    auto b = AssetBundle::LoadFromFile(WriteBundle("wait", UiBundle()));
    ASSERT_TRUE(b);
    auto zero = b->LoadTextAsset("0.txt");
    // Passing false takes the bundle out of the registry but leaves the assets it handed out, with
    // their payload, to whoever holds them.
    b->Unload(false);
    EXPECT_TRUE(zero->isValid());
    EXPECT_EQ(zero->text(), "zero");
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
}

TEST_F(AssetBundleTest, SingleAssetUnloadDestroysItAndTheNextLoadIsFresh) {
    auto b = AssetBundle::LoadFromFile(WriteBundle("wait", UiBundle()));
    ASSERT_TRUE(b);
    auto zero = b->LoadTextAsset("0.txt");
    Resources::UnloadAsset(zero);
    EXPECT_FALSE(zero->isValid());
    auto fresh = b->LoadTextAsset("0.txt");
    ASSERT_TRUE(fresh);
    // The old pointer is still held here, so its address cannot be reused and the comparison
    // really proves that a new object was made.
    EXPECT_NE(fresh, zero);
    EXPECT_TRUE(fresh->isValid());
    EXPECT_EQ(fresh->text(), "zero");
}

TEST_F(AssetBundleTest, TemplatesAreNotUnloadedOneByOne) {
    auto b = AssetBundle::LoadFromFile(WriteBundle("wait", UiBundle()));
    ASSERT_TRUE(b);
    auto tree = b->LoadAsset<ObjectTemplate>("Tree");
    ASSERT_TRUE(tree);
    LogCapture log;
    // The request is refused with a logged message. The template stays valid and the bundle keeps
    // handing out the same object.
    Resources::UnloadAsset(tree);
    EXPECT_NE(log.SingleError().find("'Tree' is a scene-object template"), std::string::npos);
    EXPECT_TRUE(tree->isValid());
    EXPECT_EQ(b->LoadAsset("Tree"), tree);
}

TEST_F(AssetBundleTest, UnloadUnusedAssetsKeepsWhatSomeoneHolds) {
    auto b = AssetBundle::LoadFromFile(WriteBundle("wait", UiBundle()));
    ASSERT_TRUE(b);
    auto held = b->LoadTextAsset("0.txt");
    // The weak pointer does not count as a holder, and the temporary strong one ends with this
    // statement. What the bundle itself keeps must not count as use either, or the asset would
    // survive the sweep.
    std::weak_ptr<Asset> dropped = b->LoadAsset("Login.lua.bytes");
    // The result counts the released assets: one was dropped, one is held, and the other three
    // were never loaded.
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 1);
    EXPECT_TRUE(held->isValid());
    EXPECT_TRUE(dropped.expired());
    EXPECT_EQ(b->LoadAsset("0.txt"), held);
}

TEST_F(AssetBundleTest, LoadFromFileAsyncCompletesOnTheMainThread) {
    auto path = WriteBundle("wait", UiBundle());
    auto op = AssetBundle::LoadFromFileAsync(path);
    const auto mainId = std::this_thread::get_id();
    int calls = 0;
    std::shared_ptr<AssetBundle> seen;
    // The callback is registered while the load is pending. It reads the bundle from the
    // operation, so the result has to be set before callbacks run.
    op->OnCompleted([&] {
        ++calls;
        EXPECT_EQ(std::this_thread::get_id(), mainId);
        seen = op->assetBundle();
    });
    EXPECT_FALSE(op->isDone());

    // Waiting for the worker separates background work from publishing: after it the file has been
    // read, but main-thread state such as the registry is unchanged.
    Host::LoadWorker::WaitIdle();
    EXPECT_FALSE(op->isDone());  // read and parsed, not yet handed to the main thread
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
    Host::MainThread::Drain();  // registers the bundle and completes the operation
    EXPECT_TRUE(op->isDone());
    ASSERT_TRUE(op->assetBundle());
    EXPECT_EQ(op->assetBundle()->name(), "ui/wait");
    // Completion and callbacks take separate drains. Code that waits for a callback needs one more
    // drain after isDone turns true.
    EXPECT_EQ(calls, 0);
    Host::MainThread::Drain();  // completion callbacks
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, op->assetBundle());
    EXPECT_EQ(AssetBundle::FindLoaded("ui/wait"), seen);
}

TEST_F(AssetBundleTest, FailedAsyncLoadCompletesWithNoBundleAndAnError) {
    LogCapture log;
    auto missing = (m_dir / "missing").string();
    auto fromFile = AssetBundle::LoadFromFileAsync(missing);
    auto bundle = UiBundle();
    // 30 bytes are fewer than the 40 the header needs, so parsing fails before any asset is looked
    // at.
    std::vector<std::uint8_t> damaged(bundle.begin(), bundle.begin() + 30);
    auto fromMemory = AssetBundle::LoadFromMemoryAsync(damaged);
    BundleTest::RunLoaderThenDrain();
    ASSERT_TRUE(fromFile->isDone() && fromMemory->isDone());
    EXPECT_EQ(fromFile->assetBundle(), nullptr);
    EXPECT_EQ(fromMemory->assetBundle(), nullptr);
    auto errors = log.Errors();
    // Each failed load logs once, and the errors arrive in the order in which the loads were
    // started.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "AssetBundle: cannot load '" + missing + "': file not found");
    EXPECT_NE(errors[1].find("truncated header"), std::string::npos);
}

TEST_F(AssetBundleTest, TwoAsyncLoadsOfOneBundleLoadItOnce) {
    auto path = WriteBundle("wait", UiBundle());
    auto first = AssetBundle::LoadFromFileAsync(path);
    // Neither load is registered when the second one starts, so the duplicate can be detected only
    // when the results are published. The first wins and the second completes with no bundle.
    auto second = AssetBundle::LoadFromFileAsync(path);
    LogCapture log;
    BundleTest::RunLoaderThenDrain();
    ASSERT_TRUE(first->isDone() && second->isDone());
    EXPECT_TRUE(first->assetBundle());
    EXPECT_EQ(second->assetBundle(), nullptr);
    EXPECT_NE(log.SingleError().find("already loaded"), std::string::npos);
}

TEST_F(AssetBundleTest, LoadAssetAsyncDecodesInTheBackgroundAndSharesTheObject) {
    auto b = AssetBundle::LoadFromMemory(UiBundle());
    ASSERT_TRUE(b);
    auto op = b->LoadAssetAsync("pixel");
    bool called = false;
    op->OnCompleted([&] { called = true; });
    BundleTest::RunLoaderThenDrain();
    ASSERT_TRUE(op->isDone());
    auto tex = op->GetAsset<Texture2D>();
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->GetPixel(0, 0), (Color32{1, 2, 3, 4}));
    // A synchronous load after the asynchronous one finds the stored object instead of decoding
    // again.
    EXPECT_EQ(b->LoadAsset("pixel"), tex);
    // The operation is done, but its callback waits for this further drain.
    Host::MainThread::Drain();
    EXPECT_TRUE(called);

    // Already loaded: done at once, the same object.
    auto again = b->LoadAssetAsync("pixel");
    // No worker run or drain happens between the call and this check, so a stored asset has to
    // complete the request inside the call itself.
    EXPECT_TRUE(again->isDone());
    EXPECT_EQ(again->asset(), tex);
    // Missing: done at once with none.
    auto missing = b->LoadAssetAsync("nope");
    EXPECT_TRUE(missing->isDone());
    EXPECT_EQ(missing->asset(), nullptr);
}

TEST_F(AssetBundleTest, AssetLoadFinishingAfterUnloadGivesNone) {
    auto b = AssetBundle::LoadFromMemory(UiBundle());
    ASSERT_TRUE(b);
    auto op = b->LoadAssetAsync("0.txt");
    // The payload has been decoded by now but not published. Unloading at this point forces the
    // later drain to discard the result with a warning instead of attaching an asset to an
    // unloaded bundle.
    Host::LoadWorker::WaitIdle();
    b->Unload(true);
    LogCapture log;
    Host::MainThread::Drain();
    ASSERT_TRUE(op->isDone());
    EXPECT_EQ(op->asset(), nullptr);
    EXPECT_EQ(log.Warnings().size(), 1u);
}

// Many bundles and assets loading in the background while the main thread
// drains: every operation completes once, on the main thread.
TEST(AssetBundleConcurrency, ManyAsyncLoadsCompleteOnTheMainThread) {
    // This test does not use the fixture, so it binds the main thread itself before starting
    // loads.
    Host::MainThread::BindCurrentThread();
    TestSupport::TempDir dir;
    constexpr int N = 24;
    std::vector<std::shared_ptr<AssetBundleCreateRequest>> ops;
    for (int i = 0; i < N; ++i) {
        auto path = (dir / ("b" + std::to_string(i))).string();
        // Each bundle gets its own name, because the registry refuses a second one with the same
        // name.
        BundleTest::WriteBytes(path, UiBundle("bundle" + std::to_string(i)));
        ops.push_back(AssetBundle::LoadFromFileAsync(path));
    }
    const auto mainId = std::this_thread::get_id();
    std::atomic<int> callbacks{0};
    std::vector<std::shared_ptr<AssetBundleRequest>> assetOps;
    // Starts one asset load for each bundle that has completed since the last call. A fatal
    // assertion here leaves just the lambda, so the test checks the number of started loads again
    // later.
    auto startAssetLoads = [&] {
        for (auto& op : ops) {
            if (op && op->isDone()) {
                ASSERT_TRUE(op->assetBundle());
                auto a = op->assetBundle()->LoadAssetAsync("pixel");
                a->OnCompleted([&, mainId] {
                    EXPECT_EQ(std::this_thread::get_id(), mainId);
                    ++callbacks;
                });
                assetOps.push_back(a);
                // Clearing the slot keeps a later pass from starting a second load for the same
                // bundle, so the size of assetOps equals the number of bundles handled.
                op.reset();
            }
        }
    };
    // Interleave with the loader for a while, then let it finish.
    for (int round = 0; round < 200 && static_cast<int>(assetOps.size()) < N; ++round) {
        Host::MainThread::Drain();
        startAssetLoads();
        // Gives the worker a chance to run between drains, so that bundles complete at different
        // rounds. The round limit keeps the loop finite if the worker is slow.
        std::this_thread::yield();
    }
    // The order matters: finish the remaining bundles, start their asset loads, finish those, then
    // drain once more for callbacks still queued.
    BundleTest::RunLoaderThenDrain();
    startAssetLoads();
    ASSERT_EQ(static_cast<int>(assetOps.size()), N);
    BundleTest::RunLoaderThenDrain();
    Host::MainThread::Drain();
    EXPECT_EQ(callbacks.load(), N);
    for (auto& a : assetOps) EXPECT_TRUE(a->GetAsset<Texture2D>());
    // The registry is static, so the 24 bundles are unloaded here to keep them from reaching later
    // tests.
    AssetBundle::UnloadAllAssetBundles(true);
}

} // namespace
