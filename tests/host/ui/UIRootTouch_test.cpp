// Touch id -1 in the root's touch position and dragging: the touch that is
// down, the latest begun, unless a touch -1 itself is down.
#include <gtest/gtest.h>

#include "tests/host/ui/UITestSupport.h"

namespace UIRootTouchTests {

using Host::UIPoint;
using Host::UITouchPhase;

class UIRootTouchTest : public UITest::UIFixture {};

TEST_F(UIRootTouchTest, MinusOneNamesTheTouchThatIsDown) {
    EXPECT_FALSE(root().TouchPosition(-1)) << "no touch at all";
    // Two touches are held at once, so the answer for -1 depends on the order in which they began
    // and on which are still down.
    driver->Touch(2, 10, 20, UITouchPhase::Began);
    driver->Touch(5, 30, 40, UITouchPhase::Began);
    EXPECT_EQ(root().TouchPosition(-1), (UIPoint{30, 40})) << "the latest begun";
    driver->Touch(5, 30, 40, UITouchPhase::Ended);
    EXPECT_EQ(root().TouchPosition(-1), (UIPoint{10, 20})) << "the one still down";
    driver->Touch(2, 10, 20, UITouchPhase::Ended);
    EXPECT_FALSE(root().TouchPosition(-1)) << "none is down";
    EXPECT_EQ(root().TouchPosition(2), (UIPoint{10, 20})) << "a named touch keeps its last position";
    driver->Touch(-1, 70, 80, UITouchPhase::Began);
    // Touch 6 begins later and would win as the latest, but a real touch -1 takes precedence.
    driver->Touch(6, 90, 90, UITouchPhase::Began);
    EXPECT_EQ(root().TouchPosition(-1), (UIPoint{70, 80})) << "a touch -1 that is down is itself";
}

TEST_F(UIRootTouchTest, DraggingWithMinusOneFollowsTheTouchThatIsDown) {
    auto obj = std::make_shared<Host::UIComponent>();
    obj->SetSize(50, 50);
    root().AddChild(obj);
    driver->Touch(4, 100, 100, UITouchPhase::Began);
    root().StartDrag(*obj, -1);
    // The -1 is resolved when the drag starts: the drag is recorded under touch 4, and asking for
    // -1 finds nothing.
    EXPECT_EQ(root().dragging(4), obj.get());
    EXPECT_EQ(root().dragging(-1), nullptr);
    driver->Touch(4, 160, 130, UITouchPhase::Moved);
    // The touch moved from 100,100 to 160,130, a shift of 60,30, and the object started at 0,0.
    // The object follows the shift and does not jump to the touch.
    EXPECT_EQ(obj->position(), (UIPoint{60, 30}));
    int ends = 0;
    obj->AddEventListener(Host::UIEvents::DragEnd, [&](Host::UIEventContext&) { ++ends; });
    driver->Touch(4, 160, 130, UITouchPhase::Ended);
    EXPECT_EQ(ends, 1);
    // Ending the touch raises DragEnd once and also clears the drag entry.
    EXPECT_EQ(root().dragging(4), nullptr);
}

} // namespace UIRootTouchTests
