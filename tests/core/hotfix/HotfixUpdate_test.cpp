// The hot update end to end: a scratch device (persistent data, packaged raw
// data, built-in resources), real zips, and the loopback server serving the
// remote description and the packages. Each case checks the steps the
// observer heard (with the "HOTFIX_FINISHED" broadcast in its place), the
// final data tree against md5sum, and whether the scripts were started.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Core/App/App.h"
#include "Core/Download/DownloadPro.h"
#include "Core/Event/Messenger.h"
#include "Core/Event/MessengerEvent.h"
#include "Core/Hotfix/HotfixUpdate.h"
#include "Core/Utils/AppUtils.h"
#include "Core/Utils/ParallelWork.h"
#include "core/hotfix/HotfixFixture.h"
#include "core/hotfix/HotfixTestSupport.h"
#include "host/Application.h"
#include "host/Log.h"
#include "host/Resources.h"
#include "host/scene/Engine.h"
#include "tests/support/HttpServer.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace HotfixTest;
using VornEngine::App;
using VornEngine::AppRunModel;
using VornEngine::Core::HotfixEvent;
using VornEngine::Core::HotfixUpdate;

// Nothing is put on the device first, so the run has to unpack the base and then fetch two
// packages. The trace fixes the order of the steps, the tree check their result.
TEST_F(HotfixUpdateTest, FreshDeviceUnpacksTheBaseThenDownloadsEachVersionOnce) {
    Serve();
    Run();
    EXPECT_EQ(trace, FULL);
    EXPECT_EQ(scriptsStarted, 1);
    ExpectDataTreeComplete();
    EXPECT_TRUE(fs::exists(dir / "streaming" / "Android.zip"));  // the packaged set is kept
    // In order of first appearance: lua/main.lua was last changed by 1.0.2.
    EXPECT_EQ(HotfixUpdate::Instance()->downloadFiles(), (std::vector<std::string>{"1.0.2", "1.0.1"}));
    // A version is fetched as one package, so a second request for the same URL would mean the
    // versions were not merged. The range bytes=0- shows a transfer that had no partial file to
    // continue.
    for (const std::string v : {"1.0.1", "1.0.2"}) {
        const auto seen = server().RequestsFor(PackageUrl(v));
        ASSERT_EQ(seen.size(), 1u) << v;
        EXPECT_EQ(seen[0].range, "bytes=0-");
    }
    EXPECT_EQ(server().RequestsFor("/files/android/1.0.2/HotfixConfig.json").size(), 1u);
    ASSERT_FALSE(callback->progress.empty());
    // NaN compares unequal to everything, itself included, so it is looked for in each value and
    // not left to the comparison of the last one.
    for (float p : callback->progress) EXPECT_FALSE(std::isnan(p));
    EXPECT_EQ(callback->progress.back(), 1.0f);
}

// The description is still requested, because the device cannot know that it is current without
// it. CheckUpdate then finds nothing to fetch, so the broadcast follows it directly with no
// download or unpack step between.
TEST_F(HotfixUpdateTest, UpToDateDeviceDownloadsNothing) {
    Serve();
    DeviceUpToDate();
    Run();
    EXPECT_EQ(trace, (Trace{"InitVersion", "CheckBase", "InitUpdate", "CheckUpdate", "broadcast", "HotfixFinished"}));
    EXPECT_EQ(scriptsStarted, 1);
    EXPECT_EQ(PackageRequests(), 0u);
    ExpectDataTreeComplete();
}

