// The hot update of a 40 MB data set in 3 versions from the loopback server,
// beside curl + unzip + md5sum doing the same work (fetch the three packages,
// unpack them, check every listed file) in the same run. Prints the ratio of
// the mean times at the end (target: at most 1.3).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "Core/App/App.h"
#include "Core/Event/Messenger.h"
#include "Core/Event/MessengerEvent.h"
#include "Core/Hotfix/HotfixUpdate.h"
#include "Core/Utils/AppUtils.h"
#include "core/hotfix/HotfixTestSupport.h"
#include "host/Application.h"
#include "host/Log.h"
#include "host/Resources.h"
#include "host/scene/Engine.h"
#include "support/HttpServer.h"

namespace {

namespace fs = std::filesystem;
using VornEngine::Core::HotfixEvent;
using VornEngine::Core::HotfixUpdate;

constexpr int VERSIONS = 3;
constexpr int FILES_PER_VERSION = 10;
// Integer division: 41,943,040 / 30 gives 1,398,101 bytes a file, so the whole set is 10 bytes
// short of 40 MiB.
constexpr std::size_t FILE_SIZE = 40u * 1024 * 1024 / (VERSIONS * FILES_PER_VERSION);

// What both benchmarks share. It owns the server, which serves files from below root, so the
// server has to go before that folder is deleted.
struct DataSet {
    fs::path root;
    std::vector<std::string> versions;
    std::vector<std::pair<std::string, std::string>> files;  // path under the bundle root, md5
    std::unique_ptr<TestSupport::HttpServer> server;
};

// Built once, by whichever benchmark asks first, and reused by the other, so both work on the same
// packages. Each benchmark calls it ahead of its loop, which keeps the building out of the
// measured time.
DataSet& Data() {
    static DataSet data = [] {
        DataSet d;
        // The process id keeps simultaneous runs apart; the removal after it clears what an
        // earlier process with the same id may have left.
        d.root = fs::temp_directory_path() / ("tavik-bench-hotfix-" + std::to_string(::getpid()));
        fs::remove_all(d.root);
        // The fixed seed gives the same bytes in every run, and random bytes hardly compress, so
        // the packages cannot shrink much.
        std::mt19937_64 random(42);
        nlohmann::json infos = nlohmann::json::array();
        for (int v = 0; v < VERSIONS; ++v) {
            const std::string version = "1.0." + std::to_string(v + 1);
            d.versions.push_back(version);
            std::map<std::string, std::string> files;
            for (int f = 0; f < FILES_PER_VERSION; ++f) {
                std::string content(FILE_SIZE, '\0');
                // Fills whole 8-byte words only: 174,762 of them cover 1,398,096 bytes, and the
                // last 5 bytes of each file stay zero.
                for (std::size_t i = 0; i + 8 <= content.size(); i += 8) {
                    const std::uint64_t word = random();
                    std::memcpy(content.data() + i, &word, 8);
                }
                // Each version writes to its own folder, so no package overwrites another's files
                // and all 30 remain to be checked at the end.
                const std::string path = "res/v" + std::to_string(v + 1) + "/file" + std::to_string(f) + ".bytes";
                const std::string md5 = VornEngine::AppUtils::MD5(content);
                d.files.emplace_back(path, md5);
                infos.push_back({{"path", path}, {"hash", md5}, {"version", version}, {"size", 0}});
                // The move comes last because the hash above still needs the content.
                files[path] = std::move(content);
            }
            HotfixTest::WriteBytes(d.root / "server" / "android" / version / "HotfixRes.zip", HotfixTest::MakePackage(files));
        }
        // One listing, in the newest version's folder, names the files of all versions. The
        // literal equals the last name the loop makes, "1.0." + 3, so a change of VERSIONS has to
        // be carried over here and to the SetRemoteRoots call.
        HotfixTest::WriteBytes(d.root / "server" / "android" / "1.0.3" / "HotfixConfig.json",
                               nlohmann::json{{"hotfix", true}, {"fileInfos", infos}}.dump());
        // The device: an application 1.0.0 whose packaged set is already unpacked.
        const nlohmann::json v100 = {{"large", 1}, {"middle", 0}, {"small", 0}};
        HotfixTest::WriteBytes(d.root / "resources" / "Config" / "AppConfig.json",
                               nlohmann::json{{"runModel", 1}, {"version", v100}}.dump());
        HotfixTest::WriteBytes(d.root / "device" / "Android" / "base.txt", "base");
        HotfixTest::WriteBytes(d.root / "device" / "Android" / "config" / "VersionConfig.json", v100.dump());
        HotfixTest::WriteBytes(
            d.root / "device" / "Android" / "config" / "AppResConfig.json",
            nlohmann::json{{"fileInfos", {{{"path", "base.txt"}, {"hash", VornEngine::AppUtils::MD5("base")}, {"version", "1.0.0"}}}}}
                .dump());
        d.server = std::make_unique<TestSupport::HttpServer>((d.root / "server").string(), 3600);
        return d;
    }();
    return data;
}

void ClearUpdatedFiles(const fs::path& bundle) {
    fs::remove_all(bundle / "res");
    for (const auto& v : Data().versions) {
        fs::remove(bundle.parent_path() / (v + ".zip"));
        fs::remove(bundle.parent_path() / (v + ".download"));
    }
}

// Adds nothing to its base; it only provides an object whose hotfixEvent the benchmark loop can
// poll.
class FinishFlag : public VornEngine::Core::HotfixEventCallback {};

// Mean seconds per iteration, handed to main for the ratio. A benchmark that was filtered out
// leaves its value at 0.
double g_hotfixSeconds = 0, g_shellSeconds = 0;

void BM_HotfixUpdate(benchmark::State& state) {
    DataSet& d = Data();
    Host::Debug::SetStderrEnabled(false);
    const fs::path device = d.root / "device";
    Host::Application::SetPaths({device.string(), (d.root / "streaming").string(), (d.root / "app").string(),
                                 (d.root / "cache").string()});
    Host::Application::SetPlaying(true);
    Host::Resources::SetRoot((d.root / "resources").string());
    Host::Engine engine;
    Host::Application::SetDeviceProfile(Host::DeviceProfile::AndroidDefault());
    VornEngine::App::runModel = VornEngine::AppRunModel::Release;
    VornEngine::Core::Messenger::Reset();
    // The listener does nothing; the loop below learns of the end from the observer instead.
    VornEngine::Core::Messenger::AddListener(VornEngine::Core::MessengerEvent::HOTFIX_FINISHED,
                                             VornEngine::Core::Callback<>([] {}));
    HotfixUpdate::SetRemoteRoots(d.server->Url("/files"), "1.0.3");
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ClearUpdatedFiles(device / "Android");
        // A fresh observer for each iteration, because one that already holds HotfixFinished would
        // end the polling loop at once.
        auto observer = std::make_shared<FinishFlag>();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        HotfixUpdate::Instance()->Initialize(observer);
        // The update is driven by stepping the engine on this thread, with no sleep between steps.
        // Only the finished or the failed event ends the loop.
        while (observer->hotfixEvent != HotfixEvent::HotfixFinished && observer->hotfixEvent != HotfixEvent::HotfixFailed)
            engine.Step(1.0f / 60.0f);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (observer->hotfixEvent != HotfixEvent::HotfixFinished) state.SkipWithError("the hot update failed");
    }
    g_hotfixSeconds = total / static_cast<double>(state.iterations());
    // Counts unpacked content, not bytes transferred: 5 iterations of 30 files make 209,715,150
    // bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * VERSIONS * FILES_PER_VERSION *
                            static_cast<std::int64_t>(FILE_SIZE));
}

