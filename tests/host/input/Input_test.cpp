// Injected touch and mouse input, the gesture controller and the touch
// camera: pan keeps the ground under the finger, pinch zoom stays within
// the limits, and the troop/title roots follow the FOV >= 8 rule.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "host/input/Input.h"
#include "host/input/TouchCamera.h"
#include "host/render/Camera.h"
#include "host/render/Geometry.h"
#include "host/scene/Engine.h"
#include "host/scene/GameObject.h"
#include "host/scene/Transform.h"
#include "tests/host/scene/SceneTestSupport.h"

namespace {

using namespace Host;

// Injects touches and mouse presses and checks what Input, the gesture callbacks and the touch
// camera make of them. Injected input takes effect at the next engine step, so tests inject, call
// Frame and then look. Each frame lasts 0.1 s, which lets hold times be counted in frames. The
// derived fixture adds a camera and journals its gesture events, so tests can check their order as
// well as the camera's movement. The injector is static and is reset before and after each test.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override { InputInjector::Reset(); }
    void TearDown() override { InputInjector::Reset(); }
    void Frame() { engine.Step(0.1f); }
    Engine engine;
};

TEST_F(InputTest, TouchPhasesAdvanceFrameByFrame) {
    InputInjector::TouchBegin(0, {100, 100});
    EXPECT_EQ(Input::touchCount(), 0);  // not before the next frame
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Frame();
    // With nothing new injected, a finger that is down turns from Began to Stationary.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    InputInjector::TouchMove(0, {110, 95});
    InputInjector::TouchBegin(1, {300, 300});
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // From (100, 100) to (110, 95) is a step of (10, -5).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(10, -5));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    InputInjector::TouchEnd(0);
    InputInjector::TouchCancel(1);
    Frame();
    // A lifted or cancelled touch is still listed for the one frame that reports it and is gone in
    // the next.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Canceled);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::GetTouch(5).fingerId, 0);  // out of range: a default touch
}

TEST_F(InputTest, ATapWithinOneFrameIsSeenAsBeganThenEnded) {
    InputInjector::TouchBegin(3, {10, 10});
    InputInjector::TouchMove(3, {12, 10});
    InputInjector::TouchEnd(3);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    // GetTouch takes an index, not a finger id: finger 3 is the only touch and so sits at index 0.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // The move is merged into the first frame, while the end waits one more frame so that Began is
    // not lost.
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(12, 10));
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, MouseButtonsHeldDownAndUp) {
    InputInjector::MouseDown(0, {5, 6});
    InputInjector::MouseDown(1, {5, 6});
    Frame();
    EXPECT_TRUE(Input::GetMouseButton(0) && Input::GetMouseButton(1));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), glm::vec2(5, 6));
    Frame();
    // The down flag holds only for the frame of the press; the held state lasts until the release.
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    InputInjector::MouseUp(0);
    Frame();
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // Releasing button 0 leaves button 1 held.
    EXPECT_TRUE(Input::GetMouseButton(1));
    SceneTest::LogCapture log;
    InputInjector::MouseDown(7, {0, 0});
    // An unknown button is refused as soon as it is injected, before any frame runs.
    EXPECT_EQ(log.Count(LogType::Error, {"no mouse button 7"}), 1);
    EXPECT_FALSE(Input::GetMouseButton(7));
}

