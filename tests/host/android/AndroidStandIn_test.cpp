// The Android stand-ins: their configuration file, the argument checks, and
// the delivery of scripted downloader reports (inline, frames later, thread).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "host/android/AndroidStandIn.h"
#include "host/scene/Engine.h"
#include "support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace {

using namespace Host;
using Host::AndroidClasses::OBB_DOWNLOADER;
using Host::AndroidClasses::OBB_LISTENER;

// A listener proxy that records what Java told it and on which thread.
struct Recorder {
    // Guards reports and threads, since a scripted download may report from its own thread while
    // the test reads.
    std::mutex mutex;
    std::vector<std::string> reports;
    // Filled in step with reports: entry i is the thread that delivered report i.
    std::vector<std::thread::id> threads;
    // The handlers inside hold a pointer to this recorder, so no report may arrive once the
    // recorder is gone.
    std::shared_ptr<JavaProxy> proxy;

    // Makes one handler per listener method, each with its own copy of the name. A report is the
    // method name plus the first argument as text, if there is one: onProgress with 40 is kept as
    // "onProgress 40", onSuccess without arguments as "onSuccess".
    Recorder() {
        std::map<std::string, JavaMethod> handlers;
        for (const char* m : {"onProgress", "onSuccess", "onFailed", "onPause", "onAbort", "onError"})
            handlers[m] = [this, name = std::string(m)](const JavaArgs& a) -> JavaValue {
                std::lock_guard lock(mutex);
                reports.push_back(name + (a.empty() ? "" : " " + JavaValueText(a[0])));
                threads.push_back(std::this_thread::get_id());
                return {};
            };
        proxy = std::make_shared<JavaProxy>(OBB_LISTENER, handlers);
    }
    // Returns a copy made under the lock, so the caller can compare it without holding the mutex.
    std::vector<std::string> Reports() {
        std::lock_guard lock(mutex);
        return reports;
    }
};

class AndroidStandInTest : public ::testing::Test {
protected:
    // The Java class registry is global. Clearing it before as well as after the test keeps out
    // classes that code without this fixture may have left.
    void SetUp() override { JavaWorld::Clear(); }
    void TearDown() override { JavaWorld::Clear(); }

    // The storage directory lies in the temporary folder, so the main file left by a successful
    // download is created there and not in a real storage path.
    static AndroidStandIn::Settings Base(const TestSupport::TempDir& dir) {
        AndroidStandIn::Settings s;
        s.packageName = "p";
        s.versionCode = 37;
        s.storageDirectory = dir.str();
        return s;
    }
    // Registers through the plugin's own static call, so that path is tested as well. The cast
    // passes the proxy as a general Java object.
    static void Register(Recorder& recorder) {
        JavaClass(OBB_DOWNLOADER).CallStatic("setDownloadListener", JavaRef(recorder.proxy));
    }
};

