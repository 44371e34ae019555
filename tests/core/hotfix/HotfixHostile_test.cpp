// The hot update against hostile descriptions, hostile packages, servers that
// never answer or stop, and a process killed at the wrong moment: nothing
// outside the data root is touched, nothing unchecked reaches the data set,
// every wait ends, and a later start always completes from whatever a kill
// left.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Core/App/App.h"
#include "Core/Download/DownloadPro.h"
#include "Core/Event/Messenger.h"
#include "Core/Event/MessengerEvent.h"
#include "Core/Hotfix/HotfixStage.h"
#include "Core/Hotfix/HotfixUpdate.h"
#include "core/hotfix/HotfixFixture.h"
#include "core/hotfix/HotfixTestSupport.h"
#include "host/Application.h"
#include "host/Resources.h"
#include "support/LogCapture.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace HotfixTest;
using VornEngine::App;
using VornEngine::AppRunModel;
using VornEngine::Core::DownloadPro;
using VornEngine::Core::HotfixEvent;
using VornEngine::Core::HotfixStage;
using VornEngine::Core::HotfixUpdate;
using VornEngine::Core::Messenger;
using VornEngine::Core::MessengerEvent;

/// Every file below a folder with its content ("" for the folder itself when empty).
std::map<std::string, std::string> Tree(const fs::path& root) {
    std::map<std::string, std::string> out;
    if (!fs::exists(root)) return out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        out[fs::relative(e.path(), root).generic_string()] = e.is_regular_file() ? ReadBytes(e.path()) : "<folder>";
    return out;
}

class HotfixHostileTest : public HotfixUpdateTest {
protected:
    nlohmann::json Description(const nlohmann::json& infos) const {
        return {{"version", {{"large", 1}, {"middle", 0}, {"small", 2}, {"resource", 0}}},
                {"fileInfos", infos},
                {"hotfix", true}};
    }
    void WriteDescription(const std::string& text) {
        WriteBytes(dir / "server" / "android" / "1.0.2" / "HotfixConfig.json", text);
    }
    void WritePackage(const std::string& v, const std::vector<ZipItem>& items) {
        WriteBytes(dir / "server" / "android" / v / "HotfixRes.zip", MakeZip(items));
    }
    std::string DescriptionPath() const { return "/files/android/1.0.2/HotfixConfig.json"; }
    /// A fresh device folder, a server without faults or records, a fresh trace: the start of a row.
    void StartRow() {
        fs::remove_all(persistent());
        fs::create_directories(persistent());
        server().Clear();
        server().SetRoot((dir / "server").string());
        trace.clear();
        scriptsStarted = 0;
    }
    /// Every listed file as the description says, read back (the test's own check).
    bool Complete() const {
        for (const auto& [path, entry] : Expected())
            if (ReadBytes(bundle() / path) != entry.first) return false;
        return true;
    }
    bool AtBase() const {
        for (const auto& [path, content] : BASE_FILES)
            if (ReadBytes(bundle() / path) != content) return false;
        return true;
    }
};

// ---- names from the description ------------------------------------------------

