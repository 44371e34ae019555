// Runs of the runner: the tavik binary on the demo's scene 0, and in-process
// runs for the failure exits.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "Scripts/Common/BuildSettings.h"
#include "Scripts/Runner/Runner.h"
#include "host/Application.h"
#include "host/Log.h"
#include "host/RoadTrace.h"
#include "host/android/AndroidStandIn.h"
#include "host/android/JavaBridge.h"
#include "host/scene/ComponentFactory.h"
#include "host/render/Image.h"
#include "host/platform/PlatformServices.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

struct ProcessRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Single quotes keep spaces and shell characters in a path literal. The text itself must not
// contain a single quote, as nothing is escaped.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

// A file that cannot be opened reads as an empty string, so a missing log shows up as a failed
// search in the caller and not as an error here.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs the binary through the shell and waits for it. The pipe from popen carries only standard
// output, so standard error is sent to a file in the folder and read back afterwards. That file is
// replaced by the next call with the same folder, which is harmless because the text has been
// copied into the result by then.
ProcessRun RunTavik(const std::string& args, const TestSupport::TempDir& dir) {
    std::string errFile = (dir / "stderr.txt").string();
    std::string cmd = Quote(std::string(TAVIK_BINARY_DIR) + "/Scripts/tavik") + " " + args + " 2>" + Quote(errFile);
    ProcessRun r;
    FILE* p = popen(cmd.c_str(), "r");
    // The status stays -1, which matches no exit status the tests expect.
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    // Comes after the pipe is read to its end, so the child cannot block on a full pipe. It also
    // waits for the child to exit, which is why the error file is read only after it.
    int raw = pclose(p);
    // The raw value is a wait status and not the exit code. A child killed by a signal has no exit
    // code and is reported as -1.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.err = ReadAll(errFile);
    return r;
}

const std::string SRC = TAVIK_SOURCE_DIR;

// The demo's own scene starts the framework: its Launch component runs the
// start-up (the script host starts at once in Develop), and its main camera
// renders the snapshot.
TEST(RunnerRun, DemoSceneZeroRunsTheFrameworkAndTheAskedFrames) {
    TestSupport::TempDir dir;
    const std::string png = (dir / "launch.png").string();
    ProcessRun r = RunTavik("--scenes " + Quote(SRC + "/content/scenes") + " --resources " +
                                Quote(SRC + "/content/resources") + " --app-data " +
                                Quote(std::string(TAVIK_BINARY_DIR) + "/appdata") + " --device-profile " +
                                Quote(SRC + "/content/device/android.json") + " --data-root " +
                                Quote((dir / "data").string()) + " --log " + Quote((dir / "tavik.log").string()) +
                                " --frames 60 --dt 0.0333 --snapshot " + Quote(png),
                            dir);
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_NE(r.out.find("Snapshot: " + png + "\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Scene \"Launch\" (build 0)\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  Main Camera [active] tag=MainCamera : Host.Camera\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  Launch [active] : VornEngine.Launch, TavikGame.DemoTicker\n"), std::string::npos) << r.out;
    // 60 frames of 0.0333 s make 1.998 s of simulated time. The real time varies from run to run,
    // so the match stops before its value.
    EXPECT_NE(r.out.find("Summary: frames=60 simulated=1.998s real="), std::string::npos) << r.out;
    EXPECT_TRUE(std::filesystem::is_directory(dir / "data")) << "the data root is created";
    std::string log = ReadAll(dir / "tavik.log");
    // A component name in the scene file that the factory does not know is looked for in the log,
    // as the exit status alone would not point to it.
    EXPECT_EQ(log.find("unknown component type"), std::string::npos) << log;
    EXPECT_NE(log.find("[App] AppRun: run model 0, services initialized, starting the script host"), std::string::npos)
        << log;
    EXPECT_NE(log.find("DemoTicker: awake on 'Launch'"), std::string::npos) << log;
    EXPECT_NE(log.find("DemoTicker: beat 1 at"), std::string::npos) << log;
    EXPECT_EQ(log.find("DemoTicker: beat 2"), std::string::npos) << log;
    EXPECT_NE(log.find("DemoTicker: quit after 60 frames, 99 fixed steps, 1 beats"), std::string::npos) << log;
    EXPECT_NE(log.find("samsung SM-S911B"), std::string::npos) << "the device profile is in use";

    auto image = Host::Image::ReadPng(png);
    ASSERT_TRUE(image.has_value());
    // The debug log console's minimised box sits in the top-left corner; the
    // middle of the view is the camera's clear colour.
    const Host::Color32 middle = image->GetPixel(image->width() / 2, image->height() / 2);
    EXPECT_EQ((std::vector<int>{middle.r, middle.g, middle.b, middle.a}), (std::vector<int>{40, 44, 52, 255}))
        << "the camera's clear colour";
}

