// The testers' immediate-mode log console: the per-type queues and their
// bound, the gestures that show and hide it, and what it draws.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Console/ImmediateGuiConsole.h"
#include "host/Application.h"
#include "host/gui/GUI.h"
#include "host/input/Input.h"
#include "host/scene/Engine.h"
#include "host/scene/GameObject.h"

namespace {

using namespace Host;
using VornConsole::ImmediateGuiConsole;

// Runs one console component inside a real engine and checks its log queues, its show and hide
// gestures and the draw calls it records. Each test starts with a new engine and a console that
// has been stepped once, then injects input or log lines, steps frames of a chosen length and
// reads the console's accessors or the GUI record. The record and the injected input are global,
// so both are reset before and after each test. Time moves only through the engine's steps, which
// lets the gesture tests measure seconds by counting frames.
class ImmediateGuiConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::SetDeviceProfile(DeviceProfile::AndroidDefault());
        GUI::Reset();
        InputInjector::Reset();
        engine = std::make_unique<Engine>();
        console = GameObject::Create("ImmediateGuiConsole")->AddComponent<ImmediateGuiConsole>();
        engine->Step(0.02f);  // starts it
    }
    void TearDown() override {
        engine.reset();
        GUI::Reset();
        InputInjector::Reset();
    }
    std::vector<std::string> Kinds() const {
        std::vector<std::string> kinds;
        for (const auto& op : GUI::record()) kinds.push_back(op.kind);
        return kinds;
    }
    // Screen point `fromTop` pixels below the top edge, as input positions (from the bottom).
    static glm::vec2 FromTop(float x, float fromTop) { return {x, static_cast<float>(Screen::height()) - fromTop}; }

    std::unique_ptr<Engine> engine;
    ImmediateGuiConsole* console = nullptr;
};

TEST_F(ImmediateGuiConsoleTest, StartsHiddenWithItsTabsAndScrollPositions) {
    EXPECT_EQ(ImmediateGuiConsole::Instance(), console);
    EXPECT_FALSE(console->Visible);
    // The choice is an index into the tab names, which run Error, Assert, Warning, Log, Exception,
    // so 3 opens the Log tab.
    EXPECT_EQ(console->logTypeChoose(), 3);
    EXPECT_EQ(console->logTypeNames()[0], "\nError\n");
    EXPECT_EQ(console->logTypeNames()[4], "\nException\n");
    EXPECT_EQ(console->scrollPos(LogType::Warning), glm::vec2(0, 1));
    EXPECT_EQ(ImmediateGuiConsole::MAX_LOG, 250);
    EXPECT_EQ(ImmediateGuiConsole::WND_ID, 5173);
}

TEST_F(ImmediateGuiConsoleTest, TheMainThreadLogFillsTheQueueOfItsType) {
    // Goes through Debug instead of calling LogCallback, so it also proves that the started
    // console is hooked to the log.
    Debug::LogWarning("careful");
    ASSERT_FALSE(console->logList(LogType::Warning).empty());
    EXPECT_EQ(console->logList(LogType::Warning).front(), "careful");
    // A new line throws the scroll position of its own type far down and leaves the other types at
    // their start value of (0, 1).
    EXPECT_EQ(console->scrollPos(LogType::Warning), glm::vec2(0, 100000));
    EXPECT_EQ(console->scrollPos(LogType::Log), glm::vec2(0, 1));
}

