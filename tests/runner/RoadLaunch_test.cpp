// The launch scene (build scene 0) end to end: the tavik binary on the road
// content with the Android stand-in's expansion file and download script set
// by the scenario's stand-in file. The label and slider changes are in the
// trace; a successful download asks for a restart (its own exit status), and
// the next start from the same data root goes on to build scene 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/RoadRig.h"

namespace {

using TestSupport::RoadRig;

const std::string DOWNLOADING = "Downloading the expansion file. Please wait...";

std::string LaunchText(const std::string& text) { return "launch text " + nlohmann::json(text).dump(); }

// The steps of the launch scene: the engine's scene loads and its label and slider.
std::vector<std::string> LaunchSteps(const std::vector<std::string>& steps) {
    std::vector<std::string> out;
    for (const auto& s : steps)
        if (s.rfind("launch", 0) == 0 || s.rfind("build_scene", 0) == 0 || s.rfind("run_end", 0) == 0) out.push_back(s);
    return out;
}

nlohmann::json Download(const std::vector<nlohmann::json>& steps) {
    return {{"delivery", "nextFrame"}, {"frames", 2}, {"steps", steps}};
}

TEST(RoadLaunch, WithTheExpansionFileInPlaceBuildScene1FollowsAtOnce) {
    RoadRig rig;
    const int status = rig.Run("Release", "--until-scene InitScene", {{"mainExpansionFile", true}});
    ASSERT_EQ(status, 0) << rig.Errors();
    const auto steps = rig.Steps();
    EXPECT_EQ(LaunchSteps(steps),
              (std::vector<std::string>{"build_scene Launch", "build_scene Game", "run_end until-scene 0"}));
}

TEST(RoadLaunch, ADownloadShowsItsProgressRestartsAndTheNextStartGoesOn) {
    RoadRig rig;
    const nlohmann::json first = {
        {"mainExpansionFile", false},
        {"android",
         {{"downloads",
           {Download({{{"method", "onProgress"}, {"value", 0}},
                      {{"method", "onProgress"}, {"value", 40}},
                      {{"method", "onProgress"}, {"value", 100}},
                      "onSuccess"})}}}}};
    const int status = rig.Run("Release", "--until-scene InitScene", first, 20);
    ASSERT_EQ(status, 4) << "the restart status\n" << rig.Errors();
    EXPECT_EQ(LaunchSteps(rig.Steps()), (std::vector<std::string>{
                                             "build_scene Launch",
                                             LaunchText(DOWNLOADING),
                                             LaunchText(DOWNLOADING + "(0%)"),
                                             "launch slider 0",
                                             LaunchText(DOWNLOADING + "(40%)"),
                                             "launch slider 40",
                                             LaunchText(DOWNLOADING + "(100%)"),
                                             "launch slider 100",
                                             "run_end restart 4",
                                         }));
    // While the download runs the game root does not start.
    EXPECT_FALSE(RoadRig::HasPrefix(rig.Steps(), "scene ")) << "a game scene before the restart";

    // The second start finds the file the download left: no download, scene 1.
    const int again = rig.Run("Release", "--until-scene InitScene", {{"mainExpansionFile", false}}, 60);
    ASSERT_EQ(again, 0) << rig.Errors();
    EXPECT_EQ(LaunchSteps(rig.Steps()),
              (std::vector<std::string>{"build_scene Launch", "build_scene Game", "run_end until-scene 0"}));
    EXPECT_EQ(RoadRig::MissingInOrder(rig.Steps(), {"build_scene Game", "scene InitScene"}), "");
}

struct LaunchOutcome {
    const char* name;
    nlohmann::json standins;
    std::vector<std::string> expected;  // the launch steps after "build_scene Launch"
};

// Shown by name in the test listing.
void PrintTo(const LaunchOutcome& c, std::ostream* os) { *os << c.name; }

class RoadLaunchOutcome : public ::testing::TestWithParam<LaunchOutcome> {};

TEST_P(RoadLaunchOutcome, StaysOnTheLaunchSceneWithItsText) {
    const LaunchOutcome& c = GetParam();
    RoadRig rig;
    const int status = rig.Run("Release", "--frames 30", c.standins, 20);
    ASSERT_EQ(status, 0) << rig.Errors();
    std::vector<std::string> expected = {"build_scene Launch"};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    expected.push_back("run_end frames 0");
    EXPECT_EQ(LaunchSteps(rig.Steps()), expected);
    EXPECT_FALSE(std::filesystem::exists(rig.dataRoot() / "Android")) << "the game root never started";
}

nlohmann::json Script(const std::vector<nlohmann::json>& steps) {
    return {{"mainExpansionFile", false}, {"android", {{"downloads", {Download(steps)}}}}};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoadLaunchOutcome,
    ::testing::Values(
        LaunchOutcome{"Failed",
                      Script({"onFailed"}),
                      {LaunchText(DOWNLOADING),
                       LaunchText("Failed to download the expansion file, please restart the game and try again.")}},
        LaunchOutcome{"Aborted",
                      Script({{{"method", "onProgress"}, {"value", 10}}, {{"method", "onPause"}, {"value", true}}, "onAbort"}),
                      {LaunchText(DOWNLOADING), LaunchText(DOWNLOADING + "(10%)"), "launch slider 10",
                       LaunchText("The download has been cancelled, please restart the game and try again.")}},
        LaunchOutcome{"ErrorSeven",
                      Script({{{"method", "onError"}, {"value", 7}}}),
                      {LaunchText(DOWNLOADING),
                       LaunchText("An error has occurred while downloading the expansion file. [ErrorCode: 7]")}},
        LaunchOutcome{"ErrorTwoByName",
                      Script({{{"method", "onError"}, {"value", 2}}}),
                      {LaunchText(DOWNLOADING),
                       LaunchText("An error has occurred while downloading the expansion file. [ErrorCode: Error]")}},
        // No external storage: the status is Error.
        LaunchOutcome{"NoStorage",
                      {{"mainExpansionFile", false}, {"android", {{"storageState", "removed"}}}},
                      {LaunchText("Unknown error.")}}),
    [](const ::testing::TestParamInfo<LaunchOutcome>& info) { return std::string(info.param.name); });

} // namespace
