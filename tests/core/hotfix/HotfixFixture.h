/*
 * Points the host's paths, resources and run model and the updater's remote roots at a temporary
 * directory and a local server, then steps the engine until the updater finishes or fails.
 * `versions` describes the remote side: Expected lays it over BASE_FILES, and Serve,
 * DeviceUpToDate and ExpectDataTreeComplete work from that result, so a case that changes
 * `versions` does so before calling them. SetUp writes the packaged data but serves no description
 * and leaves the device's bundle directory empty; Serve and the Device helpers fill those in
 * before Run. Observer steps and the broadcast listener append to the same `trace`, which gives
 * one ordered record.
 */
#pragma once
// The fixture of the hot-update tests: a scratch device (persistent data,
// packaged raw data, built-in resources), real zips, and the loopback server
// serving the remote description and the packages. Each case checks the
// steps the observer heard (with the "HOTFIX_FINISHED" broadcast in its
// place), the final data tree against md5sum, and whether the scripts were
// started.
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

namespace HotfixTest {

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
    // Kept apart from the trace, so exact comparisons of the steps do not depend on how often
    // progress is reported.
    std::vector<float> progress;
    std::function<void(HotfixEvent)> onStep;

protected:
    // The step is not a parameter but is read from the inherited hotfixEvent. An error is appended
    // in parentheses, giving for example "HotfixFailed(text)", the form that Failed builds.
    // `onStep` runs last, so a hook already finds the current step in the trace.
    void OnCallback(const std::optional<std::string>& errorMsg) override {
        std::string line = VornEngine::Core::ToString(hotfixEvent);
        if (errorMsg) line += "(" + *errorMsg + ")";
        m_trace->push_back(line);
        if (onStep) onStep(hotfixEvent);
    }
    void OnProgress(float value) override { progress.push_back(value); }

private:
    // Borrowed, not owned: the vector must outlive every step reported through this object.
    std::vector<std::string>* m_trace;
};

// The data set: the application ships 1.0.0; 1.0.1 changes two files, 1.0.2
// changes one of them again and adds one.
const Files BASE_FILES = {{"lua/main.lua", "print('main 1.0.0')\n"},
                          {"lua/util.lua", "return {}\n"},
                          {"ui/init.bytes", std::string(3000, 'u')}};
// ui/init.bytes changes in content and in size, from 3000 to 2500 bytes. The main.lua given here
// is replaced again by V102, so with the default `versions` it reaches no served package.
const Files V101 = {{"lua/main.lua", "print('main 1.0.1')\n"}, {"ui/init.bytes", std::string(2500, 'w')}};
const Files V102 = {{"lua/main.lua", "print('main 1.0.2')\n"}, {"lua/new.lua", "return 'new'\n"}};

inline std::string Md5(const std::string& text) { return AppUtils::MD5(text); }

class HotfixUpdateTest : public ::testing::Test {
protected:
    // One server is shared by the whole suite, which is why SetUp clears it and gives it a new
    // root for each case.
    static void SetUpTestSuite() { s_server = std::make_unique<TestSupport::HttpServer>(); }
    static void TearDownTestSuite() { s_server.reset(); }

    void SetUp() override {
        Host::Debug::SetStderrEnabled(false);
        // Saved before SetPaths replaces them, in the same order as the call below: persistent,
        // streaming, data, cache. TearDown passes them back.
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
        // Registered after the Reset so that it stays in the table during the case. It captures
        // the fixture, so TearDown resets the bus again before the fixture is destroyed.
        Messenger::AddListener(MessengerEvent::HOTFIX_FINISHED, VornEngine::Core::Callback<>([this] {
                                   trace.push_back("broadcast");
                                   ++scriptsStarted;
                               }));
        server().Clear();
        server().SetRoot((dir / "server").string());
        // The version given here has to match the directory into which Serve writes the
        // description, android/1.0.2.
        HotfixUpdate::SetRemoteRoots(server().Url("/files"), "1.0.2");
        WriteAppConfig();
        WritePackagedDataSet(BASE_FILES);
        versions = {{"1.0.1", V101}, {"1.0.2", V102}};
        callback = std::make_shared<TraceCallback>(&trace);
    }

    void TearDown() override {
        // These settings are static or belong to a singleton, so a case that shortens a timeout or
        // installs a hook would affect the following cases if they were not put back to their
        // defaults.
        HotfixUpdate::timeouts = {};
        HotfixUpdate::SetTestHook({});
        HotfixUpdate::SetFreeSpaceForTests({});
        VornEngine::Core::DownloadPro::Instance()->timeouts = {};
        Messenger::Reset();
        App::runModel = AppRunModel::Develop;
        Host::Resources::SetRoot(m_oldResources);
        Host::Application::SetPaths(m_oldPaths);
        Host::Debug::SetStderrEnabled(true);
    }

