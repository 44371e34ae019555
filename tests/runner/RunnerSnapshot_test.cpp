// tavik --snapshot FILE: after the frames the main camera's view is rendered
// by the software renderer into a PNG; a scene without a camera fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Scripts/Runner/Runner.h"
#include "host/Log.h"
#include "host/render/Image.h"
#include "support/TempDir.h"

namespace {

// gtest builds a new fixture for each test, so every test gets its own TempDir and no scene or PNG
// carries over from another one.
class RunnerSnapshot : public ::testing::Test {
protected:
    void SetUp() override { Host::Debug::SetStderrEnabled(false); }
    TavikGame::RunnerOptions Options(const std::string& sceneJson) {
        TavikGame::RunnerOptions o;
        o.dataRoot = (dir / "data").string();
        o.scenes = (dir / "scenes").string();
        o.frames = 2;
        o.dt = 0.05;
        o.snapshot = (dir / "frame.png").string();
        // The folder has to exist before the two writes below, because an ofstream does not create
        // missing folders and would fail without an exception.
        std::filesystem::create_directories(dir / "scenes");
        // Each unnamed stream closes at the end of its statement, so both files are complete on
        // disk before a test starts the run.
        std::ofstream(dir / "scenes" / "build.json") << R"({"scenes": ["a.json"]})";
        std::ofstream(dir / "scenes" / "a.json") << sceneJson;
        return o;
    }
    TestSupport::TempDir dir;
};

TEST_F(RunnerSnapshot, WritesTheMainCameraViewAsPng) {
    // Width and height differ, so the size checks below would also catch swapped axes.
    auto o = Options(R"({"name": "A", "objects": [ {"name": "Main Camera", "tag": "MainCamera",
        "components": [ {"type": "Host.Camera", "fields": {"fieldOfView": 40, "width": 320, "height": 180}} ]} ]})");
    std::ostringstream out, err;
    ASSERT_EQ(TavikGame::RunRunner(o, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("Snapshot: " + o.snapshot + "\n"), std::string::npos);
    auto image = Host::Image::ReadPng(o.snapshot);
    // Must stop the test on failure, since the next lines dereference the optional.
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width(), 320);
    EXPECT_EQ(image->height(), 180);
}

TEST_F(RunnerSnapshot, ParsesTheFlagAndFailsWithoutACamera) {
    auto parsed = TavikGame::ParseRunnerArguments({"--snapshot", "x.png", "--frames", "1"});
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.options.snapshot, "x.png");
    EXPECT_FALSE(TavikGame::ParseRunnerArguments({"--snapshot"}).ok);
    // An empty value after the equals sign is refused just like a missing one.
    EXPECT_FALSE(TavikGame::ParseRunnerArguments({"--snapshot="}).ok);

    auto o = Options(R"({"name": "A", "objects": [ {"name": "Nothing"} ]})");
    std::ostringstream out, err;
    EXPECT_EQ(TavikGame::RunRunner(o, out, err), 1);
    EXPECT_NE(err.str().find("the scene has no camera"), std::string::npos) << err.str();
    // The folder is new for this test, so a PNG here could only come from the failed run.
    EXPECT_FALSE(std::filesystem::exists(o.snapshot));
}

} // namespace
