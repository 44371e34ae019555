// The start-up scene and window over the game root and a loopback portal:
// the window's fields and setters, the main road by run model, the
// TestRelease road, every row of the hot-update event table, the boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Hotfix/HotfixUpdate.h"
#include "Scripts/MainGame.h"
#include "Scripts/Manager/SceneManager.h"
#include "game/scene/SceneTestSupport.h"
#include "host/PlatformBridge.h"
#include "host/ui/UIButton.h"
#include "host/ui/UIComponent.h"
#include "host/ui/UIController.h"
#include "host/ui/UIPackage.h"
#include "host/ui/UIProgressBar.h"
#include "host/ui/UIRichTextField.h"
#include "host/ui/UITestDriver.h"

namespace {

using TavikGame::InitBoxType;
using TavikGame::InitScene;
using TavikGame::InitWindow;
using TavikGame::MainGame;
using TavikGame::SceneName;
using VornEngine::AppRunModel;
using VornEngine::Core::HotfixEvent;

// Release and TestRelease runs request this path, Develop and Test runs the next one, so a test
// has to serve the path that matches the run model it boots.
constexpr const char* LIVE = "/game/config/liveConfig.json";
constexpr const char* DEV = "/platform/devConfig.json";
// With needUpdate "0" the start-up goes on to the hot-update configuration; the forced-update
// tests send "1" instead and stop at the box.
constexpr const char* VERSION_OK = R"({"errorCode":"","needUpdate":"0","newVersion":"1.2.3","updateUrl":""})";
// State "1" lets the start-up pass this step, while the "hotfix" failure row sends "0" and gets
// the PullHotfixConfig box.
constexpr const char* HOTFIX_OK = R"({"state":"1","filesPath":"1.2.3"})";

class StartUp : public SceneTest::SceneFixture {
protected:
    // Asked from MainGame on each call and not kept, so the helpers below follow the scene as it
    // is at that moment.
    InitScene* scene() const { return MainGame::InitScene(); }
    // Null before the scene exists and again after the scene has let its window go, which is why
    // State() and BoxText() test it before use.
    InitWindow* window() const { return scene() ? scene()->Window() : nullptr; }
    /// "wait=<flag> notice=<page> bar=<flag>/<value> box=<page>/<bt>".
    std::string State() const {
        // The StartGame event is sent before there is a window, so this text is an expected value
        // and not only a guard.
        InitWindow* w = window();
        if (!w) return "no window";
        // The value is printed for a hidden bar too, so a step that hides the bar without
        // resetting it would show up, for example as "hidden/0.5".
        std::string bar = w->m_bar ? std::string(w->m_bar->visible() ? "shown" : "hidden") + "/" + Num(w->m_bar->value) : "?";
        // A missing controller prints -1 and so cannot be mistaken for page 0, the page a closed
        // box shows.
        return std::string("wait=") + (w->m_waitCom && w->m_waitCom->visible() ? "shown" : "hidden") +
               " notice=" + std::to_string(w->m_noticeController ? w->m_noticeController->selectedIndex() : -1) +
               " bar=" + bar + " box=" + std::to_string(w->m_boxController ? w->m_boxController->selectedIndex() : -1) +
               "/" + std::to_string(w->m_btController ? w->m_btController->selectedIndex() : -1);
    }
    // %g drops trailing zeros, so 0.5 prints as "0.5" and 0.0 as "0"; the expected strings in the
    // tests are written in that form.
    static std::string Num(double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", v);
        return buf;
    }
    // "?" stands for no window or no text field, which keeps that case apart from a box whose text
    // is empty.
    std::string BoxText() const { return window() && window()->m_richText ? window()->m_richText->text() : "?"; }
    // The probe has to be set before Boot(), because StartGame is already sent while booting. The
    // tracker then adds the probe's result to each recorded event in brackets, as in "StartGame
    // [no window]".
    void BootProbing(AppRunModel model) {
        tracker->probe = [this] { return State(); };
        Boot(model);
    }
    bool InLogin() const { return MainGame::currentSceneName == SceneName::LoginScene; }
};

// The configuration reply arrives only some frames later, so everything checked here is the first
// waiting state, before any step has finished.
TEST_F(StartUp, TheWindowIsBuiltBoundAndWaitingOnceTheSceneIsEntered) {
    Reply(LIVE, 200, "{}");
    Boot(AppRunModel::Release);
    InitWindow* w = window();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isShowing());
    EXPECT_TRUE(Host::UIPackage::GetByName("init"));
    ASSERT_TRUE(w->contentPane());
    // The package's content is stretched to the root, so both sides are read at run time and no
    // screen size is written here.
    EXPECT_EQ(w->contentPane()->width(), Host::UIRoot::inst().width());
    EXPECT_EQ(w->contentPane()->height(), Host::UIRoot::inst().height());
    // Every field found in the package's content.
    EXPECT_TRUE(w->m_waitCom && w->m_noticeController && w->m_bar && w->m_boxController && w->m_btController);
    EXPECT_TRUE(w->m_btnConfirm && w->m_btnConfirm2 && w->m_btnCancel && w->m_richText);
    EXPECT_EQ(State(), "wait=shown notice=0 bar=hidden/0 box=0/0");
    Host::UITestDriver driver;
    EXPECT_TRUE(driver.IsVisible("init_window/com_wait"));
    EXPECT_FALSE(driver.IsVisible("init_window/pb_bar"));
    EXPECT_FALSE(driver.IsVisible("init_window/com_box"));
    // PullConfig is missing because that event reports a configuration that has arrived, not one
    // that was asked for.
    EXPECT_EQ(EventNames(), std::vector<std::string>{"StartGame"});
}