TEST_F(AndroidStandInTest, ConfigFileSetsTheAnswersAndTheDownloadScripts) {
    TestSupport::TempDir dir;
    AndroidStandIn standIn(Base(dir));
    const auto file = dir / "android.json";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before LoadConfig reads it. A step may be an object with a method and a value, or just
    // the method name, as with "onFailed".
    std::ofstream(file) << R"({"packageName": "com.tavik.vdn", "versionCode": 12, "deviceId": "D-9", "manufacturer": "ACME",
        "deviceCountry": "DE", "storageState": "removed",
        "downloads": [{"delivery": "nextFrame", "frames": 3,
                       "steps": [{"method": "onProgress", "value": 40}, {"method": "onPause", "value": true}, "onFailed"]},
                      {"delivery": "thread", "createMainFile": false, "steps": ["onSuccess"]}]})";
    ASSERT_TRUE(standIn.LoadConfig(file.string()));
    const auto s = standIn.settings();
    EXPECT_EQ(s.packageName, "com.tavik.vdn");
    EXPECT_EQ(s.versionCode, 12);
    EXPECT_EQ(s.storageDirectory, dir.str());  // absent keys keep their value
    // From here the loaded values are also read back as answers of the Java classes, so a setting
    // that is stored but not passed on would be noticed.
    EXPECT_EQ(JavaClass(AndroidClasses::APP).CallStatic<std::string>("getDeviceId"), "D-9");
    EXPECT_EQ(JavaClass(AndroidClasses::APP).CallStatic<std::string>("getDeviceCountry"), "DE");
    EXPECT_EQ(JavaClass(AndroidClasses::BUILD).GetStatic<std::string>("MANUFACTURER"), "ACME");
    // The game's own bridge class answers the same device facts and clipboard.
    JavaClass game(AndroidClasses::GAME_NATIVE);
    EXPECT_EQ(game.CallStatic<std::string>("GetDeviceIdentifier", standIn.activity()), "D-9");
    EXPECT_EQ(game.CallStatic<std::string>("GetCountryCode", standIn.activity()), "DE");
    // Text copied through the game's class must be readable through both classes, which means they
    // share one clipboard.
    game.CallStatic("CopyToClipBoard", standIn.activity(), "code 7");
    EXPECT_EQ(game.CallStatic<std::string>("GetTextFromClipBoard"), "code 7");
    EXPECT_EQ(JavaClass(AndroidClasses::UTILS).CallStatic<std::string>("getClipBoard"), "code 7");
    // The activity argument is left out, and the call has to fail instead of answering anyway.
    EXPECT_THROW(game.CallStatic<std::string>("GetDeviceIdentifier"), JavaException);
    EXPECT_EQ(JavaClass(AndroidClasses::ENVIRONMENT).CallStatic<std::string>("getExternalStorageState"), "removed");
    ASSERT_EQ(s.downloads.size(), 2u);
    EXPECT_EQ(s.downloads[0].delivery, JavaDelivery::NextFrame);
    EXPECT_EQ(s.downloads[0].frames, 3);
    ASSERT_EQ(s.downloads[0].steps.size(), 3u);
    EXPECT_EQ(s.downloads[0].steps[1].method, "onPause");
    // The script's true arrives as 1.
    EXPECT_EQ(s.downloads[0].steps[1].value, 1);
    EXPECT_EQ(s.downloads[1].delivery, JavaDelivery::Thread);
    EXPECT_FALSE(s.downloads[1].createMainFileOnSuccess);
}

TEST_F(AndroidStandInTest, BadConfigurationIsLoggedAndChangesNothing) {
    TestSupport::TempDir dir;
    AndroidStandIn standIn(Base(dir));
    // Each text is paired with a part of the expected error. Two rows carry an acceptable
    // versionCode of 5 beside the fault, so loading must be all or nothing: 37 has to remain. 1e10
    // is a whole number but lies above 2147483647, the largest 32-bit int.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"versionCode": 5, "packageName": )", "parse error"},  // truncated
        {R"([1, 2])", "not a JSON object"},
        {R"({"versionCode": 5, "colour": "red"})", "unknown key \"colour\""},
        {R"({"versionCode": "five"})", "type must be number"},
        {R"({"versionCode": 1e10})", "\"versionCode\" is not a whole number in range"},
        {R"({"packageName": ""})", "\"packageName\" is empty"},
        {R"({"downloads": [{"delivery": "later"}]})", "unknown delivery \"later\""},
        {R"({"downloads": [{"steps": ["onFinish"]}]})", "unknown listener method \"onFinish\""},
    };
    for (const auto& [text, reason] : cases) {
        // A new capture for each row, so the count of one error belongs to this text alone.
        TestSupport::LogCapture log;
        EXPECT_FALSE(standIn.LoadConfigText(text, "case.json")) << text;
        const auto errors = log.Errors();
        ASSERT_EQ(errors.size(), 1u) << text;
        // rfind with position 0 can only match at the very start, which makes this a prefix check.
        EXPECT_EQ(errors[0].rfind("[AndroidStandIn] case.json: ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(reason), std::string::npos) << errors[0];
        EXPECT_EQ(standIn.settings().packageName, "p");
        EXPECT_EQ(standIn.settings().versionCode, 37);
    }
    TestSupport::LogCapture log;
    EXPECT_FALSE(standIn.LoadConfig((dir / "absent.json").string()));
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"[AndroidStandIn] " + (dir / "absent.json").string() +
                                                     ": cannot be read"});
}