TEST_F(HotfixUpdateTest, ReasonsToUnpackTheBase) {
    // Each row is a device that otherwise holds the complete, current data set.
    struct Row {
        std::string name;
        // Run after DeviceUpToDate, so it damages a data set that is otherwise complete and the
        // row tests one reason at a time.
        std::function<void()> spoil;
        // Whether the step after CheckBase must be UnpackBase.
        bool unpack;
    };
    // The last two rows show how versions compare: large 0 with middle 9 counts as older, since
    // large outweighs middle, while large 1 with small 4 is ahead of the application and must not
    // be overwritten by the packaged base.
    const std::vector<Row> rows = {
        {"nothing wrong", [] {}, false},
        {"no AppResConfig", [&] { fs::remove(bundle() / "config" / "AppResConfig.json"); }, true},
        {"empty file list",
         [&] { HotfixTest::WriteBytes(bundle() / "config" / "AppResConfig.json", R"({"fileInfos": []})"); }, true},
        {"corrupt AppResConfig", [&] { HotfixTest::WriteBytes(bundle() / "config" / "AppResConfig.json", "{\"fi"); },
         true},
        {"a listed file missing", [&] { fs::remove(bundle() / "lua" / "util.lua"); }, true},
        {"data older than the application",
         [&] { HotfixTest::WriteBytes(bundle() / "config" / "VersionConfig.json", R"({"large": 0, "middle": 9})"); },
         true},
        {"data newer than the application",
         [&] { HotfixTest::WriteBytes(bundle() / "config" / "VersionConfig.json", R"({"large": 1, "small": 4})"); },
         false},
    };
    Serve();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one device folder and one server. Wiping the folder keeps a row from
        // inheriting the repaired data of the one before, and clearing the server's request log
        // makes PackageRequests count this row alone.
        fs::remove_all(persistent());
        fs::create_directories(persistent());
        DeviceUpToDate();
        row.spoil();
        trace.clear();
        scriptsStarted = 0;
        server().Clear();
        server().SetRoot((dir / "server").string());
        Run();
        // Guards the index below. The first two steps are InitVersion and CheckBase, so trace[2]
        // is where the road forks: UnpackBase when the base is needed, otherwise InitUpdate.
        ASSERT_GE(trace.size(), 3u);
        EXPECT_EQ(trace[2] == "UnpackBase", row.unpack);
        EXPECT_EQ(trace.back(), "HotfixFinished");
        EXPECT_EQ(scriptsStarted, 1);
        ExpectDataTreeComplete();
        // Unpacking the base puts back the 1.0.0 copies of the changed files, so they are fetched again.
        EXPECT_EQ(PackageRequests(), row.unpack ? 2u : 0u);
    }
}

// In this run model the broadcast comes straight after the base unpack. InitUpdate, the step that
// asks for the description, is not reached, which is why the request log stays empty.
TEST_F(HotfixUpdateTest, TestReleaseFinishesWithoutContactingTheServer) {
    App::runModel = AppRunModel::TestRelease;
    Serve();
    Run();
    EXPECT_EQ(trace, (Trace{"InitVersion", "CheckBase", "UnpackBase", "broadcast", "HotfixFinished"}));
    EXPECT_EQ(scriptsStarted, 1);
    EXPECT_TRUE(server().Requests().empty());
    versions.clear();  // the data set stays the application's
    ExpectDataTreeComplete();
}

// The device still holds the old base files, yet CheckUpdate is missing from the trace: the flag
// is honoured before any file is compared. The data tree is therefore not checked against the
// newer versions here.
TEST_F(HotfixUpdateTest, HotfixFalseFinishesRightAfterInitUpdate) {
    Serve(R"({"hotfix": false})");
    DeviceAtBase();
    Run();
    EXPECT_EQ(trace, (Trace{"InitVersion", "CheckBase", "InitUpdate", "broadcast", "HotfixFinished"}));
    EXPECT_EQ(scriptsStarted, 1);
    EXPECT_EQ(PackageRequests(), 0u);
}

// V101 changes lua/main.lua and ui/init.bytes, so two outdated files lead to the same version and
// must end in a single request.
TEST_F(HotfixUpdateTest, TwoChangedFilesOfOneVersionFetchOnePackageAndAreDeletedFirst) {
    versions = {{"1.0.1", V101}};
    Serve();
    DeviceAtBase();
    bool deletedBeforeDownload = false;
    callback->onStep = [&](HotfixEvent e) {
        // The state has to be sampled during the run, because the unpack later puts both files
        // back and the end result would look the same without the deletion. lua/util.lua is not
        // part of 1.0.1 and must survive.
        if (e == HotfixEvent::DownloadUpdate)
            deletedBeforeDownload = !fs::exists(bundle() / "lua" / "main.lua") && !fs::exists(bundle() / "ui" / "init.bytes") &&
                                    fs::exists(bundle() / "lua" / "util.lua");
    };
    Run();
    EXPECT_EQ(trace, UPDATE);
    EXPECT_TRUE(deletedBeforeDownload);
    EXPECT_EQ(server().RequestsFor(PackageUrl("1.0.1")).size(), 1u);
    EXPECT_EQ(PackageRequests(), 1u);
    ExpectDataTreeComplete();
}

