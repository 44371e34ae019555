// The base resources: both loads ready make baseResLoaded; a failing one is
// logged with its bundle and leaves it false; a call while a round is under
// way changes nothing, and the "map" package is taken once.
#include <gtest/gtest.h>

#include <string>

#include "Core/Res/AssetBundleLoader.h"
#include "Core/WindowUI/UIPackageRegistry.h"
#include "Scripts/Manager/ResManager.h"
#include "core/res/ResTestSupport.h"
#include "host/bundle/Assets.h"

namespace {

using TavikGame::ResManager;
using VornEngine::WindowUI::UIPackageRegistry;

// Packs small bundles, starts a round with InitializeBaseRes and steps frames until loading() is
// false, then looks at the load count, the log and the package registry. A round is two loads, the
// shader bundle and the map terrain bundle, and baseResLoaded() is true after both have succeeded.
// InitializeBaseRes returns before the loads are done, so the frames must run before results are
// read. The package registry is shared static state, which is why it is reset on both sides of a
// test.
class BaseRes : public ResTest::ResFixture {
protected:
    void SetUp() override {
        ResFixture::SetUp();
        UIPackageRegistry::Reset();
    }
    void TearDown() override {
        UIPackageRegistry::Reset();
        ResFixture::TearDown();
    }
    // With withTerrain false the terrain bundle is missing from the pack, so that load fails while
    // the shader load still succeeds.
    void PackBase(bool withTerrain) {
        nlohmann::json shader = {
            {"dependencies", nlohmann::json::array()},
            {"assets", nlohmann::json::array({{{"name", "ShaderVariants.shadervariants"},
                                               {"kind", "shadervariants"},
                                               {"json", {{"shaders", nlohmann::json::array()}}}}})}};
        nlohmann::json bundles = {{"shader/shader", shader}};
        if (withTerrain) bundles["map/terrain/terrain"] = Bundle({}, {"t.txt"});
        Pack(bundles);
    }
    std::string Errors() const {
        std::string all;
        for (const auto& e : log.errors()) all += e + "\n";
        return all;
    }
    ResManager res;
};

TEST_F(BaseRes, BothReadyMakeTheBaseResourcesLoadedAndWarmTheShaders) {
    PackBase(true);
    res.InitializeBaseRes();
    EXPECT_FALSE(res.baseResLoaded());
    ASSERT_TRUE(FramesUntil([&] { return !res.loading(); }));
    EXPECT_TRUE(res.baseResLoaded());
    auto collection = res.loaders().at(0)->assetRes()->GetAsset<Host::ShaderVariantCollection>();
    ASSERT_TRUE(collection);
    EXPECT_TRUE(collection->isWarmedUp());
    EXPECT_TRUE(UIPackageRegistry::Find("map"));
    res.InitializeBaseRes();  // loaded: nothing
    EXPECT_FALSE(res.loading());
    EXPECT_TRUE(res.baseResLoaded());
}

TEST_F(BaseRes, AFailingResourceIsLoggedAndLeavesThemNotLoaded) {
    PackBase(false);
    res.InitializeBaseRes();
    ASSERT_TRUE(FramesUntil([&] { return !res.loading(); }));
    EXPECT_FALSE(res.baseResLoaded());
    // The round ends although one load failed; the shader load is the one counted.
    EXPECT_EQ(res.m_baseResLoadCount, 1);
    EXPECT_NE(Errors().find("base resource failed to load: bundle \"map/terrain/terrain\""), std::string::npos)
        << Errors();
}

TEST_F(BaseRes, ACallWhileLoadingChangesNothingAndMapIsTakenOnce) {
    PackBase(false);
    res.InitializeBaseRes();
    res.InitializeBaseRes();  // under way: ignored
    ASSERT_TRUE(FramesUntil([&] { return !res.loading(); }));
    EXPECT_EQ(res.m_baseResLoadCount, 1);
    // The terrain bundle is now there, so a second round can succeed where the first one failed.
    PackBase(true);
    res.InitializeBaseRes();  // a new round from 0
    res.InitializeBaseRes();
    ASSERT_TRUE(FramesUntil([&] { return !res.loading(); }));
    // The count restarts with the round: carrying on from the first round's 1 would give 3.
    EXPECT_EQ(res.m_baseResLoadCount, 2);
    EXPECT_TRUE(res.baseResLoaded());
    auto map = UIPackageRegistry::Find("map");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->refCount(), 1);
}

} // namespace
