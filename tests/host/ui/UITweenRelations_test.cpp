/*
 * Checks two ways UI objects change without direct calls: tweens, which advance a value over time,
 * and relations, which move or resize an object when its target changes. Tweens live in a global
 * registry that advances through UITweens::Update or through the driver's frames, so the tests
 * count what is left in it. Relations react at once to a size or position change of the target.
 * The panel package supplies the starting geometry from which the expected numbers are derived.
 */
#include <gtest/gtest.h>

#include "host/ui/UIRelations.h"
#include "host/ui/UITween.h"
#include "tests/host/ui/UITestSupport.h"

using namespace Host;
using UITest::UIFixture;

namespace {

// A relation without a "target" refers to the parent; "tag" names its sibling "close" instead. All
// expected positions start from the 400 x 300 panel and the coordinates given here.
const char* PKG = R"({"id":"tr01","name":"tr","components":[
  {"name":"panel","width":400,"height":300,"children":[
     {"type":"image","name":"bar","width":400,"height":20,
      "relations":[{"type":"Width"}]},
     {"type":"button","name":"close","x":360,"y":0,"width":40,"height":40,
      "relations":[{"type":"Right_Right"},{"type":"Bottom_Bottom"}]},
     {"type":"text","name":"tag","x":300,"y":0,"width":60,"height":40,
      "relations":[{"target":"close","type":"Right_Left"}]},
     {"type":"image","name":"mid","x":100,"y":50,"width":200,"height":20,
      "relations":[{"type":"Center_Center","percent":false},{"type":"Middle_Middle"}]},
     {"type":"image","name":"share","x":100,"y":30,"width":100,"height":10,
      "relations":[{"type":"Left_Left","percent":true},{"type":"Width","percent":true}]}]}]})";

} // namespace

class UITweenTest : public UIFixture {};

TEST_F(UITweenTest, AMoveTweenRunsWithTheUIFramesOnTheDefaultEase) {
    ASSERT_TRUE(AddJson(PKG));
    auto w = ShowComponent("tr", "panel");
    auto* bar = driver->Find("panel/bar");
    ASSERT_TRUE(bar);
    std::vector<std::string> calls;
    int updates = 0;
    auto t = bar->TweenMove({100, 200}, 1.0f);
    t->OnStart([&] { calls.push_back("start"); })
        .OnUpdate([&](UITweener&) { ++updates; })
        .OnComplete([&] { calls.push_back("complete"); });
    EXPECT_TRUE(UITweens::IsTweening(bar, UITweenPropType::Position));
    // Four steps of 0.125 s are half of the one-second tween.
    driver->Step(4, 0.125f);
    // Default ease QuadOut: 1 - (1 - 0.5)^2 = 0.75 of the way.
    EXPECT_NEAR(bar->x(), 75, 1e-3);
    EXPECT_NEAR(bar->y(), 150, 1e-3);
    // The normalized time is the eased progress, 0.75, not the elapsed share of 0.5.
    EXPECT_NEAR(t->normalizedTime(), 0.75f, 1e-5);
    // Ten steps in total, but the tween is over after eight. The last two must neither move the
    // bar further nor call OnUpdate again.
    driver->Step(6, 0.125f);
    EXPECT_EQ(bar->position(), (UIPoint{100, 200}));
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "complete"}));
    EXPECT_EQ(updates, 8) << "one update per step until the end";
    EXPECT_FALSE(UITweens::IsTweening(bar));
    EXPECT_EQ(UITweens::count(), 0);
}

TEST_F(UITweenTest, DelayRepeatAndYoyoShapeTheTimeline) {
    std::vector<float> seen;
    auto t = UITweens::To(0.0f, 10.0f, 1.0f);
    // One repeat means two rounds, and yoyo runs the second one backwards. With the delay the
    // timeline is 0.5 + 1 + 1 = 2.5 s, or ten updates of 0.25 s.
    t->SetEase(UIEaseType::Linear).SetDelay(0.5f).SetRepeat(1, true).OnUpdate([&](UITweener& tw) {
        seen.push_back(tw.value().x);
    });
    bool done = false;
    t->OnComplete([&] { done = true; });
    for (int i = 0; i < 9; ++i) UITweens::Update(0.25f);
    // The delay takes two steps (the second starts the tween at its start
    // value); then 2.5, 5, 7.5, 10 and the second round backwards.
    EXPECT_EQ(seen, (std::vector<float>{0, 2.5f, 5, 7.5f, 10, 7.5f, 5, 2.5f}));
    EXPECT_FALSE(done);
    // The tenth update reaches 2.5 s. The backward round ends at the start value, so a completed
    // yoyo tween rests at 0 and not at 10.
    UITweens::Update(0.25f);
    EXPECT_EQ(seen.back(), 0);
    EXPECT_TRUE(done);
    EXPECT_NEAR(t->value().x, 0, 1e-4);
}

