// The immediate-mode GUI pass (window, tab bar, layout, scroll view, labels,
// event filter), the launch scene's label and slider, and the main-thread
// log event.
#include <gtest/gtest.h>

#include <thread>

#include "host/Application.h"
#include "host/gui/BasicUI.h"
#include "host/gui/GUI.h"
#include "host/gui/MainThreadLog.h"
#include "host/input/Input.h"
#include "host/render/Camera.h"
#include "host/render/DrawList.h"
#include "host/scene/Engine.h"
#include "host/scene/GameObject.h"
#include "host/scene/Transform.h"

namespace {

using namespace Host;

// A small console like the testers' log viewer: a window with tabs and a
// scroll view of lines, drawn only for layout and repaint events.
struct Console : public ScriptBehaviour {
    int tab = 0;
    // Starts far beyond the end of the content, to show that the position is pulled back once the
    // content height is known.
    glm::vec2 scroll{0, 100000};
    std::vector<std::string> lines{"one", "two", "three"};
    // Counts only the calls that get past the event filter above the drawing code.
    int passes = 0;
    void OnGUI() override {
        EventType t = Event::current().type();
        if (t != EventType::Layout && t != EventType::Repaint) return;
        ++passes;
        GUI::Window(5173, Rect{400, 0, 1120, 1072}, [this](int) {
            GUI::BeginVertical();
            // The toolbar and the scroll view return their new state, so it must be stored in the
            // members and passed in again on the next pass.
            tab = GUI::Toolbar(tab, {"\nError\n", "\nAssert\n", "\nWarning\n", "\nLog\n", "\nException\n"});
            scroll = GUI::BeginScrollView(scroll);
            for (const auto& l : lines) GUI::Label(l, GUIStyle{20, {1, 1, 0.5f, 1}});
            GUI::EndScrollView();
            GUI::EndVertical();
        }, "");
    }
};

// The GUI record, the injected input and the device profile are static, so they are set up for
// each test, and the first two are reset again afterwards. The engine is a member: it is built
// before SetUp and destroyed after TearDown.
class GuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::SetDeviceProfile(DeviceProfile::AndroidDefault());
        GUI::Reset();
        InputInjector::Reset();
    }
    void TearDown() override {
        GUI::Reset();
        InputInjector::Reset();
    }
    Engine engine;
};

TEST_F(GuiTest, WindowToolbarScrollViewAndLabelsAreRecorded) {
    auto* console = GameObject::Create("VornConsole")->AddComponent<Console>();
    engine.Step(0.02f);
    const auto& ops = GUI::record();
    std::vector<std::string> kinds;
    for (const auto& op : ops) kinds.push_back(op.kind);
    // The checks below index into this order: 0 is the window, 2 the toolbar and 4 to 6 the
    // labels.
    EXPECT_EQ(kinds, (std::vector<std::string>{"window", "beginVertical", "toolbar", "beginScrollView", "label", "label",
                                               "label", "endScrollView", "endVertical"}));
    EXPECT_EQ(ops[0].id, 5173);
    EXPECT_EQ(ops[0].rect, (Rect{400, 0, 1120, 1072}));
    // The record joins the tab captions with a bar; the line breaks belong to the captions.
    EXPECT_EQ(ops[2].text, "\nError\n|\nAssert\n|\nWarning\n|\nLog\n|\nException\n");
    EXPECT_EQ(ops[2].selected, 0);
    EXPECT_EQ(ops[4].text, "one");
    EXPECT_EQ(ops[4].fontSize, 20);
    EXPECT_EQ(ops[4].textColor, glm::vec4(1, 1, 0.5f, 1));
    EXPECT_GT(ops[5].rect.y, ops[4].rect.y);  // labels flow downwards
    EXPECT_EQ(console->passes, 1);

    // The second frame knows the content height: the huge scroll position is
    // brought back to the end (the content fits, so 0).
    engine.Step(0.02f);
    EXPECT_EQ(console->scroll.y, 0.0f);

    // A press on the fourth tab selects it.
    const Rect bar = GUI::record()[2].rect;
    // Five tabs of equal width: 3.5 widths from the left edge is the middle of the fourth tab,
    // index 3.
    float tabWidth = bar.width / 5.0f;
    glm::vec2 topLeft(bar.x + tabWidth * 3.5f, bar.y + bar.height / 2);
    // GUI rectangles count y down from the top of the screen, mouse positions up from the bottom,
    // so y is flipped here.
    InputInjector::MouseDown(0, {topLeft.x, static_cast<float>(Screen::height()) - topLeft.y});
    engine.Step(0.02f);
    EXPECT_EQ(console->tab, 3);
    InputInjector::MouseUp(0);
    engine.Step(0.02f);
    // The release must not change the selection again.
    EXPECT_EQ(console->tab, 3);
}