TEST_F(HotfixHostileTest, HostileVersionsAreRefusedBeforeAnythingIsTouched) {
    // A real package outside the data root, where "../outside/1.0.1" would find it.
    const fs::path outside = dir / "outside";
    WriteBytes(outside / "1.0.1.zip", MakePackage({{"lua/main.lua", "from outside"}}));
    WriteBytes(outside / "1.0.1.download", "partial");
    WriteBytes(outside / "keep.txt", "keep");
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"climbs out", "../outside/1.0.1"},
        {"absolute", (outside / "1.0.1").string()},
        {"separator", "1.0/1"},
        {"backslash", "1.0\\1"},
        {"climbs out after a version", "1.0.1/../../outside/1.0.1"},
        {"NUL", std::string("1.0.1\0/../x", 11)},
        {"huge", [] {
             std::string v = "1";
             while (v.size() < 10000) v += ".1";
             return v;
         }()},
        {"not a version", "1.0.x"},
        {"url characters", "1.0.1?x=#"},
        {"empty", ""},
        {"dots only", ".."},
    };
    for (const auto& [name, version] : rows) {
        SCOPED_TRACE(name);
        StartRow();
        DeviceAtBase();
        // main.lua is listed as changed: a description taken at its word would delete it and fetch "<v>.zip".
        WriteDescription(Description({{{"path", "lua/main.lua"}, {"hash", Md5("new")}, {"version", version}},
                                      {{"path", "lua/util.lua"}, {"hash", Md5("other")}, {"version", "1.0.1"}}})
                             .dump());
        const auto outsideBefore = Tree(outside);
        const auto deviceBefore = Tree(persistent());
        trace.clear();
        scriptsStarted = 0;
        Run();
        EXPECT_EQ(trace, Failed({"InitVersion", "CheckBase", "InitUpdate", "CheckUpdate"}, "parse error."));
        EXPECT_EQ(scriptsStarted, 0);
        EXPECT_EQ(PackageRequests(), 0u);
        EXPECT_EQ(Tree(outside), outsideBefore);       // nothing outside read into the set, written or deleted
        EXPECT_EQ(Tree(persistent()), deviceBefore);  // and nothing inside either: the description is refused whole
    }
}

// ---- time-outs ---------------------------------------------------------------------