void BM_CurlUnzipMd5sum(benchmark::State& state) {
    DataSet& d = Data();
    const fs::path device = d.root / "shell";
    // The list lies outside the shell folder, which is deleted before each run. Its lines have the
    // form md5sum -c reads: hash, two spaces, path.
    const fs::path list = d.root / "md5.list";
    {
        std::ofstream out(list);
        for (const auto& [path, md5] : d.files) out << md5 << "  " << (device / "Android" / path).string() << "\n";
    }
    // With set -e the first failing step ends the command with an error; without it, the exit
    // status would be that of md5sum alone.
    std::string command = "set -e; cd '" + device.string() + "'; ";
    for (const auto& v : d.versions)
        command += "curl -sf -o '" + v + ".zip' '" + d.server->Url("/files/android/" + v + "/HotfixRes.zip") + "'; ";
    for (const auto& v : d.versions) command += "unzip -q -o '" + v + ".zip' -d .; rm -f '" + v + ".zip'; ";
    command += "md5sum --quiet -c '" + list.string() + "'";
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(device);
        // The command begins by changing into this folder, so it has to exist again before the
        // clock starts.
        fs::create_directories(device);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) state.SkipWithError("curl + unzip + md5sum failed");
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    g_shellSeconds = total / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * VERSIONS * FILES_PER_VERSION *
                            static_cast<std::int64_t>(FILE_SIZE));
}

// Both run exactly five times, so the two means rest on equal samples. Real time is used because
// waiting for the server or for child processes does not show in this thread's processor time.
BENCHMARK(BM_CurlUnzipMd5sum)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_HotfixUpdate)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

// Written out instead of using the library's main, because the ratio can be formed only after both
// benchmarks have run and the data folder needs removing.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Both means are needed, so a filtered run prints no ratio. For example, 2.6 s against 2.0 s
    // gives 1.3x, just within the target.
    if (g_hotfixSeconds > 0 && g_shellSeconds > 0)
        std::cout << "hot update " << g_hotfixSeconds * 1000 << " ms, curl+unzip+md5sum " << g_shellSeconds * 1000
                  << " ms, ratio " << g_hotfixSeconds / g_shellSeconds << "x (target <= 1.3x)\n";
    // Stops the server first, while the files it serves still exist.
    Data().server.reset();
    fs::remove_all(Data().root);
    return 0;
}