TEST(RunnerRun, ExitStatusForHelpAndBadArguments) {
    TestSupport::TempDir dir;
    ProcessRun help = RunTavik("--help", dir);
    EXPECT_EQ(help.status, 0);
    // Searching backwards from position 0 can match only at the very start, so nothing may be
    // printed before the usage text.
    EXPECT_EQ(help.out.rfind("Usage: tavik", 0), 0u);

    ProcessRun bad = RunTavik("--frames lots", dir);
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--frames needs a whole number"), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("Usage: tavik"), std::string::npos);
    // Errors and the usage that goes with them belong on standard error, so that standard output
    // stays empty for whoever reads it.
    EXPECT_TRUE(bad.out.empty());

    // 6 is a well-formed index, so the parser takes it. It is refused only once the build list is
    // known, and still counts as a bad argument.
    ProcessRun scene = RunTavik("--scenes " + Quote(SRC + "/content/scenes") + " --scene 6 --frames 1 --dt 0.1 --data-root " +
                             Quote((dir / "d").string()),
                         dir);
    EXPECT_EQ(scene.status, 2);
    EXPECT_NE(scene.err.find("out of range"), std::string::npos) << scene.err;

    // Valid JSON with a number as the screen, so the refusal comes from the content of the profile
    // and not from its syntax.
    std::ofstream(dir / "broken.json") << "{ \"screen\": 7 }";
    ProcessRun profile = RunTavik("--device-profile " + Quote((dir / "broken.json").string()) +
                               " --frames 1 --dt 0.1 --data-root " + Quote((dir / "d").string()),
                           dir);
    EXPECT_EQ(profile.status, 2);
    EXPECT_NE(profile.err.find("broken.json"), std::string::npos) << profile.err;

    ProcessRun resources = RunTavik("--resources " + Quote((dir / "nowhere").string()) + " --frames 1 --dt 0.1", dir);
    EXPECT_EQ(resources.status, 2);
}

// Base for runs inside the test process. Log output to standard error is switched off to keep the
// test listing readable; the runner's own messages go to the streams handed to RunRunner.
class RunnerInProcess : public ::testing::Test {
protected:
    void SetUp() override { Host::Debug::SetStderrEnabled(false); }
    TestSupport::TempDir dir;
    // Three frames of 0.05 s, with no wait on real time. The scenes folder is created but left
    // without a build.json, so a test has to write its own list before a run can start.
    TavikGame::RunnerOptions Options() {
        TavikGame::RunnerOptions o;
        o.dataRoot = (dir / "data").string();
        o.scenes = (dir / "scenes").string();
        o.frames = 3;
        o.dt = 0.05;
        std::filesystem::create_directories(dir / "scenes");
        return o;
    }
};

TEST_F(RunnerInProcess, BrokenStartSceneExitsWithOne) {
    auto o = Options();
    std::ofstream(dir / "scenes" / "build.json") << R"({"scenes": ["broken.json"]})";
    // The build list is fine and the scene it names is not: an object's name is a number. That is
    // a failed start, status 1, as opposed to the status 2 given for an unusable build list.
    std::ofstream(dir / "scenes" / "broken.json") << R"({"objects": [ {"name": 3} ]})";
    std::ostringstream out, err;
    EXPECT_EQ(TavikGame::RunRunner(o, out, err), 1);
    EXPECT_NE(err.str().find("could not be loaded"), std::string::npos) << err.str();
}

TEST_F(RunnerInProcess, MissingOrMalformedBuildListIsABadArgument) {
    auto o = Options();
    std::ostringstream out, err;
    EXPECT_EQ(TavikGame::RunRunner(o, out, err), 2) << "no build.json in the scenes folder";
    // The list is now present, but "scenes" is a string where an array is needed.
    std::ofstream(dir / "scenes" / "build.json") << R"({"scenes": "one.json"})";
    EXPECT_EQ(TavikGame::RunRunner(o, out, err), 2);
    EXPECT_NE(err.str().find("build.json"), std::string::npos) << err.str();
}

