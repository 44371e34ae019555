#pragma once
// One run of the tavik binary on the generated road content against the
// loopback portal server and the process fake game server, each rig with its
// own data root, ports and files in a temporary folder:
//
//     TestSupport::RoadRig rig;
//     rig.Routes({{"/account/pelta", {{{"status", 500}, {"times", 4}}}}});
//     const int status = rig.Run("Release", "--until-scene MainScene");
//     EXPECT_EQ(rig.Steps(), expected);
//
// Both servers end with the rig (and on their own when their time runs out),
// and every run carries --timeout, so nothing is left running.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/GameServerProcess.h"
#include "support/HttpServer.h"
#include "support/TempDir.h"

namespace TestSupport {

class RoadRig {
public:
    explicit RoadRig(int lifetimeSeconds = 90)
        : m_game(GameOptions(m_dir, lifetimeSeconds)), m_portal(std::string(), lifetimeSeconds) {
        m_scenario = {{"game_server", {{"ip", "127.0.0.1"}, {"port", m_game.port()}}},
                      {"hotfix_root", (Content() / "server").string()}};
        m_portal.SetScenario(m_scenario);
    }

    /// The generated road content (build/<preset>/content/road).
    static std::filesystem::path Content() { return std::filesystem::path(TAVIK_BINARY_DIR) / "content" / "road"; }

    const TempDir& dir() const { return m_dir; }
    HttpServer& portal() { return m_portal; }
    GameServerProcess& game() { return m_game; }
    std::filesystem::path dataRoot() const { return m_dir / "data"; }
    std::filesystem::path traceFile() const { return m_dir / ("trace" + std::to_string(m_runs) + ".jsonl"); }

    /// The clock of the next runs: by default frames as fast as 250 a second,
    /// each stepping the real time it took. A virtual clock (--dt) would spend
    /// the game server's 15 s connect budget in a few milliseconds of real time
    /// when the machine is busy, and the connect would time out without cause.
    void SetClock(const std::string& arguments) { m_clock = arguments; }

    /// Scripts the portal's routes per request (see http_server.py "routes").
    void Routes(const nlohmann::json& routes) {
        m_scenario["routes"] = routes;
        m_portal.SetScenario(m_scenario);
    }

