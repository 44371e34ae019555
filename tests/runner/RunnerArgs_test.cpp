// The runner's command line.
#include <gtest/gtest.h>

#include "Scripts/Runner/Runner.h"

namespace {

using TavikGame::ParseRunnerArguments;

// Feeds argument lists to ParseRunnerArguments and checks the result, which carries an ok flag, an
// error text and the parsed options. Accepted lists are checked option by option, and refused ones
// by a fragment of the error text, so the wording of those messages is part of what is tested. The
// usage text is held to the same flags and to the exit statuses. Nothing is run or opened here:
// paths such as "d" or "p.json" are only strings to the parser.
TEST(RunnerArgs, DefaultsWithoutArguments) {
    auto r = ParseRunnerArguments({});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.options.dataRoot, "tavik-data");
    EXPECT_FALSE(r.options.frames.has_value()) << "no --frames: run until the game quits";
    EXPECT_FALSE(r.options.dt.has_value()) << "no --dt: real time";
    EXPECT_DOUBLE_EQ(r.options.fps, 30.0);
    EXPECT_EQ(r.options.scene, 0);
    EXPECT_FALSE(r.options.help);
}

TEST(RunnerArgs, AcceptedForms) {
    auto a = ParseRunnerArguments({"--frames", "120", "--dt", "0.0333", "--scene", "1", "--data-root", "d",
                                   "--resources", "r", "--device-profile", "p.json", "--log", "l.txt",
                                   "--scenes", "s", "--app-data", "a", "--streaming-assets", "raw",
                                   "--platform-standins", "standins.json"});
    ASSERT_TRUE(a.ok) << a.error;
    // Comparing the optional with a plain number is false when it is empty, so this also proves
    // that --frames was taken.
    EXPECT_EQ(a.options.frames, 120);
    // Stops the test here if the option is empty, because the next line dereferences it.
    ASSERT_TRUE(a.options.dt.has_value());
    EXPECT_DOUBLE_EQ(*a.options.dt, 0.0333);
    EXPECT_EQ(a.options.scene, 1);
    EXPECT_EQ(a.options.dataRoot, "d");
    EXPECT_EQ(a.options.resources, "r");
    EXPECT_EQ(a.options.deviceProfile, "p.json");
    EXPECT_EQ(a.options.logFile, "l.txt");
    EXPECT_EQ(a.options.scenes, "s");
    EXPECT_EQ(a.options.appData, "a");
    EXPECT_EQ(a.options.streamingAssets, "raw");
    EXPECT_EQ(a.options.platformStandins, "standins.json");

    // The same flags also take their value after an equals sign. Giving --fps leaves dt unset, so
    // the run stays in real time at the asked rate.
    auto b = ParseRunnerArguments({"--frames=5", "--fps=60"});
    ASSERT_TRUE(b.ok) << b.error;
    EXPECT_EQ(b.options.frames, 5);
    EXPECT_DOUBLE_EQ(b.options.fps, 60.0);
    EXPECT_FALSE(b.options.dt.has_value());

    // --log-console is a switch: it must not swallow the "--frames" that follows it as its value.
    auto console = ParseRunnerArguments({"--log-console", "--frames", "2"});
    ASSERT_TRUE(console.ok) << console.error;
    EXPECT_TRUE(console.options.logConsole);
    EXPECT_FALSE(b.options.logConsole);

    auto h = ParseRunnerArguments({"--help"});
    ASSERT_TRUE(h.ok);
    EXPECT_TRUE(h.options.help);
}

