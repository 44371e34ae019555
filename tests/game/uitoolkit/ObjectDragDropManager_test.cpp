// Drag and drop of a component agent through the toolkit's test driver: the
// agent's set-up, where the drop goes (the first listener from the object
// under the finger upwards, focused first), a drop over nothing, Cancel, and
// a second StartDrag with the agent already on screen.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "Scripts/UIToolkit/ObjectDragDropManager.h"
#include "support/LogCapture.h"
#include "tests/host/ui/UITestSupport.h"

namespace ObjectDragDropTests {

using namespace Host;
using TavikGame::UIToolkit::ObjectDragDropManager;

// A 400 x 400 panel at the top-left corner with a 200 x 200 button in its
// middle (screen centre 200, 200), and an 80 x 80 agent.
const char* DRAG_PACKAGE = R"({"id":"dd01","name":"dragdrop","components":[
  {"name":"panel","width":400,"height":400,
   "children":[{"type":"button","name":"btn","x":100,"y":100,"width":200,"height":200}]},
  {"name":"agent","width":80,"height":80,"children":[{"type":"image","name":"icon","width":80,"height":80}]}
]})";

class ObjectDragDropTest : public UITest::UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        ObjectDragDropManager::Reset();
        ASSERT_TRUE(AddJson(DRAG_PACKAGE));
        window = ShowComponent("dragdrop", "panel");
        panel = driver->Find("panel");
        button = driver->Find("panel/btn");
        ASSERT_TRUE(panel && button);
        agent = UIPackage::CreateObject("dragdrop", "agent");
        ASSERT_TRUE(agent);
    }
    void TearDown() override {
        ObjectDragDropManager::Reset();
        UIFixture::TearDown();
    }

    ObjectDragDropManager& manager() { return ObjectDragDropManager::inst(); }

    /// Records the drops an object receives and whether it had the focus by then.
    void ListenForDrops(UIObject* obj, const std::string& who) {
        obj->AddEventListener(UIEvents::Drop, [this, who](UIEventContext& c) {
            drops.push_back(who + ":" + std::any_cast<std::string>(c.data) + (root().focus() == c.sender ? ":focused" : ""));
        });
    }

    /// Touch 0 goes down at (sx, sy), a drag starts with it, the finger moves to (ex, ey).
    void BeginDragAt(float sx, float sy, float ex, float ey, const std::string& data) {
        driver->Touch(0, sx, sy, UITouchPhase::Began);
        manager().StartDrag(panel, agent, data, 0);
        driver->Touch(0, (sx + ex) / 2, (sy + ey) / 2, UITouchPhase::Moved);
        driver->Touch(0, ex, ey, UITouchPhase::Moved);
    }
    void Release(float x, float y) { driver->Touch(0, x, y, UITouchPhase::Ended); }

    std::shared_ptr<UIWindowBase> window;
    UIObject* panel = nullptr;
    UIObject* button = nullptr;
    std::shared_ptr<UIObject> agent;
    std::vector<std::string> drops;
};


TEST_F(ObjectDragDropTest, InitSetsTheAgentUp) {
    manager().init(agent);
    EXPECT_EQ(manager().dragAgent(), agent.get());
    EXPECT_EQ(agent->displayObjectName, "DragDropAgent");
    EXPECT_EQ(agent->pivot(), (UIPoint{0.5f, 0.5f}));
    EXPECT_TRUE(agent->pivotAsAnchor());
    EXPECT_EQ(agent->sortingOrder(), INT_MAX);
    EXPECT_EQ(agent->sortingOrder(), 2147483647);
    EXPECT_FALSE(agent->touchable);
    EXPECT_TRUE(agent->draggable);
    EXPECT_TRUE(agent->HasEventListeners(UIEvents::DragEnd));
    EXPECT_FALSE(manager().dragging()) << "installed, not on screen";
    EXPECT_EQ(&ObjectDragDropManager::inst(), &manager()) << "one per process";
}

TEST_F(ObjectDragDropTest, TheAgentFollowsTheFingerByItsCentreAboveEverything) {
    BeginDragAt(50, 50, 700, 500, "sword");
    EXPECT_TRUE(manager().dragging());
    EXPECT_EQ(agent->parent(), &root());
    EXPECT_EQ(agent->position(), (UIPoint{700, 500})) << "the anchor pivot puts its centre under the finger";
    EXPECT_EQ(driver->Find("DragDropAgent"), agent.get());
    EXPECT_EQ(driver->Order("DragDropAgent"), INT_MAX);
    EXPECT_EQ(root().GetChildAt(root().numChildren() - 1), agent.get()) << "above the window";
    EXPECT_EQ(root().HitTest({700, 500}), nullptr) << "touches go through the agent";
}

TEST_F(ObjectDragDropTest, TheAgentStartsAtTheTouchPointInRootUnits) {
    UIToolkitSettings::SetContentScale(1024, 576, ScreenMatchMode::MatchWidthOrHeight);
    root().SetScreenSize(2048, 1152);  // two screen pixels to a root unit
    driver->Touch(0, 600, 400, UITouchPhase::Began);
    manager().StartDrag(nullptr, agent, std::string("x"), 0);
    EXPECT_EQ(agent->position(), (UIPoint{300, 200}));
}

