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
using VornEngine::App;
using VornEngine::AppRunModel;
using VornEngine::AppUtils;
using VornEngine::Core::HotfixEvent;
using VornEngine::Core::HotfixEventCallback;
using VornEngine::Core::HotfixUpdate;
using VornEngine::Core::Messenger;
using VornEngine::Core::MessengerEvent;
using Files = std::map<std::string, std::string>;  // path under the bundle root -> content

/// Writes each step (and the error text) into the shared trace.
class TraceCallback : public HotfixEventCallback {
public:
    explicit TraceCallback(std::vector<std::string>* trace) : m_trace(trace) {}
    std::vector<float> progress;
    std::function<void(HotfixEvent)> onStep;

protected:
    void OnCallback(const std::optional<std::string>& errorMsg) override {
        std::string line = VornEngine::Core::ToString(hotfixEvent);
        if (errorMsg) line += "(" + *errorMsg + ")";
        m_trace->push_back(line);
        if (onStep) onStep(hotfixEvent);
    }
    void OnProgress(float value) override { progress.push_back(value); }

private:
    std::vector<std::string>* m_trace;
};

// The data set: the application ships 1.0.0; 1.0.1 changes two files, 1.0.2
// changes one of them again and adds one.
const Files BASE_FILES = {{"lua/main.lua", "print('main 1.0.0')\n"},
                          {"lua/util.lua", "return {}\n"},
                          {"ui/init.bytes", std::string(3000, 'u')}};
const Files V101 = {{"lua/main.lua", "print('main 1.0.1')\n"}, {"ui/init.bytes", std::string(2500, 'w')}};
const Files V102 = {{"lua/main.lua", "print('main 1.0.2')\n"}, {"lua/new.lua", "return 'new'\n"}};

std::string Md5(const std::string& text) { return AppUtils::MD5(text); }

class HotfixUpdateTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_server = std::make_unique<TestSupport::HttpServer>(); }
    static void TearDownTestSuite() { s_server.reset(); }

    void SetUp() override {
        Host::Debug::SetStderrEnabled(false);
        m_oldPaths = {Host::Application::persistentDataPath(), Host::Application::streamingAssetsPath(),
                      Host::Application::dataPath(), Host::Application::temporaryCachePath()};
        m_oldResources = Host::Resources::root();
        for (const char* d : {"persistent", "streaming", "resources", "server", "data"}) fs::create_directories(dir / d);
        Host::Application::SetPaths({(dir / "persistent").string(), (dir / "streaming").string(),
                                     (dir / "data").string(), (dir / "cache").string()});
        Host::Application::SetPlaying(true);
        Host::Application::SetDeviceProfile(Host::DeviceProfile::AndroidDefault());
        Host::Resources::SetRoot((dir / "resources").string());
        App::runModel = AppRunModel::Release;
        Messenger::Reset();
        Messenger::AddListener(MessengerEvent::HOTFIX_FINISHED, VornEngine::Core::Callback<>([this] {
                                   trace.push_back("broadcast");
                                   ++scriptsStarted;
                               }));
        server().Clear();
        server().SetRoot((dir / "server").string());
        HotfixUpdate::SetRemoteRoots(server().Url("/files"), "1.0.2");
        WriteAppConfig();
        WritePackagedDataSet(BASE_FILES);
        versions = {{"1.0.1", V101}, {"1.0.2", V102}};
        callback = std::make_shared<TraceCallback>(&trace);
    }

    void TearDown() override {
        Messenger::Reset();
        App::runModel = AppRunModel::Develop;
        Host::Resources::SetRoot(m_oldResources);
        Host::Application::SetPaths(m_oldPaths);
        Host::Debug::SetStderrEnabled(true);
    }

    static TestSupport::HttpServer& server() { return *s_server; }
    fs::path persistent() const { return dir / "persistent"; }
    fs::path bundle() const { return dir / "persistent" / "Android"; }

    void WriteAppConfig(const nlohmann::json& version = {{"large", 1}, {"middle", 0}, {"small", 0}, {"resource", 0}}) {
        nlohmann::json config = {{"runModel", 1}, {"compressFileTotalCount", 8}};
        if (!version.is_null()) config["version"] = version;
        HotfixTest::WriteBytes(dir / "resources" / "Config" / "AppConfig.json", config.dump());
    }

    static nlohmann::json FileInfos(const Files& files, const std::string& version) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& [path, content] : files)
            list.push_back({{"path", path}, {"hash", Md5(content)}, {"version", version},
                            {"size", static_cast<int>(content.size())}});
        return list;
    }

    /// The device records of a data set at `version` holding `files`.
    static Files Records(const Files& files, const std::string& version) {
        Files out = files;
        const auto v = VornEngine::Core::VersionConfig::ToObject(version).value();
        out["config/VersionConfig.json"] = v.ToJson().dump();
        out["config/AppResConfig.json"] = nlohmann::json{{"version", v.ToJson()}, {"fileInfos", FileInfos(files, version)}}.dump();
        return out;
    }

    void WritePackagedDataSet(const Files& files) {
        HotfixTest::WriteBytes(dir / "streaming" / "Android.zip", HotfixTest::MakePackage(Records(files, "1.0.0")));
    }

    /// The files the current description lists, with the version that last changed each.
    std::map<std::string, std::pair<std::string, std::string>> Expected() const {
        std::map<std::string, std::pair<std::string, std::string>> out;
        for (const auto& [path, content] : BASE_FILES) out[path] = {content, "1.0.0"};
        for (const auto& [v, files] : versions)
            for (const auto& [path, content] : files) out[path] = {content, v};
        return out;
    }

    /// Serves the description (from Expected, or `text` as it is) and one package per version.
    void Serve(std::optional<std::string> text = std::nullopt, const std::string& hashCase = "lower") {
        if (!text) {
            nlohmann::json infos = nlohmann::json::array();
            for (const auto& [path, entry] : Expected()) {
                std::string hash = Md5(entry.first);
                if (hashCase == "upper")
                    for (char& c : hash) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                infos.push_back({{"path", path}, {"hash", hash}, {"version", entry.second}, {"size", 1}});
            }
            text = nlohmann::json{{"version", {{"large", 1}, {"middle", 0}, {"small", 2}, {"resource", 0}}},
                                  {"fileInfos", infos},
                                  {"hotfix", true},
                                  {"hotfixFileSize", 0},
                                  {"hotfixFileCount", infos.size()}}
                       .dump();
        }
        HotfixTest::WriteBytes(dir / "server" / "android" / "1.0.2" / "HotfixConfig.json", *text);
        // The package of a version carries the files whose listed version it is.
        std::map<std::string, Files> packages;
        for (const auto& [path, entry] : Expected()) packages[entry.second][path] = entry.first;
        for (const auto& [v, files] : packages)
            HotfixTest::WriteBytes(dir / "server" / "android" / v / "HotfixRes.zip", HotfixTest::MakePackage(files));
    }

    /// A device whose data set is the application's (1.0.0) and complete.
    void DeviceAtBase() {
        for (const auto& [path, content] : Records(BASE_FILES, "1.0.0")) HotfixTest::WriteBytes(bundle() / path, content);
    }
    /// A device already holding everything the description lists.
    void DeviceUpToDate() {
        DeviceAtBase();
        for (const auto& [path, entry] : Expected()) HotfixTest::WriteBytes(bundle() / path, entry.first);
    }

    std::string PackageUrl(const std::string& v) const { return "/files/android/" + v + "/HotfixRes.zip"; }
    std::size_t PackageRequests() const {
        std::size_t n = 0;
        for (const auto& r : server().Requests())
            if (r.path.find("/HotfixRes.zip") != std::string::npos) ++n;
        return n;
    }

    /// Runs the update until its final step (or 20 s of real time).
    void Run() {
        HotfixUpdate::Instance()->Initialize(callback);
        ASSERT_TRUE(TestSupport::StepUntil(
            engine,
            [&] {
                return callback->hotfixEvent == HotfixEvent::HotfixFinished ||
                       callback->hotfixEvent == HotfixEvent::HotfixFailed;
            },
            std::chrono::seconds(20)));
    }

    /// Every file the description lists holds its content, checked by md5sum.
    void ExpectDataTreeComplete() {
        std::vector<std::string> paths;
        for (const auto& [path, entry] : Expected()) paths.push_back((bundle() / path).string());
        const auto sums = HotfixTest::Md5sum(paths);
        for (const auto& [path, entry] : Expected())
            EXPECT_EQ(sums.at((bundle() / path).string()), Md5(entry.first)) << path;
        for (const auto& [v, files] : versions) {
            EXPECT_FALSE(fs::exists(persistent() / (v + ".zip"))) << v;
            EXPECT_FALSE(fs::exists(persistent() / (v + ".download"))) << v;
        }
    }

    using Trace = std::vector<std::string>;
    const Trace FULL = {"InitVersion",    "CheckBase",    "UnpackBase", "InitUpdate",    "CheckUpdate",
                        "DownloadUpdate", "UnpackUpdate", "broadcast",  "HotfixFinished"};
    const Trace UPDATE = {"InitVersion",  "CheckBase", "InitUpdate",    "CheckUpdate", "DownloadUpdate",
                          "UnpackUpdate", "broadcast", "HotfixFinished"};
    Trace Failed(Trace prefix, const std::string& error) const {
        prefix.push_back("HotfixFailed(" + error + ")");
        return prefix;
    }

    inline static std::unique_ptr<TestSupport::HttpServer> s_server;
    TestSupport::TempDir dir;
    Host::Engine engine;
    std::vector<std::pair<std::string, Files>> versions;
    std::vector<std::string> trace;
    int scriptsStarted = 0;
    std::shared_ptr<TraceCallback> callback;

