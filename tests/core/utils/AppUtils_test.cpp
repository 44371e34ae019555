/*
 * Checks the digests, directory layouts and store link of AppUtils. Expected digests come from the
 * md5sum tool, from fixed known values and, for the many-file call, from hashing the same files
 * one by one. The path cases build a scratch application and compare each directory with a string
 * put together from its folders. The thread count, device profile and recorded intents are shared
 * by the whole process, so the cases that change them reset them afterwards.
 */
#include "Core/Config/VersionConfig.h"
#include "Core/Utils/AppUtils.h"
#include "Core/Utils/ParallelWork.h"
#include "Core/Utils/PlatformUtils.h"
#include "core/config/ConfigTestSupport.h"
#include "core/utils/ShellSupport.h"
#include "host/Application.h"
#include "host/PlatformBridge.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

using VornEngine::AppUtils;
using VornEngine::MD5FileError;
using VornEngine::PlatformUtils;
using namespace TestSupport;
using ::testing::ElementsAre;
using ::testing::StartsWith;

namespace {

// The digest the peer tool prints for a file.
std::string PeerMd5(const std::filesystem::path& file) {
    // md5sum prints the 32 hex digits first and the file name after them, so the first 32
    // characters are the digest. The tool must be available to the shell. A failed run is reported
    // by the check but does not stop the test, which then also fails on the comparison.
    CommandResult result = RunCommand("md5sum " + Quote(file.string()));
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return result.output.substr(0, 32);
}

// The parameter is the complete input, hashed once as text in memory and once as the bytes of a
// file.
class AppUtilsMd5 : public ::testing::TestWithParam<std::string> {};

TEST_P(AppUtilsMd5, TextAndFileAgreeWithThePeer) {
    TempDir dir;
    const std::string& text = GetParam();
    WriteFileBytes(dir / "input.bin", text);
    const std::string expected = PeerMd5(dir / "input.bin");
    EXPECT_EQ(AppUtils::MD5(text), expected);
    EXPECT_EQ(AppUtils::MD5File((dir / "input.bin").string()), expected);
}

// The fixed seed gives the same bytes on each run. The 5 extra bytes make the length 3145733,
// which is no multiple of MD5's 64-byte block, so the last block is a partial one.
std::string BigInput() {
    std::mt19937 engine(42);
    std::string bytes(3 * 1024 * 1024 + 5, '\0'); // spans several read blocks
    for (char& c : bytes)
        c = static_cast<char>(engine() & 0xFF);
    return bytes;
}

// The string with the NUL needs its length of 10, since it would otherwise end after "nul". The
// non-ASCII text is written as byte escapes so that it does not depend on the encoding of the
// source.
INSTANTIATE_TEST_SUITE_P(Inputs, AppUtilsMd5,
                         ::testing::Values(std::string(), std::string("a"), std::string("abc"),
                                           std::string("DEV-1|gp"), std::string("The quick brown fox jumps over the lazy dog"),
                                           std::string("\xC3\xA9t\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87"), // UTF-8 text
                                           std::string("nul\0inside", 10), std::string(1000, 'x'), BigInput()));

// These values hold without the peer tool. The plain TEST can share the fixture's name because the
// parameterized suite is registered as Inputs/AppUtilsMd5.
TEST(AppUtilsMd5, KnownDigests) {
    EXPECT_EQ(AppUtils::MD5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(AppUtils::MD5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // A digest with a leading zero byte keeps its 32 digits.
    EXPECT_EQ(AppUtils::MD5("363"), "00411460f7c92d2124a67ea0f4cb5f85");
}

TEST(AppUtilsMd5, FileFailureNamesTheCause) {
    TempDir dir;
    try {
        AppUtils::MD5File((dir / "missing.bin").string());
        FAIL() << "no error for a missing file";
    } catch (const MD5FileError& e) {
        EXPECT_THAT(e.what(), StartsWith("md5file() fail, error:cannot open '"));
        EXPECT_NE(std::string(e.what()).find("No such file or directory"), std::string::npos) << e.what();
    }
    std::filesystem::create_directories(dir / "folder");
    // On Linux a folder can often be opened for reading and fails at the first read, so an error
    // after opening must be reported with the same exception type.
    EXPECT_THROW(AppUtils::MD5File((dir / "folder").string()), MD5FileError);
}

// Many files hashed across the threads: each result is what MD5File gives
// for its file on one thread, in the order listed, errors included.
TEST(AppUtilsMd5Concurrency, ManyFilesGiveTheOneThreadResultsInOrder) {
    TempDir dir;
    std::vector<std::string> files;
    for (int i = 0; i < 120; ++i) {
        const std::filesystem::path file = dir / ("f" + std::to_string(i) + ".bin");
        // File i has i * 997 bytes, from an empty file 0 to 118643 bytes for file 119. Each has a
        // different length and so a different digest, which makes a result in the wrong place
        // visible.
        WriteFileBytes(file, std::string(static_cast<std::size_t>(i) * 997, static_cast<char>('a' + i % 26)));
        files.push_back(file.string());
    }
    // A failure in the middle of the list must fill its own place without stopping or shifting the
    // files after it.
    files[40] = (dir / "missing.bin").string();
    files.push_back(files[7]);  // listed twice
    std::vector<AppUtils::FileDigest> expected;
    for (const std::string& file : files) {
        // One of the two fields stays at its default, and both are compared later, so a digest
        // next to an error, or an error next to a digest, would also be found.
        AppUtils::FileDigest digest;
        try {
            digest.md5 = AppUtils::MD5File(file);
        } catch (const MD5FileError& e) {
            digest.error = e.what();
        }
        expected.push_back(digest);
    }
    for (const unsigned threads : {1u, 8u}) {
        VornEngine::ParallelWork::SetThreads(threads);
        const std::vector<AppUtils::FileDigest> results = AppUtils::MD5Files(files);
        // Set back before the checks: a failing ASSERT_EQ leaves the test at once and would carry
        // the thread count over to later tests.
        VornEngine::ParallelWork::SetThreads(0);
        ASSERT_EQ(results.size(), expected.size());
        for (std::size_t i = 0; i < results.size(); ++i) {
            EXPECT_EQ(results[i].md5, expected[i].md5) << threads << " threads, file " << i;
            EXPECT_EQ(results[i].error, expected[i].error) << threads << " threads, file " << i;
        }
    }
    EXPECT_THAT(expected[40].error, StartsWith("md5file() fail, error:cannot open '"));
    // The loops above show just that two AppUtils calls agree; this ties one of the digests to the
    // outside tool.
    EXPECT_EQ(expected[7].md5, PeerMd5(files[7]));
}

TEST(AppUtilsPaths, DeviceLayout) {
    ScratchApplication app;
    const std::string persistent = app.persistent().string();
    const std::string streaming = (app.root() / "streaming").string();
    EXPECT_EQ(PlatformUtils::PlatformId(), "Android");
    EXPECT_EQ(AppUtils::DataRootDirectory(), persistent);
    EXPECT_EQ(AppUtils::BundleRootDirectory(), persistent + "/Android");
    EXPECT_EQ(AppUtils::ConfigDataDirectory(), persistent + "/Android/config");
    EXPECT_EQ(AppUtils::DBDataDirectory(), persistent + "/Android/database");
    // The raw paths end with a slash, unlike the directories above, which matters to code that
    // appends a file name.
    EXPECT_EQ(AppUtils::AppRawPath(), streaming + "/");
    EXPECT_EQ(AppUtils::ConfigRawDirectory(), streaming + "/config/");
    EXPECT_EQ(AppUtils::ConfigResourceDirectory(), "Config");
    // Outside play mode (tools), the bundle root is under the packaged data.
    Host::Application::SetPlaying(false);
    // Leaving play mode moves the config directory along, since it lies under the bundle root.
    EXPECT_EQ(AppUtils::BundleRootDirectory(), streaming + "/Android");
    EXPECT_EQ(AppUtils::ConfigDataDirectory(), streaming + "/Android/config");
}

TEST(AppUtilsPaths, AuthoringLayout) {
    ScratchApplication app;
    const std::string data = app.data().string();           // <scratch>/data
    const std::string parent = app.root().string() + "/";   // GetTopDirectory(data path, 1)
    const std::string root = data + "/VornAssets";
    EXPECT_EQ(AppUtils::VornAssetsRootDirectory(), root);
    EXPECT_EQ(AppUtils::TableExcelDirectory(), root + "/Table/Excel");
    EXPECT_EQ(AppUtils::TableDataDirectory(), root + "/Table/Data");
    // This one is relative and leaves out the data folder, unlike its neighbors.
    EXPECT_EQ(AppUtils::TableDataBundleRootDirectory(), "VornAssets/Table/Data");
    EXPECT_EQ(AppUtils::TableObjectDirectory(), root + "/Table/TableObject");
    EXPECT_EQ(AppUtils::i18nExcelFilePath(), root + "/i18n/Excel/i18n.xlsx");
    EXPECT_EQ(AppUtils::i18nDataDirectory(), root + "/i18n/Data");
    EXPECT_EQ(AppUtils::i18nIndexDirectory(), root + "/i18n/Index");
    EXPECT_EQ(AppUtils::ConfigEditorDirectory(), root + "/Config");
    EXPECT_EQ(AppUtils::DBEditorDirectory(), root + "/DataBase");
    EXPECT_EQ(AppUtils::EditorPersistentDataRootDirectory(), parent + "PersistentData");
    EXPECT_EQ(AppUtils::EditorResourceConfigRootDirectory(), data + "/Resources/Config");
    EXPECT_EQ(AppUtils::BuildRootDirectory(), parent + "Build/Android");
    VornEngine::Core::VersionConfig version(1, 2, 3, 4);
    // The build folder is named by the first three numbers of the version, and the resource folder
    // inside it by all four.
    EXPECT_EQ(AppUtils::BuildVersionRootDirectory(version), parent + "Build/Android/1.2.3");
    EXPECT_EQ(AppUtils::BuildVersionResourceRootDirectory(version), parent + "Build/Android/1.2.3/1.2.3.4");
}

TEST(AppUtilsStore, GooglePlayOpensTheDetailsPageOfThisApplication) {
    const Host::DeviceProfile saved = Host::Application::deviceProfile();
    Host::DeviceProfile profile = saved;
    profile.applicationIdentifier = "com.example.game";
    Host::Application::SetDeviceProfile(profile);
    // Intents recorded by earlier tests would otherwise count in the exact comparison below.
    Host::PlatformBridge::ClearRecorded();

    AppUtils::OpenGooglePlayStore();
    AppUtils::OpenAppStore(); // nothing on this platform

    // ElementsAre accepts exactly one intent, so this also proves that OpenAppStore recorded
    // nothing.
    EXPECT_THAT(Host::PlatformBridge::viewIntents(), ElementsAre("market://details?id=com.example.game"));
    Host::PlatformBridge::ClearRecorded();
    Host::Application::SetDeviceProfile(saved);
}

} // namespace