TEST_F(HotfixHostileTest, ServersThatNeverAnswerTrickleOrStopEndInHotfixFailed) {
    // Short for the test: fewer than 256 bytes within 300 ms is a stall; the description may take 2 s in all.
    HotfixUpdate::timeouts = {2000, 300, 256, 2000, 1000};
    DownloadPro::Instance()->timeouts = {2000, 300, 256};
    struct Row {
        std::string name;
        bool package;  // else the description
        std::string mode;
        nlohmann::json params;
    };
    const std::vector<Row> rows = {
        {"description: never answers", false, "hang", nlohmann::json::object()},
        {"description: one byte at a time", false, "slow", {{"chunk", 1}, {"delay_ms", 100}}},
        {"description: stops mid-body", false, "stall", {{"after", 100}}},
        {"description: steady but past the total", false, "slow", {{"chunk", 400}, {"delay_ms", 100}}},
        {"package: never answers", true, "hang", nlohmann::json::object()},
        {"package: one byte at a time", true, "slow", {{"chunk", 1}, {"delay_ms", 100}}},
        {"package: stops mid-body", true, "stall", {{"after", 10}}},
    };
    versions = {{"1.0.1", V101}};
    const std::string packageUrl = server().Url(PackageUrl("1.0.1"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StartRow();
        Serve();
        if (!row.package) {
            // Padded to 30 KB, so that a steady 4 KB/s body runs past the total.
            nlohmann::json text = nlohmann::json::parse(ReadBytes(dir / "server/android/1.0.2/HotfixConfig.json"));
            text["padding"] = std::string(30000, ' ');
            WriteDescription(text.dump());
        }
        DeviceAtBase();
        server().SetFault(row.package ? PackageUrl("1.0.1") : DescriptionPath(), row.mode, row.params);
        trace.clear();
        scriptsStarted = 0;
        Run();
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(scriptsStarted, 0);
        if (!row.package) {
            EXPECT_EQ(trace.back(), "HotfixFailed(request error. timed out)");
            continue;
        }
        EXPECT_EQ(trace.back(), "HotfixFailed(download error. " + packageUrl + ": timed out)");
        EXPECT_EQ(server().RequestsFor(PackageUrl("1.0.1")).size(), 1u + HotfixUpdate::DOWNLOAD_RETRY_COUNT);
        // Each retry waits for the back-off first: 1 s, 2 s, 4 s of host time after the failure.
        const auto& times = HotfixUpdate::Instance()->downloadAttemptTimes();
        ASSERT_EQ(times.size(), 1u + HotfixUpdate::DOWNLOAD_RETRY_COUNT);
        for (std::size_t i = 1; i < times.size(); ++i)
            EXPECT_GE(times[i] - times[i - 1], static_cast<double>(1 << (i - 1))) << i;
        EXPECT_FALSE(fs::exists(persistent() / "1.0.1.zip"));
    }
}

// ---- crash-safe unpacking ------------------------------------------------------------

// The child of the kill tests: one start of the hot update in a process of its
// own, which kills itself with SIGKILL the n-th time the update passes the
// given point ("update.move#2"). Exits 3 when the point never comes.
TEST(HotfixKillChild, RunsTheUpdateUntilItsKillPoint) {
    const char* at = std::getenv("TAVIK_HOTFIX_KILL_AT");
    if (!at) GTEST_SKIP() << "runs only as the child process of the kill tests";
    const std::string spec = at;
    const std::string point = spec.substr(0, spec.find('#'));
    const int nth = std::stoi(spec.substr(spec.find('#') + 1));
    const fs::path dir = std::getenv("TAVIK_HOTFIX_DIR");
    Host::Application::SetPaths({(dir / "persistent").string(), (dir / "streaming").string(), (dir / "data").string(),
                                 (dir / "cache").string()});
    Host::Application::SetPlaying(true);
    Host::Application::SetDeviceProfile(Host::DeviceProfile::AndroidDefault());
    Host::Resources::SetRoot((dir / "resources").string());
    App::runModel = AppRunModel::Release;
    Messenger::Reset();
    Messenger::AddListener(MessengerEvent::HOTFIX_FINISHED, VornEngine::Core::Callback<>([] {}));
    HotfixUpdate::SetRemoteRoots(std::getenv("TAVIK_HOTFIX_SERVER"), "1.0.2");
    static std::atomic<int> seen{0};
    HotfixUpdate::SetTestHook([point, nth](std::string_view p) {
        if (p == point && ++seen == nth) ::kill(::getpid(), SIGKILL);
    });
    Host::Engine engine;
    auto observer = std::make_shared<VornEngine::Core::HotfixEventCallback>();
    HotfixUpdate::Instance()->Initialize(observer);
    TestSupport::StepUntil(
        engine,
        [&] {
            return observer->hotfixEvent == HotfixEvent::HotfixFinished || observer->hotfixEvent == HotfixEvent::HotfixFailed;
        },
        std::chrono::seconds(20));
    std::_Exit(3);
}

class HotfixKillTest : public HotfixHostileTest {
protected:
    /// Runs one start in a child process that kills itself at the point; its wait status.
    int StartAndKillAt(const std::string& point) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        env.push_back("TAVIK_HOTFIX_KILL_AT=" + point);
        env.push_back("TAVIK_HOTFIX_DIR=" + dir.str());
        env.push_back("TAVIK_HOTFIX_SERVER=" + server().Url("/files"));
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string exe = fs::read_symlink("/proc/self/exe").string();
        std::string filter = "--gtest_filter=HotfixKillChild.RunsTheUpdateUntilItsKillPoint";
        char* argv[] = {exe.data(), filter.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) return -1;
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    }

    /// Files below the data root that an unpack leaves only when it is cut short.
    std::vector<std::string> Leftovers() const {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(persistent())) {
            const std::string name = e.path().filename().string();
            if (e.path().extension() == ".unzip-tmp" || name == HotfixStage::STAGE_FOLDER ||
                name == HotfixStage::JOURNAL_FILE)
                out.push_back(fs::relative(e.path(), persistent()).string());
        }
        return out;
    }
};