// Show() alone leaves the indicator hidden, whereas the scene's own window has it shown after
// Boot(); the waiting state therefore comes from the scene and not from the window.
TEST_F(StartUp, ShowingAFreshWindowHidesTheIndicatorAndTheBarAndClosesTheBox) {
    Reply(LIVE, 200, "{}");
    Boot(AppRunModel::Release);
    auto w = std::make_shared<InitWindow>();
    w->Show();
    EXPECT_FALSE(w->m_waitCom->visible());
    EXPECT_FALSE(w->m_bar->visible());
    EXPECT_EQ(w->m_boxController->selectedIndex(), 0);
    // The setters chain.
    EXPECT_EQ(w->Wait(true)->Notice(4)->Progress(true, 0.25f), w.get());
    EXPECT_TRUE(w->m_waitCom->visible());
    EXPECT_EQ(w->m_noticeController->selectedIndex(), 4);
    EXPECT_EQ(w->m_bar->max, 1.0);
    EXPECT_EQ(w->m_bar->value, 0.25);
    // The scene does not know this second window, so the test has to hide and dispose it itself.
    w->Hide();
    w->Dispose();
}

TEST_F(StartUp, HidingTheWindowRemovesItsPackage) {
    Reply(LIVE, 200, "{}");
    Boot(AppRunModel::Release);
    ASSERT_TRUE(Host::UIPackage::GetByName("init"));
    // The exit step is called directly, without loading another scene, so what is gone afterwards
    // was removed by the exit and not by a scene change.
    scene()->OnExitScene();
    EXPECT_FALSE(scene()->Window());
    EXPECT_FALSE(Host::UIPackage::GetByName("init"));
    // The scene dropping its pointer does not prove that the window left the screen, so the root's
    // own list is searched by type as well.
    for (Host::UIWindowBase* w : Host::UIRoot::inst().windows()) EXPECT_FALSE(dynamic_cast<InitWindow*>(w));
}