TEST_F(RunnerInProcess, StartsAtTheAskedSceneIndex) {
    auto o = Options();
    std::ofstream(dir / "scenes" / "build.json") << R"({"scenes": ["a.json", "b.json"]})";
    std::ofstream(dir / "scenes" / "a.json") << R"({"name": "A", "objects": [ {"name": "InA"} ]})";
    std::ofstream(dir / "scenes" / "b.json") << R"({"name": "B", "objects": [ {"name": "InB", "components": ["DemoTicker"]} ]})";
    o.scene = 1;
    std::ostringstream out, err;
    ASSERT_EQ(TavikGame::RunRunner(o, out, err), 0) << err.str();
    // The text must start with this, so scene A is not reported before B. Three frames of 0.05 s
    // give the 0.150 s.
    EXPECT_EQ(out.str().rfind("Scene \"B\" (build 1)\n  InB [active] : TavikGame.DemoTicker\nSummary: frames=3 simulated=0.150s", 0), 0u)
        << out.str();
}

// The stand-ins of the platform services are the runner's choice, made with
// its option; a file that cannot be used stops the run as a bad argument.
TEST_F(RunnerInProcess, PlatformStandInsComeFromTheRunnersOption) {
    auto o = Options();
    std::ofstream(dir / "scenes" / "build.json") << R"({"scenes": ["a.json"]})";
    std::ofstream(dir / "scenes" / "a.json") << R"({"name": "A", "objects": [ {"name": "InA"} ]})";
    std::ofstream(dir / "standins.json") << R"({"playGames": {}})";
    // Only the case of one letter differs from the accepted section name. An unknown section is
    // refused instead of being skipped, so a typing error cannot go unnoticed.
    std::ofstream(dir / "bad-standins.json") << R"({"playgames": {}})";  // misspelt section
    {
        TestSupport::LogCapture log;
        o.platformStandins = (dir / "standins.json").string();
        std::ostringstream out, err;
        ASSERT_EQ(TavikGame::RunRunner(o, out, err), 0) << err.str();
        const std::vector<std::string> infos = log.Texts(Host::LogType::Log);
        EXPECT_NE(std::find(infos.begin(), infos.end(),
                            "[PlatformServices] stand-ins configured from \"" + o.platformStandins + "\""),
                  infos.end());
    }
    // The first file exists with a wrong section and the second is never written. Both must end
    // the same way: status 2, one message on the error stream and exactly one logged error that
    // names the file.
    for (const std::string file : {"bad-standins.json", "absent.json"}) {
        TestSupport::LogCapture log;
        o.platformStandins = (dir / file).string();
        std::ostringstream out, err;
        EXPECT_EQ(TavikGame::RunRunner(o, out, err), 2) << file;
        EXPECT_NE(err.str().find("the platform stand-ins '" + o.platformStandins + "' cannot be used"), std::string::npos)
            << err.str();
        ASSERT_EQ(log.Errors().size(), 1u) << file;
        EXPECT_NE(log.Errors()[0].find(file), std::string::npos) << log.Errors()[0];
    }
    Host::PlatformServices::ResetToDefaults();
}


// The runner brings up the Android side for the launch scene: by default the
// main expansion file is in place, so build scene 0 goes on to scene 1.
class RunnerLaunchScene : public RunnerInProcess {
protected:
    TavikGame::RunnerOptions LaunchOptions() {
        auto o = Options();
        std::ofstream(dir / "scenes" / "build.json") << R"({"scenes": ["launch.json", "next.json"]})";
        // The Launch component's "text" and "slider" fields refer to the other two objects by
        // name, so those names have to stay in step with the fields.
        std::ofstream(dir / "scenes" / "launch.json") << R"({"name": "Launch", "objects": [
          {"name": "Label", "components": [{"type": "Host.UI.Text"}]},
          {"name": "Slider", "components": [{"type": "Host.UI.Slider"}]},
          {"name": "Launch", "components": [{"type": "Launch", "fields": {"text": "Label", "slider": "Slider"}}]}]})";
        std::ofstream(dir / "scenes" / "next.json") << R"({"name": "Next", "objects": [ {"name": "InNext"} ]})";
        return o;
    }
};

TEST_F(RunnerLaunchScene, APlainRunFindsTheExpansionFileAndGoesOnToSceneOne) {
    auto o = LaunchOptions();
    std::ostringstream out, err;
    ASSERT_EQ(TavikGame::RunRunner(o, out, err), 0) << err.str();
    // The scene is printed as it stands after the run, so within the three frames of Options the
    // launch scene must have handed over to build scene 1.
    EXPECT_NE(out.str().find("Scene \"Next\" (build 1)\n  InNext [active]\n"), std::string::npos) << out.str();
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "data" / "external" / "Android" / "obb" / "com.tavik.vdn" /
                                                 "main.1.com.tavik.vdn.obb"));
}

