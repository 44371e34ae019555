// The launch scene's component over the Android stand-in: the status
// branches, the downloader's reports on the label and slider, and reports
// from the downloader's own thread applied on the main thread.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Core/Native/NativeAndroid.h"
#include "Scripts/Scene/Launch.h"
#include "core/app/AppTestSupport.h"
#include "host/RenderComponents.h"
#include "host/android/AndroidStandIn.h"
#include "host/gui/BasicUI.h"
#include "host/scene/ComponentFactory.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "tests/support/TempDir.h"

namespace {

using Host::ObbDownloadScript;
using Host::ObbDownloadStep;
using TavikGame::Launch;

// The Launch component names its label and slider by object name, so renaming an object here means
// changing the "fields" as well; Start() checks that both were found.
constexpr const char* LAUNCH_SCENE = R"({"name": "Launch", "objects": [
  {"name": "Label", "components": [{"type": "Host.UI.Text"}]},
  {"name": "Slider", "components": [{"type": "Host.UI.Slider"}]},
  {"name": "Launch", "components": [{"type": "Launch", "fields": {"text": "Label", "slider": "Slider"}}]}
]})";
// Holds no Launch component, so finding none after the change proves that the old scene was
// unloaded.
constexpr const char* GAME_SCENE = R"({"name": "Game", "objects": [{"name": "Root"}]})";

class LaunchFixture : public AppTest::AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // Both registrations must come before a scene is loaded, since the scene text refers to
        // its components by type name.
        Host::RegisterRenderComponents();
        TavikGame::RegisterLaunchComponent();
        // The Java world and the native bridge are shared by the whole process, so they are
        // emptied before and after each test.
        Host::JavaWorld::Clear();
        VornEngine::Core::NativeAndroid::Reset();
        // The position in the list is the build index: the launch scene is 0 and the scene it
        // moves on to is 1.
        Host::SceneManager::SetBuildScenes({Host::BuildScene::Inline(LAUNCH_SCENE), Host::BuildScene::Inline(GAME_SCENE)});
    }
    void TearDown() override {
        if (standIn) standIn->JoinThreads();
        standIn.reset();
        VornEngine::Core::NativeAndroid::Reset();
        Host::JavaWorld::Clear();
        Host::SceneManager::SetBuildScenes({});
        AppFixture::TearDown();
    }

    /// The stand-in with expansion files in a scratch folder, then scene 0 loaded.
    void Start(std::vector<ObbDownloadScript> downloads = {}, bool mainFile = false, std::string storage = "mounted") {
        Host::AndroidStandIn::Settings s;
        // Has to agree with the "MAIN_OBB_VERSION(37)" that the first test looks for in the
        // recorded calls.
        s.versionCode = 37;
        s.storageDirectory = dir.str();
        // "mounted" gives the component an expansion directory; "removed" takes it away and leads
        // to the unknown-error branch.
        s.storageState = std::move(storage);
        s.downloads = std::move(downloads);
        standIn = std::make_unique<Host::AndroidStandIn>(s);
        // The file decides the branch: with it no download is needed and scene 1 is loaded,
        // without it the download starts.
        if (mainFile) {
            const std::filesystem::path obb = standIn->MainObbFile();
            std::filesystem::create_directories(obb.parent_path());
            // The temporary stream is closed at the end of this statement, so the file is complete
            // before the component looks for it.
            std::ofstream(obb) << "OBB";
        }
        // Loading creates the component but steps no frame; the status is only acted on in the
        // first engine.Step() of the test.
        ASSERT_TRUE(Host::SceneManager::LoadScene(0).IsValid());
        launch = Host::Object::FindObjectOfType<Launch>();
        ASSERT_TRUE(launch);
        label = launch->text;
        slider = launch->slider;
        ASSERT_TRUE(label && slider);
    }

    TestSupport::TempDir dir;
    std::unique_ptr<Host::AndroidStandIn> standIn;
    // The scene owns the component, the label and the slider. These pointers must not be used once
    // their object is destroyed or the scene has been replaced.
    Launch* launch = nullptr;
    Host::Text* label = nullptr;
    Host::Slider* slider = nullptr;
};

using LaunchScene = LaunchFixture;

TEST_F(LaunchScene, HidesTheLabelAndSliderAndStartsTheBridgeWhenCreated) {
    Start({}, true);
    // No frame has run yet, so both were hidden while the component was being created and the
    // player does not see them flash up.
    EXPECT_FALSE(label->visible());
    EXPECT_FALSE(slider->visible());
    EXPECT_EQ(label->text(), "");
    // The plugin learnt the version code before any expansion-file call.
    const auto calls = Host::JavaWorld::callTexts();
    EXPECT_TRUE(std::find(calls.begin(), calls.end(),
                          std::string(Host::AndroidClasses::OBB_DOWNLOADER) + ".set MAIN_OBB_VERSION(37)") != calls.end());
}