// Develop still asks for the version and the hot-update configuration, one request each, but then
// goes straight to the login and sends no Hotfix_ event in between.
TEST_F(StartUp, DevelopGoesToTheLoginAfterTheHotUpdateConfigurationWithoutTheHotUpdate) {
    ServeConfig(DEV);
    Reply("/version/check", 200, VERSION_OK);
    Reply("/hotfix/version", 200, HOTFIX_OK);
    BootProbing(AppRunModel::Develop);
    ASSERT_TRUE(Until([&] { return InLogin(); }));
    // Each event is sent before its step changes the window.
    const std::vector<std::string> expected = {
        "StartGame [no window]",
        "PullConfig [wait=shown notice=0 bar=hidden/0 box=0/0]",
        "AppVersionCheck [wait=shown notice=1 bar=hidden/0 box=0/0]",
        "PullHotfixConfig [wait=shown notice=2 bar=hidden/0 box=0/0]",
    };
    // The min() keeps the range inside the list: with fewer than four events the comparison below
    // fails in the normal way instead of reading past the end.
    std::vector<std::string> sent(tracker->sent.begin(), tracker->sent.begin() + std::min<std::size_t>(4, tracker->sent.size()));
    EXPECT_EQ(sent, expected);
    // "Login_Start" is 11 characters long; the cut removes the probe's bracketed state, which is
    // not fixed for this event.
    EXPECT_EQ(tracker->sent.size() > 4 ? tracker->sent[4].substr(0, 11) : "", "Login_Start");
    EXPECT_EQ(server().RequestsFor(DEV).size(), 1u);
    EXPECT_EQ(server().RequestsFor("/version/check").size(), 1u);
    EXPECT_EQ(server().RequestsFor("/hotfix/version").size(), 1u);
    // Passes when there is no hot-update instance and also when there is one without a callback;
    // either way the scene has not hooked itself in.
    EXPECT_FALSE(VornEngine::Core::HotfixUpdate::HasInstance() && VornEngine::Core::HotfixUpdate::Instance()->eventCallback());
    EXPECT_FALSE(scene()->Window());
    EXPECT_EQ(Host::SceneManager::GetActiveScene().buildIndex(), 2);
}

// Runs the same body for the two run models that go through all the configuration steps and then
// the hot update.
class StartUpHotUpdate : public StartUp, public ::testing::WithParamInterface<AppRunModel> {};

TEST_P(StartUpHotUpdate, StartsTheHotUpdateAndGoesOnOnlyAtItsEnd) {
    const AppRunModel model = GetParam();
    // Release reads the live configuration and Test the development one; from there on both take
    // the same road.
    ServeConfig(model == AppRunModel::Release ? LIVE : DEV);
    Reply("/version/check", 200, VERSION_OK);
    Reply("/hotfix/version", 200, HOTFIX_OK);
    Boot(model);
    ASSERT_TRUE(Until([&] { return Sent("Hotfix_InitVersion"); }));
    auto* hotfix = VornEngine::Core::HotfixUpdate::Instance();
    ASSERT_TRUE(hotfix);
    // The scene must hand over its own callback object, because the test later ends the hot update
    // by calling that object directly.
    EXPECT_EQ(hotfix->eventCallback(), scene()->m_hotfixEventCallback);
    const std::vector<std::string> opening = {"StartGame", "PullConfig", "AppVersionCheck", "PullHotfixConfig",
                                              "Hotfix_InitVersion"};
    const std::vector<std::string> names = EventNames();
    // An ASSERT and not an EXPECT, since begin() + 5 on the next line is valid only with at least
    // five names. Later events of the running hot update are left out of the comparison.
    ASSERT_GE(names.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 5), opening);
    EXPECT_FALSE(InLogin());
    // The end of the hot update is the way on.
    scene()->m_hotfixEventCallback->Callback(HotfixEvent::HotfixFinished);
    // No frame is stepped after the callback, so the login must already be the current scene when
    // the callback returns.
    EXPECT_TRUE(InLogin());
    EXPECT_FALSE(scene()->Window());
}

INSTANTIATE_TEST_SUITE_P(RunModels, StartUpHotUpdate, ::testing::Values(AppRunModel::Release, AppRunModel::Test),
                         [](const ::testing::TestParamInfo<AppRunModel>& info) {
                             // The text becomes part of the test's name, so it has to be unique
                             // and made of letters and digits only.
                             return info.param == AppRunModel::Release ? std::string("Release") : std::string("Test");
                         });

