// The debug console's windows through the toolkit's test driver: rows,
// counts, the tool bar, the minimised box, the settings and the command line.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Core/Console/Command.h"
#include "Core/Console/ConsoleWindows.h"
#include "Core/Console/VornConsole.h"
#include "core/console/ConsoleTestSupport.h"
#include "host/ui/UIObject.h"
#include "host/ui/UIScrollPane.h"
#include "support/LogCapture.h"

namespace {

using ConsoleTest::ConsoleFixture;
using Host::LogType;
using VornConsole::MiniLayout;
using VornConsole::Options;

// The helpers look everything up through the console on each call and do not check for null, so a
// test has to call Start or StartMaximised before using them.
class ConsoleWindowsTest : public ConsoleFixture {
protected:
    ::VornConsole::UIMain& Main() { return *console->mainUI(); }
    Host::UIComponent& Panel() { return *Main().panel(); }
    Host::UIList& List() { return *Panel().GetChild<Host::UIList>("list"); }
    // The cast gives null when the child is not a component, and RowOf skips such children.
    Host::UIComponent* Row(int childIndex) { return dynamic_cast<Host::UIComponent*>(List().GetChildAt(childIndex)); }
    // Finds a row by the log entry kept in its data, not by its text, since the text changes when
    // a row expands. The pointer form of any_cast gives null on another type instead of throwing.
    // The first match wins, and the result is null while the entry has no row, so tests step the
    // engine or open the list first.
    Host::UIComponent* RowOf(const std::string& message) {
        for (int i = 0; i < List().numChildren(); ++i)
            if (auto* row = Row(i))
                if (auto* e = std::any_cast<std::shared_ptr<::VornConsole::LogEntry>>(&row->data))
                    if ((*e)->logContent == message) return row;
        return nullptr;
    }
    std::string Path(const std::string& rest) const { return "Window - VornConsole/" + rest; }
    /// Starts the console with the main window maximised.
    void StartMaximised() {
        Start();
        // The window starts as the small box, and a click on the box opens it. A failed assertion
        // here returns from this helper only; the calling test continues.
        ASSERT_TRUE(driver->Click(Path("minimize_com")));
        ASSERT_TRUE(Main().maximizeShow());
    }
};

TEST_F(ConsoleWindowsTest, TheMainWindowComesUpMinimisedAboveEverything) {
    Start();
    EXPECT_TRUE(Host::UIPackage::GetByName("VornConsole"));
    // This is the largest value of a 32-bit signed int, so no window with an int order can be
    // placed higher.
    EXPECT_EQ(driver->Order("Window - VornConsole"), 2147483647);
    EXPECT_EQ(Main().displayObjectName, "Window - VornConsole");
    // Page 1 of the "window" controller is the minimised state: the box is visible and the list is
    // not.
    EXPECT_EQ(Panel().GetController("window")->selectedIndex(), 1);
    EXPECT_FALSE(Main().maximizeShow());
    EXPECT_TRUE(driver->IsVisible(Path("minimize_com")));
    EXPECT_FALSE(driver->IsVisible(Path("list")));
    EXPECT_EQ(Panel().width(), Host::UIRoot::inst().width());
    // The rest of the screen stays free for the game below.
    EXPECT_EQ(Host::UIRoot::inst().HitTest({1000, 600}), nullptr);
}

TEST_F(ConsoleWindowsTest, CountsShowUpToNineHundredNinetyNineAndTheGroupPage) {
    StartMaximised();
    // Collapsing folds equal messages into one row with a count. Log passes the same default stack
    // and type each time, so the repeats here differ in nothing.
    console->SetCollapsed(true);
    for (int i = 0; i < 999; ++i) Log("nines");
    for (int i = 0; i < 1000; ++i) Log("thousand");
    Log("single");
    // Rows are brought up to date on an engine step, not inside the log call, so without it RowOf
    // would find nothing.
    engine->Step(0.02f);
    ASSERT_NE(RowOf("nines"), nullptr);
    EXPECT_EQ(RowOf("nines")->GetChild("count_text")->text(), "999");
    // The count is written out up to 999, and 1000 is the first to show as "999+".
    EXPECT_EQ(RowOf("thousand")->GetChild("count_text")->text(), "999+");
    EXPECT_EQ(RowOf("thousand")->GetController("group")->selectedIndex(), 0);
    // The group page depends on the count: rows that stand for several messages use page 0, a
    // single message page 1.
    EXPECT_EQ(RowOf("single")->GetController("group")->selectedIndex(), 1);
    // While collapsed, the button counts distinct messages: 2000 info messages were logged, but
    // they make three rows. The minimised box shows the same number.
    EXPECT_EQ(Panel().GetChild("info_btn")->text(), "3");
    EXPECT_EQ(Panel().GetChildByPath("minimize_com.info_text")->text(), "3");
}

TEST_F(ConsoleWindowsTest, RowsShowTheirKindAndAlternateColours) {
    StartMaximised();
    Log("i");
    Log("w", LogType::Warning);
    Log("x", LogType::Exception);
    engine->Step(0.02f);
    EXPECT_EQ(RowOf("i")->GetController("type")->selectedIndex(), 0);
    EXPECT_EQ(RowOf("w")->GetController("type")->selectedIndex(), 1);
    // An exception uses type page 2, after plain messages on 0 and warnings on 1.
    EXPECT_EQ(RowOf("x")->GetController("type")->selectedIndex(), 2);
    EXPECT_EQ(RowOf("i")->GetController("color")->selectedIndex(), 0);
    // The colour page follows the row's place in the list and not its kind: the first row has page
    // 0 and the second page 1.
    EXPECT_EQ(RowOf("w")->GetController("color")->selectedIndex(), 1);
    EXPECT_EQ(RowOf("i")->GetChild("content_text")->text(), "i");
}

TEST_F(ConsoleWindowsTest, TheFrameRateColourFollowsItsBand) {
    struct Case {
        // The cases sit on both sides of each edge: 20.0 has the colour of 60, 19.9 and 10.1 share
        // the middle colour, and 10.0 already has that of 3.
        float fps;
        std::uint32_t color;
    } cases[] = {{60, 0x00FF00FFu}, {20.0f, 0x00FF00FFu}, {19.9f, 0xFF0000FFu}, {10.1f, 0xFF0000FFu}, {10.0f, 0xFFFF00FFu}, {3, 0xFFFF00FFu}};
    for (const Case& k : cases) EXPECT_EQ(::VornConsole::FpsColor(k.fps), k.color) << k.fps;
    Start();
    // Forty frames of a twentieth of a second make two simulated seconds at a steady rate. The
    // result, 20.0, lies exactly on the lower edge of the top band.
    engine->StepFrames(40, 1.0f / 20);
    driver->Step(1);
    auto* fps = Panel().GetChildByPath("minimize_com.fps_text");
    EXPECT_EQ(fps->text(), "20.0");
    EXPECT_EQ(dynamic_cast<Host::UITextField*>(fps)->color, 0x00FF00FFu);
    EXPECT_TRUE(driver->IsVisible(Path("minimize_com/fps_text")));
    // The option is read while the window is open, so the text disappears on the next step without
    // showing the window again.
    console->EffectiveOptions().systemInfoEnable = false;
    driver->Step(1);
    EXPECT_FALSE(driver->IsVisible(Path("minimize_com/fps_text")));
}

TEST_F(ConsoleWindowsTest, ClickingTheSelectedRowAgainCollapsesIt) {
    StartMaximised();
    Log("first", LogType::Error, "at First()");
    Log("second", LogType::Error, "at Second()");
    engine->Step(0.02f);
    // The first click selects and expands the row: the text becomes the message, a blank line and
    // the stack, the copy button appears and the row grows beyond 60, the height of a collapsed
    // row.
    ASSERT_TRUE(driver->Click(Path("list/#0")));
    EXPECT_EQ(Main().selected()->logContent, "first");
    EXPECT_EQ(RowOf("first")->GetChild("content_text")->text(), "first\n\nat First()");
    EXPECT_TRUE(RowOf("first")->GetChild("btn_copy")->visible());
    EXPECT_GT(RowOf("first")->height(), 60.0f);
    EXPECT_EQ(RowOf("first")->GetController("selected")->selectedIndex(), 1);
    // Clicking a row also stops the list from following new entries, so the expanded row does not
    // scroll away.
    EXPECT_FALSE(Main().listKeepDown());

    // Expansion and selection are separate states. The second click takes back the text, the
    // button and the height, but the entry stays selected.
    ASSERT_TRUE(driver->Click(Path("list/#0")));
    EXPECT_EQ(Main().selected()->logContent, "first") << "it stays the selected entry";
    EXPECT_EQ(RowOf("first")->GetChild("content_text")->text(), "first");
    EXPECT_FALSE(RowOf("first")->GetChild("btn_copy")->visible());
    EXPECT_EQ(RowOf("first")->height(), 60.0f);

    // Expand the first row again, then click the other one, to show that the selection moves and
    // that only one entry holds it.
    ASSERT_TRUE(driver->Click(Path("list/#0")));
    ASSERT_TRUE(driver->Click(Path("list/#1")));
    EXPECT_EQ(Main().selected()->logContent, "second");
    EXPECT_FALSE(console->IsSelected(console->viewLogs()[0]));
    EXPECT_TRUE(console->IsSelected(console->viewLogs()[1]));
}

TEST_F(ConsoleWindowsTest, WithTheDetailOptionARowClickOpensTheDetailWindow) {
    StartMaximised();
    // Set after the console has started; the click reads the current value and opens the detail
    // window instead of expanding the row.
    console->EffectiveOptions().detailEnable = true;
    Log("detailed", LogType::Warning, "at Deep()");
    engine->Step(0.02f);
    ASSERT_TRUE(driver->Click(Path("list/#0")));
    EXPECT_TRUE(console->detailUI()->isShowing());
    EXPECT_EQ(driver->Text("Window - VornConsoleDetail/list/#0/content_text"), "detailed\n\nat Deep()");
    // The detail window marks the kind with the same page numbers as the rows, so a warning is
    // page 1 here too.
    EXPECT_EQ(console->detailUI()->contentPane()->GetController("type")->selectedIndex(), 1);
    EXPECT_EQ(RowOf("detailed")->GetChild("content_text")->text(), "detailed") << "no expansion in the list";
    ASSERT_TRUE(driver->Click("Window - VornConsoleDetail/close_btn"));
    EXPECT_FALSE(console->detailUI()->isShowing());
}

TEST_F(ConsoleWindowsTest, TouchingTheListStopsFollowingNewRowsUntilAPullPastTheBottom) {
    StartMaximised();
    // Forty rows are meant to overflow the list, so that its top and its bottom are different
    // scroll positions.
    for (int i = 0; i < 40; ++i) Log("line " + std::to_string(i));
    engine->Step(0.02f);
    auto* pane = List().scrollPane();
    EXPECT_TRUE(pane->isBottomMost());
    // Began and Ended at the same point make a plain touch with no movement. That alone is enough
    // to switch following off.
    driver->Touch(0, 500, 400, Host::UITouchPhase::Began);
    driver->Touch(0, 500, 400, Host::UITouchPhase::Ended);
    EXPECT_FALSE(Main().listKeepDown());
    // Moved to the top first: if following were still on, the next entry would pull the position
    // away from 0.
    pane->setPosY(0);
    Log("more");
    engine->Step(0.02f);
    EXPECT_EQ(pane->posY(), 0.0f) << "the list stays where it was";
    // The pull has to start from the bottom. Releasing it 80 past the end switches following on
    // again, and the next entry then scrolls the list to its end.
    pane->ScrollBottom();
    EXPECT_TRUE(pane->ReleasePullPastBottom(80));
    EXPECT_TRUE(Main().listKeepDown());
    Log("newest");
    engine->Step(0.02f);
    EXPECT_TRUE(pane->isBottomMost());
}

TEST_F(ConsoleWindowsTest, MinimisedNewEntriesUpdateTheBoxButNotTheList) {
    Start();
    Log("a", LogType::Warning);
    Log("b", LogType::Error);
    // While minimised, the step refreshes only the counters in the box. The list stays empty until
    // the window opens, and the click on the box fills it with both stored entries at once.
    engine->Step(0.02f);
    EXPECT_EQ(driver->Text(Path("minimize_com/warn_text")), "1");
    EXPECT_EQ(driver->Text(Path("minimize_com/error_text")), "1");
    EXPECT_EQ(List().numItems(), 0);
    ASSERT_TRUE(driver->Click(Path("minimize_com")));
    EXPECT_EQ(List().numItems(), 2);
    // The hide button does not close the window; it brings back the minimised page.
    ASSERT_TRUE(driver->Click(Path("hide_btn")));
    EXPECT_FALSE(Main().maximizeShow());
    EXPECT_EQ(Panel().GetController("window")->selectedIndex(), 1);
}

TEST_F(ConsoleWindowsTest, TheThirdColourColoursEveryRow) {
    StartMaximised();
    Log("one");
    Log("two");
    engine->Step(0.02f);
    ASSERT_TRUE(driver->Click(Path("setting_btn")));
    ASSERT_TRUE(console->settingUI()->isShowing());
    // Button names count from 1 and the option from 0, so color_btn_3 stores index 2.
    ASSERT_TRUE(driver->Click("Window - VornConsoleSetting/color_list/#0/color_btn_3"));
    EXPECT_EQ(console->EffectiveOptions().colorIndex, 2);
    int selected = 0;
    auto* list = console->settingUI()->contentPane()->GetChild<Host::UIList>("color_list");
    auto* row = dynamic_cast<Host::UIComponent*>(list->GetChildAt(0));
    // Adds up the selected state of all twelve buttons: a sum of 1 shows that choosing one colour
    // clears the one before it.
    for (int n = 1; n <= 12; ++n) selected += row->GetChild<Host::UIButton>("color_btn_" + std::to_string(n))->selected() ? 1 : 0;
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(row->GetChild<Host::UIImage>("color_4")->color, 0xF34150FFu);
    ASSERT_TRUE(driver->Click("Window - VornConsoleSetting/title/close_btn"));
    // Closing the settings recolours the rows that are already there; no new entry is logged. Both
    // rows now have the same text colour although their places in the list differ.
    for (const char* message : {"one", "two"})
        EXPECT_EQ(dynamic_cast<Host::UITextField*>(RowOf(message)->GetChild("content_text"))->color, 0xFFBD17FFu) << message;
}

TEST_F(ConsoleWindowsTest, TheToolBarSplitsTheRootWidthInSeven) {
    for (int screenWidth : {2048, 2560}) {
        // The size is set before Start, because the bar is laid out from the root width when the
        // window is created.
        Host::UIRoot::inst().SetScreenSize(screenWidth, 1152);
        Start();
        // Seven buttons of width w, placed at i * w, fill the root exactly. On a root 2048 wide, w
        // is about 292.57 and the last button starts at about 1755.43. The float comparison allows
        // for the rounding of a division by seven.
        const float w = Host::UIRoot::inst().width() / 7.0f;
        const char* bar[] = {"clear_btn", "collapse_btn", "info_btn", "warn_btn", "error_btn", "setting_btn", "hide_btn"};
        for (int i = 0; i < 7; ++i) {
            auto* button = Panel().GetChild(bar[i]);
            EXPECT_FLOAT_EQ(button->width(), w) << bar[i] << " at " << screenWidth;
            EXPECT_FLOAT_EQ(button->x(), static_cast<float>(i) * w) << bar[i] << " at " << screenWidth;
        }
        EXPECT_TRUE(Panel().GetChild<Host::UIButton>("info_btn")->selected());
        // A fresh root for the next width: the driver watches the root it was made on.
        driver.reset();
        // Taken down in the order TearDown uses: driver, engine, then root. The new engine and
        // driver are made only after the new root has its size.
        engine.reset();
        Host::UIRoot::Reset();
        Host::UIRoot::inst().SetScreenSize(screenWidth, 1152);
        engine = std::make_unique<Host::Engine>();
        driver = std::make_unique<Host::UITestDriver>();
    }
}

TEST_F(ConsoleWindowsTest, TheMinimisedBoxSitsInTheChosenCorner) {
    struct Case {
        MiniLayout layout;
        bool right, bottom;
        // The settings pages run clockwise from the top left, so the bottom right corner is page 2
        // and the bottom left page 3.
        int settingsPage;
    } cases[] = {{MiniLayout::LEFT_TOP, false, false, 0},
                 {MiniLayout::RIGHT_TOP, true, false, 1},
                 {MiniLayout::RIGHT_BOTTOM, true, true, 2},
                 {MiniLayout::LEFT_BOTTOM, false, true, 3}};
    Start();
    auto* box = Panel().GetChild("minimize_com");
    const float rw = Panel().width(), rh = Panel().height();
    for (const Case& k : cases) {
        console->EffectiveOptions().miniLayout = k.layout;
        // The corner is read when the window is shown, so changing the option alone does not move
        // the box; it has to be hidden and shown again.
        Main().HideImmediately();
        Main().Show();
        // A right corner puts x at the root width less the box width, and a bottom corner does the
        // same with the heights. The other corners start at 0.
        EXPECT_EQ(box->position(), (Host::UIPoint{k.right ? rw - box->width() : 0, k.bottom ? rh - box->height() : 0}))
            << static_cast<int>(k.layout);
        // The settings window also picks its page when it is shown, so it is hidden again before
        // the next corner.
        console->settingUI()->Show();
        EXPECT_EQ(console->settingUI()->contentPane()->GetController("layout")->selectedIndex(), k.settingsPage);
        console->settingUI()->HideImmediately();
        EXPECT_EQ(::VornConsole::LayoutPage(k.layout), k.settingsPage);
    }
    // The corner buttons choose the corner; it applies the next time the window shows.
    console->settingUI()->Show();
    // The loop ended on the bottom left corner, so this click has to change the option for the
    // check to pass.
    ASSERT_TRUE(driver->Click("Window - VornConsoleSetting/btn_right_bottom"));
    EXPECT_EQ(console->EffectiveOptions().miniLayout, MiniLayout::RIGHT_BOTTOM);
}

TEST_F(ConsoleWindowsTest, TheBoxDragsWithinTheRoot) {
    Start();
    auto* box = Panel().GetChild("minimize_com");
    // The drag starts on the box and ends far outside the root. The position is held at root size
    // less box size on both axes, so the box stays fully visible.
    driver->DragAt({100, 40}, {5000, 5000}, 4);
    EXPECT_EQ(box->position(), (Host::UIPoint{Panel().width() - box->width(), Panel().height() - box->height()}));
    EXPECT_FALSE(Main().maximizeShow()) << "a drag is no click";
}

TEST_F(ConsoleWindowsTest, SettingsSwitchesEditTheOptionsInMemory) {
    StartMaximised();
    console->settingUI()->Show();
    auto* pane = console->settingUI()->contentPane();
    // Both switches are on by default, so the click on minimize_btn below turns its option off,
    // which gives the Normal open state.
    EXPECT_TRUE(pane->GetChild<Host::UIButton>("minimize_btn")->selected());
    EXPECT_TRUE(pane->GetChild<Host::UIButton>("systeminfo_btn")->selected());
    ASSERT_TRUE(driver->Click("Window - VornConsoleSetting/minimize_btn"));
    ASSERT_TRUE(driver->Click("Window - VornConsoleSetting/transparent_btn"));
    ASSERT_TRUE(driver->Click("Window - VornConsoleSetting/touch_btn"));
    // Bound after the clicks, and a reference to the options the console itself uses, so it shows
    // what the switches wrote.
    const Options& o = console->EffectiveOptions();
    EXPECT_EQ(o.openState, ::VornConsole::OpenState::Normal);
    EXPECT_TRUE(o.transparent);
    EXPECT_TRUE(o.touchEnable);
    EXPECT_EQ(Panel().GetController("transparent")->selectedIndex(), 0) << "applied when the settings close";
    ASSERT_TRUE(driver->Click("Window - VornConsoleSetting/title/close_btn"));
    EXPECT_EQ(Panel().GetController("transparent")->selectedIndex(), 1);
    EXPECT_EQ(dynamic_cast<Host::UIComponent*>(Panel().GetChild("cmd_com"))->GetController("transparent")->selectedIndex(), 1);
    // With touchEnable on, the list and the background stop taking touches. Like transparency,
    // this is checked only after the settings have closed.
    EXPECT_FALSE(List().touchable);
    EXPECT_FALSE(Panel().GetChild("bg")->touchable);
}

TEST_F(ConsoleWindowsTest, TheToolBarFiltersAndClears) {
    StartMaximised();
    Log("i");
    Log("w", LogType::Warning);
    Log("e", LogType::Error);
    // The info filter starts selected, so this click hides the info entry and leaves the warning
    // and the error.
    ASSERT_TRUE(driver->Click(Path("info_btn")));
    EXPECT_FALSE(console->infoSelected());
    EXPECT_EQ(List().numItems(), 2);
    ASSERT_TRUE(driver->Click(Path("collapse_btn")));
    EXPECT_TRUE(console->collapsed());
    // Applied at once, the search for "w" would leave only the warning, so a count of 2 shows that
    // typing does not rebuild the list.
    driver->Type(Path("fliter_com/input_text"), "w");
    EXPECT_EQ(List().numItems(), 2) << "the search applies from the next entry";
    // Clearing resets the counters along with the rows, so the error button goes back to 0.
    ASSERT_TRUE(driver->Click(Path("clear_btn")));
    EXPECT_EQ(List().numItems(), 0);
    EXPECT_EQ(Panel().GetChild("error_btn")->text(), "0");
}

// A command that logs, and a row rendering that logs (the package's row
// has too few "type" pages, which the toolkit reports as an error).
TEST_F(ConsoleWindowsTest, TheCommandLineRunsOnEnterOrSendAndLoggingInsideIsSafe) {
    // The real package is read as JSON and its row's "type" controller is cut to one page. An
    // error row asks for a page beyond that, so each rendering of it logs.
    std::ifstream file(std::string(TAVIK_SOURCE_DIR) + "/content/resources/VornConsole/VornConsole.json");
    std::stringstream text;
    text << file.rdbuf();
    nlohmann::json package = nlohmann::json::parse(text.str());
    for (auto& com : package["components"])
        if (com["name"] == "log_row")
            for (auto& controller : com["controllers"])
                if (controller["name"] == "type") controller["pages"] = 1;
    // Added before the console starts, so that its windows are built from the changed package.
    ASSERT_TRUE(Host::UIPackage::AddPackage(package, "test"));
    StartMaximised();
    struct Echo {
        static void Say(std::string word) { Host::Debug::LogWarning("echo " + word); }
    };
    ::VornConsole::CommandFunctions::RegisterStatic(std::type_index(typeid(Echo)), "Say", &Echo::Say);
    // The function was registered under this type and name just above; in the other order the
    // command would find nothing and would not be added.
    console->AddStaticMethodCommand("say", "", "Say", std::type_index(typeid(Echo)));

    auto* send = Panel().GetChildByPath("cmd_com.send_btn");
    // The send button is visible only while the input holds text, so running a line, which empties
    // the input, hides it as well.
    EXPECT_FALSE(send->visible());
    driver->Type(Path("cmd_com/input_text"), "say");
    EXPECT_TRUE(send->visible());
    driver->Type(Path("cmd_com/input_text"), "");
    EXPECT_FALSE(send->visible());
    driver->Type(Path("cmd_com/input_text"), "say hello");
    // Keys go to the focused object, so the input needs focus before Return is sent. The later
    // KeypadEnter relies on the focus still being there.
    Panel().GetChildByPath("cmd_com.input_text")->RequestFocus();
    driver->Key(Host::UIKeys::Return);
    EXPECT_EQ(driver->Text(Path("cmd_com/input_text")), "");
    EXPECT_FALSE(send->visible());
    driver->Type(Path("cmd_com/input_text"), "say again");
    driver->Key(Host::UIKeys::KeypadEnter);
    driver->Type(Path("cmd_com/input_text"), "say button");
    ASSERT_TRUE(driver->Click(Path("cmd_com/send_btn")));

    Log("an error row", LogType::Error);  // rendering it logs the page error
    // The first step renders the error row, and that rendering logs into the console while the
    // list is being refreshed. The second step handles the entries that arrived in this way.
    engine->Step(0.02f);
    engine->Step(0.02f);
    std::vector<std::string> warnings;
    // Only the warnings are compared in full. They come from the three commands, while the number
    // of error entries depends on how often the row was rendered.
    for (const auto& e : console->viewLogs())
        if (e->logType == static_cast<int>(LogType::Warning)) warnings.push_back(e->logContent);
    EXPECT_EQ(warnings, (std::vector<std::string>{"echo hello", "echo again", "echo button"}));
    EXPECT_GE(console->errorCount(), 2) << "the row's own page error came back as an entry";
    // Each rendering of the broken row logs again; the list trails the store by those lines only.
    EXPECT_LE(List().numItems(), static_cast<int>(console->viewLogs().size()));
    EXPECT_GT(List().numItems(), 0);
}

} // namespace

namespace {

TEST_F(ConsoleWindowsTest, TheMenuButtonsHideAndShowTheToolBar) {
    StartMaximised();
    EXPECT_TRUE(driver->IsVisible(Path("clear_btn")));
    ASSERT_TRUE(driver->Click(Path("menu_hide_btn")));
    // Page 1 of the "menu" controller hides the tool bar. The window itself stays maximised, so
    // menu_show_btn can still be clicked.
    EXPECT_EQ(Panel().GetController("menu")->selectedIndex(), 1);
    EXPECT_FALSE(driver->IsVisible(Path("clear_btn")));
    ASSERT_TRUE(driver->Click(Path("menu_show_btn")));
    // Checks a different button from the one tested while hidden, so the bar returns as a whole
    // and not just clear_btn.
    EXPECT_TRUE(driver->IsVisible(Path("hide_btn")));
}

} // namespace