TEST_F(UITweenTest, KillWithCompleteJumpsToTheEndAndAForeverTweenNeverCompletes) {
    auto obj = std::make_shared<UIObject>();
    auto fade = obj->TweenFade(0.0f, 2.0f);
    bool done = false;
    fade->OnComplete([&] { done = true; });
    UITweens::Update(0.5f);
    EXPECT_GT(obj->alpha, 0.0f);
    // The second argument asks for completion: a quarter into the fade, the end value is applied
    // and OnComplete runs before the tween is dropped.
    UITweens::Kill(obj.get(), true);
    EXPECT_EQ(obj->alpha, 0.0f);
    EXPECT_TRUE(done);

    auto spin = obj->TweenRotate(360, 1.0f);
    // A repeat of -1 runs without end, so killing it is the one way this test has to stop it.
    spin->SetRepeat(-1).SetEase(UIEaseType::Linear);
    for (int i = 0; i < 25; ++i) UITweens::Update(0.1f);
    EXPECT_FALSE(spin->completed());
    // 25 updates of 0.1 s are 2.5 rounds of 360 degrees, which leaves half a round, 180. The
    // tolerance covers the rounding error that 0.1 adds up.
    EXPECT_NEAR(obj->rotation(), 180, 1e-2) << "2.5 rounds in";
    UITweens::Kill(obj.get());
    EXPECT_TRUE(spin->killed());
    EXPECT_NEAR(obj->rotation(), 180, 1e-2) << "a plain kill leaves the value where it is";
    auto forever = obj->TweenMoveX(50, 1.0f);
    forever->SetRepeat(-1);
    // Halfway through the second round, so the value is short of 50 until the kill completes it.
    UITweens::Update(1.5f);
    forever->Kill(true);
    EXPECT_EQ(obj->x(), 50) << "completing an endless tween applies its end value";
}

TEST_F(UITweenTest, ATweenOfADisposedObjectStopsWithoutCallbacks) {
    ASSERT_TRUE(AddJson(PKG));
    auto w = ShowComponent("tr", "panel");
    auto* close = driver->Find("panel/close");
    bool called = false;
    // Both callbacks set the same flag, so an update as well as a completion after the disposal
    // would be noticed.
    close->TweenMoveX(0, 1)->OnComplete([&] { called = true; }).OnUpdate([&](UITweener&) { called = true; });
    close->Dispose();
    // Twelve seconds, far beyond the tween's one second. The tween also has to leave the registry,
    // not just stay silent.
    driver->Step(120, 0.1f);
    EXPECT_FALSE(called);
    EXPECT_EQ(UITweens::count(), 0);
}

TEST_F(UITweenTest, DelayedCallAndCallbacksThatStartTweens) {
    int calls = 0;
    UITweens::DelayedCall(0.3f)->OnComplete([&] {
        ++calls;
        // Starts a tween while the registry is being updated, so adding must not disturb the
        // running pass. The new call waits its own 0.1 s and runs with the third update.
        UITweens::DelayedCall(0.1f)->OnComplete([&] { ++calls; });
    });
    UITweens::Update(0.2f);
    EXPECT_EQ(calls, 0);
    UITweens::Update(0.1f);
    EXPECT_EQ(calls, 1);
    UITweens::Update(0.1f);
    EXPECT_EQ(calls, 2);
}

TEST_F(UITweenTest, EveryEaseRunsFromZeroToOne) {
    // Relies on BackInOut being the last enumerator and on the values being contiguous from 0. An
    // ease added after it would not be tested until this bound is moved.
    for (int e = 0; e <= static_cast<int>(UIEaseType::BackInOut); ++e) {
        auto ease = static_cast<UIEaseType>(e);
        EXPECT_NEAR(UIEvaluateEase(ease, 0), 0, 1e-5) << e;
        EXPECT_NEAR(UIEvaluateEase(ease, 1), 1, 1e-5) << e;
        EXPECT_EQ(UIEvaluateEase(ease, 2), UIEvaluateEase(ease, 1)) << "clamped";
    }
}

TEST_F(UITweenTest, AProgressTweenDrivesTheBarValue) {
    auto bar = std::make_shared<UIProgressBar>();
    auto t = UITweens::ToDouble(0, 100, 1);
    // The property type tells the tween what to write on its target, here the bar's value. Linear
    // ease over one second gives 100 * 0.25 = 25.
    t->SetTarget(bar.get(), UITweenPropType::Progress).SetEase(UIEaseType::Linear);
    UITweens::Update(0.25f);
    EXPECT_NEAR(bar->value, 25, 1e-6);
}

class UIRelationTest : public UIFixture {
protected:
    void SetUp() override {
        // The base set-up has to run first, because AddJson and ShowComponent build on what it
        // prepares.
        UIFixture::SetUp();
        ASSERT_TRUE(AddJson(PKG));
        window = ShowComponent("tr", "panel");
        panel = window->contentPane();
    }
    std::shared_ptr<UIWindowBase> window;
    // Does not own the pane; it is valid as long as the window above is.
    UIComponent* panel = nullptr;
};