// TestRelease skips the version check and the hot-update configuration, so neither reply is served
// and neither path may be requested.
TEST_F(StartUp, TestReleaseStartsTheHotUpdateRightAfterTheConfiguration) {
    ServeConfig(LIVE);
    Boot(AppRunModel::TestRelease);
    ASSERT_TRUE(Until([&] { return Sent("Hotfix_InitVersion"); }));
    EXPECT_EQ(EventNames()[0], "StartGame");
    // The tracker shows that the skipped steps were not reported, and the server's lists below
    // show that they were not run silently either.
    for (const char* absent : {"PullConfig", "AppVersionCheck", "PullHotfixConfig"}) EXPECT_FALSE(Sent(absent)) << absent;
    EXPECT_EQ(server().RequestsFor(LIVE).size(), 1u);
    EXPECT_TRUE(server().RequestsFor("/version/check").empty());
    EXPECT_TRUE(server().RequestsFor("/hotfix/version").empty());
    EXPECT_EQ(VornEngine::Core::HotfixUpdate::Instance()->eventCallback(), scene()->m_hotfixEventCallback);
}

TEST_F(StartUp, TestReleaseShowsAFailedConfigurationAsTheMainRoadDoes) {
    Reply(LIVE, 404, "missing");
    Boot(AppRunModel::TestRelease);
    ASSERT_TRUE(Until([&] { return window()->m_boxController->selectedIndex() == 1; }));
    // The con_bt page has the same number as the box type, so the order of InitBoxType and the
    // order of the package's pages must stay in step.
    EXPECT_EQ(window()->m_btController->selectedIndex(), static_cast<int>(InitBoxType::PullConfig));
    // The status name follows a line break because each message is appended to the box text on a
    // line of its own.
    EXPECT_EQ(BoxText(), "\nNotFound");
    EXPECT_EQ(EventNames(), std::vector<std::string>{"StartGame"});
    EXPECT_FALSE(VornEngine::Core::HotfixUpdate::HasInstance() && VornEngine::Core::HotfixUpdate::Instance()->eventCallback());
    Host::UITestDriver driver;
    EXPECT_TRUE(driver.Click("init_window/com_box/btn_confirm"));
    EXPECT_TRUE(Host::Application::quitRequested());
}

// One failing step of the Develop road: the replies to serve, then the box, text and events they
// must lead to.
struct FailureRow {
    // Used as the test's name, so it may hold only letters and digits and must differ from row to
    // row.
    const char* name;
    const char* button;  // the buttons of each box are the package's (con_bt pages)
    // 200 serves the proper configuration; any other number is sent as the reply's status with a
    // dummy body.
    int configStatus;
    const char* version;  // reply of the version check; null: 500
    const char* hotfix;
    InitBoxType box;
    const char* text;
    // The events of the steps that succeeded before the failing one; the failing step adds none.
    std::vector<std::string> events;
};

class StartUpFailures : public StartUp, public ::testing::WithParamInterface<FailureRow> {};

TEST_P(StartUpFailures, AFailedStepShowsItsBoxWithTheErrorAndEveryButtonQuits) {
    const FailureRow& row = GetParam();
    // All three replies are set up in every row, even those behind the failing step, so a start-up
    // that wrongly went on would be answered and would show in the events.
    if (row.configStatus == 200) ServeConfig(DEV);
    else Reply(DEV, row.configStatus, "x");
    if (row.version) Reply("/version/check", 200, row.version);
    else Reply("/version/check", 500, "x");
    Reply("/hotfix/version", 200, row.hotfix);
    Boot(AppRunModel::Develop);
    ASSERT_TRUE(Until([&] { return window()->m_boxController->selectedIndex() == 1; }));
    EXPECT_EQ(window()->m_btController->selectedIndex(), static_cast<int>(row.box));
    EXPECT_EQ(BoxText(), row.text);
    EXPECT_EQ(EventNames(), row.events);
    // With no action stored, a button falls back to quitting, which the click at the end confirms.
    // AStoredActionClosesTheBoxAndRunsInsteadOfQuitting covers the other case.
    EXPECT_FALSE(window()->m_conformCallback);
    EXPECT_FALSE(window()->m_cancelCallback);
    // Gives a start-up that carried on behind the box a few frames to reach the login before this
    // is ruled out.
    engine.StepFrames(3, 0.1f);
    EXPECT_FALSE(InLogin());
    Host::UITestDriver driver;
    EXPECT_TRUE(driver.Click(std::string("init_window/com_box/") + row.button));
    EXPECT_TRUE(Host::Application::quitRequested());
}