    /// Runs tavik in the run model's content with the stand-in file `standins`
    /// (none when null) and the extra arguments; returns its exit status (-1
    /// when it did not exit). Each run writes a trace file of its own; the
    /// data root stays for a second run. `configPort` points the build
    /// settings at another port (0: the portal).
    int Run(const std::string& runModel, const std::string& extra, const nlohmann::json& standins = nullptr,
            int timeoutSeconds = 60, int configPort = 0) {
        ++m_runs;
        const std::string base =
            configPort ? "http://127.0.0.1:" + std::to_string(configPort) : m_portal.Url("");
        std::ofstream(m_dir / "settings.json")
            << nlohmann::json{{"appId", "0123456789abcdef0123456789abcdef"},
                              {"liveConfigEndpoint", base},
                              {"devConfigEndpoint", base}}
                   .dump();
        std::string cmd = Quote(std::string(TAVIK_BINARY_DIR) + "/Scripts/tavik") + " --resources " +
                          Quote((Content() / "resources" / runModel).string()) + " --scenes " +
                          Quote((Content() / "scenes").string()) + " --streaming-assets " +
                          Quote((Content() / "streaming").string()) + " --device-profile " +
                          Quote((Content() / "device" / "android.json").string()) + " --app-data " +
                          Quote(std::string(TAVIK_BINARY_DIR) + "/appdata") + " --data-root " +
                          Quote(dataRoot().string()) + " --build-settings " +
                          Quote((m_dir / "settings.json").string()) + " --trace " + Quote(traceFile().string()) +
                          " " + m_clock + " --timeout " + std::to_string(timeoutSeconds) + " " + extra;
        if (!standins.is_null()) {
            const auto file = m_dir / ("standins" + std::to_string(m_runs) + ".json");
            std::ofstream(file) << standins.dump();
            cmd += " --standins " + Quote(file.string());
        }
        cmd += " >" + Quote((m_dir / "out.txt").string()) + " 2>" + Quote((m_dir / "err.txt").string());
        const int raw = std::system(cmd.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

    /// What the last run wrote on its error stream (for failure messages).
    std::string Errors() const { return ReadAll(m_dir / "err.txt"); }

    /// The last run's trace lines.
    std::vector<nlohmann::json> Trace() const {
        std::vector<nlohmann::json> out;
        std::ifstream in(traceFile());
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }

    /// The last run's trace as short texts (see StepText), without the kinds listed.
    std::vector<std::string> Steps(const std::vector<std::string>& without = {}) const {
        std::vector<std::string> out;
        for (const auto& line : Trace()) {
            const std::string kind = line.at("kind").get<std::string>();
            bool skip = false;
            for (const auto& k : without) skip = skip || k == kind;
            if (!skip) out.push_back(StepText(line));
        }
        return out;
    }

    /// A step as a short text: the kind and what tells it apart (frames and
    /// times depend on how fast the transfers are, and are left out).
    static std::string StepText(const nlohmann::json& s) {
        const std::string kind = s.at("kind").get<std::string>();
        if (kind == "build_scene" || kind == "scene" || kind == "event") return kind + " " + s.at("name").get<std::string>();
        if (kind == "attribution" || kind == "session_event" || kind == "script_host") return kind + " " + s.at("event").get<std::string>();
        if (kind == "hotfix") {
            std::string text = kind + " " + s.at("event").get<std::string>();
            if (s.contains("error") && s.at("error").is_string() && !s.at("error").get<std::string>().empty())
                text += " " + s.at("error").get<std::string>();
            return text;
        }
        if (kind == "hotfix_progress") return kind + " " + s.at("event").get<std::string>() + " " + s.at("value").dump();
        if (kind == "http") return kind + " " + s.at("method").get<std::string>() + " " + s.at("route").get<std::string>();
        if (kind == "http_done") return kind + " " + std::to_string(s.at("status").get<int>());
        if (kind == "store") return kind + " " + s.at("key").get<std::string>();
        if (kind == "session_status") return kind + " " + std::to_string(s.at("status").get<int>());
        if (kind == "session_connect") return kind;
        if (kind == "frame_sent") return kind + " " + std::to_string(s.at("cmd").get<int>());
        if (kind == "frame_received")
            return kind + " " + std::to_string(s.at("cmd").get<int>()) + (s.at("valid").get<bool>() ? " valid" : " stale");
        if (kind == "script_call") return kind + " " + s.at("path").get<std::string>() + " " + s.value("args", nlohmann::json::array()).dump();
        if (kind == "run_end") return kind + " " + s.at("reason").get<std::string>() + " " + std::to_string(s.at("status").get<int>());
        if (kind == "init_window") {
            if (s.contains("notice")) return kind + " notice " + s.at("notice").dump();
            if (s.contains("wait")) return kind + " wait " + s.at("wait").dump();
            if (s.contains("bar")) return kind + " bar " + s.at("bar").dump() + " " + s.at("value").dump();
            if (s.contains("box"))
                return kind + " box " + s.at("box").get<std::string>() + " bt " + s.at("bt").dump() + " " +
                       s.at("message").dump() + (s.value("quits", false) ? " quits" : "");
        }
        if (kind == "launch") {
            std::string text = kind;
            if (s.contains("text")) text += " text " + s.at("text").dump();
            if (s.contains("slider")) text += " slider " + s.at("slider").dump();
            return text;
        }
        return kind + " " + s.dump();
    }

    /// Whether `want` appears in `steps` in this order (other steps may come between).
    static std::string MissingInOrder(const std::vector<std::string>& steps, const std::vector<std::string>& want) {
        std::size_t at = 0;
        for (const std::string& step : steps)
            if (at < want.size() && step == want[at]) ++at;
        if (at == want.size()) return {};
        std::string all;
        for (const auto& s : steps) all += "\n  " + s;
        return "the trace lacks, in order, from: " + want[at] + "\nthe trace:" + all;
    }

    /// Whether a step starts with `prefix`.
    static bool HasPrefix(const std::vector<std::string>& steps, const std::string& prefix) {
        for (const auto& s : steps)
            if (s.rfind(prefix, 0) == 0) return true;
        return false;
    }

    /// The number of steps equal to `step`.
    static int Count(const std::vector<std::string>& steps, const std::string& step) {
        int n = 0;
        for (const auto& s : steps) n += s == step;
        return n;
    }

    static std::string Quote(const std::string& s) { return "'" + s + "'"; }

    static std::string ShellOutput(const std::string& cmd) {
        std::string out;
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return out;
        char buf[256];
        std::size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
        return out;
    }

private:
    static GameServerOptions GameOptions(const TempDir& dir, int lifetimeSeconds) {
        GameServerOptions o;
        o.capture = (dir / "game").string();
        o.lifetimeSeconds = lifetimeSeconds;
        return o;
    }
    static std::string ReadAll(const std::filesystem::path& file) {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    TempDir m_dir;
    GameServerProcess m_game;
    HttpServer m_portal;
    nlohmann::json m_scenario;
    int m_runs = 0;
    std::string m_clock = "--fps 250";
};

} // namespace TestSupport