// A file named after the version with the ending .zip counts as a finished download, so no handler
// is created and no request is sent for it.
TEST_F(HotfixUpdateTest, LeftoverPackageIsUnpackedWithoutDownloadAndProgressIsOne) {
    versions = {{"1.0.1", V101}};
    Serve();
    DeviceAtBase();
    HotfixTest::WriteBytes(persistent() / "1.0.1.zip", HotfixTest::MakePackage(V101));
    std::size_t atDownload = 0;
    // Counts the progress reports made before the unpack begins, so that index atDownload - 1 is
    // the last one of the download step. With a count of 0 that index would wrap around, hence the
    // assertion further down.
    callback->onStep = [&](HotfixEvent e) {
        if (e == HotfixEvent::UnpackUpdate) atDownload = callback->progress.size();
    };
    Run();
    EXPECT_EQ(trace, UPDATE);
    EXPECT_EQ(PackageRequests(), 0u);
    EXPECT_TRUE(HotfixUpdate::Instance()->downloadHandlers().empty());
    ASSERT_GE(atDownload, 1u);
    EXPECT_EQ(callback->progress[atDownload - 1], 1.0f);  // the DownloadUpdate frame: no handlers, not NaN
    ExpectDataTreeComplete();
    EXPECT_EQ(scriptsStarted, 1);
}

// An unfinished transfer is kept under the ending .download, which sets it apart from a complete
// .zip. With a package of 3000 bytes, for example, 1500 are on the device and the request must ask
// for bytes=1500- and be answered with 206, partial content. The tree check then proves that the
// two halves were joined correctly.
TEST_F(HotfixUpdateTest, PartialDownloadOfAnEarlierRunIsResumed) {
    versions = {{"1.0.1", V101}};
    Serve();
    DeviceAtBase();
    const std::string package = HotfixTest::MakePackage(V101);
    HotfixTest::WriteBytes(persistent() / "1.0.1.download", package.substr(0, package.size() / 2));
    Run();
    EXPECT_EQ(trace, UPDATE);
    const auto seen = server().RequestsFor(PackageUrl("1.0.1"));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].range, "bytes=" + std::to_string(package.size() / 2) + "-");
    EXPECT_EQ(seen[0].status, 206);
    ExpectDataTreeComplete();
}

TEST_F(HotfixUpdateTest, DownloadKilledHalfwayIsRetriedFromWhereItStopped) {
    versions = {{"1.0.1", V101}};
    Serve();
    DeviceAtBase();
    // The connection breaks after 1000 bytes, and times 1 limits the fault to the first request.
    // The retry must continue at offset 1000, which shows that the bytes already received were
    // kept. The package has to be longer than that for the break to fall inside it.
    server().SetFault(PackageUrl("1.0.1"), "reset", {{"after", 1000}, {"times", 1}});
    Run();
    EXPECT_EQ(trace, UPDATE);
    const auto seen = server().RequestsFor(PackageUrl("1.0.1"));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].range, "bytes=0-");
    EXPECT_EQ(seen[1].range, "bytes=1000-");
    // The first try counts as an attempt, so one retry gives 2.
    EXPECT_EQ(HotfixUpdate::Instance()->downloadAttempts(), 2);
    ExpectDataTreeComplete();
    EXPECT_EQ(scriptsStarted, 1);
}