TEST_F(HotfixKillTest, AKillAnywhereInAnUnpackNeverLeavesAMixedSetAndTheNextStartCompletes) {
    struct Row {
        std::string point;  // "<point>#<n>": killed the n-th time the update passes it
        bool freshDevice;   // the base is unpacked first; else the device holds the base already
    };
    const std::vector<Row> rows = {
        {"base.entry#3", true},     {"base.staged#1", true},    {"base.journal#1", true},
        {"base.move#2", true},      {"base.records#1", true},   {"base.cleanup#1", true},
        {"update.entry#1", false},  {"update.entry#3", false},  {"update.staged#1", false},
        {"update.journal#1", false}, {"update.move#1", false},  {"update.move#2", false},
        {"update.records#1", false}, {"update.cleanup#1", false},
    };
    // The newest package carries the data set's version record too, so the
    // update's own records are moved (last) as well.
    const std::string record = VornEngine::Core::VersionConfig(1, 0, 2).ToJson().dump();
    std::map<std::string, std::string> listedAtStart;  // what every start sees at its broadcast
    Messenger::AddListener(MessengerEvent::HOTFIX_FINISHED, VornEngine::Core::Callback<>([&] {
                               listedAtStart.clear();
                               for (const auto& [path, entry] : Expected()) listedAtStart[path] = ReadBytes(bundle() / path);
                           }));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.point);
        StartRow();
        Serve();
        std::vector<ZipItem> newest = PackageItems(V102);
        newest.push_back({"Android/config/", ""});
        newest.push_back({"Android/config/VersionConfig.json", record});
        WritePackage("1.0.2", newest);
        if (!row.freshDevice) DeviceAtBase();

        const int status = StartAndKillAt(row.point);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child did not reach its kill point";

        // A start without the server (run model TestRelease) sees one whole set: the application's, or the new one.
        App::runModel = AppRunModel::TestRelease;
        trace.clear();
        scriptsStarted = 0;
        Run();
        App::runModel = AppRunModel::Release;
        EXPECT_EQ(trace.back(), "HotfixFinished");
        EXPECT_TRUE(AtBase() || Complete()) << "the scripts would start on a mixed set";

        // A start against the good server completes, and its scripts see the whole set.
        trace.clear();
        scriptsStarted = 0;
        Run();
        EXPECT_EQ(trace.back(), "HotfixFinished");
        EXPECT_EQ(scriptsStarted, 1);
        for (const auto& [path, entry] : Expected()) EXPECT_EQ(listedAtStart[path], entry.first) << path;
        ExpectDataTreeComplete();
        EXPECT_EQ(ReadBytes(bundle() / "config" / "VersionConfig.json"), record);
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    }
}

TEST_F(HotfixHostileTest, LeftoversOfAnOldUnpackAndEmptyDownloadsAreRemovedAtTheStart) {
    DeviceUpToDate();
    Serve();
    WriteBytes(bundle() / "lua" / "main.lua.unzip-tmp", "half");
    WriteBytes(persistent() / "1.0.7.download", "");
    WriteBytes(persistent() / "1.0.8.download", "resumable");
    Run();
    EXPECT_EQ(trace.back(), "HotfixFinished");
    EXPECT_FALSE(fs::exists(bundle() / "lua" / "main.lua.unzip-tmp"));
    EXPECT_FALSE(fs::exists(persistent() / "1.0.7.download"));
    EXPECT_EQ(ReadBytes(persistent() / "1.0.8.download"), "resumable");  // bytes a later download resumes from
}

// ---- version order ---------------------------------------------------------------------

