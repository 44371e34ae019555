/*
 * Covers the two ways UI and scene content meet: a scene object drawn inside a UI graph, and a UI
 * component held by a scene object. The first test wraps a game object, hands the wrapper to a
 * graph and reads the driver's draw list to see where it is drawn. The second creates a component
 * through a panel on a game object and checks which settings reach it.
 */
#include <gtest/gtest.h>

#include "host/bundle/Assets.h"
#include "host/render/Renderer.h"
#include "host/scene/Engine.h"
#include "host/scene/GameObject.h"
#include "host/ui/UISceneContent.h"
#include "tests/host/ui/UITestSupport.h"

using namespace Host;
using UITest::UIFixture;

namespace {
// The order of the children is the expected drawing order: the graph lies between the image and
// the text, so a scene object in it must be drawn between them too.
const char* PKG = R"({"id":"s01","name":"scene","components":[
  {"name":"model_box","width":400,"height":400,"controllers":[{"name":"state","pages":2}],
   "children":[{"type":"image","name":"back","width":400,"height":400},
               {"type":"graph","name":"model","width":300,"height":300},
               {"type":"text","name":"label","y":350,"width":400,"height":50,"text":"Hero"}]}]})";
} // namespace

class UISceneContentTest : public UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        ASSERT_TRUE(AddJson(PKG));
    }
    // A member, so the engine exists before SetUp runs and outlives TearDown.
    Engine engine;
};

TEST_F(UISceneContentTest, GraphDrawsItsSceneObjectInUIOrder) {
    auto* hero = GameObject::Create("Hero");
    auto* body = GameObject::Create("Body");
    // The renderer sits on the child, so the count of 1 below shows that the wrapper searches
    // below its target.
    body->transform()->SetParent(hero->transform());
    auto* r = body->AddComponent<MeshRenderer>();
    auto shared = std::make_shared<Material>("skin", "Standard");
    r->SetSharedMaterial(shared);

    auto wrapper = std::make_shared<UISceneObjectWrapper>(hero, true);
    EXPECT_EQ(wrapper->rendererCount(), 1);
    EXPECT_NE(r->drawnMaterial(), shared) << "cloning gives the renderer its own material";

    auto w = ShowComponent("scene", "model_box");
    driver->Find<UIGraph>("model_box/model")->SetNativeObject(wrapper);
    std::vector<std::string> order;
    for (const auto& item : driver->DrawList()) order.push_back(item.kind + (item.text.empty() ? "" : ":" + item.text));
    // The text part of an entry is added only when present, hence graph:scene:Hero but plain
    // image.
    EXPECT_EQ(order, (std::vector<std::string>{"window", "component", "image", "graph:scene:Hero", "text:Hero"}));

    wrapper->visible = false;
    // Index 3 is the graph. Hiding the wrapper keeps the graph's entry in the list but empties its
    // scene text.
    EXPECT_EQ(driver->DrawList()[3].text, "");
    wrapper->SetWrapTarget(body, false);
    EXPECT_EQ(wrapper->wrapTarget(), body);
    wrapper->Dispose();
    EXPECT_EQ(wrapper->wrapTarget(), nullptr);
    EXPECT_EQ(wrapper->rendererCount(), 0);
}

TEST_F(UISceneContentTest, WorldPanelHoldsAComponentWithItsOrderAndControllers) {
    auto* go = GameObject::Create("Title");
    auto* panel = go->AddComponent<UIPanel3D>();
    panel->packageName = "scene";
    panel->componentName = "model_box";
    // Set before any UI exists; the value must be kept and applied by CreateUI.
    panel->SetSortingOrder(12);
    ASSERT_TRUE(panel->CreateUI());
    EXPECT_EQ(panel->ui()->sortingOrder(), 12);
    panel->SetSortingOrder(3, true);
    EXPECT_EQ(panel->ui()->sortingOrder(), 3);
    panel->setTouchable(false);
    EXPECT_FALSE(panel->ui()->touchable);
    EXPECT_TRUE(panel->ui()->GetController("state"));
    EXPECT_EQ(panel->ui()->numChildren(), 3);
    // The name is only read by CreateUI, so changing it takes effect with the next call, which
    // then fails and logs.
    panel->componentName = "missing";
    EXPECT_FALSE(panel->CreateUI());
    EXPECT_FALSE(errors.empty());
}
