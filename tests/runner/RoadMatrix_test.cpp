// The start-up road in each of the four run models, end to end, up to the
// loader after the game-server login: which configuration document is
// fetched, which start-up events are sent, whether the hot update runs, when
// the script host starts, which login window road the scripts take and the
// device id the account-id request carries.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/RoadRig.h"

namespace {

using TestSupport::RoadRig;

struct RunModelRow {
    const char* runModel;
    const char* document;             // the configuration document's route
    bool startEvents;                 // "PullConfig", "AppVersionCheck", "PullHotfixConfig" sent
    std::vector<std::string> hotfix;  // the hot-update steps, in order ({} : none)
    bool downloads;                   // the hot update contacts the server
    bool scriptsFirst;                // the script host starts before InitScene (else on HOTFIX_FINISHED)
    bool initDev;                     // "init_dev" (else the portal road only)
    bool md5Device;                   // the device id sent is md5(id + "|" + channel) (else the stored one)
};

// Shown by name in the test listing.
void PrintTo(const RunModelRow& c, std::ostream* os) { *os << c.runModel; }

const std::vector<std::string> FULL_HOTFIX = {
    "hotfix InitVersion",   "hotfix CheckBase",      "hotfix UnpackBase",      "hotfix InitUpdate",
    "hotfix CheckUpdate",   "hotfix DownloadUpdate", "hotfix UnpackUpdate",    "event HOTFIX_FINISHED",
    "script_host start",    "hotfix HotfixFinished",
};

class RoadMatrix : public ::testing::TestWithParam<RunModelRow> {};

std::size_t IndexOf(const std::vector<std::string>& steps, const std::string& step) {
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (steps[i] == step) return i;
    return steps.size();
}

std::string FormField(const std::string& body, const std::string& key) {
    const std::string head = key + "=";
    std::size_t at = body.rfind(head, 0) == 0 ? 0 : body.find("&" + head);
    if (at == std::string::npos) return {};
    if (at != 0) ++at;
    const std::size_t end = body.find('&', at);
    return body.substr(at + head.size(), end == std::string::npos ? std::string::npos : end - at - head.size());
}

TEST_P(RoadMatrix, RunsItsRoadToTheGameServerLogin) {
    const RunModelRow& row = GetParam();
    RoadRig rig;
    const int status = rig.Run(row.runModel, "--until-scene LoaderScene");
    ASSERT_EQ(status, 0) << rig.Errors();
    const auto steps = rig.Steps();

    // The configuration document, then the requests of the start-up window.
    std::vector<std::string> start = {"build_scene Launch", "scene InitScene",
                                      std::string("http GET ") + row.document};
    if (row.startEvents)
        start.insert(start.end(), {"attribution PullConfig", "http POST /version/check", "attribution AppVersionCheck",
                                   "http POST /hotfix/version", "attribution PullHotfixConfig"});
    start.insert(start.end(), {"scene LoginScene", "http POST /account/pelta", "session_event connected",
                               "script_call services.login.login []", "frame_sent 1001", "frame_received 1001 valid",
                               "scene LoaderScene", "run_end until-scene 0"});
    EXPECT_EQ(RoadRig::MissingInOrder(steps, start), "");
    for (const char* e : {"attribution PullConfig", "attribution AppVersionCheck", "attribution PullHotfixConfig",
                          "http POST /version/check", "http POST /hotfix/version"})
        EXPECT_EQ(RoadRig::HasPrefix(steps, e), row.startEvents) << e;
    const std::string other = row.document == std::string("/platform/devConfig.json") ? "/game/config/liveConfig.json"
                                                                                      : "/platform/devConfig.json";
    EXPECT_FALSE(RoadRig::HasPrefix(steps, "http GET " + other));

    // The hot update: its steps in order (the script host starting on its
    // finished event), or none at all.
    std::vector<std::string> hotfixSteps;
    for (const auto& s : steps)
        if (s.rfind("hotfix ", 0) == 0 || s == "event HOTFIX_FINISHED" || s == "script_host start")
            hotfixSteps.push_back(s);
    std::vector<std::string> expectedHotfix = row.hotfix;
    if (row.scriptsFirst) expectedHotfix.insert(expectedHotfix.begin(), "script_host start");
    EXPECT_EQ(hotfixSteps, expectedHotfix);
    EXPECT_EQ(RoadRig::HasPrefix(steps, "http GET /hotfix/android/"), row.downloads);
    EXPECT_EQ(RoadRig::Count(steps, "script_host start"), 1);
    if (row.scriptsFirst) {
        EXPECT_LT(IndexOf(steps, "script_host start"), IndexOf(steps, "scene InitScene"));
    }

    // The login window's road.
    const std::string initDev = R"(script_call manager.window.call_window ["login_window","init_dev"])";
    const std::string initPortal = R"(script_call manager.window.call_window ["login_window","init_portal_server"])";
    EXPECT_EQ(RoadRig::HasPrefix(steps, initDev), row.initDev);
    EXPECT_TRUE(RoadRig::HasPrefix(steps, initPortal));

    // The device id of the account-id request.
    const auto pelta = rig.portal().RequestsFor("/account/pelta");
    ASSERT_FALSE(pelta.empty());
    const std::string device = FormField(pelta[0].body, "device");
    const std::string md5 = RoadRig::ShellOutput("printf '%s' 'DEV-1|gp' | md5sum").substr(0, 32);
    if (row.md5Device) {
        EXPECT_EQ(device, md5);
    } else {
        // The id the development login window stored, sent as it is.
        EXPECT_NE(device, md5);
        EXPECT_EQ(device.rfind("dev-", 0), 0u) << device;
        EXPECT_TRUE(RoadRig::HasPrefix(steps, "store PELTA_DEVICEID"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    RunModels, RoadMatrix,
    ::testing::Values(
        RunModelRow{"Develop", "/platform/devConfig.json", true, {}, false, true, true, false},
        RunModelRow{"Release", "/game/config/liveConfig.json", true, FULL_HOTFIX, true, false, false, true},
        RunModelRow{"Test", "/platform/devConfig.json", true, FULL_HOTFIX, true, false, true, false},
        RunModelRow{"TestRelease",
                    "/game/config/liveConfig.json",
                    false,
                    {"hotfix InitVersion", "hotfix CheckBase", "hotfix UnpackBase", "event HOTFIX_FINISHED",
                     "script_host start", "hotfix HotfixFinished"},
                    false,
                    false,
                    true,
                    false}),
    [](const ::testing::TestParamInfo<RunModelRow>& info) { return std::string(info.param.runModel); });

} // namespace