TEST_F(UIRelationTest, ChildrenFollowTheirParentsSize) {
    // Grows the panel by 200 both ways. "close" keeps its distance to the right and bottom edges,
    // 360 + 200 = 560 and 0 + 200 = 200, and "tag" moves with it to 500. The centre shifts by 100,
    // so "mid" goes from (100, 50) to (200, 150). "share" holds a quarter of the width: 600 / 4 =
    // 150 for both x and width.
    panel->SetSize(600, 500);
    struct Case {
        const char* path;
        UIRect expected;
    } cases[] = {
        {"panel/bar", {0, 0, 600, 20}},       // width follows
        {"panel/close", {560, 200, 40, 40}},  // right and bottom edges follow
        {"panel/tag", {500, 0, 60, 40}},      // follows the sibling's left edge
        {"panel/mid", {200, 150, 200, 20}},   // keeps centred
        {"panel/share", {150, 30, 150, 10}},  // keeps its share of the width
    };
    for (const auto& c : cases) {
        auto* o = driver->Find(c.path);
        ASSERT_TRUE(o) << c.path;
        EXPECT_EQ((UIRect{o->x(), o->y(), o->width(), o->height()}), c.expected) << c.path;
    }
}

TEST_F(UIRelationTest, MovingATargetSiblingMovesTheFollowerButMovingTheParentDoesNot) {
    auto* close = driver->Find("panel/close");
    auto* tag = driver->Find("panel/tag");
    // "close" goes from (360, 0) to (310, 10) and "tag" follows by the same 50, from 300 to 250,
    // with its y unchanged.
    close->SetXY(close->x() - 50, close->y() + 10);
    EXPECT_EQ(tag->position(), (UIPoint{250, 0})) << "a left/right relation moves along x only";
    panel->SetXY(30, 30);
    EXPECT_EQ(close->position(), (UIPoint{310, 10})) << "children live in the parent's space";
}

TEST_F(UIRelationTest, AWindowTiedToTheRootFollowsTheScreen) {
    window->relations().Add(&root(), UIRelationType::Size);
    // The window starts at exactly the root's size, so following the root's change has to bring it
    // to exactly the new screen size.
    window->SetSize(root().width(), root().height());
    root().SetScreenSize(1024, 576);  // no content scaling: root = screen
    EXPECT_EQ(window->width(), 1024);
    EXPECT_EQ(window->height(), 576);
}

TEST_F(UIRelationTest, CyclesEndAndDestroyedTargetsAreForgotten) {
    auto a = std::make_shared<UIObject>();
    auto b = std::make_shared<UIObject>();
    a->relations().Add(b.get(), UIRelationType::Left_Left);
    b->relations().Add(a.get(), UIRelationType::Left_Left);
    // a moves, b follows, and b's change would notify a again. The chain has to stop there, or it
    // would recurse without end.
    a->SetXY(10, 0);
    EXPECT_EQ(b->x(), 10);
    EXPECT_EQ(a->x(), 10) << "the echo back to a is cut";
    a->relations().Add(b.get(), UIRelationType::Left_Left);
    EXPECT_EQ(a->relations().count(), 1) << "a repeated relation is kept once";
    // Destroys the target, as this is its last reference. The relation in a must go with it, or it
    // would hold a dangling pointer.
    b.reset();
    EXPECT_TRUE(a->relations().isEmpty());
    a->SetXY(20, 0);  // nothing left to notify
    auto c = std::make_shared<UIObject>();
    c->relations().Add(a.get(), UIRelationType::Width);
    // The reverse case: the follower dies while its target lives on, so the target's list of
    // followers must lose the entry.
    c.reset();
    a->SetSize(50, 50);  // the follower is gone: a must not call it
    EXPECT_EQ(a->width(), 50);
}

TEST_F(UIRelationTest, ABadRelationIsALoggedPackageError) {
    // Adding the package succeeds although its relations are bad; they are resolved when a
    // component is created.
    ASSERT_TRUE(AddJson(R"({"id":"tr02","name":"badrel","components":[
      {"name":"c","children":[{"type":"image","name":"i","relations":[{"target":"nobody","type":"Width"}]}]},
      {"name":"d","children":[{"type":"image","name":"i","relations":[{"type":"Sideways"}]}]}]})"));
    // Creation gives null and not a half-linked component. Each failed call logs one error, in
    // call order, and the message names the offending target or type.
    EXPECT_FALSE(UIPackage::CreateObject("badrel", "c"));
    EXPECT_FALSE(UIPackage::CreateObject("badrel", "d"));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("nobody"), std::string::npos);
    EXPECT_NE(errors[1].find("Sideways"), std::string::npos);
}