TEST_F(HotfixUpdateTest, PackageFailuresEndInHotfixFailedWithoutStartingTheScripts) {
    struct Row {
        std::string name;
        std::function<void()> arrange;
        // The text expected inside HotfixFailed(...), or empty when just the start of a download
        // error can be foretold.
        std::string error;
        // Requests for the package: 0 when a leftover on the device is used, 1 when the download
        // itself succeeds, and 1 plus the retry count when every attempt fails.
        std::size_t requests;
    };
    const std::string url = server().Url(PackageUrl("1.0.1"));
    // Where a fault is noticed decides whether it is retried. A refused or broken download is
    // tried again, but an unpack or hash error ends the run at once. The truncated body is 4
    // signature bytes plus the 5 letters of trunc, the 9 bytes quoted in its error.
    const std::vector<Row> rows = {
        {"package content differs from the listed hash",
         [&] {
             // Just the package is replaced. The description keeps the hash of the original
             // lua/main.lua, so the archive unpacks without error and fails at the hash
             // comparison.
             HotfixTest::WriteBytes(dir / "server" / "android" / "1.0.1" / "HotfixRes.zip",
                                    HotfixTest::MakePackage({{"lua/main.lua", "tampered"}, {"ui/init.bytes", V101.at("ui/init.bytes")}}));
         },
         "verify error. lua/main.lua", 1},
        {"stale corrupt package on the device",
         [&] { HotfixTest::WriteBytes(persistent() / "1.0.1.zip", "PK\x03\x04 not really a zip"); }, "unpack error. 1.0.1",
         0},
        {"stale package of other content on the device",
         [&] { HotfixTest::WriteBytes(persistent() / "1.0.1.zip", HotfixTest::MakePackage({{"lua/main.lua", "old"}})); },
         "verify error. lua/main.lua", 0},
        {"truncated package: refused before it is moved into place",
         [&] { server().SetFault(PackageUrl("1.0.1"), "body", {{"status", 200}, {"body", "PK\x03\x04trunc"}}); },
         "download error. " + url + ": the downloaded file is refused: the file is 9 bytes, too short for an archive",
         1 + HotfixUpdate::DOWNLOAD_RETRY_COUNT},
        {"zip-slip entries",
         [&] {
             // From the folder being unpacked into, Android/.. leads back to that folder and the
             // second .. to its parent. The other bad entry climbs out directly. The run must fail
             // and leave neither file at the places checked below.
             HotfixTest::WriteBytes(dir / "server" / "android" / "1.0.1" / "HotfixRes.zip",
                                    HotfixTest::MakeZip({{"Android/", ""}, {"Android/../../escaped.txt", "x"}, {"../up.txt", "y"}}));
         },
         "unpack error. 1.0.1", 1},
        {"404 package", [&] { server().SetFault(PackageUrl("1.0.1"), "status", {{"status", 404}}); },
         "download error. " + url + ": HTTP 404 NotFound", 1 + HotfixUpdate::DOWNLOAD_RETRY_COUNT},
        {"connection reset every time", [&] { server().SetFault(PackageUrl("1.0.1"), "reset", {{"after", 100}}); },
         "", 1 + HotfixUpdate::DOWNLOAD_RETRY_COUNT},
    };
    versions = {{"1.0.1", V101}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(persistent());
        fs::remove_all(dir / "escaped.txt");
        fs::create_directories(persistent());
        server().Clear();
        server().SetRoot((dir / "server").string());
        Serve();
        DeviceAtBase();
        // Comes after Serve and DeviceAtBase because it replaces part of what they set up. The
        // trace is cleared last, so it holds the steps of this run alone.
        row.arrange();
        trace.clear();
        scriptsStarted = 0;
        Run();
        ASSERT_FALSE(trace.empty());
        const std::string& last = trace.back();
        // rfind with position 0 matches at the very start or not at all, which makes it a prefix
        // test. The words after the URL come from the broken connection and are left open.
        if (row.error.empty()) {
            EXPECT_EQ(last.rfind("HotfixFailed(download error. " + url + ": ", 0), 0u) << last;
        } else {
            EXPECT_EQ(last, "HotfixFailed(" + row.error + ")");
        }
        EXPECT_EQ(scriptsStarted, 0);
        // The broadcast belongs to success, so listeners must hear nothing after a failure.
        EXPECT_EQ(std::count(trace.begin(), trace.end(), "broadcast"), 0);
        EXPECT_EQ(server().RequestsFor(PackageUrl("1.0.1")).size(), row.requests);
        EXPECT_FALSE(fs::exists(persistent() / "1.0.1.zip"));  // a failed package is never kept
        EXPECT_FALSE(fs::exists(persistent() / "escaped.txt"));
        EXPECT_FALSE(fs::exists(dir.path() / "escaped.txt"));
        EXPECT_FALSE(fs::exists(persistent() / "up.txt"));
        // The tampered file is not left for the scripts.
        if (row.error.rfind("verify", 0) == 0) {
            EXPECT_FALSE(fs::exists(bundle() / "lua" / "main.lua"));
        }
    }
}