TEST(RunnerArgs, RefusedWithAReason) {
    struct Case {
        std::vector<std::string> args;
        const char* reason;
    };
    // Some rows differ by one detail. "12x" starts with digits, but the whole value has to be a
    // number. "99999999999" is all digits, yet too large. "nan" and "1e9" read as floating-point
    // numbers and are still outside what --dt takes. "--log=" has a value that is empty, while
    // "--trace" at the end of the list has none, and the two get different messages. --dt and
    // --fps are each valid alone and refused only together.
    const Case cases[] = {
        {{"--bogus"}, "unknown flag '--bogus'"},
        {{"frames"}, "unknown flag 'frames'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "-1"}, "--frames needs a whole number"},
        {{"--frames", "12x"}, "--frames needs a whole number"},
        {{"--frames", "99999999999"}, "--frames needs a whole number"},
        {{"--dt", "0"}, "--dt needs seconds"},
        {{"--dt", "nan"}, "--dt needs seconds"},
        {{"--dt", "1e9"}, "--dt needs seconds"},
        {{"--dt", "-0.1"}, "--dt needs seconds"},
        {{"--fps", "0"}, "--fps needs a rate"},
        {{"--dt", "0.1", "--fps", "30"}, "cannot be combined"},
        {{"--scene", "one"}, "--scene needs a build index"},
        {{"--scene", "-2"}, "--scene needs a build index"},
        {{"--data-root", ""}, "--data-root needs a non-empty value"},
        {{"--log="}, "--log needs a non-empty value"},
        {{"--platform-standins"}, "--platform-standins needs a value"},
        {{"--platform-standins="}, "--platform-standins needs a non-empty value"},
        {{"--help=yes"}, "--help takes no value"},
        {{"--log-console=1"}, "--log-console takes no value"},
        {{"--timeout", "0"}, "--timeout needs seconds greater than 0"},
        {{"--timeout", "soon"}, "--timeout needs seconds"},
        {{"--timeout", "1e9"}, "--timeout needs seconds"},
        {{"--until-scene="}, "--until-scene needs a non-empty value"},
        {{"--trace"}, "--trace needs a value"},
        {{"--standins="}, "--standins needs a non-empty value"},
        {{"--build-settings", ""}, "--build-settings needs a non-empty value"},
    };
    // The checks do not stop the loop, so one wrong message does not hide the rows after it. Each
    // row needs at least one argument, since the first one labels a failure.
    for (const Case& c : cases) {
        auto r = ParseRunnerArguments(c.args);
        EXPECT_FALSE(r.ok) << c.args[0];
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << "got: " << r.error;
    }
}

TEST(RunnerArgs, UsageNamesEveryFlag) {
    std::string usage = TavikGame::RunnerUsage();
    // A plain substring search. "--standins" is not satisfied by "--platform-standins", which has
    // a single dash before that word.
    for (const char* flag : {"--data-root", "--resources", "--device-profile", "--frames", "--dt", "--fps", "--scene",
                             "--log", "--snapshot", "--platform-standins", "--log-console", "--help",
                             "--build-settings", "--standins", "--trace", "--until-scene", "--timeout"})
        EXPECT_NE(usage.find(flag), std::string::npos) << flag;
    // Every exit status is listed.
    for (const char* status : {"0 after", "1 when", "2 on bad arguments", "3 when --timeout", "4 when the game asked"})
        EXPECT_NE(usage.find(status), std::string::npos) << status;
}

TEST(RunnerArgs, RoadOptions) {
    auto r = ParseRunnerArguments({"--build-settings", "b.json", "--standins=s.json", "--trace", "t.jsonl",
                                   "--until-scene", "MainScene", "--timeout", "60"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.options.buildSettings, "b.json");
    EXPECT_EQ(r.options.standins, "s.json");
    EXPECT_EQ(r.options.trace, "t.jsonl");
    EXPECT_EQ(r.options.untilScene, "MainScene");
    ASSERT_TRUE(r.options.timeout.has_value());
    EXPECT_DOUBLE_EQ(*r.options.timeout, 60.0);
    // The time-out has no default, so a run without the flag is not bounded by it.
    EXPECT_FALSE(ParseRunnerArguments({}).options.timeout.has_value());
}

} // namespace