TEST_F(HotfixHostileTest, PackagesAreUnpackedInVersionOrderWhateverTheListSays) {
    // Both packages carry main.lua; the list names the newer version first.
    DeviceAtBase();
    versions = {{"1.0.1", V101}, {"1.0.2", V102}};
    Serve();
    nlohmann::json infos = nlohmann::json::array();
    for (const auto& [path, entry] : Expected())
        infos.push_back({{"path", path}, {"hash", Md5(entry.first)}, {"version", entry.second},
                         {"size", static_cast<int>(entry.first.size())}});
    std::stable_sort(infos.begin(), infos.end(), [](const auto& a, const auto& b) {
        return a["version"].template get<std::string>() > b["version"].template get<std::string>();
    });
    WriteDescription(Description(infos).dump());
    WritePackage("1.0.1", PackageItems(V101));  // its main.lua is the older one
    WritePackage("1.0.2", PackageItems(V102));
    Run();
    EXPECT_EQ(trace, UPDATE);
    EXPECT_EQ(HotfixUpdate::Instance()->downloadFiles(), (std::vector<std::string>{"1.0.2", "1.0.1"}));
    EXPECT_EQ(HotfixUpdate::Instance()->unpackOrder(), (std::vector<std::string>{"1.0.1", "1.0.2"}));
    EXPECT_EQ(ReadBytes(bundle() / "lua" / "main.lua"), V102.at("lua/main.lua"));
    ExpectDataTreeComplete();
    EXPECT_EQ(scriptsStarted, 1);
}

// ---- nothing unverified --------------------------------------------------------------------

TEST_F(HotfixHostileTest, UnlistedEntriesAreRefusedAndRecordsAreChecked) {
    struct Row {
        std::string name;
        std::string versionRecord;  // config/VersionConfig.json in the package; "" for none
        bool kept;
    };
    const std::vector<Row> rows = {
        {"a newer version record", VornEngine::Core::VersionConfig(1, 0, 1).ToJson().dump(), true},
        {"an older version record", VornEngine::Core::VersionConfig(0, 9, 0).ToJson().dump(), false},
        {"a record that does not parse", "{\"large\": ", false},
    };
    versions = {{"1.0.1", V101}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StartRow();
        Serve();
        DeviceAtBase();
        std::vector<ZipItem> items = PackageItems(V101);
        items.push_back({"Android/lua/evil.lua", "os.execute('rm -rf /')"});
        items.push_back({"Android/config/", ""});
        items.push_back({"Android/config/ProtocolWaitConfig.json", "{\"whiteCmds\": [1]}"});
        items.push_back({"Android/config/VersionConfig.json", row.versionRecord});
        items.push_back({"Android/extra/", ""});
        items.push_back({"Top.txt", "outside the platform folder"});
        WritePackage("1.0.1", items);
        TestSupport::LogCapture log;
        trace.clear();
        scriptsStarted = 0;
        Run();
        EXPECT_EQ(trace, UPDATE);
        ExpectDataTreeComplete();
        EXPECT_FALSE(fs::exists(bundle() / "lua" / "evil.lua"));
        EXPECT_EQ(ReadBytes(bundle() / "config" / "ProtocolWaitConfig.json"), "<missing>");
        EXPECT_FALSE(fs::exists(bundle() / "extra"));
        EXPECT_FALSE(fs::exists(persistent() / "Top.txt"));
        EXPECT_EQ(ReadBytes(bundle() / "config" / "VersionConfig.json"),
                  row.kept ? row.versionRecord : Records(BASE_FILES, "1.0.0").at("config/VersionConfig.json"));
        const auto warnings = log.Warnings();
        for (const std::string refused : {"Android/lua/evil.lua", "Android/config/ProtocolWaitConfig.json", "Android/extra/"})
            EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(),
                                    [&](const std::string& w) { return w.find("'" + refused + "'") != std::string::npos; }))
                << refused;
        EXPECT_EQ(std::any_of(warnings.begin(), warnings.end(),
                              [](const std::string& w) { return w.find("config/VersionConfig.json' of this update") != std::string::npos; }),
                  !row.kept);
    }
}