TEST_F(LaunchScene, NoDownloadRequiredLoadsBuildSceneOne) {
    Start({}, true);
    // Creation alone does not leave the scene; the change happens in the frame stepped next.
    EXPECT_EQ(Host::SceneManager::GetActiveScene().name(), "Launch");
    engine.Step(0.1f);
    EXPECT_EQ(Host::SceneManager::GetActiveScene().name(), "Game");
    EXPECT_FALSE(Host::Object::FindObjectOfType<Launch>());
}

TEST_F(LaunchScene, NoExpansionDirectoryShowsUnknownError) {
    Start({}, false, "removed");
    engine.Step(0.1f);
    EXPECT_EQ(Host::SceneManager::GetActiveScene().name(), "Launch");
    EXPECT_TRUE(label->visible());
    EXPECT_EQ(label->text(), "Unknown error.");
    // Only the label is brought back for an error, as there is no download whose progress the
    // slider could show.
    EXPECT_FALSE(slider->visible());
}

TEST_F(LaunchScene, AMissingMainFileStartsTheDownload) {
    // A script without steps makes no reports, so the label keeps the text it got when the
    // download began.
    Start({ObbDownloadScript{}}, false);
    engine.Step(0.1f);
    EXPECT_EQ(Host::SceneManager::GetActiveScene().name(), "Launch");
    EXPECT_TRUE(label->visible());
    EXPECT_TRUE(slider->visible());
    EXPECT_EQ(label->text(), "Downloading the expansion file. Please wait...");
    const auto calls = Host::JavaWorld::callTexts();
    EXPECT_TRUE(std::find(calls.begin(), calls.end(),
                          std::string(Host::AndroidClasses::OBB_DOWNLOADER) + ".downloadExpansion()") != calls.end());
    // Without a registered listener the plugin would have nobody to send its reports to.
    EXPECT_TRUE(standIn->listener());
}