// The first run fails on the garbage but removes it, which is what lets the second run download a
// proper copy. Without that removal each start would fail on the same file. The single request in
// the log therefore belongs to the second run.
TEST_F(HotfixUpdateTest, NextStartAfterAStaleCorruptPackageCompletesTheUpdate) {
    versions = {{"1.0.1", V101}};
    Serve();
    DeviceAtBase();
    HotfixTest::WriteBytes(persistent() / "1.0.1.zip", "garbage");
    Run();
    EXPECT_EQ(trace.back(), "HotfixFailed(unpack error. 1.0.1)");
    trace.clear();
    Run();  // the next start: the files CheckUpdate deleted are listed by the device's set, so the base comes back first
    EXPECT_EQ(trace, FULL);
    EXPECT_EQ(server().RequestsFor(PackageUrl("1.0.1")).size(), 1u);
    ExpectDataTreeComplete();
    EXPECT_EQ(scriptsStarted, 1);
}

// Two comparisons treat the hash differently. The choice of files to fetch compares the text
// exactly, so an upper-case hash never equals the device's digest, while the check after the
// unpack accepts it. The cost is a repeated download, not a failed start.
TEST_F(HotfixUpdateTest, UpperCaseHashIsFetchedOnEveryStartAndStillVerifies) {
    versions = {{"1.0.1", V101}};
    Serve(std::nullopt, "upper");
    DeviceAtBase();
    Run();
    EXPECT_EQ(trace.back(), "HotfixFinished");
    ExpectDataTreeComplete();
    trace.clear();
    Run();  // the device is complete, but the exact comparison never matches
    EXPECT_EQ(trace, UPDATE);
    // One start of the scripts for each of the two runs.
    EXPECT_EQ(scriptsStarted, 2);
    // Every listed file's version is fetched again each start, the base one included.
    EXPECT_EQ(HotfixUpdate::Instance()->downloadFiles(), (std::vector<std::string>{"1.0.1", "1.0.0"}));
    ExpectDataTreeComplete();
}

TEST_F(HotfixUpdateTest, DescriptionFailures) {
    struct Row {
        std::string name;
        std::function<void()> arrange;
        std::string error;
    };
    // The description is served from the folder of version 1.0.2, and the faults below are
    // attached to this path.
    const std::string path = "/files/android/1.0.2/HotfixConfig.json";
    const std::vector<Row> rows = {
        {"404", [&] { server().SetFault(path, "status", {{"status", 404}}); }, "request error. HTTP 404 NotFound"},
        {"500", [&] { server().SetFault(path, "status", {{"status", 500}}); },
         "request error. HTTP 500 InternalServerError"},
        {"null", [&] { server().SetFault(path, "null"); }, "null"},
        {"bad JSON", [&] { server().SetFault(path, "badjson"); }, "parse error."},
        {"not an object", [&] { server().SetFault(path, "body", {{"body", "[1, 2]"}}); }, "parse error."},
        {"hotfix without fileInfos", [&] { server().SetFault(path, "body", {{"body", R"({"hotfix": true})"}}); },
         "parse error."},
        {"a path out of the bundle root",
         [&] {
             // The first entry is acceptable and its hash differs from the device's copy, so on
             // its own it would get lua/util.lua deleted. The second entry must cause the whole
             // list to be refused before that happens, which means checking all paths ahead of the
             // first deletion.
             const nlohmann::json text = {
                 {"hotfix", true},
                 {"fileInfos", {{{"path", "lua/util.lua"}, {"hash", Md5("other")}, {"version", "1.0.1"}},
                                {{"path", "../../outside.txt"}, {"hash", Md5("x")}, {"version", "1.0.1"}}}}};
             server().SetFault(path, "body", {{"body", text.dump()}});
         },
         "parse error."},
    };
    HotfixTest::WriteBytes(dir / "outside.txt", "keep me");
    // The device folder is not wiped and scriptsStarted is not reset between rows, so the zero
    // below covers the earlier rows too.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        server().Clear();
        server().SetRoot((dir / "server").string());
        Serve();
        DeviceAtBase();
        row.arrange();
        trace.clear();
        Run();
        // The same error text arises at two steps. Text that is not JSON, or not an object, fails
        // while InitUpdate reads it. An object whose fileInfos is absent or holds a forbidden path
        // passes that step and fails in CheckUpdate, so its trace is one step longer.
        const Trace expected = row.error == "parse error." && row.name != "bad JSON" && row.name != "not an object"
                                   ? Failed({"InitVersion", "CheckBase", "InitUpdate", "CheckUpdate"}, row.error)
                                   : Failed({"InitVersion", "CheckBase", "InitUpdate"}, row.error);
        EXPECT_EQ(trace, expected);
        EXPECT_EQ(scriptsStarted, 0);
        EXPECT_EQ(PackageRequests(), 0u);
        // Nothing is deleted by a description that is refused.
        EXPECT_EQ(HotfixTest::ReadBytes(bundle() / "lua" / "util.lua"), BASE_FILES.at("lua/util.lua"));
        EXPECT_EQ(HotfixTest::ReadBytes(dir / "outside.txt"), "keep me");
    }
}