private:
    Host::ApplicationPaths m_oldPaths;
    std::string m_oldResources;
};

TEST_F(HotfixUpdateTest, FreshDeviceUnpacksTheBaseThenDownloadsEachVersionOnce) {
    Serve();
    Run();
    EXPECT_EQ(trace, FULL);
    EXPECT_EQ(scriptsStarted, 1);
    ExpectDataTreeComplete();
    EXPECT_TRUE(fs::exists(dir / "streaming" / "Android.zip"));  // the packaged set is kept
    // In order of first appearance: lua/main.lua was last changed by 1.0.2.
    EXPECT_EQ(HotfixUpdate::Instance()->downloadFiles(), (std::vector<std::string>{"1.0.2", "1.0.1"}));
    for (const std::string v : {"1.0.1", "1.0.2"}) {
        const auto seen = server().RequestsFor(PackageUrl(v));
        ASSERT_EQ(seen.size(), 1u) << v;
        EXPECT_EQ(seen[0].range, "bytes=0-");
    }
    EXPECT_EQ(server().RequestsFor("/files/android/1.0.2/HotfixConfig.json").size(), 1u);
    ASSERT_FALSE(callback->progress.empty());
    for (float p : callback->progress) EXPECT_FALSE(std::isnan(p));
    EXPECT_EQ(callback->progress.back(), 1.0f);
}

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
        std::function<void()> spoil;
        bool unpack;
    };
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
        fs::remove_all(persistent());
        fs::create_directories(persistent());
        DeviceUpToDate();
        row.spoil();
        trace.clear();
        scriptsStarted = 0;
        server().Clear();
        server().SetRoot((dir / "server").string());
        Run();
        ASSERT_GE(trace.size(), 3u);
        EXPECT_EQ(trace[2] == "UnpackBase", row.unpack);
        EXPECT_EQ(trace.back(), "HotfixFinished");
        EXPECT_EQ(scriptsStarted, 1);
        ExpectDataTreeComplete();
        // Unpacking the base puts back the 1.0.0 copies of the changed files, so they are fetched again.
        EXPECT_EQ(PackageRequests(), row.unpack ? 2u : 0u);
    }
}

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

TEST_F(HotfixUpdateTest, HotfixFalseFinishesRightAfterInitUpdate) {
    Serve(R"({"hotfix": false})");
    DeviceAtBase();
    Run();
    EXPECT_EQ(trace, (Trace{"InitVersion", "CheckBase", "InitUpdate", "broadcast", "HotfixFinished"}));
    EXPECT_EQ(scriptsStarted, 1);
    EXPECT_EQ(PackageRequests(), 0u);
}

TEST_F(HotfixUpdateTest, TwoChangedFilesOfOneVersionFetchOnePackageAndAreDeletedFirst) {
    versions = {{"1.0.1", V101}};
    Serve();
    DeviceAtBase();
    bool deletedBeforeDownload = false;
    callback->onStep = [&](HotfixEvent e) {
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

TEST_F(HotfixUpdateTest, LeftoverPackageIsUnpackedWithoutDownloadAndProgressIsOne) {
    versions = {{"1.0.1", V101}};
    Serve();
    DeviceAtBase();
    HotfixTest::WriteBytes(persistent() / "1.0.1.zip", HotfixTest::MakePackage(V101));
    std::size_t atDownload = 0;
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
    server().SetFault(PackageUrl("1.0.1"), "reset", {{"after", 1000}, {"times", 1}});
    Run();
    EXPECT_EQ(trace, UPDATE);
    const auto seen = server().RequestsFor(PackageUrl("1.0.1"));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].range, "bytes=0-");
    EXPECT_EQ(seen[1].range, "bytes=1000-");
    EXPECT_EQ(HotfixUpdate::Instance()->downloadAttempts(), 2);
    ExpectDataTreeComplete();
    EXPECT_EQ(scriptsStarted, 1);
}

