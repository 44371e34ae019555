// The start-up road of run model Release, launch scene to MainScene active,
// as one fresh tavik process with its frames stepped as fast as they run
// (--dt), against the loopback portal and the fake game server; beside it the
// same transfers done by curl, the package unpacked by unzip and the data set
// hashed by md5sum, in the same run (paired, order alternating). Printed: the
// median ratio (target <= 1.5x), the road's wall time (target <= 2 s) and its
// peak resident set (target <= 150 MB).
//
//   bench_road [--pairs N]
// Exit 0 when every target is met, 2 when one is missed, 1 when a run fails.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "BenchSupport.h"
#include "support/GameServerProcess.h"
#include "support/HttpServer.h"

namespace {

namespace fs = std::filesystem;

std::string RoadCommand(const fs::path& road, const fs::path& work) {
    using Bench::Quote;
    return Quote(std::string(TAVIK_BINARY_DIR) + "/Scripts/tavik") + " --resources " +
           Quote((road / "resources" / "Release").string()) + " --scenes " + Quote((road / "scenes").string()) +
           " --streaming-assets " + Quote((road / "streaming").string()) + " --device-profile " +
           Quote((road / "device" / "android.json").string()) + " --app-data " +
           Quote(std::string(TAVIK_BINARY_DIR) + "/appdata") + " --data-root " + Quote((work / "data").string()) +
           " --build-settings " + Quote((work / "settings.json").string()) +
           " --dt 0.0333 --timeout 30 --until-scene MainScene >/dev/null 2>&1";
}

// The road's transfers in its order, by curl, then the package unpacked and
// every file of the data set hashed.
std::string BaselineCommand(const fs::path& road, const fs::path& work, const std::string& base) {
    using Bench::Quote;
    const std::string form = "version=1.2.3&platform=ANDROID&channel=gp&packageId=com.tavik.vdn&language=en";
    std::string c = "set -e; cd " + Quote(work.string()) + "; rm -rf base; mkdir base; cd base; ";
    auto get = [&](const std::string& path, const std::string& file) {
        c += "curl -sf -o " + Quote(file) + " " + Quote(base + path) + "; ";
    };
    auto post = [&](const std::string& path, const std::string& body) {
        c += "curl -sf -o /dev/null --data " + Quote(body) + " " + Quote(base + path) + "; ";
    };
    get("/game/config/liveConfig.json", "config.json");
    post("/version/check", form);
    post("/hotfix/version", form);
    get("/hotfix/android/1.2.3/HotfixConfig.json", "HotfixConfig.json");
    get("/hotfix/android/1.2.3.2/HotfixRes.zip", "2.zip");
    get("/hotfix/android/1.2.3.1/HotfixRes.zip", "1.zip");
    c += "unzip -q -o " + Quote((road / "streaming" / "Android.zip").string()) + " -d data; ";
    c += "unzip -q -o 1.zip -d data; unzip -q -o 2.zip -d data; ";
    c += "find data -type f -exec md5sum {} + >/dev/null; ";
    post("/account/pelta", "device=x&platform=ANDROID&channel=gp&packageId=com.tavik.vdn");
    post("/account/register", "channelType=gp&platform=ANDROID&packageId=com.tavik.vdn&language=en&device=x");
    post("/server/home", "peltaId=P1&" + form);
    post("/server/list", "peltaId=P1&tagType=0&version=1.2.3&platform=ANDROID&channel=gp&packageId=com.tavik.vdn");
    post("/server/detail", "peltaId=P1&serverKey=s1&platform=ANDROID&channel=gp&packageId=com.tavik.vdn");
    return c;
}

} // namespace

int main(int argc, char** argv) {
    int pairs = 5;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--pairs" && i + 1 < argc) pairs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--quick") pairs = 2;
    }
    const fs::path road = fs::path(TAVIK_BINARY_DIR) / "content" / "road";
    if (!fs::is_directory(road / "resources" / "Release")) {
        std::fprintf(stderr, "bench_road: the road content is missing (%s); build the default preset\n", road.c_str());
        return 1;
    }
    const fs::path work = fs::temp_directory_path() / ("bench_road_" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    Bench::PrintMachine();
    int result = 0;
    {
        TestSupport::GameServerOptions gameOptions;
        gameOptions.lifetimeSeconds = 600;
        TestSupport::GameServerProcess game(gameOptions);
        TestSupport::HttpServer portal(std::string(), 600);
        portal.SetScenario({{"game_server", {{"ip", "127.0.0.1"}, {"port", game.port()}}},
                            {"hotfix_root", (road / "server").string()}});
        std::ofstream(work / "settings.json") << nlohmann::json{{"appId", "0123456789abcdef0123456789abcdef"},
                                                                {"liveConfigEndpoint", portal.Url("")},
                                                                {"devConfigEndpoint", portal.Url("")}}
                                                     .dump();
        const std::string ours = RoadCommand(road, work);
        const std::string baseline = BaselineCommand(road, work, portal.Url(""));
        const Bench::Paired paired = Bench::RunPaired(
            pairs, [&] { return Bench::RunCommand(ours); }, [&] { return Bench::RunCommand(baseline); },
            [&] { fs::remove_all(work / "data"); });
        if (!paired.ok) {
            std::fprintf(stderr, "bench_road: a run failed\n");
            result = 1;
        } else {
            const bool ratio = Bench::ReportAtMost("Release road to MainScene, fresh process", "curl+unzip+md5sum",
                                                   paired, 1.5);
            const double wall = Bench::Median(Bench::Walls(paired.ours));
            long peak = 0;
            for (const auto& t : paired.ours) peak = std::max(peak, t.peakKiB);
            const bool wallMet = wall <= 2.0;
            const bool peakMet = peak <= 150L * 1024;
            std::printf("%-40s median wall %.3f s  target <= 2 s  %s\n", "Release road to MainScene", wall,
                        wallMet ? "met" : "MISSED");
            std::printf("%-40s peak resident set %.1f MB  target <= 150 MB  %s\n", "Release road to MainScene",
                        static_cast<double>(peak) / 1024.0, peakMet ? "met" : "MISSED");
            result = ratio && wallMet && peakMet ? 0 : 2;
        }
    }
    fs::remove_all(work);
    return result;
}