// The base must be in place before the server is asked for anything, so this failure leaves the
// request log empty.
TEST_F(HotfixUpdateTest, MissingPackagedDataSetIsAnInstallationPackageError) {
    fs::remove(dir / "streaming" / "Android.zip");
    Serve();
    Run();
    EXPECT_EQ(trace, Failed({"InitVersion", "CheckBase", "UnpackBase"}, "Installation package error"));
    EXPECT_EQ(scriptsStarted, 0);
    EXPECT_TRUE(server().Requests().empty());
}

// The error says base where that of a downloaded package names its version.
TEST_F(HotfixUpdateTest, CorruptPackagedDataSetFailsTheBaseUnpack) {
    HotfixTest::WriteBytes(dir / "streaming" / "Android.zip", "not a zip at all");
    Serve();
    Run();
    EXPECT_EQ(trace, Failed({"InitVersion", "CheckBase", "UnpackBase"}, "unpack error. base"));
    EXPECT_EQ(scriptsStarted, 0);
    EXPECT_TRUE(fs::exists(dir / "streaming" / "Android.zip"));  // the packaged set is never deleted
}

// Without the application's version CheckBase has nothing to compare the device's data with, so
// the run ends there. The error text equals that of a missing data set, and the shorter trace
// tells the two apart.
TEST_F(HotfixUpdateTest, MissingApplicationVersionIsAnInstallationPackageError) {
    // The built-in AppConfig is missing altogether.
    fs::remove(dir / "resources" / "Config" / "AppConfig.json");
    Serve();
    Run();
    EXPECT_EQ(trace, Failed({"InitVersion", "CheckBase"}, "Installation package error"));
    EXPECT_EQ(scriptsStarted, 0);
}

TEST_F(HotfixUpdateTest, RemoteRootsUseTheLowerCasedOperatingSystemTag) {
    struct Row {
        std::string operatingSystem;
        std::string model;
        std::string tag;
    };
    // The device profile is static and would leak into later tests, so it is saved here and put
    // back after the loop. The loop uses EXPECT and not ASSERT so that a mismatch cannot skip the
    // restore.
    const Host::DeviceProfile saved = Host::Application::deviceProfile();
    // The first two rows both name Android as the system, and the device model alone turns the
    // second into FIREOS. A system that matches nothing gives UNKNOWN and not an empty tag.
    for (const Row& row : {Row{"Android OS 13 / API-33", "samsung SM-S911B", "ANDROID"},
                           Row{"Android OS 9", "Amazon KFMUWI", "FIREOS"}, Row{"iPhone OS 17.1", "iPhone15,2", "IOS"},
                           Row{"Windows 11 (10.0.22621) 64bit", "PC", "WINDOWS"}, Row{"Mac OS X 14.1", "Mac", "OSX"},
                           Row{"Linux 6.1 Debian 12", "PC", "LINUX"}, Row{"Plan 9", "x", "UNKNOWN"}}) {
        Host::DeviceProfile profile = saved;
        profile.operatingSystem = row.operatingSystem;
        profile.deviceModel = row.model;
        Host::Application::SetDeviceProfile(profile);
        EXPECT_EQ(HotfixUpdate::OperatingSystemTag(), row.tag) << row.operatingSystem;
    }
    Host::Application::SetDeviceProfile(saved);
    // Built with the restored profile, whose tag ANDROID appears in lower case as a folder. The
    // version adds one more folder to the second root, and both end with a slash so that file
    // names can be appended.
    HotfixUpdate::SetRemoteRoots("http://h/hotfix", "1.2.3");
    EXPECT_EQ(HotfixUpdate::RemoteRoot, "http://h/hotfix/android/");
    EXPECT_EQ(HotfixUpdate::RemoteLastVersionRoot, "http://h/hotfix/android/1.2.3/");
}

