// The start-up road of run model Develop, end to end: the tavik binary on the
// road's build scenes and the content's resources against the loopback portal server, with the road trace
// as the oracle, and the requests the server recorded checked against bodies
// built here from the content's AppConfig.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/HttpServer.h"
#include "support/TempDir.h"

namespace {

const std::string ROAD_SRC = TAVIK_SOURCE_DIR;

std::string RoadQuote(const std::string& s) { return "'" + s + "'"; }

int RunRoadTavik(const std::string& args, const TestSupport::TempDir& dir) {
    const std::string cmd = RoadQuote(std::string(TAVIK_BINARY_DIR) + "/Scripts/tavik") + " " + args + " >" +
                            RoadQuote((dir / "stdout.txt").string()) + " 2>" + RoadQuote((dir / "stderr.txt").string());
    const int raw = std::system(cmd.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::vector<nlohmann::json> RoadTraceLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) out.push_back(nlohmann::json::parse(line));
    return out;
}

// A step as a short text: the kind and what tells it apart (frames and times
// depend on how fast the transfers are, and are left out).
std::string StepText(const nlohmann::json& step) {
    const std::string kind = step.at("kind").get<std::string>();
    if (kind == "build_scene" || kind == "scene") return kind + " " + step.at("name").get<std::string>();
    if (kind == "attribution") return kind + " " + step.at("event").get<std::string>();
    if (kind == "http") return kind + " " + step.at("method").get<std::string>() + " " + step.at("route").get<std::string>();
    if (kind == "http_done") return kind + " " + std::to_string(step.at("status").get<int>());
    if (kind == "session_status") return kind + " " + std::to_string(step.at("status").get<int>());
    if (kind == "script_call") return kind + " " + step.at("path").get<std::string>() + " " + step.at("args").dump();
    if (kind == "run_end") return kind + " " + step.at("reason").get<std::string>();
    if (kind == "game_root") return kind;
    if (kind == "script_host") return kind + " " + step.at("event").get<std::string>();
    if (kind == "init_window") {
        if (step.contains("notice")) return kind + " notice " + step.at("notice").dump();
        if (step.contains("wait")) return kind + " wait " + step.at("wait").dump();
        if (step.contains("bar")) return kind + " bar " + step.at("bar").dump() + " " + step.at("value").dump();
        if (step.contains("box"))
            return kind + " box " + step.at("box").get<std::string>() + " " + step.at("message").dump();
    }
    return kind + " " + step.dump();
}

TEST(RoadDevelop, InitSceneFetchesTheDevelopmentDocumentChecksTheVersionAndGoesStraightToTheLogin) {
    TestSupport::TempDir dir;
    TestSupport::HttpServer server(std::string(), 60, {}, (dir / "http.jsonl").string());
    server.SetScenario({{"game_server", {{"ip", "127.0.0.1"}, {"port", 1}}}});
    {
        std::ofstream(dir / "build-settings.json")
            << nlohmann::json{{"appId", "0123456789abcdef0123456789abcdef"},
                              {"liveConfigEndpoint", server.Url("")},
                              {"devConfigEndpoint", server.Url("")}}
                   .dump();
    }
    const std::filesystem::path trace = dir / "trace.jsonl";
    const int status = RunRoadTavik(
        // The road's build scenes: the game's launch scene loads build scene 1,
        // whose game root starts the road.
        "--scenes " + RoadQuote(std::string(TAVIK_BINARY_DIR) + "/content/road/scenes") + " --resources " +
            RoadQuote(ROAD_SRC + "/content/resources") + " --app-data " +
            RoadQuote(std::string(TAVIK_BINARY_DIR) + "/appdata") + " --device-profile " +
            RoadQuote(ROAD_SRC + "/content/device/android.json") + " --data-root " + RoadQuote((dir / "data").string()) +
            " --build-settings " + RoadQuote((dir / "build-settings.json").string()) + " --fps 250 --timeout 60" +
            " --until-scene LoginScene --trace " + RoadQuote(trace.string()),
        dir);
    ASSERT_EQ(status, 0) << std::ifstream(dir / "stderr.txt").rdbuf();

    std::vector<std::string> steps;
    bool accountAsked = false;
    for (const auto& line : RoadTraceLines(trace)) {
        if (line.at("kind") == "event" || line.at("kind") == "store") continue;
        // The run ends at the first frame in the login scene; how far the
        // account road gets after its request (the reply, the registration's
        // window) depends on how fast the loopback server answers, so the
        // steps after the request are left out but the end of the run.
        if (accountAsked && line.at("kind") != "run_end") continue;
        steps.push_back(StepText(line));
        if (steps.back() == "http POST /account/pelta") accountAsked = true;
    }
    const std::vector<std::string> expected = {
        "build_scene Launch",
        "build_scene Game",
        "script_host start",  // at once in Develop
        "scene InitScene",
        "game_root",
        "attribution StartGame",
        "init_window wait true",
        "init_window notice 0",
        "http GET /platform/devConfig.json",
        "http_done 200",
        "attribution PullConfig",
        "init_window notice 1",
        "http POST /version/check",
        "http_done 200",
        "attribution AppVersionCheck",
        "init_window notice 2",
        "http POST /hotfix/version",
        "http_done 200",
        "attribution PullHotfixConfig",
        "build_scene Loader",
        "scene LoginScene",
        "game_root",
        "attribution Login_Start",
        "session_status 0",
        "script_call services.system.onSessionStatus []",
        R"(script_call manager.window.open_window ["point_effect_window"])",
        "script_call ui.require_login [true]",
        R"(script_call manager.window.open_window ["login_window"])",
        "script_call ui.require_wait [true]",
        R"(script_call manager.window.call_window ["login_window","init_dev"])",
        // The content's development login window asks for the portal's account road too.
        R"(script_call manager.window.call_window ["login_window","init_portal_server"])",
        R"(script_call manager.window.open_window ["wait_login_window",""])",
        R"(script_call manager.window.open_window ["wait_login_window",""])",
        "script_call ui.require_map [true]",
        "http POST /account/pelta",
        "run_end until-scene",
    };
    EXPECT_EQ(steps, expected);

    // The server's side: the development document, then the version check and
    // the hot-update configuration with the same five fields in wire order.
    const auto requests = server.Requests();
    // The account-id request may still be on its way when the run ends.
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/platform/devConfig.json");
    char form[256];
    std::snprintf(form, sizeof form, "version=%d.%d.%d&platform=%s&channel=%s&packageId=%s&language=%s", 1, 0, 0,
                  "ANDROID", "google", "com.tavik.vdn", "en");
    EXPECT_EQ(requests[1].path, "/version/check");
    EXPECT_EQ(requests[1].body, form);
    EXPECT_EQ(requests[1].Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[2].path, "/hotfix/version");
    EXPECT_EQ(requests[2].body, form);
}

} // namespace