TEST_F(AndroidStandInTest, PluginCallsWithTheWrongShapeFail) {
    TestSupport::TempDir dir;
    AndroidStandIn standIn(Base(dir));
    JavaClass app(AndroidClasses::APP);
    JavaClass obb(OBB_DOWNLOADER);
    EXPECT_THROW(app.CallStatic("initialize", nullptr), JavaException);
    EXPECT_THROW(obb.CallStatic("initialize", standIn.activity()), JavaException);  // the boolean is missing
    EXPECT_THROW(obb.CallStatic("setDownloadListener", std::make_shared<JavaObject>("x.NotAListener")), JavaException);
    // The version is a number, and text is refused even when it consists of digits.
    EXPECT_THROW(obb.SetStatic("MAIN_OBB_VERSION", "37"), JavaException);
    auto manager = standIn.activity()->Call<JavaRef>("getPackageManager");
    // The package manager answers for the configured package "p" and refuses another name.
    EXPECT_THROW(manager->Call<JavaRef>("getPackageInfo", "other.package", 0), JavaException);
    EXPECT_EQ(manager->Call<JavaRef>("getPackageInfo", "p", 0)->Get<int32_t>("versionCode"), 37);
}

TEST_F(AndroidStandInTest, InlineDownloadReportsInsideTheCallAndLeavesTheMainFile) {
    TestSupport::TempDir dir;
    AndroidStandIn standIn(Base(dir));
    Recorder recorder;
    Register(recorder);
    // The script has to be queued before downloadExpansion, which takes its outcome from the
    // queue. No delivery is named here, so the reports come inline and all three have arrived when
    // the call returns.
    standIn.QueueDownload({{ObbDownloadStep::Progress(0), ObbDownloadStep::Progress(100), ObbDownloadStep::Success()}});
    JavaClass(OBB_DOWNLOADER).CallStatic("downloadExpansion");
    EXPECT_EQ(recorder.Reports(), (std::vector<std::string>{"onProgress 0", "onProgress 100", "onSuccess"}));
    // Version code and package name form the file name, and the package name is also the folder:
    // version 37 of "p" gives Android/obb/p/main.37.p.obb below the storage directory.
    EXPECT_EQ(standIn.MainObbFile(), dir.str() + "/Android/obb/p/main.37.p.obb");
    EXPECT_TRUE(std::filesystem::exists(standIn.MainObbFile()));
}

TEST_F(AndroidStandInTest, NextFrameDownloadReportsFromTheFrameLoopOneStepPerFrame) {
    TestSupport::TempDir dir;
    AndroidStandIn standIn(Base(dir));
    Engine engine;
    Recorder recorder;
    Register(recorder);
    // The 2 is the number of frames until the first report; the others follow one per frame. So
    // the first Step below brings nothing, the second "onProgress 10" and the third "onError 7".
    ObbDownloadScript script{{ObbDownloadStep::Progress(10), ObbDownloadStep::Error(7)}, JavaDelivery::NextFrame, 2};
    standIn.QueueDownload(script);
    JavaClass(OBB_DOWNLOADER).CallStatic("downloadExpansion");
    EXPECT_TRUE(recorder.Reports().empty());
    engine.Step(0.02f);
    EXPECT_TRUE(recorder.Reports().empty());
    engine.Step(0.02f);
    EXPECT_EQ(recorder.Reports(), std::vector<std::string>{"onProgress 10"});
    engine.Step(0.02f);
    EXPECT_EQ(recorder.Reports(), (std::vector<std::string>{"onProgress 10", "onError 7"}));
    // The script ends with an error, so no main file may appear.
    EXPECT_FALSE(std::filesystem::exists(standIn.MainObbFile()));
}

