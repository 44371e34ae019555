/*
 * Checks that engine frames drive the UI, and that fonts, scroll limits and automatic text height
 * work out as configured. In the frame test a stage updater component passes each engine step on
 * to the shown window and its running transition. Tests that build the box load the JSON package
 * first, because objects are created from it by name.
 */
#include <gtest/gtest.h>

#include "host/scene/Engine.h"
#include "host/scene/GameObject.h"
#include "host/ui/UIStageUpdater.h"
#include "tests/host/ui/UITestSupport.h"

using namespace Host;
using UITest::UIFixture;

namespace {

// The text is 600 high in a box of 300, which leaves a scroll range of 300. The slide moves the
// text from 0 to 60 in one second.
const char* PKG = R"({"id":"f01","name":"frame","components":[
  {"name":"box","width":100,"height":300,"scroll":"vertical",
   "transitions":[{"name":"slide","items":[{"target":"t","property":"y","duration":1,"from":0,"to":60}]}],
   "children":[{"type":"text","name":"t","width":100,"height":600,"text":"a"}]}]})";

// Adds up the calls and the time a window receives, so lost or doubled frames show.
struct Counting : UIWindowBase {
    int updates = 0;
    float seconds = 0;
    void OnUpdate(float dt) override {
        ++updates;
        seconds += dt;
    }
};

} // namespace

class UIFrameTest : public UIFixture {};

TEST_F(UIFrameTest, TheEngineFrameAdvancesTheUI) {
    ASSERT_TRUE(AddJson(PKG));
    Engine engine;
    GameObject::Create("UI")->AddComponent<UIStageUpdater>();
    auto w = std::make_shared<Counting>();
    w->setContentPane(std::dynamic_pointer_cast<UIComponent>(UIPackage::CreateObject("frame", "box")));
    w->Show();
    auto* slide = w->contentPane()->GetTransition("slide");
    slide->Play();
    engine.StepFrames(10, 0.05f);
    EXPECT_EQ(w->updates, 10);
    EXPECT_NEAR(w->seconds, 0.5f, 1e-4);
    // Ten frames of 0.05 s are half of the one-second slide, so y is half of 60.
    EXPECT_NEAR(driver->Find("box/t")->y(), 30, 1e-3);
    w->Hide();
    engine.StepFrames(2, 0.05f);
    EXPECT_EQ(w->updates, 10) << "a hidden window gets no updates";
}

TEST_F(UIFrameTest, TextFieldsUseTheDefaultAndRegisteredFonts) {
    UIToolkitSettings::SetDefaultFont("Helvetica Condensed");
    UIToolkitSettings::RegisterFont("ROSENROT", "Rosenrot");
    UITextField plain, named;
    named.font = "Rosenrot";
    // A field without a font of its own falls back to the default name. No resource is registered
    // under that name, so its resource is empty.
    EXPECT_EQ(plain.effectiveFont(), "Helvetica Condensed");
    EXPECT_EQ(plain.fontResource(), "");
    EXPECT_EQ(named.fontResource(), "ROSENROT");
}

TEST_F(UIFrameTest, ScrollPaneClampsAndReportsAPullAtTheBottom) {
    ASSERT_TRUE(AddJson(PKG));
    auto box = std::dynamic_pointer_cast<UIComponent>(UIPackage::CreateObject("frame", "box"));
    auto* pane = box->scrollPane();
    ASSERT_TRUE(pane);
    int scrolls = 0, pulls = 0;
    box->AddEventListener(UIEvents::Scroll, [&](UIEventContext&) { ++scrolls; });
    box->AddEventListener(UIEvents::PullUpRelease, [&](UIEventContext&) { ++pulls; });
    // The pane is still at the top, so the pull is refused and fires nothing; the single pull
    // counted later comes from the call made at the bottom.
    EXPECT_FALSE(pane->ReleasePullPastBottom(50));
    pane->setPosY(10000);
    // Clamped to content height minus view height, 600 - 300.
    EXPECT_EQ(pane->posY(), 300);
    pane->setPosY(300);
    EXPECT_EQ(scrolls, 1) << "no event when the position does not move";
    EXPECT_TRUE(pane->ReleasePullPastBottom(50));
    EXPECT_EQ(pulls, 1);
    pane->ScrollTop();
    EXPECT_EQ(pane->posY(), 0);
}

TEST_F(UIFrameTest, RichTextGrowsWithItsText) {
    UIRichTextField t;
    t.fontSize = 20;
    t.autoSizeHeight = true;
    t.SetSize(300, 10);
    t.setText("one\ntwo\nthree");
    // Three lines at font size 20 take 25 each, which replaces the height of 10 set before.
    EXPECT_EQ(t.height(), 75);
    EXPECT_EQ(t.textHeight(), 75);
}
