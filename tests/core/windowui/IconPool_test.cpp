// Icon loaders over packed texture bundles: loaders showing the same icon
// share one texture, the last one to let go unloads it with its bundle, a url
// change gives the old icon back first, and a missing icon is a failed load.
#include <gtest/gtest.h>

#include "Core/WindowUI/IconLoader.h"
#include "Core/WindowUI/IconPool.h"
#include "core/res/ResTestSupport.h"
#include "host/bundle/Assets.h"
#include "host/ui/UITexture.h"

namespace {

using VornEngine::WindowUI::IconLoader;
using VornEngine::WindowUI::IconPool;

nlohmann::json Icon(const char* name, const char* mapping, int green) {
    return {{"name", name},
            {"kind", "texture"},
            {"json", {{"width", 1}, {"height", 1}, {"rgba", {1, green, 3, 255}}}},
            {"mapping", mapping}};
}

class IconPoolTest : public ResTest::ResFixture {
protected:
    void SetUp() override {
        ResFixture::SetUp();
        Pack({{"icon/a", {{"assets", {Icon("a", "Art/Icon/a.png", 10)}}}},
              {"icon/b", {{"assets", {Icon("b", "Art/Icon/b.png", 20)}}}}});
    }
    void TearDown() override {
        ASSERT_TRUE(IconPool::map().empty()) << "every test gives its icons back";
        ResFixture::TearDown();
    }
};

TEST_F(IconPoolTest, LoadersOfOneIconShareItsTextureUntilTheLastLetsGo) {
    auto first = std::make_shared<IconLoader>();
    auto second = std::make_shared<IconLoader>();
    first->setUrl("Art/Icon/a.png");
    second->setUrl("Art/Icon/a.png");
    ASSERT_TRUE(first->texture());
    EXPECT_EQ(first->texture()->GetPixel(0, 0).g, 10);
    EXPECT_EQ(first->uiTexture(), second->uiTexture()) << "one toolkit texture for both";
    EXPECT_EQ(IconPool::Find("Art/Icon/a.png")->refCount(), 2);
    auto asset = first->texture();

    first->setUrl("");
    EXPECT_TRUE(asset->isValid());
    EXPECT_TRUE(IsLoaded("icon/a"));
    second->setUrl("");
    EXPECT_FALSE(asset->isValid()) << "the texture is unloaded with the last user";
    EXPECT_FALSE(IconPool::Find("Art/Icon/a.png"));
    EXPECT_FALSE(IsLoaded("icon/a")) << "and its bundle given back";
}

TEST_F(IconPoolTest, AUrlChangeGivesTheOldIconBackBeforeTakingTheNew) {
    auto loader = std::make_shared<IconLoader>();
    loader->setUrl("Art/Icon/a.png");
    loader->setUrl("Art/Icon/b.png");
    EXPECT_FALSE(IconPool::Find("Art/Icon/a.png"));
    ASSERT_TRUE(loader->texture());
    EXPECT_EQ(loader->texture()->GetPixel(0, 0).g, 20);
    loader.reset();  // a loader dropped while showing an icon gives it back too
    EXPECT_FALSE(IconPool::Find("Art/Icon/b.png"));
}

TEST_F(IconPoolTest, AnEmptyUrlTakesNothingAndAMissingIconFails) {
    auto loader = std::make_shared<IconLoader>();
    loader->setUrl("");
    EXPECT_TRUE(IconPool::map().empty());
    loader->setUrl("Art/Icon/none.png");
    EXPECT_TRUE(loader->loadFailed());
    ASSERT_TRUE(IconPool::Find("Art/Icon/none.png")) << "pooled without a texture";
    EXPECT_FALSE(IconPool::Find("Art/Icon/none.png")->texture);
    loader->setUrl("");
    EXPECT_TRUE(IconPool::map().empty());
}

} // namespace