TEST_F(HotfixHostileTest, DownloadedPackagesAreCheckedBeforeTheyAreMovedIntoPlace) {
    versions = {{"1.0.1", V101}};
    const std::string package = MakePackage(V101);
    struct Row {
        std::string name;
        std::function<void()> arrange;
    };
    const std::vector<Row> rows = {
        {"a lying 416 */N for a temporary file of garbage",
         [&] {
             WriteBytes(persistent() / "1.0.1.download", std::string(package.size(), 'g'));
             server().SetFault(PackageUrl("1.0.1"), "range_416", {{"length", package.size()}, {"times", 1}});
         }},
        {"a short 200",
         [&] {
             server().SetFault(PackageUrl("1.0.1"), "body",
                              {{"status", 200},
                               {"body_b64", TestSupport::HttpServer::Base64Encode(package.substr(0, package.size() / 2))},
                               {"times", 1}});
         }},
        {"a 206 that claims to start at 0 and sends the tail",
         [&] {
             WriteBytes(persistent() / "1.0.1.download", package.substr(0, 100));
             server().SetFault(PackageUrl("1.0.1"), "content_range", {{"start", 0}, {"times", 1}});
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StartRow();
        Serve();
        DeviceAtBase();
        row.arrange();
        TestSupport::LogCapture log;
        bool corruptInPlace = false;
        callback->onStep = [&](HotfixEvent e) {
            // The package is moved into place before UnpackUpdate; it must be the real one by then.
            if (e == HotfixEvent::UnpackUpdate) corruptInPlace = ReadBytes(persistent() / "1.0.1.zip") != package;
        };
        trace.clear();
        Run();
        callback->onStep = nullptr;
        EXPECT_EQ(trace, UPDATE);
        EXPECT_FALSE(corruptInPlace);
        const auto warnings = log.Warnings();
        EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(),
                                [](const std::string& w) { return w.find("the downloaded file is refused") != std::string::npos; }));
        const auto seen = server().RequestsFor(PackageUrl("1.0.1"));
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[1].range, "bytes=0-");  // the refused bytes are not resumed from
        ExpectDataTreeComplete();
    }
}

// ---- limits ------------------------------------------------------------------------

TEST_F(HotfixHostileTest, PackagesThatWouldWriteMoreThanAllowedFailBeforeWriting) {
    struct Row {
        std::string name;
        std::vector<ZipItem> items;  // the package of 1.0.1
        int listedSize;              // the size listed for ui/init.bytes (0: none)
        std::optional<std::uint64_t> freeSpace;
        std::string error;
    };
    const std::string bytes = V101.at("ui/init.bytes");
    std::vector<ZipItem> honest = PackageItems(V101);
    std::vector<ZipItem> lying = PackageItems(V101);
    for (auto& item : lying)
        if (item.name == "Android/ui/init.bytes") item = {item.name, std::string(4 << 20, 'z'), true, 2500};
    std::vector<ZipItem> huge = PackageItems(V101);
    for (auto& item : huge)
        if (item.name == "Android/ui/init.bytes") item = {item.name, "", false, 3LL << 30};
    const std::string entry = "entry 'Android/ui/init.bytes' of the package 1.0.1 is ";
    const std::uint64_t mainSize = V101.at("lua/main.lua").size();
    auto unpacksTo = [](std::uint64_t total, std::uint64_t free) {
        return "unpack error. 1.0.1: the package 1.0.1 unpacks to " + std::to_string(total) + " bytes, more than the " +
               std::to_string(free) + " free in the data folder";
    };
    const std::vector<Row> rows = {
        {"an entry larger than listed", honest, 100, std::nullopt,
         "unpack error. 1.0.1: " + entry + "2500 bytes, more than the 100 the description lists"},
        {"an entry of 3 GiB", huge, 100, std::nullopt,
         "unpack error. 1.0.1: " + entry + "3221225472 bytes, more than the 100 the description lists"},
        {"an entry of 3 GiB, no size listed, 1 GiB free", huge, 0, 1ULL << 30, unpacksTo(mainSize + (3ULL << 30), 1ULL << 30)},
        {"more than the free space", honest, 2500, 1000, unpacksTo(mainSize + bytes.size(), 1000)},
        // States the listed size, but inflates to 4 MiB: cut at the stated size, and its CRC fails.
        {"an entry that expands past its stated size", lying, 2500, std::nullopt, "unpack error. 1.0.1"},
    };
    versions = {{"1.0.1", V101}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StartRow();
        Serve();
        nlohmann::json infos = nlohmann::json::array();
        for (const auto& [path, e] : Expected())
            infos.push_back({{"path", path}, {"hash", Md5(e.first)}, {"version", e.second},
                             {"size", path == "ui/init.bytes" ? row.listedSize : static_cast<int>(e.first.size())}});
        WriteDescription(Description(infos).dump());
        WritePackage("1.0.1", row.items);
        DeviceAtBase();
        HotfixUpdate::SetFreeSpaceForTests([&](const std::string&) { return row.freeSpace; });
        trace.clear();
        scriptsStarted = 0;
        Run();
        HotfixUpdate::SetFreeSpaceForTests({});
        EXPECT_EQ(trace.back(), "HotfixFailed(" + row.error + ")");
        EXPECT_EQ(scriptsStarted, 0);
        EXPECT_FALSE(fs::exists(bundle() / "ui" / "init.bytes"));  // deleted as changed, never written back
        EXPECT_FALSE(fs::exists(persistent() / HotfixStage::STAGE_FOLDER));
        EXPECT_FALSE(fs::exists(persistent() / "1.0.1.zip"));  // fetched again next time
    }
}