// The rows fail one step later each time, so the event lists grow by one: StartGame, then
// PullConfig, then AppVersionCheck. Each row also clicks a different one of the three buttons.
INSTANTIATE_TEST_SUITE_P(
    Rows, StartUpFailures,
    ::testing::Values(
        FailureRow{"config", "btn_confirm", 404, VERSION_OK, HOTFIX_OK, InitBoxType::PullConfig, "\nNotFound", {"StartGame"}},
        FailureRow{"version", "btn_confirm2", 200, nullptr, HOTFIX_OK, InitBoxType::VersionCheck, "\nInternalServerError",
                   {"StartGame", "PullConfig"}},
        // A refused hot-update configuration has no error text: the box text stays.
        FailureRow{"hotfix", "btn_cancel", 200, VERSION_OK, R"({"state":"0","filesPath":""})", InitBoxType::PullHotfixConfig, "",
                   {"StartGame", "PullConfig", "AppVersionCheck"}}),
    [](const ::testing::TestParamInfo<FailureRow>& info) { return std::string(info.param.name); });

TEST_F(StartUp, AForcedUpdateConfirmQuits) {
    ServeConfig(DEV);
    Reply("/version/check", 200, R"({"errorCode":"","needUpdate":"1","newVersion":"2.0.0","updateUrl":""})");
    Boot(AppRunModel::Develop);
    ASSERT_TRUE(Until([&] { return Sent("ForeUpdateApp"); }));
    // The version check itself succeeded, so AppVersionCheck is sent first and the forced update
    // is reported as a further event.
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"StartGame", "PullConfig", "AppVersionCheck", "ForeUpdateApp"}));
    EXPECT_EQ(window()->m_boxController->selectedIndex(), 1);
    EXPECT_EQ(window()->m_btController->selectedIndex(), static_cast<int>(InitBoxType::ForeUpdate));
    EXPECT_EQ(BoxText(), "");
    // The start-up stops at the box: the hot-update configuration is not asked for while an update
    // is forced.
    EXPECT_TRUE(server().RequestsFor("/hotfix/version").empty());
    Host::UITestDriver driver;
    EXPECT_TRUE(driver.Click("init_window/com_box/btn_confirm"));
    // Unlike the failure boxes, this one has stored actions, so the click closes the box before or
    // while the quit is requested.
    EXPECT_EQ(window()->m_boxController->selectedIndex(), 0);
    EXPECT_TRUE(Host::Application::quitRequested());
}

TEST_F(StartUp, AForcedUpdateCancelOpensTheStorePageAndClosesTheBox) {
    ServeConfig(DEV);
    Reply("/version/check", 200, R"({"errorCode":"","needUpdate":"1","newVersion":"2.0.0","updateUrl":""})");
    Boot(AppRunModel::Develop);
    ASSERT_TRUE(Until([&] { return Sent("ForeUpdateApp"); }));
    // Counted before the click, because the bridge's list may already hold entries; only the
    // increase by one belongs to this button.
    const std::size_t intents = Host::PlatformBridge::viewIntents().size();
    Host::UITestDriver driver;
    EXPECT_TRUE(driver.Click("init_window/com_box/btn_cancel"));
    ASSERT_EQ(Host::PlatformBridge::viewIntents().size(), intents + 1);
    EXPECT_EQ(Host::PlatformBridge::viewIntents().back(), "market://details?id=" + Host::Application::identifier());
    EXPECT_EQ(window()->m_boxController->selectedIndex(), 0);
    EXPECT_FALSE(driver.IsVisible("init_window/com_box"));
    // After cancel the player stays on the start-up window with the box closed: no quit, and no
    // way on to the login.
    EXPECT_FALSE(Host::Application::quitRequested());
    EXPECT_FALSE(InLogin());
}

