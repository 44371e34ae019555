// The command line of vorn_pack: a build writes the stamp and the dependency
// file the build system reads; errors and bad usage show in the exit code.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "PackCommand.h"
#include "host/bundle/BundleTestUtil.h"
#include "support/TempDir.h"

namespace {

using namespace Host;
using BundleTest::LogCapture;
namespace fs = std::filesystem;

// Calls the pack command in-process on build descriptions written to a scratch folder, then checks
// the exit code, the bundle, the stamp and the dependency file. The base SetUp runs before the
// folders are laid out; src is created here, while out is left for the command to make.
class PackCommandLine : public BundleTest::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        src = m_dir.path() / "src";
        out = m_dir.path() / "out";
        fs::create_directories(src);
    }
    TestSupport::TempDir m_dir;
    fs::path src, out;
};

TEST_F(PackCommandLine, BuildsAndReportsErrorsInItsExitCode) {
    BundleTest::WriteFile(src / "build.json", R"({"bundles": {"x": {"assets": [{"text": "hi", "name": "hi"}]}}})");
    BundleTest::WriteFile(src / "bad.json", R"({"bundles": {"x": {"dependencies": ["y"]}}})");
    auto stamp = (m_dir.path() / "stamp").string();
    auto depfile = (m_dir.path() / "pack.d").string();
    EXPECT_EQ(PackCommand({"build", (src / "build.json").string(), out.string(), "--depfile", depfile, "--stamp", stamp}), 0);
    EXPECT_TRUE(fs::exists(out / "x"));
    EXPECT_TRUE(fs::exists(stamp));
    auto dep = BundleTest::ReadBytes(depfile);
    // The dependency file is a make rule: the stamp as an absolute path, a colon, and one indented
    // prerequisite per continued line. This build uses inline text only, so the description itself
    // is the single prerequisite.
    EXPECT_EQ(std::string(dep.begin(), dep.end()),
              fs::absolute(stamp).string() + ": \\\n  " + (src / "build.json").string() + "\n");
    // Capturing starts after the good build, so SingleError sees just the messages of the failing
    // one.
    LogCapture log;
    EXPECT_EQ(PackCommand({"build", (src / "bad.json").string(), out.string()}), 1);
    EXPECT_EQ(log.SingleError(), "pack: bundle 'x' depends on unknown bundle 'y'");
    EXPECT_EQ(PackCommand({"frobnicate"}), 2);
}

} // namespace
