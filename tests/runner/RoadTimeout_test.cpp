// --timeout on the start-up road: the game server stops listening before the
// client comes to it, so the road never reaches the scene it waits for. The
// run ends on its time-out with the documented status, the trace whole up to
// a last line that says so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/RoadRig.h"

namespace {

using TestSupport::RoadRig;

TEST(RoadTimeout, AGameServerThatNeverAcceptsEndsTheRunOnItsTimeoutWithStatus3) {
    RoadRig rig;
    rig.game().Control("stop");
    const int status = rig.Run("Release", "--until-scene MainScene", nullptr, 6);
    EXPECT_EQ(status, 3) << rig.Errors();
    EXPECT_NE(rig.Errors().find("tavik: --timeout of 6 s ran out"), std::string::npos) << rig.Errors();

    const auto trace = rig.Trace();
    ASSERT_FALSE(trace.empty());
    const nlohmann::json& last = trace.back();
    EXPECT_EQ(last.at("kind"), "run_end");
    EXPECT_EQ(last.at("reason"), "timeout");
    EXPECT_EQ(last.at("status"), 3);
    // Steps are numbered without a gap up to that last line.
    for (std::size_t i = 0; i < trace.size(); ++i) EXPECT_EQ(trace[i].at("n"), i + 1) << "line " << i + 1;

    // The road got as far as the game server and tried it, without a connection.
    const auto steps = rig.Steps();
    EXPECT_EQ(RoadRig::MissingInOrder(steps, {"scene LoginScene", "http POST /server/detail",
                                              "attribution Login_ConnecteGameServer", "session_connect",
                                              "run_end timeout 3"}),
              "");
    EXPECT_EQ(RoadRig::Count(steps, "session_event connected"), 0);
    EXPECT_EQ(RoadRig::Count(steps, "scene MainScene"), 0);
    EXPECT_TRUE(rig.game().Records("accept").empty());
}

} // namespace