TEST_F(ImmediateGuiConsoleTest, TheQueueKeepsTheNewestLinesAndStackTracesByType) {
    for (int i = 0; i < 250; ++i) console->LogCallback("line " + std::to_string(i), "trace", LogType::Log);
    EXPECT_EQ(console->logList(LogType::Log).size(), 250u);  // Log lines drop their stack trace
    console->LogCallback("line 250", "trace", LogType::Log);
    ASSERT_EQ(console->logList(LogType::Log).size(), 250u);
    EXPECT_EQ(console->logList(LogType::Log).front(), "line 1");
    EXPECT_EQ(console->logList(LogType::Log).back(), "line 250");

    // The empty stack traces add no entries of their own, so these 250 calls fill the queue
    // exactly to its bound.
    for (int i = 0; i < 250; ++i) console->LogCallback("e" + std::to_string(i), "", LogType::Error);
    console->LogCallback("boom", "at Main()", LogType::Error);
    const auto& errors = console->logList(LogType::Error);
    ASSERT_EQ(errors.size(), 251u);  // 249 kept, then the line and its trace
    EXPECT_EQ(errors.front(), "e1");
    EXPECT_EQ(errors[249], "boom");
    EXPECT_EQ(errors[250], "at Main()");

    // Assert drops its trace as Log does, while Warning, Exception and Error keep theirs as a
    // second entry.
    console->LogCallback("assert", "trace", LogType::Assert);
    EXPECT_EQ(console->logList(LogType::Assert), (ImmediateGuiConsole::LogQueue{"assert"}));
    console->LogCallback("warn", "w-trace", LogType::Warning);
    console->LogCallback("exc", "x-trace", LogType::Exception);
    EXPECT_EQ(console->logList(LogType::Warning), (ImmediateGuiConsole::LogQueue{"warn", "w-trace"}));
    EXPECT_EQ(console->logList(LogType::Exception), (ImmediateGuiConsole::LogQueue{"exc", "x-trace"}));
}

TEST_F(ImmediateGuiConsoleTest, ThreeFingersToggleAtMostOnceEveryTwoSeconds) {
    engine->StepFrames(110, 0.02f);  // past the first two seconds
    InputInjector::TouchBegin(0, {500, 500});
    InputInjector::TouchBegin(1, {600, 500});
    InputInjector::TouchBegin(2, {700, 500});
    engine->Step(0.02f);
    EXPECT_TRUE(console->Visible);
    // The first toggle came within the step before, so the held fingers have not yet waited two
    // seconds again.
    engine->StepFrames(99, 0.02f);  // 1.98 s more, still held
    EXPECT_TRUE(console->Visible);
    // Three more frames bring the wait to 2.04 s, and the fingers that never lifted toggle the
    // console back to hidden.
    engine->StepFrames(3, 0.02f);
    EXPECT_FALSE(console->Visible);
}

TEST_F(ImmediateGuiConsoleTest, TwoMouseButtonsHeldToggleAfterTheCoolDown) {
    InputInjector::MouseDown(0, {10, 10});
    InputInjector::MouseDown(1, {10, 10});
    engine->StepFrames(50, 0.02f);  // still inside the first two seconds of the run
    EXPECT_FALSE(console->Visible);
    // That makes 110 frames, or 2.2 s: past the first cool-down but well before a second toggle
    // could hide the console again.
    engine->StepFrames(60, 0.02f);
    EXPECT_TRUE(console->Visible);
}

TEST_F(ImmediateGuiConsoleTest, CornerHoldsAddUpAcrossSeparateTouches) {
    const float width = static_cast<float>(Screen::width());
    // Holds the corner for a number of frames and lets go. A step of 0.125 s is exact in binary,
    // so eight of them add up to exactly 1.0 and the comparison with two seconds does not depend
    // on rounding.
    auto hold = [&](int frames) {
        InputInjector::TouchBegin(0, FromTop(width - 20, 20));
        engine->StepFrames(frames, 0.125f);
        InputInjector::TouchEnd(0);
        engine->Step(0.125f);  // the ended touch adds nothing
    };
    hold(8);  // one second
    EXPECT_FLOAT_EQ(console->menuTimer(), 1.0f);
    EXPECT_FALSE(console->Visible);
    hold(8);  // two seconds in all: not yet past them
    EXPECT_FLOAT_EQ(console->menuTimer(), 2.0f);
    EXPECT_FALSE(console->Visible);
    InputInjector::TouchBegin(0, FromTop(width - 20, 20));
    engine->Step(0.125f);  // the first frame of the third hold passes two seconds
    EXPECT_TRUE(console->Visible);
    EXPECT_EQ(console->menuTimer(), 0.0f);
    // The finger is still down after the toggle, so the timer counts again from zero: 7 frames of
    // 0.125 s give 0.875.
    engine->StepFrames(7, 0.125f);
    InputInjector::TouchEnd(0);
    engine->Step(0.125f);
    EXPECT_TRUE(console->Visible);  // toggled once only
    EXPECT_FLOAT_EQ(console->menuTimer(), 0.875f);
}

