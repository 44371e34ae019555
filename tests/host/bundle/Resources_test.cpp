// Built-in resources: lookup by path without extension in a fixed order,
// missing resources give none, sharing and unloading, asynchronous loads.
#include <gtest/gtest.h>

#include <thread>

#include "BundleTestUtil.h"
#include "host/Resources.h"
#include "host/bundle/AssetCodec.h"
#include "support/TempDir.h"

namespace {

using namespace Host;
using BundleTest::LogCapture;
namespace fs = std::filesystem;

// Loads resources by path from a temporary folder and checks the asset, its kind or the logged
// error. Each test writes its own files under root and then goes through the static Resources
// calls. The root and the cache behind it are shared by all tests, so SetUp sets the root anew
// each time. Synchronous loads return the asset at once; an asynchronous one needs the loader run
// and the main thread drained.
class ResourcesTest : public BundleTest::HostFixture {
protected:
    // SetRoot also empties the cache, so an asset that an earlier test loaded under the same path
    // cannot be returned here.
    void SetUp() override {
        HostFixture::SetUp();
        root = m_dir.path() / "Resources";
        fs::create_directories(root);
        Resources::SetRoot(root.string());
    }
    TestSupport::TempDir m_dir;
    // A subfolder of m_dir, so a test can put a file beside it that exists but lies outside the
    // resource tree.
    fs::path root;
};

TEST_F(ResourcesTest, PathWithoutExtensionFindsTheFirstFileInSearchOrder) {
    BundleTest::WriteFile(root / "Config/AppConfig.json", "{\"runModel\":0}");
    BundleTest::WriteFile(root / "Config/AppConfig.txt", "shadowed by .json");
    BundleTest::WriteFile(root / "Config/SDKConfig.txt", "sdk");
    BundleTest::WriteFile(root / "UI/init/init_fui.bytes", "\x01\x02");
    BundleTest::WriteFile(root / "Fonts/ROSENROT.ttf", "font");
    // One channel at 100 samples per second: 50 samples last 0.5 s, the length checked at the end
    // of this test.
    BundleTest::WriteBytes(root / "Icons/one.wav", BundleCodec::MakeWavPcm16(1, 100, std::vector<std::int16_t>(50, 0)));

    struct Row {
        const char* path;
        const char* file;  // what ResolvePath gives; "" for none
        AssetKind kind;
    };
    for (const Row& row : {
             Row{"Config/AppConfig", "Config/AppConfig.json", AssetKind::Text},
             Row{"Config/SDKConfig", "Config/SDKConfig.txt", AssetKind::Text},
             Row{"Config\\SDKConfig", "Config/SDKConfig.txt", AssetKind::Text},
             Row{"/Config/SDKConfig", "Config/SDKConfig.txt", AssetKind::Text},
             Row{"UI/init/init_fui", "UI/init/init_fui.bytes", AssetKind::Bytes},
             Row{"Fonts/ROSENROT", "Fonts/ROSENROT.ttf", AssetKind::Bytes},
             Row{"Icons/one", "Icons/one.wav", AssetKind::Audio},
         }) {
        EXPECT_EQ(Resources::ResolvePath(row.path), row.file) << row.path;
        auto asset = Resources::Load(row.path);
        // Stops the test at the first failed row, because the next check dereferences the asset.
        ASSERT_TRUE(asset) << row.path;
        EXPECT_EQ(asset->kind(), row.kind) << row.path;
    }
    auto config = Resources::Load<TextAsset>("Config/AppConfig");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->name(), "AppConfig");
    EXPECT_EQ(config->text(), "{\"runModel\":0}");
    EXPECT_FLOAT_EQ(Resources::Load<AudioClip>("Icons/one")->length(), 0.5f);
}

TEST_F(ResourcesTest, MissingResourceGivesNoneWithoutAMessage) {
    BundleTest::WriteFile(root / "Config/AppConfig.json", "{}");
    LogCapture log;
    // In turn: no such file, a path that already carries its extension, a folder, and a path that
    // differs only in letter case.
    for (const char* path : {"Config/Missing", "Config/AppConfig.json", "Config", "config/appconfig"})
        EXPECT_EQ(Resources::Load(path), nullptr) << path;
    EXPECT_TRUE(log.Errors().empty()) << LogCapture::Joined(log.Errors());
    EXPECT_EQ(Resources::Load<Texture2D>("Config/AppConfig"), nullptr);  // wrong type gives none too
}