TEST_F(RunnerLaunchScene, WithoutTheExpansionFileTheLaunchSceneStartsTheDownload) {
    auto o = LaunchOptions();
    // Set by default, which is what the plain run relies on. Without the file the run still ends
    // with 0, but it is in build scene 0 at the end.
    o.placeMainExpansionFile = false;
    std::ostringstream out, err;
    ASSERT_EQ(TavikGame::RunRunner(o, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("Scene \"Launch\" (build 0)"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("Scene \"Next\""), std::string::npos) << out.str();
}

// ---- the road options ------------------------------------------------------

std::vector<nlohmann::json> TraceLines(const std::filesystem::path& file) {
    // One JSON value per line. A line that is cut short makes the parser throw and fails the test.
    // A missing file gives an empty list, so callers check for that before they take the first or
    // last entry where it may matter.
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) out.push_back(nlohmann::json::parse(line));
    return out;
}

// Asks for a restart through the plugin's core.Utils in its third frame.
class RestartAsker : public Host::ScriptBehaviour {
    HOST_COMPONENT(RestartAsker, "RunnerTest.RestartAsker")
protected:
    void Update() override {
        // The counter is raised before the comparison, so the call is made in the third update and
        // not repeated in later ones.
        if (++m_frames == 3) Host::JavaWorld::CallStatic(Host::AndroidClasses::UTILS, "restart", {});
    }

private:
    int m_frames = 0;
};

class RunnerRoad : public RunnerInProcess {
protected:
    // One scene with one object, and a trace file in the folder. The parameter is pasted as raw
    // JSON into the component array, so a component name must bring its own double quotes; the
    // default leaves the array empty.
    TavikGame::RunnerOptions SceneA(const std::string& components = "") {
        auto o = Options();
        // Removes the limit of three frames so that the condition under test ends the run. A test
        // that sets no other end condition has to set the frames again.
        o.frames.reset();
        std::ofstream(dir / "scenes" / "build.json") << R"({"scenes": ["a.json"]})";
        std::ofstream(dir / "scenes" / "a.json")
            << R"({"name": "A", "objects": [ {"name": "InA", "components": [)" + components + "]} ]}";
        o.trace = (dir / "trace.jsonl").string();
        return o;
    }
};

// --until-scene ends with 0 once one whole frame ran with the scene active;
// every trace line is numbered, framed and timed, and the last says why the run ended.
TEST_F(RunnerRoad, UntilSceneEndsWithZeroAfterOneFrameWithTheSceneAndTheTraceSaysSo) {
    auto o = SceneA();
    o.untilScene = "A";
    std::ostringstream out, err;
    ASSERT_EQ(TavikGame::RunRunner(o, out, err), TavikGame::RUNNER_EXIT_OK) << err.str();
    // Scene A is already active when the run starts, so the first whole frame is enough.
    EXPECT_NE(out.str().find("Summary: frames=1 "), std::string::npos) << out.str();
    const auto lines = TraceLines(o.trace);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front().at("kind"), "build_scene");
    EXPECT_EQ(lines.front().at("name"), "A");
    EXPECT_EQ(lines.front().at("index"), 0);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Numbers start at 1: the entry at index 0 carries n = 1. A lost or repeated line would
        // break the sequence.
        EXPECT_EQ(lines[i].at("n"), static_cast<int>(i + 1));
        EXPECT_TRUE(lines[i].contains("frame") && lines[i].contains("time"));
    }
    EXPECT_EQ(lines.back().at("kind"), "run_end");
    EXPECT_EQ(lines.back().at("reason"), "until-scene");
    EXPECT_EQ(lines.back().at("status"), 0);
    EXPECT_FALSE(Host::RoadTrace::enabled()) << "the trace ends with the run";
}