TEST_F(ImmediateGuiConsoleTest, TouchesOutsideTheCornerSquareAddNothing) {
    const float width = static_cast<float>(Screen::width());
    struct Case {
        glm::vec2 position;
        const char* what;
    };
    // The square reaches 150 pixels from the top and right edges, and its border counts as
    // outside. The last case gives a raw input position, whose y runs from the bottom, to catch a
    // check that mixes up the two directions.
    const Case cases[] = {
        {FromTop(width - 150, 20), "on the left edge"},
        {FromTop(width - 20, 150), "on the bottom edge"},
        {FromTop(width - 200, 20), "left of the square"},
        {FromTop(width - 20, 300), "below the square"},
        {{width - 20, 20}, "at the bottom-right corner"},
    };
    for (const Case& c : cases) {
        InputInjector::TouchBegin(0, c.position);
        engine->StepFrames(4, 0.125f);
        InputInjector::TouchEnd(0);
        engine->Step(0.125f);
        EXPECT_EQ(console->menuTimer(), 0.0f) << c.what;
    }
}

TEST_F(ImmediateGuiConsoleTest, DrawsNothingWhileHiddenOrOutsideLayoutAndRepaint) {
    console->LogCallback("hello", "", LogType::Log);
    engine->Step(0.02f);
    EXPECT_TRUE(GUI::record().empty());
    console->Visible = true;
    // Calls OnGUI directly, because the console is visible now and only the event type may keep it
    // from drawing.
    GUI::RunPass(EventType::MouseDown, [&] { console->OnGUI(); });
    EXPECT_TRUE(GUI::record().empty());
    GUI::RunPass(EventType::Layout, [&] { console->OnGUI(); });
    EXPECT_FALSE(GUI::record().empty());
}

TEST_F(ImmediateGuiConsoleTest, TheWindowShowsTheChosenQueueAsYellowLabels) {
    console->LogCallback("first", "", LogType::Log);
    console->LogCallback("second", "", LogType::Log);
    console->Visible = true;
    engine->Step(0.02f);
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"window", "beginVertical", "toolbar", "beginScrollView", "label", "label",
                                                 "endScrollView", "endVertical"}));
    // The indices below follow the sequence just checked: 0 is the window, 2 the toolbar, 4 and 5
    // the labels.
    const auto& ops = GUI::record();
    EXPECT_EQ(ops[0].id, 5173);
    EXPECT_EQ(ops[0].text, "");
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // The window leaves 400 pixels free on both sides and 8 at the bottom, so a 1920 by 1080
    // screen would give a window of 1120 by 1072.
    EXPECT_EQ(ops[0].rect, (Rect{400, 0, w - 800, h - 8}));
    EXPECT_EQ(console->rcWindow(), ops[0].rect);
    EXPECT_EQ(ops[2].text, "\nError\n|\nAssert\n|\nWarning\n|\nLog\n|\nException\n");
    EXPECT_EQ(ops[2].selected, 3);
    EXPECT_EQ(ops[4].text, "first");
    EXPECT_EQ(ops[5].text, "second");
    EXPECT_EQ(ops[4].fontSize, 20);
    EXPECT_EQ(ops[4].textColor, glm::vec4(1, 1, 0.5f, 1));
}

TEST_F(ImmediateGuiConsoleTest, AnEmptyQueueDrawsNoScrollView) {
    console->Visible = true;
    engine->Step(0.02f);
    // The toolbar is still drawn for an empty queue, so the tester can switch to another type.
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"window", "beginVertical", "toolbar", "endVertical"}));
}

} // namespace