// The camera stands 40 high and 30 back, tilted by 53 degrees: 40 / tan 53 is about 30.1, so the
// middle of the view meets the ground near the origin. The callbacks only write to the journal,
// and each is added to a list.
class TouchCameraTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        GameObject* go = GameObject::Create("Main Camera");
        cam = go->AddComponent<Camera>();
        cam->SetTargetSize(1920, 1080);
        cam->SetFieldOfView(12.0f);
        go->transform()->SetPosition({0, 40, -30});
        go->transform()->SetEulerAngles({53, 0, 0});
        touch = go->AddComponent<TouchCamera>();
        input = touch->touchInput();
        troops = GameObject::Create("troopRoot");
        titles = GameObject::Create("titleRoot");
        touch->SetZoomLinkedRoots(troops, titles);
        input->OnFingerDown.push_back([this](glm::vec2) { journal.Add("down"); });
        input->OnDragStart.push_back([this](glm::vec2) { journal.Add("dragStart"); });
        input->OnDragUpdate.push_back([this](glm::vec2, glm::vec2, glm::vec2) { journal.Add("drag"); });
        input->OnDragStop.push_back([this](glm::vec2) { journal.Add("dragStop"); });
        input->OnPinchStart.push_back([this](glm::vec2, float) { journal.Add("pinchStart"); });
        input->OnPinchUpdate.push_back([this](glm::vec2, float, float) { journal.Add("pinch"); });
        // Every pinch update is reported through both lists, so the two counts must agree.
        input->OnPinchUpdateExtended.push_back([this](const TouchInputController::PinchData&) { journal.Add("pinchX"); });
        // Progress of 1 or more means that the tap has become a long one.
        input->OnLongTapProgress.push_back([this](float p) { journal.Add(p >= 1.0f ? "long" : "hold"); });
        input->OnClick.push_back([this](glm::vec2, bool longTap) { journal.Add(longTap ? "longClick" : "click"); });
    }
    // Finds the ground point, on the plane y = 0, that is seen at a pixel with the camera as it
    // stands now. It makes sense only for pixels whose ray meets that plane, as the result of
    // Raycast is not checked.
    glm::vec3 Ground(glm::vec2 screen) {
        Ray r = cam->ScreenPointToRay(screen.x, screen.y);
        float enter = 0;
        Plane(glm::vec3(0, 1, 0), glm::vec3(0)).Raycast(r, enter);
        return r.GetPoint(enter);
    }

    Camera* cam = nullptr;
    TouchCamera* touch = nullptr;
    TouchInputController* input = nullptr;
    GameObject* troops = nullptr;
    GameObject* titles = nullptr;
    SceneTest::Journal journal;
};

TEST_F(TouchCameraTest, DragPansSoTheGroundStaysUnderTheFinger) {
    ASSERT_NE(input, nullptr);
    const glm::vec2 a(900, 500), b(1000, 420);
    // Must be taken before the drag moves the camera. Afterwards the same ground point has to
    // appear under b.
    glm::vec3 grabbed = Ground(a);
    InputInjector::TouchBegin(0, a);
    Frame();
    // A finger that is merely down is not yet a drag.
    EXPECT_FALSE(touch->isDragging());
    InputInjector::TouchMove(0, b);
    Frame();
    EXPECT_TRUE(touch->isDragging());
    glm::vec3 under = Ground(b);
    EXPECT_NEAR(under.x, grabbed.x, 1e-2f);
    EXPECT_NEAR(under.z, grabbed.z, 1e-2f);
    EXPECT_NEAR(cam->transform()->position().y, 40.0f, 1e-4f);  // height kept
    InputInjector::TouchEnd(0);
    Frame();
    EXPECT_FALSE(touch->isDragging());
    // The start and the first update of the drag come in the same frame, and no click follows a
    // drag.
    EXPECT_EQ(journal.events, (std::vector<std::string>{"down", "dragStart", "drag", "dragStop"}));
}

TEST_F(TouchCameraTest, BoundaryHoldsTheCamera) {
    // The corners bound the camera's x and z. It starts at (0, -30), in the middle, so this drag
    // can move it by at most 5 to the left.
    touch->SetBoundary({-5, -35}, {5, -25});
    InputInjector::TouchBegin(0, {900, 500});
    Frame();
    InputInjector::TouchMove(0, {1900, 500});  // a long drag left-to-right moves the camera to -x
    Frame();
    EXPECT_FLOAT_EQ(cam->transform()->position().x, -5.0f);
}