TEST_F(StartUp, EachHotUpdateEventIsSentThenShown) {
    Reply(LIVE, 200, "{}");  // answered frames later; the events below come first
    BootProbing(AppRunModel::Release);
    auto callback = scene()->m_hotfixEventCallback;
    // Puts the bar at a value no event sets, so the table can show who changes it: UnpackBase
    // takes 0.5 back to 0 and InitUpdate hides the bar.
    window()->Progress(true, 0.5f);
    // Each row starts where the one above ended, so a row's "before" equals the previous "after".
    // Moving or adding a row means changing its neighbours too.
    struct Row {
        HotfixEvent event;
        std::string before;  // what the window showed when "Hotfix_" + name was sent
        std::string after;
    };
    // The notice page rises by one per event, from 3 to 9. The indicator is hidden for the two
    // unpack steps and the download and shown for the others.
    const std::vector<Row> rows = {
        {HotfixEvent::InitVersion, "wait=shown notice=0 bar=shown/0.5 box=0/0", "wait=shown notice=3 bar=shown/0.5 box=0/0"},
        {HotfixEvent::CheckBase, "wait=shown notice=3 bar=shown/0.5 box=0/0", "wait=shown notice=4 bar=shown/0.5 box=0/0"},
        {HotfixEvent::UnpackBase, "wait=shown notice=4 bar=shown/0.5 box=0/0", "wait=hidden notice=5 bar=shown/0 box=0/0"},
        {HotfixEvent::InitUpdate, "wait=hidden notice=5 bar=shown/0 box=0/0", "wait=shown notice=6 bar=hidden/0 box=0/0"},
        {HotfixEvent::CheckUpdate, "wait=shown notice=6 bar=hidden/0 box=0/0", "wait=shown notice=7 bar=hidden/0 box=0/0"},
        {HotfixEvent::DownloadUpdate, "wait=shown notice=7 bar=hidden/0 box=0/0", "wait=hidden notice=8 bar=hidden/0 box=0/0"},
        {HotfixEvent::UnpackUpdate, "wait=hidden notice=8 bar=hidden/0 box=0/0", "wait=hidden notice=9 bar=hidden/0 box=0/0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(VornEngine::Core::ToString(row.event));
        // Cleared per row, so the comparison below also proves that one callback sends exactly one
        // event.
        tracker->sent.clear();
        // Called directly and without stepping a frame, so both the event and the window's change
        // must happen inside the call.
        callback->Callback(row.event);
        EXPECT_EQ(tracker->sent, std::vector<std::string>{"Hotfix_" + VornEngine::Core::ToString(row.event) + " [" +
                                                          row.before + "]"});
        EXPECT_EQ(State(), row.after);
    }
    // A failure keeps the page and opens its box with the message.
    tracker->sent.clear();
    callback->Callback(HotfixEvent::HotfixFailed, "unpack error. disk full");
    EXPECT_EQ(tracker->sent,
              std::vector<std::string>{"Hotfix_HotfixFailed [wait=hidden notice=9 bar=hidden/0 box=0/0]"});
    // Only the box part differs from the state before: 1 means open and 4 is the page of
    // HotfixFailed, while notice 9 stays from UnpackUpdate.
    EXPECT_EQ(State(), "wait=hidden notice=9 bar=hidden/0 box=1/4");
    EXPECT_EQ(BoxText(), "\nunpack error. disk full");
    EXPECT_FALSE(InLogin());
    // The end: its page, then the login without the loader.
    tracker->sent.clear();
    // Looks at the scene at the very moment the event is sent, which proves that the event goes
    // out before the login is loaded.
    tracker->onEvent = [&](const std::string& name) {
        if (name == "Hotfix_HotfixFinished") {
            EXPECT_FALSE(InLogin());
        }
    };
    callback->Callback(HotfixEvent::HotfixFinished);
    tracker->onEvent = nullptr;
    // Only the first entry is fixed, because entering the login sends events of its own after it.
    // The failure box is still open here and does not block the end.
    EXPECT_EQ(tracker->sent.at(0), "Hotfix_HotfixFinished [wait=hidden notice=9 bar=hidden/0 box=1/4]");
    EXPECT_TRUE(InLogin());
    // Already true with no frame stepped, as expected of a change that runs without the loader.
    EXPECT_EQ(MainGame::SceneManager()->isDone, true);
    EXPECT_EQ(Host::SceneManager::GetActiveScene().buildIndex(), 2);
}

TEST_F(StartUp, ProgressIsCappedAtOne) {
    Reply(LIVE, 200, "{}");
    Boot(AppRunModel::Release);
    auto callback = scene()->m_hotfixEventCallback;
    // UnpackBase comes first because it is the event that sets the bar back to 0 for the progress
    // that follows.
    callback->Callback(HotfixEvent::UnpackBase);
    // The inputs have exact float forms, so == is enough. 1.7 is the capped case: it must arrive
    // as 1 and not as 1.7.
    for (auto [in, out] : std::vector<std::pair<float, double>>{{0.0f, 0.0}, {0.25f, 0.25}, {1.0f, 1.0}, {1.7f, 1.0}}) {
        callback->Progress(in);
        EXPECT_TRUE(window()->m_bar->visible());
        EXPECT_EQ(window()->m_bar->max, 1.0);
        EXPECT_EQ(window()->m_bar->value, out) << in;
    }
    callback->Progress(std::nanf(""));  // an empty step
    // The last row left the bar at 1, so the number stays the same; a NaN that got through would
    // compare unequal and fail.
    EXPECT_EQ(window()->m_bar->value, 1.0);
}

TEST_F(StartUp, BoxesAccumulateTheirMessagesAndAnEmptyOneLeavesTheText) {
    Reply(LIVE, 200, "{}");
    Boot(AppRunModel::Release);
    InitWindow* w = window();
    w->Box(InitBoxType::PullConfig, "");
    EXPECT_EQ(BoxText(), "");
    w->Box(InitBoxType::VersionCheck, "first");
    w->Box(InitBoxType::HotfixFailed, "second");
    // Boxes opened one after another share one text: "" plus "\nfirst" plus "\nsecond". A new box
    // does not clear what the earlier ones reported.
    EXPECT_EQ(BoxText(), "\nfirst\nsecond");
    w->Box(InitBoxType::PullHotfixConfig, "");
    EXPECT_EQ(BoxText(), "\nfirst\nsecond");
    // An empty message leaves only the text alone; the box still switches to the new type's
    // buttons.
    EXPECT_EQ(w->m_btController->selectedIndex(), static_cast<int>(InitBoxType::PullHotfixConfig));
    Host::UITestDriver driver;
    EXPECT_EQ(driver.Text("init_window/com_box/text_msg"), "\nfirst\nsecond");
}

TEST_F(StartUp, AStoredActionClosesTheBoxAndRunsInsteadOfQuitting) {
    Reply(LIVE, 200, "{}");
    Boot(AppRunModel::Release);
    std::vector<std::string> ran;
    // Both actions write to the same list, so it shows which one ran, how often and in what order.
    window()->Box(InitBoxType::HotfixFailed, "m", [&] { ran.push_back("confirm"); }, [&] { ran.push_back("cancel"); });
    Host::UITestDriver driver;
    // The hot-update box shows only the cancel button.
    EXPECT_FALSE(driver.IsVisible("init_window/com_box/btn_confirm"));
    EXPECT_TRUE(driver.Click("init_window/com_box/btn_cancel"));
    EXPECT_EQ(ran, std::vector<std::string>{"cancel"});
    EXPECT_EQ(window()->m_boxController->selectedIndex(), 0);
    // The actions are replaced with every box. Had the first box's cancel or confirm been kept,
    // the list below would hold a wrong or an extra entry.
    window()->Box(InitBoxType::VersionCheck, "", [&] { ran.push_back("confirm"); }, nullptr);
    EXPECT_TRUE(driver.Click("init_window/com_box/btn_confirm2"));
    EXPECT_EQ(ran, (std::vector<std::string>{"cancel", "confirm"}));
    EXPECT_EQ(window()->m_boxController->selectedIndex(), 0);
    // A stored action takes the place of the quit and does not run in addition to it.
    EXPECT_FALSE(Host::Application::quitRequested());
}

} // namespace