// Waiting for a game scene in a build scene without a game root looks, and
// makes nothing: a game root made by the look would enter InitScene here and
// again with the one of build scene 1.
TEST_F(RunnerRoad, WaitingForAGameSceneMakesNoGameRoot) {
    auto o = SceneA();
    o.untilScene = "MainScene";
    // The awaited scene never comes, so the frame limit has to end the run. Running out of frames
    // is a normal end with status 0, and only the reason in the last trace line tells it from
    // reaching the scene.
    o.frames = 4;
    std::ostringstream out, err;
    ASSERT_EQ(TavikGame::RunRunner(o, out, err), TavikGame::RUNNER_EXIT_OK) << err.str();
    EXPECT_NE(out.str().find("Summary: frames=4 "), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("MainGame"), std::string::npos) << out.str();
    for (const auto& line : TraceLines(o.trace)) {
        EXPECT_NE(line.at("kind"), "scene") << line.dump();
        EXPECT_NE(line.at("kind"), "game_root") << line.dump();
    }
    EXPECT_EQ(TraceLines(o.trace).back().at("reason"), "frames");
}

TEST_F(RunnerRoad, TimeoutEndsWithThreeAfterWritingTheLastStep) {
    auto o = SceneA();
    o.untilScene = "NeverLoaded";
    // With no frame limit and a scene that is never loaded, the time-out is the only end left.
    o.timeout = 0.2;
    std::ostringstream out, err;
    ASSERT_EQ(TavikGame::RunRunner(o, out, err), TavikGame::RUNNER_EXIT_TIMEOUT);
    EXPECT_NE(err.str().find("--timeout of 0.2 s ran out"), std::string::npos) << err.str();
    // The file is read after RunRunner has returned, so this also shows that the last step was
    // written out before the run gave up.
    const auto lines = TraceLines(o.trace);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().at("kind"), "run_end");
    EXPECT_EQ(lines.back().at("reason"), "timeout");
    EXPECT_EQ(lines.back().at("status"), 3);
}

// A restart request through the Android stand-in of the stand-in file ends
// the run with its own status, at the frame after the request.
TEST_F(RunnerRoad, ARestartRequestEndsWithFour) {
    // Has to come before the run, because the scene file names the component and the factory must
    // know it when the scene is loaded.
    Host::ComponentFactory::Register<RestartAsker>("RestartAsker");
    auto o = SceneA(R"("RestartAsker")");
    // Only a backstop: with the frame limit removed, a restart request that got lost would
    // otherwise leave the run going.
    o.timeout = 30;
    o.standins = (dir / "standins.json").string();
    std::ofstream(o.standins) << R"({"android": {"deviceId": "DEV-1"}})";
    std::ostringstream out, err;
    ASSERT_EQ(TavikGame::RunRunner(o, out, err), TavikGame::RUNNER_EXIT_RESTART) << err.str();
    // The request is made during the third update. That frame is finished and counted, and no
    // fourth one is run.
    EXPECT_NE(out.str().find("Summary: frames=3 "), std::string::npos) << out.str();
    EXPECT_EQ(TraceLines(o.trace).back().at("reason"), "restart");
    EXPECT_FALSE(Host::JavaWorld::HasClass(Host::AndroidClasses::UTILS)) << "the stand-in goes with the run";
}

TEST_F(RunnerRoad, TheStandInFileSetsTheDeviceProfileAndRefusesUnknownMembers) {
    auto o = SceneA();
    o.frames = 1;
    // No trace is wanted here, so the path set by SceneA is taken out again.
    o.trace.clear();
    o.standins = (dir / "standins.json").string();
    std::ofstream(o.standins) << R"({"deviceProfile": {"deviceModel": "TST-PHONE-1"}, "platform": {"playGames": {}}})";
    {
        std::ostringstream out, err;
        ASSERT_EQ(TavikGame::RunRunner(o, out, err), 0) << err.str();
        // Read after the run has returned: the device profile stays in force beyond it, which is
        // why it is restored at the end of the test.
        EXPECT_EQ(Host::SystemInfo::deviceModel(), "TST-PHONE-1");
    }
    // In order: an unknown top-level member, a text where a version number belongs, an array in
    // place of the outer object, and a number in place of the profile section. Each one is written
    // over the same file and must stop the run as a bad argument.
    for (const char* text : {R"({"devices": {}})", R"({"android": {"versionCode": "x"}})", "[1]", R"({"deviceProfile": 3})"}) {
        SCOPED_TRACE(text);
        TestSupport::LogCapture log;
        std::ofstream(o.standins) << text;
        std::ostringstream out, err;
        EXPECT_EQ(TavikGame::RunRunner(o, out, err), TavikGame::RUNNER_EXIT_BAD_ARGUMENTS);
        EXPECT_NE(err.str().find("stand-in file"), std::string::npos) << err.str();
    }
    Host::PlatformServices::ResetToDefaults();
    Host::Application::SetDeviceProfile(Host::DeviceProfile::AndroidDefault());
}