    static TestSupport::HttpServer& server() { return *s_server; }
    fs::path persistent() const { return dir / "persistent"; }
    // The device directory is spelled "Android", while the paths on the server use "android".
    fs::path bundle() const { return dir / "persistent" / "Android"; }

    void WriteAppConfig(const nlohmann::json& version = {{"large", 1}, {"middle", 0}, {"small", 0}, {"resource", 0}}) {
        nlohmann::json config = {{"runModel", 1}, {"compressFileTotalCount", 8}};
        // Passing a null JSON value writes a config without the "version" key.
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
        // The two records are added to a copy, and FileInfos runs over `files`, so the records do
        // not list themselves. With BASE_FILES the result has five entries: three data files and
        // two records.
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
        // Later passes overwrite earlier ones, so the order of `versions` decides. By default
        // util.lua stays at 1.0.0, ui/init.bytes ends at 1.0.1, and main.lua and new.lua end at
        // 1.0.2.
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
                // Only the letters of the listed hash change case; the served files stay the same.
                // The cast matters because toupper is undefined for negative char values.
                if (hashCase == "upper")
                    for (char& c : hash) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                infos.push_back({{"path", path}, {"hash", hash}, {"version", entry.second},
                                 {"size", static_cast<int>(entry.first.size())}});
            }
            // The description's version is fixed at 1.0.2, whatever `versions` holds. The file
            // count covers every listed file, including unchanged ones: 4 by default.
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
        // Built from Expected even when `text` is given. By default 1.0.0 carries util.lua, 1.0.1
        // ui/init.bytes, and 1.0.2 main.lua and new.lua. A version whose files were all replaced
        // later gets no package.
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
        // Only the data files move on from here; the config records written by this call still say
        // 1.0.0.
        DeviceAtBase();
        for (const auto& [path, entry] : Expected()) HotfixTest::WriteBytes(bundle() / path, entry.first);
    }

    std::string PackageUrl(const std::string& v) const { return "/files/android/" + v + "/HotfixRes.zip"; }
    std::size_t PackageRequests() const {
        std::size_t n = 0;
        // Counts requests rather than distinct packages, so asking twice for the same zip counts
        // as two.
        for (const auto& r : server().Requests())
            if (r.path.find("/HotfixRes.zip") != std::string::npos) ++n;
        return n;
    }

    /// Runs the update until its final step (or 20 s of real time).
    void Run() {
        HotfixUpdate::Instance()->Initialize(callback);
        // Either final step ends the wait, so a failed update is not an error here; the trace
        // shows which one it was. On a timeout the ASSERT leaves only this function, and the
        // calling test goes on with its next statement.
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
        // All paths go to md5sum in one call. Its results are compared with AppUtils::MD5 of the
        // expected text, so the check does not rest on the program's own hashing of the files on
        // disk.
        const auto sums = HotfixTest::Md5sum(paths);
        for (const auto& [path, entry] : Expected())
            EXPECT_EQ(sums.at((bundle() / path).string()), Md5(entry.first)) << path;
        // Neither the downloaded package nor its partial download may remain once the update is
        // complete.
        for (const auto& [v, files] : versions) {
            EXPECT_FALSE(fs::exists(persistent() / (v + ".zip"))) << v;
            EXPECT_FALSE(fs::exists(persistent() / (v + ".download"))) << v;
        }
    }

    using Trace = std::vector<std::string>;
    const Trace FULL = {"InitVersion",    "CheckBase",    "UnpackBase", "InitUpdate",    "CheckUpdate",
                        "DownloadUpdate", "UnpackUpdate", "broadcast",  "HotfixFinished"};
    // FULL without UnpackBase, for a device that already holds the base data. In both lists
    // "broadcast" comes from the listener added in SetUp and stands before the final step.
    const Trace UPDATE = {"InitVersion",  "CheckBase", "InitUpdate",    "CheckUpdate", "DownloadUpdate",
                          "UnpackUpdate", "broadcast", "HotfixFinished"};
    // `prefix` is taken by value, so passing a shared list such as FULL leaves it unchanged.
    Trace Failed(Trace prefix, const std::string& error) const {
        prefix.push_back("HotfixFailed(" + error + ")");
        return prefix;
    }

    inline static std::unique_ptr<TestSupport::HttpServer> s_server;
    // Declared before the engine, so the directory is removed only after the engine has been
    // destroyed.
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

} // namespace HotfixTest