// The response handlers are called directly with a response built by hand, so the server's answer
// plays no part in the outcome. The results must match those of a description that arrived through
// the engine request.
TEST_F(HotfixUpdateTest, DescriptionFromThePlatformHttpClientTakesTheSameRoads) {
    DeviceUpToDate();
    Serve();
    struct Row {
        std::string body;
        bool success;
        std::string last;
    };
    // The second body is cut off in the middle of true. The last row sets no error text, so its
    // message ends right after the space that follows request error.
    for (const Row& row : {Row{"null", true, "HotfixFailed(null)"}, Row{"{\"hotfix\": tr", true, "HotfixFailed(parse error.)"},
                           Row{"{\"hotfix\": false}", true, "HotfixFinished"}, Row{"", false, "HotfixFailed(request error. )"}}) {
        SCOPED_TRACE(row.body);
        auto observer = std::make_shared<TraceCallback>(&trace);
        trace.clear();
        HotfixUpdate* hotfix = HotfixUpdate::Instance();
        App::runModel = AppRunModel::TestRelease;  // Initialize stops before the engine request
        hotfix->Initialize(observer);
        App::runModel = AppRunModel::Release;
        // Initialize has already run to its own end and recorded those steps. Clearing them makes
        // sure that the last entry comes from the handler called below.
        trace.clear();
        Host::Http::HttpResponse response;
        response.isSuccess = row.success;
        response.statusCode = row.success ? 200 : 500;
        // An empty body becomes an empty array and not a null pointer.
        response.data = std::make_shared<const Host::Http::ByteArray>(row.body.begin(), row.body.end());
        if (row.success) hotfix->RequestHotfixConfigSucceed(response);
        else hotfix->RequestHotfixConfigFailled(response);
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace.back(), row.last);
    }
}

// The package's files are hashed across the cores after the unpack; the
// failure reported is the first mismatch in the description's order, as on
// one thread, and the tampered files never reach the data set.
class HotfixVerifyConcurrency : public HotfixUpdateTest {
protected:
    // The thread count is static state that outlasts a test. TearDown also runs after an ASSERT
    // has ended the test early, so the 1 or 8 threads set below do not carry over.
    void TearDown() override {
        VornEngine::ParallelWork::SetThreads(0);
        HotfixUpdateTest::TearDown();
    }
};

TEST_F(HotfixVerifyConcurrency, FirstMismatchAmongManyIsTheOneThreadPathsOne) {
    Files many;
    // Starting at 100 keeps the names at three digits, m100 to m159, so sorting by text equals
    // sorting by number. The padding grows by 50 spaces per file, from 0 to 2950, which makes the
    // hashing work uneven across the threads.
    for (int i = 0; i < 60; ++i)
        many["lua/m" + std::to_string(100 + i) + ".lua"] = "return " + std::to_string(i) + std::string(static_cast<std::size_t>(i) * 50, ' ');
    // The same data is checked with one thread and with eight, and the reported file must not
    // depend on which worker finishes first.
    for (const unsigned threads : {1u, 8u}) {
        SCOPED_TRACE(threads);
        VornEngine::ParallelWork::SetThreads(threads);
        fs::remove_all(persistent());
        fs::create_directories(persistent());
        server().Clear();
        server().SetRoot((dir / "server").string());
        versions = {{"1.0.1", many}};
        Serve();
        DeviceAtBase();
        // The description was made from the untouched files, so exactly these two fail. m123 is
        // listed before m147 and must be the one named, even if a worker finds the other mismatch
        // earlier.
        Files tampered = many;
        tampered["lua/m147.lua"] = "tampered later";
        tampered["lua/m123.lua"] = "tampered first";
        HotfixTest::WriteBytes(dir / "server" / "android" / "1.0.1" / "HotfixRes.zip", HotfixTest::MakePackage(tampered));
        trace.clear();
        scriptsStarted = 0;
        Run();
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace.back(), "HotfixFailed(verify error. lua/m123.lua)");
        EXPECT_EQ(scriptsStarted, 0);
        // Both bad files have to be gone, although the error names just one of them.
        EXPECT_FALSE(fs::exists(bundle() / "lua" / "m123.lua"));
        EXPECT_FALSE(fs::exists(bundle() / "lua" / "m147.lua"));
        EXPECT_FALSE(fs::exists(persistent() / "1.0.1.zip"));
    }
}

} // namespace