TEST_F(ResourcesTest, PathsLeavingTheFolderAreRefused) {
    // The file really exists one level above the root, so the null below comes with a refusal in
    // the log; a merely missing file would log nothing.
    BundleTest::WriteFile(m_dir.path() / "secret.txt", "outside");
    LogCapture log;
    EXPECT_EQ(Resources::Load("../secret"), nullptr);
    EXPECT_NE(log.SingleError().find("invalid resource path"), std::string::npos);
}

TEST_F(ResourcesTest, NoRootIsALoggedError) {
    Resources::SetRoot("");
    LogCapture log;
    // Unlike a missing file, a missing root is logged. The next test gets its root back from
    // SetUp.
    EXPECT_EQ(Resources::Load("Config/AppConfig"), nullptr);
    EXPECT_NE(log.SingleError().find("the resource folder is not set"), std::string::npos);
}

TEST_F(ResourcesTest, SharedWhileLoadedFreshAfterUnload) {
    // The file starts with the three bytes of a UTF-8 byte order mark, which the loaded text must
    // not contain.
    BundleTest::WriteFile(root / "Config/AppConfig.json", "\xEF\xBB\xBF{\"a\":1}");
    auto first = Resources::Load<TextAsset>("Config/AppConfig");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text(), "{\"a\":1}");
    EXPECT_EQ(Resources::Load("Config/AppConfig"), first);
    Resources::UnloadAsset(first);
    // The old handle can still be asked after the unload and reports itself as no longer valid.
    EXPECT_FALSE(first->isValid());
    auto second = Resources::Load<TextAsset>("Config/AppConfig");
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_TRUE(second->isValid());

    // Setting the same folder again is enough to drop the cache.
    Resources::SetRoot(root.string());  // a new root drops (destroys) the cache
    EXPECT_FALSE(second->isValid());
}

TEST_F(ResourcesTest, DamagedFileIsALoggedError) {
    BundleTest::WriteFile(root / "Icons/bad.png", "not a png at all");
    BundleTest::WriteFile(root / "Prefabs/Tree.prefab", "{\"children\": []}");
    LogCapture log;
    EXPECT_EQ(Resources::Load("Icons/bad"), nullptr);
    EXPECT_EQ(Resources::Load("Prefabs/Tree"), nullptr);
    auto errors = log.Errors();
    // One error for each failed load, in load order. The size must hold before the entries are
    // indexed.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "Resources: cannot load 'Icons/bad.png': not a PNG file (bad signature or header)");
    EXPECT_EQ(errors[1], "Resources: cannot load 'Prefabs/Tree.prefab': a template node needs a string \"name\"");
}

TEST_F(ResourcesTest, PngResourceIsATexture) {
    std::vector<std::uint8_t> png;
    std::string error;
    // Width 1 and height 2 with four bytes a pixel make 8 bytes. The second pixel, 5 to 8, must
    // come back at y = 1.
    ASSERT_TRUE(BundleCodec::EncodePng(1, 2, std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}, png, error));
    BundleTest::WriteBytes(root / "Icons/tall.png", png);
    auto tex = Resources::Load<Texture2D>("Icons/tall");
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->name(), "tall");
    EXPECT_EQ(tex->height(), 2);
    EXPECT_EQ(tex->GetPixel(0, 1), (Color32{5, 6, 7, 8}));
}

TEST_F(ResourcesTest, LoadAsyncCompletesOnTheMainThreadAfterDrain) {
    BundleTest::WriteFile(root / "Config/SDKConfig.txt", "sdk");
    auto op = Resources::LoadAsync("Config/SDKConfig");
    const auto mainId = std::this_thread::get_id();
    bool called = false;
    op->OnCompleted([&] {
        called = true;
        EXPECT_EQ(std::this_thread::get_id(), mainId);
    });
    BundleTest::RunLoaderThenDrain();
    ASSERT_TRUE(op->isDone());
    auto text = op->GetAsset<TextAsset>();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "sdk");
    // The operation is done and its asset ready, yet the callback still waits for another drain.
    EXPECT_FALSE(called);
    Host::MainThread::Drain();
    EXPECT_TRUE(called);
    EXPECT_EQ(Resources::Load("Config/SDKConfig"), text);  // cached by the async load

    // A cached asset completes the operation at once, with no loader run; so does a missing one
    // below.
    auto cached = Resources::LoadAsync("Config/SDKConfig");
    EXPECT_TRUE(cached->isDone());
    EXPECT_EQ(cached->asset(), text);
    auto missing = Resources::LoadAsync("Config/Nope");
    EXPECT_TRUE(missing->isDone());
    EXPECT_EQ(missing->asset(), nullptr);
}

} // namespace