TEST_F(HotfixHostileTest, ThePackagedSetMustFitTheFreeSpaceToo) {
    Serve();
    HotfixUpdate::SetFreeSpaceForTests([](const std::string&) { return std::optional<std::uint64_t>(100); });
    Run();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back().rfind("HotfixFailed(unpack error. base: the packaged data set unpacks to ", 0), 0u) << trace.back();
    EXPECT_FALSE(fs::exists(bundle()));
}

TEST_F(HotfixHostileTest, DescriptionLimits) {
    DeviceAtBase();
    Serve();
    // An endless body: refused once past the limit, never read whole.
    { std::ofstream reset("/proc/self/clear_refs"); reset << "5"; }  // the peak resident size starts again from now
    auto residentPeak = [] {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6)) * 1024;
        return 0LL;
    };
    const long long before = residentPeak();
    server().SetFault(DescriptionPath(), "endless", {{"chunk", 65536}});
    Run();
    const std::string tooLarge = "the description is larger than " + std::to_string(HotfixUpdate::MAX_DESCRIPTION_BYTES) + " bytes";
    EXPECT_EQ(trace, Failed({"InitVersion", "CheckBase", "InitUpdate"}, "request error. " + tooLarge));
    EXPECT_LT(residentPeak() - before, 64LL << 20);
    const auto seen = server().RequestsFor(DescriptionPath());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_GT(seen[0].sent, static_cast<std::int64_t>(HotfixUpdate::MAX_DESCRIPTION_BYTES));

    // Too many entries: refused before any file is looked at.
    nlohmann::json infos = nlohmann::json::array();
    for (std::size_t i = 0; i <= HotfixUpdate::MAX_FILE_INFOS; ++i)
        infos.push_back({{"path", "f" + std::to_string(i)}, {"hash", Md5("x")}, {"version", "1.0.1"}});
    server().Clear();
    server().SetRoot((dir / "server").string());
    WriteDescription(Description(infos).dump());
    trace.clear();
    Run();
    EXPECT_EQ(trace, Failed({"InitVersion", "CheckBase", "InitUpdate", "CheckUpdate"}, "parse error."));

    // The platform's HTTP client's body is held to the same limit.
    Host::Http::HttpResponse response;
    response.isSuccess = true;
    response.statusCode = 200;
    response.data = std::make_shared<const Host::Http::ByteArray>(HotfixUpdate::MAX_DESCRIPTION_BYTES + 1, ' ');
    trace.clear();
    HotfixUpdate::Instance()->RequestHotfixConfigSucceed(response);
    EXPECT_EQ(trace.back(), "HotfixFailed(request error. " + tooLarge + ")");
}

} // namespace