TEST_F(ObjectDragDropTest, ADropGoesToTheFirstListenerUpFromTheFingerWithTheFocusFirst) {
    struct Case {
        bool buttonListens, panelListens;
        std::vector<std::string> drops;
    } cases[] = {
        {false, true, {"panel:sword:focused"}},
        {true, true, {"button:sword:focused"}},
        {true, false, {"button:sword:focused"}},
    };
    for (const auto& c : cases) {
        button->RemoveEventListeners(UIEvents::Drop);
        panel->RemoveEventListeners(UIEvents::Drop);
        if (c.buttonListens) ListenForDrops(button, "button");
        if (c.panelListens) ListenForDrops(panel, "panel");
        drops.clear();
        agent = UIPackage::CreateObject("dragdrop", "agent");
        BeginDragAt(600, 600, 200, 200, "sword");
        Release(200, 200);
        EXPECT_EQ(drops, c.drops) << c.buttonListens << c.panelListens;
        EXPECT_FALSE(manager().dragging());
        EXPECT_EQ(manager().dragAgent(), nullptr);
        EXPECT_TRUE(agent->isDisposed()) << "the agent of a finished drag is disposed";
        EXPECT_EQ(agent->parent(), nullptr);
        EXPECT_FALSE(manager().sourceData().has_value());
    }
}

TEST_F(ObjectDragDropTest, ADropOverNothingThatListensIsDroppedSilently) {
    TestSupport::LogCapture log;
    ListenForDrops(panel, "panel");
    BeginDragAt(200, 200, 1500, 900, "sword");
    Release(1500, 900);
    EXPECT_TRUE(drops.empty());
    EXPECT_FALSE(manager().dragging());
    EXPECT_TRUE(agent->isDisposed());
    EXPECT_TRUE(log.Errors().empty());
    EXPECT_TRUE(log.Warnings().empty());
}

TEST_F(ObjectDragDropTest, CancelKeepsTheAgentAndSendsNoDrop) {
    ListenForDrops(panel, "panel");
    BeginDragAt(600, 600, 200, 200, "sword");
    manager().Cancel();
    EXPECT_FALSE(manager().dragging());
    EXPECT_EQ(agent->parent(), nullptr) << "off screen";
    EXPECT_FALSE(agent->isDisposed());
    EXPECT_EQ(manager().dragAgent(), agent.get()) << "kept for the next drag";
    EXPECT_FALSE(manager().sourceData().has_value());
    EXPECT_EQ(root().dragging(0), nullptr);
    Release(200, 200);
    EXPECT_TRUE(drops.empty());

    manager().Cancel();  // idle: nothing
    BeginDragAt(600, 600, 200, 200, "shield");
    Release(200, 200);
    EXPECT_EQ(drops, (std::vector<std::string>{"panel:shield:focused"})) << "the kept agent drags again";
}

TEST_F(ObjectDragDropTest, StartDragAgainWithTheAgentOnScreenDoesNothingMore) {
    ListenForDrops(panel, "panel");
    BeginDragAt(600, 600, 250, 250, "first");
    manager().StartDrag(button, agent, std::string("second"), 0);
    EXPECT_FALSE(agent->isDisposed()) << "the agent being installed is the current one";
    EXPECT_EQ(agent->parent(), &root());
    EXPECT_TRUE(manager().dragging());
    EXPECT_EQ(std::any_cast<std::string>(manager().sourceData()), "first");
    EXPECT_EQ(agent->position(), (UIPoint{250, 250}));
    driver->Touch(0, 200, 200, UITouchPhase::Moved);
    EXPECT_EQ(agent->position(), (UIPoint{200, 200})) << "the first drag goes on";
    Release(200, 200);
    EXPECT_EQ(drops, (std::vector<std::string>{"panel:first:focused"})) << "one drop, with the first data";
}

TEST_F(ObjectDragDropTest, ANewAgentReplacesAndDisposesTheOldOne) {
    manager().init(agent);
    auto second = UIPackage::CreateObject("dragdrop", "agent");
    BeginDragAt(600, 600, 300, 300, "a");
    EXPECT_TRUE(manager().dragging());
    manager().StartDrag(nullptr, second, std::string("b"), 0);
    EXPECT_TRUE(agent->isDisposed());
    EXPECT_EQ(agent->parent(), nullptr);
    EXPECT_EQ(manager().dragAgent(), second.get());
    EXPECT_EQ(second->parent(), &root());
    EXPECT_EQ(std::any_cast<std::string>(manager().sourceData()), "b");

    TestSupport::LogCapture log;
    manager().init(nullptr);
    EXPECT_EQ(manager().dragAgent(), second.get()) << "a missing agent changes nothing";
    EXPECT_EQ(log.Errors().size(), 1u);
}

TEST_F(ObjectDragDropTest, TheDefaultTouchIdDragsWithTheTouchThatIsDown) {
    ListenForDrops(panel, "panel");
    driver->Touch(3, 600, 600, UITouchPhase::Began);
    manager().StartDrag(nullptr, agent, std::string("axe"));
    EXPECT_EQ(agent->position(), (UIPoint{600, 600}));
    driver->Touch(3, 220, 180, UITouchPhase::Moved);
    EXPECT_EQ(agent->position(), (UIPoint{220, 180}));
    driver->Touch(3, 220, 180, UITouchPhase::Ended);
    EXPECT_EQ(drops, (std::vector<std::string>{"panel:axe:focused"}));
}

TEST_F(ObjectDragDropTest, ADragForAnUnknownTouchIsReportedAndCanBeCancelled) {
    TestSupport::LogCapture log;
    manager().StartDrag(nullptr, agent, std::string("x"), 7);
    EXPECT_EQ(log.Warnings().size(), 1u);
    EXPECT_TRUE(manager().dragging());
    manager().Cancel();
    EXPECT_FALSE(manager().dragging());
    EXPECT_FALSE(agent->isDisposed());
}

} // namespace ObjectDragDropTests
