// The start-up road's failures, end to end: the tavik binary on the road
// content against the loopback portal (its routes scripted per request) and
// the process game server. Each case checks the trace's steps in order, what
// must not happen, and the requests the portal saw.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/RoadRig.h"

namespace {

using TestSupport::RoadRig;

// A loopback port nobody listens on (bound, read, and closed again).
int ClosedLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        if (fd >= 0) close(fd);
        return 1;
    }
    const int port = ntohs(addr.sin_port);
    close(fd);
    return port;
}

const char* const LIVE_CONFIG = "/game/config/liveConfig.json";

// The start-up window's failures: each stops the road at a box, and the run
// ends on its --timeout with the box the last window step.
struct InitFailure {
    const char* name;
    const char* runModel;
    nlohmann::json routes;
    bool configPortClosed;
    std::vector<std::string> expected;  // in order
    std::vector<std::string> absent;    // step prefixes that must not appear
};

// Shown by name in the test listing.
void PrintTo(const InitFailure& c, std::ostream* os) { *os << c.name; }

class RoadInitFailure : public ::testing::TestWithParam<InitFailure> {};

TEST_P(RoadInitFailure, StopsAtItsBox) {
    const InitFailure& c = GetParam();
    RoadRig rig;
    if (!c.routes.is_null()) rig.Routes(c.routes);
    const int status = rig.Run(c.runModel, "", nullptr, 4, c.configPortClosed ? ClosedLoopbackPort() : 0);
    ASSERT_EQ(status, 3) << rig.Errors();
    const auto steps = rig.Steps();
    EXPECT_EQ(RoadRig::MissingInOrder(steps, c.expected), "");
    for (const auto& a : c.absent) EXPECT_FALSE(RoadRig::HasPrefix(steps, a)) << "unexpected step " << a;
    // The box is the start-up window's last change.
    std::string lastWindow;
    for (const auto& s : steps)
        if (s.rfind("init_window", 0) == 0) lastWindow = s;
    EXPECT_EQ(lastWindow, c.expected.back());
    EXPECT_EQ(steps.back(), "run_end timeout 3");
}

const std::string NEED_UPDATE = R"({"errorCode":"","needUpdate":"1","newVersion":"1.2.4","updateUrl":""})";

INSTANTIATE_TEST_SUITE_P(
    Cases, RoadInitFailure,
    ::testing::Values(
        InitFailure{"ConfigurationNotFound",
                    "Release",
                    {{LIVE_CONFIG, {{{"status", 404}}}}},
                    false,
                    {"scene InitScene", "http GET /game/config/liveConfig.json", "http_done 404",
                     R"(init_window box PullConfig bt 0 "NotFound" quits)"},
                    {"attribution PullConfig", "http POST", "hotfix"}},
        InitFailure{"ConfigurationPortClosed",
                    "Release",
                    nullptr,
                    true,
                    {"scene InitScene", "http GET /game/config/liveConfig.json", "http_done 0",
                     R"(init_window box PullConfig bt 0 "InternalServerError" quits)"},
                    {"attribution PullConfig", "http POST", "hotfix"}},
        InitFailure{"ForcedUpdate",
                    "Release",
                    {{"/version/check", {{{"body", NEED_UPDATE}}}}},
                    false,
                    {"attribution PullConfig", "http POST /version/check", "attribution AppVersionCheck",
                     "attribution ForeUpdateApp", R"(init_window box ForeUpdate bt 2 "")"},
                    {"http POST /hotfix/version", "attribution PullHotfixConfig", "hotfix"}},
        InitFailure{"HotUpdateConfigurationStateZero",
                    "Release",
                    {{"/hotfix/version", {{{"body", R"({"state":"0","filesPath":"1.2.3"})"}}}}},
                    false,
                    {"attribution AppVersionCheck", "http POST /hotfix/version", "http_done 200",
                     R"(init_window box PullHotfixConfig bt 3 "" quits)"},
                    {"attribution PullHotfixConfig", "hotfix"}},
        InitFailure{"HotUpdateDescriptionNull",
                    "Release",
                    {{"/hotfix/android/1.2.3/HotfixConfig.json", {{{"body", "null"}}}}},
                    false,
                    {"attribution PullHotfixConfig", "hotfix InitUpdate", "http GET /hotfix/android/1.2.3/HotfixConfig.json",
                     "hotfix HotfixFailed null", R"(init_window box HotfixFailed bt 4 "null" quits)"},
                    {"hotfix DownloadUpdate", "event HOTFIX_FINISHED", "scene LoginScene"}},
        // A failed configuration on the TestRelease road shows the same box as
        // the main road instead of leaving the window waiting.
        InitFailure{"TestReleaseConfigurationNotFound",
                    "TestRelease",
                    {{LIVE_CONFIG, {{{"status", 404}}}}},
                    false,
                    {"scene InitScene", "http GET /game/config/liveConfig.json", "http_done 404",
                     R"(init_window box PullConfig bt 0 "NotFound" quits)"},
                    {"attribution PullConfig", "http POST", "hotfix"}}),
    [](const ::testing::TestParamInfo<InitFailure>& info) { return std::string(info.param.name); });

TEST(RoadFailures, TheAccountIdRouteFailingFourTimesEndsInTheLoginError) {
    RoadRig rig;
    rig.Routes({{"/account/pelta", {{{"status", 500}, {"times", 4}}}}});
    const int status = rig.Run("Release", "", nullptr, 8);
    ASSERT_EQ(status, 3) << rig.Errors();
    const auto steps = rig.Steps();
    // The common_login_cp_2 text of the content's language bundle.
    const std::string opening =
        R"(script_call manager.window.open_window ["wait_login_window","Fetching the account id..."])";
    const std::vector<std::string> expected = {
        "scene LoginScene",
        opening, "http POST /account/pelta", "http_done 500",
        opening, "http POST /account/pelta", "http_done 500",
        opening, "http POST /account/pelta", "http_done 500",
        opening, "http POST /account/pelta", "http_done 500",
        R"(script_call manager.window.hide_window ["wait_login_window"])",
        // The web request's own error text of a 500 answer.
        R"(script_call manager.window.call_window ["login_window","set_login_error","request peltaId error: HTTP/1.1 500 Internal Server Error"])",
    };
    EXPECT_EQ(RoadRig::MissingInOrder(steps, expected), "");
    EXPECT_EQ(RoadRig::Count(steps, "http POST /account/pelta"), 4);
    EXPECT_EQ(RoadRig::Count(steps, opening), 4);
    EXPECT_FALSE(RoadRig::HasPrefix(steps, "http POST /account/register"));
    EXPECT_FALSE(RoadRig::HasPrefix(steps, "store PELTAID"));
    EXPECT_EQ(rig.portal().RequestsFor("/account/pelta").size(), 4u);
    EXPECT_TRUE(rig.game().Records("accept").empty()) << "no game-server connection without an account";
}

} // namespace
