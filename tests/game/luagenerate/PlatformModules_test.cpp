// The platform modules beside the engine and the toolkit, from scripts: the
// touch camera's controller with its nine input delegates fed by injected
// touches, the general no-argument action, and the tween library's callback
// on a host tween.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/input/Input.h"
#include "host/input/TouchCamera.h"
#include "host/scene/GameObject.h"
#include "host/tween/Tween.h"
#include "Scripts/LuaGenerate/LuaPlatformTypes.h"
#include "support/LogCapture.h"
#include "tests/game/luagenerate/BoundState.h"

namespace {

using Host::InputInjector;

// Injected touches and running tweens live in static state shared by the whole test program, so
// they are cleared around a test. The bound state is a member, made before SetUp and destroyed
// after TearDown. Tweens are therefore reset while the script state still exists, which matters
// because a completion handler may hold a script callback, as the tween test's does.
class PlatformModules : public ::testing::Test {
protected:
    void SetUp() override {
        Host::Debug::SetStderrEnabled(false);
        InputInjector::Reset();
    }
    void TearDown() override {
        Host::Tweens::Reset();
        InputInjector::Reset();
        Host::Debug::SetStderrEnabled(true);
    }
    // Injected touches reach the controller when the engine steps, so the tests inject first and
    // then call this. The long-press test depends on the default step of 0.1 s.
    void Frame(float dt = 0.1f) { s.engine.Step(dt); }
    // Reads the script global log, so a chunk must have assigned it a table first; table.concat
    // raises an error on nil.
    std::string Log() { return s.Eval<std::string>("return table.concat(log, ' ')"); }
    LuaGenerateTest::BoundState s;
};

TEST_F(PlatformModules, TheNineTouchEventsReachTheirScriptDelegatesWithTheirArguments) {
    auto* go = Host::GameObject::Create("touch");
    auto* touch = go->AddComponent<Host::TouchInputController>();
    s.state.SetGlobal("touch", touch);
    // The helper add looks up the global log on each call, so a later log = {} starts a fresh
    // record without adding the listeners again. DragStart is given a table as second argument and
    // receives it as self ahead of the position. clickCb is global because a later chunk passes it
    // to RemoveClick.
    s.Do(R"(
        log = {}
        local D = TouchCamera.TouchController
        local function p(v) return string.format('(%g,%g)', v.x, v.y) end
        local function add(name, text) log[#log + 1] = name .. text end
        local t = { tag = 'self' }
        touch:AddOnePoint(D.OnePoint(function(pos) add('down', p(pos)) end))
        touch:AddDragStart(D.DragStart(function(self, pos) add('dragStart', p(pos) .. self.tag) end, t))
        touch:AddDragUpdate(D.DragUpdate(function(start, pos, delta) add('drag', p(start) .. p(pos) .. p(delta)) end))
        touch:AddDragStop(D.DragStop(function(pos) add('dragStop', p(pos)) end))
        touch:AddPinchStart(D.PinchStart(function(c, d) add('pinchStart', p(c) .. d) end))
        touch:AddPinchUpdate(D.PinchUpdate(function(c, d, d0) add('pinch', p(c) .. d .. '/' .. d0) end))
        touch:AddExtendedPinchUpdate(D.ExtendedPinchUpdate(function(c, d, d0, prev)
            add('pinchX', p(c) .. d .. '/' .. d0 .. '/' .. prev) end))
        touch:AddLongTapProgress(D.LongTapProgress(function(progress)
            if progress >= 1 and not longSeen then longSeen = true add('long', '') end end))
        clickCb = D.Click(function(pos, long) add('click', p(pos) .. tostring(long)) end)
        touch:AddClick(clickCb)
    )");
    InputInjector::TouchBegin(0, {100, 100});
    Frame();
    // A move of 30 exceeds the dragThreshold of 8, so one frame yields both the drag start,
    // reported at the original touch point, and the first update with delta (30,0).
    InputInjector::TouchMove(0, {130, 100});
    Frame();
    // A second finger ends the drag and begins a pinch. The centre is the midpoint, (130 + 330) /
    // 2 = 230, and the distance is 330 - 130 = 200.
    InputInjector::TouchBegin(1, {330, 100});
    Frame();
    // The centre moves to (130 + 430) / 2 = 280 and the distance grows to 300. The extended event
    // adds the previous distance, still 200 here because this is the first pinch update.
    InputInjector::TouchMove(1, {430, 100});
    Frame();
    InputInjector::TouchEnd(0);
    InputInjector::TouchEnd(1);
    Frame();
    Frame();
    EXPECT_EQ(Log(),
              "down(100,100) dragStart(100,100)self drag(100,100)(130,100)(30,0) dragStop(130,100) "
              "pinchStart(230,100)200 pinch(280,100)300/200 pinchX(280,100)300/200/200");
    s.Do("log = {}");
    InputInjector::TouchBegin(0, {10, 20});
    // Nine frames hold the touch for about 0.9 s, long enough for progress to reach 1. The
    // script's longSeen flag keeps "long" to one entry however many frames report full progress,
    // and the click that follows carries true.
    for (int i = 0; i < 9; ++i) Frame();
    InputInjector::TouchEnd(0);
    Frame();
    EXPECT_EQ(Log(), "down(10,20) long click(10,20)true");
    // A listener removed by an equal callback hears nothing more.
    s.Do("log = {} touch:RemoveClick(clickCb)");
    InputInjector::TouchBegin(0, {5, 5});
    Frame();
    InputInjector::TouchEnd(0);
    Frame();
    // The touch-down listener is still attached, so its entry proves the touch arrived and that
    // the missing click comes from the removal.
    EXPECT_EQ(Log(), "down(5,5)");
    EXPECT_EQ(s.Err("touch:AddClick(nil)"), "a callback expected, got nil");
    EXPECT_EQ(s.Err("TouchCamera.TouchController.Click(5)"),
              "TouchCamera.TouchController.Click: function expected, got number");
    EXPECT_EQ(s.Eval<std::string>("return tostring(touch.dragThreshold) .. ' ' .. tostring(touch.isDragging)"),
              "8 false");
}

TEST_F(PlatformModules, TheGeneralActionRunsItsFunctionWithOrWithoutSelf) {
    s.Do("n = 0 a = System.Action(function() n = n + 1 end) "
         "b = System.Action(function(self) n = n + self.step end, { step = 10 })");
    auto a = s.Eval<Host::Callback<void()>>("return a");
    auto b = s.Eval<Host::Callback<void()>>("return b");
    a();
    b();
    // The plain function adds 1 and the one with a table adds its self.step of 10, giving 11.
    EXPECT_EQ(s.Eval<int>("return n"), 11);
    EXPECT_EQ(s.Err("System.Action('f')"), "System.Action: function expected, got string");
}

TEST_F(PlatformModules, ATweensCallbackFromScriptsRunsAsTheTweenCompletes) {
    auto* go = Host::GameObject::Create("moved");
    s.Do("done = {} cb = Tween.Core.TweenCallback(function(self) done[#done + 1] = self.name end, { name = 'move' })");
    auto cb = s.Eval<TavikGame::LuaGenerate::TweenLib::TweenCallback>("return cb");
    ASSERT_FALSE(cb.IsNull());
    auto tween = Host::Tweens::Move(go->transform(), {1, 0, 0}, 0.5f);
    ASSERT_TRUE(tween);
    // The lambda keeps its own copy of the callback, so completion does not depend on this local
    // variable.
    tween->OnComplete([cb] { cb(); });
    // Three updates reach 0.3 s of the 0.5 s tween, so nothing has run. Three more pass the end at
    // 0.6 s, and the single "move" shows that the callback ran once.
    for (int i = 0; i < 3; ++i) Host::Tweens::Update(0.1f);
    EXPECT_EQ(s.Eval<int>("return #done"), 0);
    for (int i = 0; i < 3; ++i) Host::Tweens::Update(0.1f);
    EXPECT_EQ(s.Eval<std::string>("return table.concat(done, ' ')"), "move");
    EXPECT_EQ(s.Err("Tween.Core.TweenCallback({})"), "Tween.Core.TweenCallback: function expected, got table");
}

TEST(PlatformModulesBind, NoneOfTheseEntriesIsNamedInTheNotBuiltLine) {
    // The capture has to exist before Bind, since the warning it looks for is logged during
    // binding. The test therefore makes its own state instead of using the fixture.
    TestSupport::LogCapture log;
    Host::Lua::LuaState state;
    VornEngine::Core::LuaBinder::Bind(state, TavikGame::LuaGenerate::ProductionBindList());
    std::vector<std::string> notBuilt;
    for (const std::string& w : log.Warnings()) {
        const std::string head = " entries not built: ";
        const std::size_t at = w.find(head);
        if (w.rfind("LuaBinder: ", 0) != 0 || at == std::string::npos) continue;
        std::string rest = w.substr(at + head.size());
        for (std::size_t from = 0;;) {
            const std::size_t comma = rest.find(", ", from);
            // At the last name comma is npos, and substr cuts the oversized length at the end of
            // the string. "A, B" gives "A" from 0 and "B" from 3.
            notBuilt.push_back(rest.substr(from, comma - from));
            if (comma == std::string::npos) break;
            from = comma + 2;
        }
    }
    for (const char* name :
         {"UIToolkit.EventCallback", "UIToolkit.EventCallback0", "UIToolkit.ListItemRenderer", "UIToolkit.ListItemProvider",
          "UIToolkit.PlayCompleteCallback", "UIToolkit.TransitionHook", "UIToolkit.TweenCallback",
          "UIToolkit.TweenUpdateCallback", "UIToolkit.ObjectPool.InitCallback", "UIToolkit.ObjectFactory.ComponentCreator",
          "UIToolkit.ObjectFactory.LoaderCreator", "UIToolkit.Package.LoadResource",
          "UIToolkit.Package.CreateObjectCallback", "TouchCamera.TouchController", "TouchCamera.TouchController.DragStart",
          "TouchCamera.TouchController.OnePoint", "TouchCamera.TouchController.DragUpdate",
          "TouchCamera.TouchController.DragStop", "TouchCamera.TouchController.PinchStart",
          "TouchCamera.TouchController.PinchUpdate", "TouchCamera.TouchController.ExtendedPinchUpdate",
          "TouchCamera.TouchController.LongTapProgress", "TouchCamera.TouchController.Click", "System.Action",
          "Tween.Core.TweenCallback"}) {
        // Whole names are compared, so EventCallback0 in the warning would not count against
        // EventCallback.
        EXPECT_EQ(std::count(notBuilt.begin(), notBuilt.end(), name), 0) << name;
        // An empty notBuilt list also results when no warning has the expected wording, so the
        // registry is asked for the name as well.
        EXPECT_TRUE(state.registry().Find(name)) << name;
    }
}

} // namespace