TEST_F(AndroidStandInTest, AbortDropsTheReportsStillToComeAndReportsTheAbort) {
    TestSupport::TempDir dir;
    AndroidStandIn standIn(Base(dir));
    Engine engine;
    Recorder recorder;
    Register(recorder);
    standIn.QueueDownload({{ObbDownloadStep::Progress(10), ObbDownloadStep::Progress(20), ObbDownloadStep::Success()},
                           JavaDelivery::NextFrame,
                           1});
    JavaClass obb(OBB_DOWNLOADER);
    obb.CallStatic("downloadExpansion");
    // With a wait of one frame this delivers the first step, so the calls below meet a download
    // with two steps still to come.
    engine.Step(0.02f);
    // Pausing and continuing use the same listener method and differ in its argument, true or
    // false.
    obb.CallStatic("pauseDownload");
    obb.CallStatic("continueDownload");
    obb.CallStatic("abortDownload");
    // Three frames would be enough for the two remaining steps, so their absence from the reports
    // shows that the abort dropped them.
    engine.StepFrames(3, 0.02f);
    EXPECT_EQ(recorder.Reports(),
              (std::vector<std::string>{"onProgress 10", "onPause true", "onPause false", "onAbort"}));
    EXPECT_FALSE(std::filesystem::exists(standIn.MainObbFile()));
}

TEST_F(AndroidStandInTest, DownloadWithoutScriptOrListenerReportsNothingAndWarns) {
    TestSupport::TempDir dir;
    AndroidStandIn standIn(Base(dir));
    TestSupport::LogCapture log;
    // Neither a script nor a listener is present here, and the warning names the script. The
    // second call has a script, so its warning is about the listener.
    JavaClass(OBB_DOWNLOADER).CallStatic("downloadExpansion");
    standIn.QueueDownload({{ObbDownloadStep::Success()}});
    JavaClass(OBB_DOWNLOADER).CallStatic("downloadExpansion");
    EXPECT_EQ(log.Warnings(), (std::vector<std::string>{
                                  "[AndroidStandIn] downloadExpansion: no scripted outcome, nothing is reported",
                                  "[AndroidStandIn] downloadExpansion: no listener registered"}));
}

TEST_F(AndroidStandInTest, RemovedStandInLeavesNoClassBehind) {
    {
        AndroidStandIn standIn;
        EXPECT_TRUE(JavaWorld::HasClass(AndroidClasses::UTILS));
    }
    EXPECT_FALSE(JavaWorld::HasClass(AndroidClasses::UTILS));
    EXPECT_FALSE(JavaWorld::HasClass(OBB_DOWNLOADER));
    EXPECT_FALSE(JavaWorld::HasClass(JavaWorld::PLAYER_CLASS));
}

TEST(AndroidStandInConcurrency, ThreadDownloadReportsFromItsOwnThreadInOrder) {
    // This test does not use the fixture and therefore clears the global registry itself, here and
    // at the end.
    JavaWorld::Clear();
    TestSupport::TempDir dir;
    AndroidStandIn::Settings s;
    s.packageName = "p";
    s.storageDirectory = dir.str();
    AndroidStandIn standIn(s);
    Recorder recorder;
    JavaClass(OBB_DOWNLOADER).CallStatic("setDownloadListener", JavaRef(recorder.proxy));
    ObbDownloadScript script;
    script.delivery = JavaDelivery::Thread;
    // Eleven progress steps, 0 to 100 in tens, plus the final failure make the 12 reports expected
    // below.
    for (int p = 0; p <= 100; p += 10) script.steps.push_back(ObbDownloadStep::Progress(p));
    script.steps.push_back(ObbDownloadStep::Failed());
    standIn.QueueDownload(script);
    JavaClass(OBB_DOWNLOADER).CallStatic("downloadExpansion");
    // Waits for the delivering thread; without this the number of reports would depend on timing.
    standIn.JoinThreads();
    const auto reports = recorder.Reports();
    ASSERT_EQ(reports.size(), 12u);
    EXPECT_EQ(reports.front(), "onProgress 0");
    EXPECT_EQ(reports.back(), "onFailed");
    // The list of thread ids is read directly and not through a copying accessor, so the lock is
    // taken here. Reports() has already released it, which matters because the mutex is not
    // recursive.
    std::lock_guard lock(recorder.mutex);
    for (auto id : recorder.threads) EXPECT_NE(id, std::this_thread::get_id());
    JavaWorld::Clear();
}

} // namespace