TEST_F(LaunchScene, EachReportOfTheDownloaderShowsItsMessage) {
    const std::string downloading = "Downloading the expansion file. Please wait...";
    const std::string errorLine = "An error has occurred while downloading the expansion file. [ErrorCode: ";
    struct Row {
        std::vector<ObbDownloadStep> steps;
        std::string text;
        float value;  // slider value; -1: untouched
        // How often the app was asked to restart; only a successful download does so.
        int restarts;
    };
    // Codes 0, 1 and 2 are shown by name, others such as 7 and -3 as plain numbers. Pausing
    // changes nothing, and success keeps the last "(100%)" and asks for the restart.
    const std::vector<Row> rows = {
        {{ObbDownloadStep::Progress(0)}, downloading + "(0%)", 0, 0},
        {{ObbDownloadStep::Progress(40)}, downloading + "(40%)", 40, 0},
        {{ObbDownloadStep::Progress(40), ObbDownloadStep::Progress(100)}, downloading + "(100%)", 100, 0},
        {{ObbDownloadStep::Failed()},
         "Failed to download the expansion file, please restart the game and try again.", -1, 0},
        {{ObbDownloadStep::Abort()}, "The download has been cancelled, please restart the game and try again.", -1, 0},
        {{ObbDownloadStep::Error(7)}, errorLine + "7]", -1, 0},
        {{ObbDownloadStep::Error(0)}, errorLine + "NoDownloadRequired]", -1, 0},
        {{ObbDownloadStep::Error(1)}, errorLine + "DownloadRequired]", -1, 0},
        {{ObbDownloadStep::Error(2)}, errorLine + "Error]", -1, 0},
        {{ObbDownloadStep::Error(-3)}, errorLine + "-3]", -1, 0},
        {{ObbDownloadStep::Pause(true), ObbDownloadStep::Pause(false)}, downloading, -1, 0},
        {{ObbDownloadStep::Progress(100), ObbDownloadStep::Success()}, downloading + "(100%)", 100, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        ObbDownloadScript script;
        script.steps = row.steps;
        Start({script}, false);
        // One frame is enough here: the download starts and its scripted reports are applied
        // within it, unlike with delivery on a thread.
        engine.Step(0.1f);
        EXPECT_EQ(label->text(), row.text);
        EXPECT_TRUE(label->visible());
        if (row.value >= 0) {
            // The slider runs from 0 to 100, so a report of 40 is stored as 40 and gives a
            // normalized value of 0.4.
            EXPECT_EQ(slider->maxValue(), 100.0f);
            EXPECT_EQ(slider->value(), row.value);
            EXPECT_EQ(slider->normalizedValue(), row.value / 100.0f);
        } else {
            // Reports other than progress must not move the slider, so it still has its starting
            // value.
            EXPECT_EQ(slider->value(), 0.0f);
        }
        EXPECT_EQ(standIn->restarts(), row.restarts);
        EXPECT_EQ(Host::SceneManager::GetActiveScene().name(), "Launch");
        standIn.reset();
        VornEngine::Core::NativeAndroid::Reset();
        Host::JavaWorld::Clear();
    }
}

TEST_F(LaunchScene, ProgressOfZeroEmptiesTheSlider) {
    ObbDownloadScript script;
    // Going from 60 back to 0 shows that a zero is applied like any other value and not skipped as
    // if nothing had been reported.
    script.steps = {ObbDownloadStep::Progress(60), ObbDownloadStep::Progress(0)};
    Start({script}, false);
    engine.Step(0.1f);
    EXPECT_EQ(label->text(), "Downloading the expansion file. Please wait...(0%)");
    EXPECT_EQ(slider->normalizedValue(), 0.0f);
}

// Calls the text functions directly, without a scene. 2 is the last code with a name and 3 the
// first one shown as a number.
TEST(LaunchTexts, ErrorCodesAreNamedOnlyForTheThreeStatuses) {
    EXPECT_EQ(Launch::ErrorText(2), "An error has occurred while downloading the expansion file. [ErrorCode: Error]");
    EXPECT_EQ(Launch::ErrorText(3), "An error has occurred while downloading the expansion file. [ErrorCode: 3]");
    EXPECT_EQ(Launch::ProgressText(7), "Downloading the expansion file. Please wait...(7%)");
}

// Reports from the downloader's own thread reach the label and the slider
// only through the main thread's hand-off, at the start of the next frame.
using LaunchSceneConcurrency = LaunchFixture;

TEST_F(LaunchSceneConcurrency, ReportsFromTheDownloaderThreadAreAppliedOnTheMainThread) {
    ObbDownloadScript script;
    // Delivers the steps from a separate thread, so applying them needs the hand-off to the main
    // thread.
    script.delivery = Host::JavaDelivery::Thread;
    script.steps = {ObbDownloadStep::Progress(10), ObbDownloadStep::Progress(55), ObbDownloadStep::Error(7)};
    Start({script}, false);
    engine.Step(0.1f);  // Start: the download begins, its thread reports
    // After the join all three reports are known to have been handed in, so the checks below do
    // not depend on timing.
    standIn->JoinThreads();
    // Nothing applied off the main thread.
    EXPECT_EQ(label->text(), "Downloading the expansion file. Please wait...");
    EXPECT_EQ(slider->value(), 0.0f);
    // One frame applies everything that was waiting, not just one report.
    engine.Step(0.1f);
    EXPECT_EQ(label->text(), "An error has occurred while downloading the expansion file. [ErrorCode: 7]");
    // The error changes only the label; the slider stays at the last progress of 55.
    EXPECT_EQ(slider->value(), 55.0f);
    const std::vector<std::string> expected = {"text=Downloading the expansion file. Please wait...",
                                               "text=Downloading the expansion file. Please wait...(10%)",
                                               "text=Downloading the expansion file. Please wait...(55%)",
                                               "text=An error has occurred while downloading the expansion file. "
                                               "[ErrorCode: 7]"};
    std::vector<std::string> texts;
    // The final label shows only the last report, so the journal is read to see the ones in
    // between. rfind() with position 0 tests whether the entry starts with "text=".
    for (const std::string& entry : label->journal())
        if (entry.rfind("text=", 0) == 0) texts.push_back(entry);
    // All three reports must be applied, and in the order in which the thread made them.
    EXPECT_EQ(texts, expected);
}

TEST_F(LaunchSceneConcurrency, ReportsThatArriveAfterTheComponentIsGoneAreDropped) {
    ObbDownloadScript script;
    script.delivery = Host::JavaDelivery::Thread;
    script.steps = {ObbDownloadStep::Progress(10), ObbDownloadStep::Success()};
    Start({script}, false);
    engine.Step(0.1f);
    standIn->JoinThreads();
    // Destroyed at once, between the thread's reports and the frame that would have applied them.
    Host::Object::DestroyImmediate(launch->gameObject());
    engine.Step(0.1f);
    // The script ended with a success, which asks for one restart when the component is alive; 0
    // shows that the waiting report was dropped.
    EXPECT_EQ(standIn->restarts(), 0);
    // Detached: the plugin's later reports are not forwarded.
    EXPECT_TRUE(standIn->Report(ObbDownloadStep::Progress(20)));
    engine.Step(0.1f);
    // The label is an object of its own and outlives the component, so it can still show that
    // neither the 10 nor the 20 arrived.
    EXPECT_EQ(label->text(), "Downloading the expansion file. Please wait...");
}

} // namespace