TEST_F(TouchCameraTest, ClickAndLongTap) {
    InputInjector::TouchBegin(0, {10, 10});
    Frame();
    InputInjector::TouchEnd(0);
    Frame();
    InputInjector::MouseDown(0, {50, 50});  // the mouse acts as one finger
    for (int i = 0; i < 10; ++i) Frame();   // held 1 s
    InputInjector::MouseUp(0);
    Frame();
    std::vector<std::string> want{"down", "click", "down"};
    // The first of the ten frames gives "down", the other nine report progress. From the eighth
    // report on, 0.8 s after the press frame, the tap counts as long.
    for (int i = 0; i < 9; ++i) want.push_back(i >= 7 ? "long" : "hold");
    want.push_back("longClick");
    EXPECT_EQ(journal.events, want);
}

TEST_F(TouchCameraTest, PinchZoomsWithinLimitsAndTogglesRootsAtEight) {
    touch->SetCamZoomMin(6);
    touch->SetCamZoomMax(16);
    InputInjector::TouchBegin(0, {800, 500});
    InputInjector::TouchBegin(1, {1000, 500});  // 200 px apart
    Frame();
    struct Step { float x0, x1, fov; bool shown; };
    // The field of view is 12 * 200 / distance, always measured from the start of the pinch and
    // not from the previous step. That is why 1000 px gives 2.4 before limiting, even though the
    // step before was held at 16.
    const Step steps[] = {
        {700, 1100, 6.0f, false},   // 400 px: 12 * 200/400 = 6
        {750, 1050, 8.0f, true},    // 300 px: exactly 8 shows the roots again
        {790, 1010, 10.9091f, true},
        {850, 950, 16.0f, true},    // 100 px would be 24: held at the upper limit
        {500, 1500, 6.0f, false},   // 1000 px would be 2.4: held at the lower limit
    };
    for (const auto& s : steps) {
        // Both fingers move before the frame runs, so each step gives one pinch update, five in
        // all.
        InputInjector::TouchMove(0, {s.x0, 500});
        InputInjector::TouchMove(1, {s.x1, 500});
        Frame();
        EXPECT_NEAR(cam->fieldOfView(), s.fov, 1e-3f) << s.x1 - s.x0;
        EXPECT_EQ(troops->activeSelf(), s.shown) << s.x1 - s.x0;
        EXPECT_EQ(titles->activeSelf(), s.shown) << s.x1 - s.x0;
    }
    EXPECT_FALSE(touch->isDragging());
    // The fingers lift in separate frames, so for one frame a single finger remains; it must not
    // end in a click.
    InputInjector::TouchEnd(1);
    Frame();
    InputInjector::TouchEnd(0);
    Frame();
    // No click after a pinch.
    EXPECT_EQ(journal.Count("click"), 0);
    EXPECT_EQ(journal.Count("pinchStart"), 1);
    EXPECT_EQ(journal.Count("pinch"), 5);
    EXPECT_EQ(journal.Count("pinchX"), 5);
}

TEST_F(TouchCameraTest, ZoomSetterRuleAndDirectFieldOfViewWrites) {
    // The limit is inclusive: 7.99 hides the roots and 8.0 shows them.
    const std::pair<float, bool> cases[] = {{7.99f, false}, {8.0f, true}, {15.0f, true}, {6.5f, false}};
    for (auto [fov, shown] : cases) {
        touch->SetCamZoom(fov);
        EXPECT_FLOAT_EQ(cam->fieldOfView(), fov);
        EXPECT_EQ(troops->activeSelf(), shown) << fov;
    }
    // Writing the camera's field of view directly (as a tween does) leaves the roots alone.
    cam->SetFieldOfView(12.0f);
    // The last case left the roots hidden at 6.5. Setting 12 through SetCamZoom would have shown
    // them.
    EXPECT_FALSE(troops->activeSelf());
    // Limits are settable; the setter clamps into them.
    touch->SetCamZoomMin(8);
    touch->SetCamZoomMax(12);
    touch->SetCamZoom(20);
    EXPECT_FLOAT_EQ(cam->fieldOfView(), 12.0f);
    EXPECT_TRUE(titles->activeSelf());
}

} // namespace