TEST_F(RunnerRoad, BuildSettingsFromTheOptionReplaceTheBuiltInOnes) {
    auto o = SceneA();
    o.frames = 1;
    o.trace.clear();
    o.buildSettings = (dir / "build-settings.json").string();
    std::ofstream(o.buildSettings)
        << R"({"appId": "0123456789abcdef0123456789abcdef", "liveConfigEndpoint": "http://127.0.0.1:9", "devConfigEndpoint": "http://127.0.0.1:9"})";
    {
        std::ostringstream out, err;
        ASSERT_EQ(TavikGame::RunRunner(o, out, err), 0) << err.str();
        // The settings remain current after the run, so the test can read them here.
        EXPECT_EQ(TavikGame::BuildSettings::Current().liveConfigEndpoint, "http://127.0.0.1:9");
    }
    // Called between the two runs, since the endpoint from the first file would otherwise still be
    // current and the last check could not hold.
    TavikGame::BuildSettings::UseFile("");
    // The id must be a string. The refused file must leave no trace of the earlier endpoint
    // either, which the last line checks.
    std::ofstream(o.buildSettings) << R"({"appId": 7})";
    TestSupport::LogCapture log;
    std::ostringstream out, err;
    EXPECT_EQ(TavikGame::RunRunner(o, out, err), TavikGame::RUNNER_EXIT_BAD_ARGUMENTS);
    EXPECT_NE(err.str().find("the build settings"), std::string::npos) << err.str();
    EXPECT_NE(TavikGame::BuildSettings::Current().liveConfigEndpoint, "http://127.0.0.1:9");
}

TEST(RunnerRun, AnUnwritableTraceIsABadArgument) {
    TestSupport::TempDir dir;
    // The folders "no" and "such" are not created by the test, so the file cannot be opened. The
    // run must refuse at once instead of going on without a trace.
    ProcessRun r = RunTavik("--trace " + Quote((dir / "no" / "such" / "t.jsonl").string()) +
                                " --frames 1 --dt 0.1 --data-root " + Quote((dir / "d").string()),
                            dir);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("cannot write the trace file"), std::string::npos) << r.err;
}

// The shipped binary on the game's scene: the game root enters InitScene,
// and --until-scene ends the run there with the trace to show for it.
TEST(RunnerRun, TheGameSceneEntersInitSceneAndUntilSceneEndsTheRunThere) {
    TestSupport::TempDir dir;
    // Nothing listens on the discard port: the configuration request goes nowhere.
    std::ofstream(dir / "settings.json") << R"({"appId": "0123456789abcdef0123456789abcdef",
        "liveConfigEndpoint": "http://127.0.0.1:9", "devConfigEndpoint": "http://127.0.0.1:9"})";
    const std::filesystem::path trace = dir / "trace.jsonl";
    // There is no --frames, so the run ends by reaching InitScene. If it did not, the time-out
    // would end it with status 3 and the status check below would fail.
    ProcessRun r = RunTavik("--scenes " + Quote(SRC + "/content/scenes") + " --resources " +
                                Quote(SRC + "/content/resources") + " --app-data " +
                                Quote(std::string(TAVIK_BINARY_DIR) + "/appdata") + " --data-root " +
                                Quote((dir / "data").string()) + " --scene 1 --dt 0.0333 --timeout 60" +
                                " --build-settings " + Quote((dir / "settings.json").string()) +
                                " --until-scene InitScene --trace " + Quote(trace.string()),
                            dir);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = TraceLines(trace);
    std::vector<std::string> steps;
    for (const auto& line : lines) {
        // Each trace line is cut down to its kind, plus its name and reason where it has them. A
        // scene line with the name InitScene becomes "scene InitScene", while a line with neither,
        // such as the http one, is left as its bare kind.
        std::string step = line.at("kind").get<std::string>();
        if (line.contains("name")) step += " " + line.at("name").get<std::string>();
        if (line.contains("reason")) step += " " + line.at("reason").get<std::string>();
        steps.push_back(step);
    }
    // The whole list is compared, so an extra, missing or reordered step fails. The script host
    // comes before InitScene, and the configuration request is the last step before the end.
    EXPECT_EQ(steps, (std::vector<std::string>{"build_scene Game", "script_host", "scene InitScene", "game_root", "attribution", "init_window",
                                               "init_window", "http", "run_end until-scene"}));
    EXPECT_EQ(lines.back().at("frame"), 1);
}

} // namespace