TEST_F(GuiTest, EventFilterAndOverlay) {
    auto* console = GameObject::Create("VornConsole")->AddComponent<Console>();
    // Calls OnGUI directly with a chosen event, without an engine step. The console returns early
    // for a mouse press, so nothing is recorded.
    GUI::RunPass(EventType::MouseDown, [&] { console->OnGUI(); });
    EXPECT_TRUE(GUI::record().empty());
    GUI::RunPass(EventType::Layout, [&] { console->OnGUI(); });
    // The same nine entries as in the list of the test above.
    EXPECT_EQ(GUI::record().size(), 9u);
    EXPECT_EQ(Event::current().type(), EventType::Repaint);  // outside a pass

    GUI::EnsureOverlay();
    GameObject* camGo = GameObject::Create("Cam");
    auto* cam = camGo->AddComponent<Camera>();
    engine.Step(0.02f);
    DrawList list = DrawList::Capture(*cam);
    int windows = 0, labels = 0;
    for (const auto& o : list.overlays) {
        // Overlays from other sources are skipped. The comparisons below add 0 or 1, so a total of
        // 1 means the entry was captured exactly once.
        if (o.source != "gui") continue;
        windows += o.width == 1120.0f && o.height == 1072.0f;
        labels += o.text == "two";
    }
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(labels, 1);
}

TEST_F(GuiTest, UnbalancedLayoutIsReportedNotFatal) {
    // Two closing calls without an opening one, then a window whose body leaves a group open. The
    // pass must still reach the last label and record it.
    GUI::RunPass(EventType::Repaint, [] {
        GUI::EndVertical();
        GUI::EndScrollView();
        GUI::Window(1, Rect{0, 0, 100, 100}, [](int) { GUI::BeginVertical(); }, "w");
        GUI::Label("after");
    });
    EXPECT_EQ(GUI::record().back().kind, "label");
    EXPECT_EQ(GUI::record().back().rect.x, 0.0f);  // back outside the window
}

TEST_F(GuiTest, LaunchLabelAndSlider) {
    GameObject* labelGo = GameObject::Create("text");
    auto* text = labelGo->AddComponent<Text>();
    GameObject* sliderGo = GameObject::Create("slider");
    auto* slider = sliderGo->AddComponent<Slider>();
    text->SetVisible(false);
    slider->SetVisible(false);
    EXPECT_FALSE(text->visible());
    text->SetVisible(true);
    slider->SetVisible(true);
    text->SetText("Downloading the expansion file. Please wait...(40%)");
    slider->SetMaxValue(100);
    slider->SetValue(40);
    // 40 of 100 gives 0.4.
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.4f);
    // Values above the maximum are clamped: 250 becomes 100. Lowering the maximum to 50 then pulls
    // the stored value down with it.
    slider->SetValue(250);
    EXPECT_FLOAT_EQ(slider->value(), 100.0f);
    slider->SetMaxValue(50);
    EXPECT_FLOAT_EQ(slider->value(), 50.0f);
    // The journal holds the clamped values, not the requested ones, and lowering the maximum adds
    // two entries, first max=50 and then value=50.
    EXPECT_EQ(slider->journal(), (std::vector<std::string>{"visible=false", "visible=true", "max=100", "value=40",
                                                           "value=100", "max=50", "value=50"}));
    EXPECT_EQ(text->journal().back(), "text=Downloading the expansion file. Please wait...(40%)");

    auto* cam = GameObject::Create("Cam")->AddComponent<Camera>();
    int texts = 0;
    // Only overlays with text count, which leaves the label alone; the slider stays visible when
    // the count drops to 0 below.
    for (const auto& o : DrawList::Capture(*cam).overlays) texts += o.source == "basic-ui" && !o.text.empty();
    EXPECT_EQ(texts, 1);
    text->SetVisible(false);
    texts = 0;
    for (const auto& o : DrawList::Capture(*cam).overlays) texts += o.source == "basic-ui" && !o.text.empty();
    EXPECT_EQ(texts, 0);
}

TEST_F(GuiTest, MainThreadLogDeliversOtherThreadsLinesOnTheMainThread) {
    engine.Step(0.02f);  // binds the main thread
    std::vector<std::string> seen;
    int id = MainThreadLog::AddHandler([&](const std::string& text, const std::string&, LogType) {
        // A prefix test that keeps other log lines out of the counts.
        if (text.rfind("mtl:", 0) == 0) seen.push_back(text);
    });
    std::thread::id mainId = std::this_thread::get_id();
    std::vector<std::thread::id> where;
    // A second handler gets the same lines and notes the thread it is called on.
    int id2 = MainThreadLog::AddHandler([&](const std::string& text, const std::string&, LogType) {
        if (text.rfind("mtl:", 0) == 0) where.push_back(std::this_thread::get_id());
    });
    Debug::Log("mtl:main");
    // Joining first means the worker has finished logging, so its absence from seen is due to the
    // hand-off and not to timing.
    std::thread([] { Debug::LogWarning("mtl:worker"); }).join();
    ASSERT_EQ(seen.size(), 1u);  // the worker's line waits for the hand-off
    engine.Step(0.02f);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], "mtl:worker");
    for (auto t : where) EXPECT_EQ(t, mainId);
    // The handlers refer to local variables of this test, so they must be gone before it returns.
    MainThreadLog::RemoveHandler(id);
    MainThreadLog::RemoveHandler(id2);
    Debug::Log("mtl:after");
    EXPECT_EQ(seen.size(), 2u);
}

} // namespace