TEST_F(HotfixUpdateTest, PackageFailuresEndInHotfixFailedWithoutStartingTheScripts) {
    struct Row {
        std::string name;
        std::function<void()> arrange;
        std::string error;
        std::size_t requests;
    };
    const std::string url = server().Url(PackageUrl("1.0.1"));
    const std::vector<Row> rows = {
        {"package content differs from the listed hash",
         [&] {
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
        {"truncated package",
         [&] { server().SetFault(PackageUrl("1.0.1"), "body", {{"status", 200}, {"body", "PK\x03\x04trunc"}}); },
         "unpack error. 1.0.1", 1},
        {"zip-slip entries",
         [&] {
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
        row.arrange();
        trace.clear();
        scriptsStarted = 0;
        Run();
        ASSERT_FALSE(trace.empty());
        const std::string& last = trace.back();
        if (row.error.empty()) {
            EXPECT_EQ(last.rfind("HotfixFailed(download error. " + url + ": ", 0), 0u) << last;
        } else {
            EXPECT_EQ(last, "HotfixFailed(" + row.error + ")");
        }
        EXPECT_EQ(scriptsStarted, 0);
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
    const std::string path = "/files/android/1.0.2/HotfixConfig.json";
    const std::vector<Row> rows = {
        {"404", [&] { server().SetFault(path, "status", {{"status", 404}}); }, "request error. "},
        {"500", [&] { server().SetFault(path, "status", {{"status", 500}}); }, "request error. "},
        {"null", [&] { server().SetFault(path, "null"); }, "null"},
        {"bad JSON", [&] { server().SetFault(path, "badjson"); }, "parse error."},
        {"not an object", [&] { server().SetFault(path, "body", {{"body", "[1, 2]"}}); }, "parse error."},
        {"hotfix without fileInfos", [&] { server().SetFault(path, "body", {{"body", R"({"hotfix": true})"}}); },
         "parse error."},
        {"a path out of the bundle root",
         [&] {
             const nlohmann::json text = {
                 {"hotfix", true},
                 {"fileInfos", {{{"path", "lua/util.lua"}, {"hash", Md5("other")}, {"version", "1.0.1"}},
                                {{"path", "../../outside.txt"}, {"hash", Md5("x")}, {"version", "1.0.1"}}}}};
             server().SetFault(path, "body", {{"body", text.dump()}});
         },
         "parse error."},
    };
    HotfixTest::WriteBytes(dir / "outside.txt", "keep me");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        server().Clear();
        server().SetRoot((dir / "server").string());
        Serve();
        DeviceAtBase();
        row.arrange();
        trace.clear();
        Run();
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

TEST_F(HotfixUpdateTest, MissingPackagedDataSetIsAnInstallationPackageError) {
    fs::remove(dir / "streaming" / "Android.zip");
    Serve();
    Run();
    EXPECT_EQ(trace, Failed({"InitVersion", "CheckBase", "UnpackBase"}, "Installation package error"));
    EXPECT_EQ(scriptsStarted, 0);
    EXPECT_TRUE(server().Requests().empty());
}

TEST_F(HotfixUpdateTest, CorruptPackagedDataSetFailsTheBaseUnpack) {
    HotfixTest::WriteBytes(dir / "streaming" / "Android.zip", "not a zip at all");
    Serve();
    Run();
    EXPECT_EQ(trace, Failed({"InitVersion", "CheckBase", "UnpackBase"}, "unpack error. base"));
    EXPECT_EQ(scriptsStarted, 0);
    EXPECT_TRUE(fs::exists(dir / "streaming" / "Android.zip"));  // the packaged set is never deleted
}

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
    const Host::DeviceProfile saved = Host::Application::deviceProfile();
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
    HotfixUpdate::SetRemoteRoots("http://h/hotfix", "1.2.3");
    EXPECT_EQ(HotfixUpdate::RemoteRoot, "http://h/hotfix/android/");
    EXPECT_EQ(HotfixUpdate::RemoteLastVersionRoot, "http://h/hotfix/android/1.2.3/");
}

TEST_F(HotfixUpdateTest, DescriptionFromThePlatformHttpClientTakesTheSameRoads) {
    DeviceUpToDate();
    Serve();
    struct Row {
        std::string body;
        bool success;
        std::string last;
    };
    for (const Row& row : {Row{"null", true, "HotfixFailed(null)"}, Row{"{\"hotfix\": tr", true, "HotfixFailed(parse error.)"},
                           Row{"{\"hotfix\": false}", true, "HotfixFinished"}, Row{"", false, "HotfixFailed(request error. )"}}) {
        SCOPED_TRACE(row.body);
        auto observer = std::make_shared<TraceCallback>(&trace);
        trace.clear();
        HotfixUpdate* hotfix = HotfixUpdate::Instance();
        App::runModel = AppRunModel::TestRelease;  // Initialize stops before the engine request
        hotfix->Initialize(observer);
        App::runModel = AppRunModel::Release;
        trace.clear();
        Host::Http::HttpResponse response;
        response.isSuccess = row.success;
        response.statusCode = row.success ? 200 : 500;
        response.data = std::make_shared<const Host::Http::ByteArray>(row.body.begin(), row.body.end());
        if (row.success) hotfix->RequestHotfixConfigSucceed(response);
        else hotfix->RequestHotfixConfigFailled(response);
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace.back(), row.last);
    }
}

} // namespace
