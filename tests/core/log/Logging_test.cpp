// The global log switch, LogUser's gating and texts, the received-message
// hook, and the script stopwatch.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "Core/Log/LogInfo.h"
#include "Core/Log/LogUser.h"
#include "Core/Log/LogWriter.h"
#include "Core/Log/Logger.h"
#include "Core/Log/ScriptWatch.h"
#include "host/Log.h"
#include "host/scene/Engine.h"
#include "support/LogCapture.h"

namespace LogTest {

using Host::LogType;
using VornEngine::Core::LogInfo;
using VornEngine::Core::Logger;
using VornEngine::Core::LogUser;
using VornEngine::Core::LogWriter;
using VornEngine::Debuger::ScriptWatch;

// Captures host log output around calls on a log user, on the host's debug functions and on the
// stopwatch, then compares the type and text of what came through. The switch, the writer and the
// stopwatch are process-wide, so the fixture puts them back around each test and no test depends
// on what another left behind. Captured lines become Written values, which lets a whole sequence
// be compared in one expectation. Most tests open the capture after their set-up calls, so that it
// holds just the step under test.
struct Written {
    LogType type;
    std::string text;
    friend bool operator==(const Written&, const Written&) = default;
};
// gtest finds this operator through the argument's namespace and uses it to print both sides of a
// failed comparison; without it a mismatch would show as raw bytes.
std::ostream& operator<<(std::ostream& out, const Written& w) {
    return out << Host::ToString(w.type) << ": " << w.text;
}

// Keeps the capture order, so comparing the result with an expected vector checks the number and
// sequence of lines as well as their content.
std::vector<Written> Lines(const TestSupport::LogCapture& log) {
    std::vector<Written> out;
    for (const auto& line : log.Lines()) out.push_back({line.type, line.text});
    return out;
}

// The switch is process-wide: every test starts from "on" and leaves the host logger on.
class Logging : public ::testing::Test {
protected:
    void SetUp() override { Logger::Initialize(true); }
    void TearDown() override {
        Logger::Initialize(true);
        // A plain writer takes the place of any recording one, so a writer installed by one test
        // no longer receives messages from the next.
        Logger::SetLogWriter(std::make_shared<LogWriter>());
        // The stopwatch has a switch of its own, which Logger::Initialize(true) is not relied on
        // to reset.
        ScriptWatch::Initialize(false);
    }
};

// Shows its flag for the gating tests.
class User : public LogUser {
public:
    bool enabled() const { return m_enabled; }
    const std::string& mark() const { return m_mark; }
};

TEST_F(Logging, MarkedTextsAtThreeLevels) {
    struct Row {
        std::string mark;
        std::vector<Written> expected;
    };
    // The three marks are an ordinary one, an empty one, which adds neither brackets nor a space,
    // and one that looks like a placeholder. The mark "{0}" has to come out literally as "[{0}]
    // hello", so marked texts must not be run through the formatter.
    const std::vector<Row> rows = {
        {"SocketClient",
         {{LogType::Log, "[SocketClient] hello"},
          {LogType::Warning, "[SocketClient] careful"},
          {LogType::Error, "[SocketClient] broken"}}},
        {"", {{LogType::Log, "hello"}, {LogType::Warning, "careful"}, {LogType::Error, "broken"}}},
        {"{0}", {{LogType::Log, "[{0}] hello"}, {LogType::Warning, "[{0}] careful"}, {LogType::Error, "[{0}] broken"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("mark '" + row.mark + "'");
        User user;
        user.InitializeLogUser(row.mark, true);
        // A new capture for each row keeps the lines of earlier rows out of the comparison.
        TestSupport::LogCapture log;
        user.Log("hello");
        user.LogWarning("careful");
        user.LogError("broken");
        EXPECT_EQ(Lines(log), row.expected);
    }
}

TEST_F(Logging, FormattedTextsNeverCarryTheMark) {
    User user;
    user.InitializeLogUser("Net", true);
    TestSupport::LogCapture log;
    // The mark "Net" is set, yet the expected texts have no "[Net] " in front. Numbers print in
    // their short form, 12.5 as "12.5", and D3 below pads 7 with zeros to "007".
    user.LogFormat("cmd {0} took {1} ms", 3001, 12.5);
    user.LogWarningFormat("{0}", "w");
    user.LogErrorFormat("code {0:D3}", 7);
    EXPECT_EQ(Lines(log), (std::vector<Written>{{LogType::Log, "cmd 3001 took 12.5 ms"},
                                                {LogType::Warning, "w"},
                                                {LogType::Error, "code 007"}}));
}

TEST_F(Logging, ABadFormatIsReportedInsteadOfThrown) {
    User user;
    user.InitializeLogUser("Net", true);
    TestSupport::LogCapture log;
    // Index 1 asks for a second argument and just one is passed, so formatting fails. The failure
    // becomes a single error line that quotes the format text, which lets a maintainer find the
    // faulty call.
    EXPECT_NO_THROW(user.LogFormat("value {1}", 5));
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("value {1}"), std::string::npos);
}

TEST_F(Logging, AnObjectWritesOnlyWhenItsOwnFlagIsOn) {
    User user;
    user.InitializeLogUser("Quiet", false);
    EXPECT_FALSE(user.enabled());
    TestSupport::LogCapture log;
    user.Log("a");
    user.LogWarning("b");
    user.LogError("c");
    // The formatted path is gated by the same flag as the three plain ones.
    user.LogFormat("{0}", 1);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(Logging, WithTheSwitchOffAnObjectStaysDisabledEvenAfterTheSwitchComesOn) {
    Logger::Initialize(false);
    EXPECT_FALSE(Logger::logEnabled());
    EXPECT_FALSE(Host::Debug::IsLoggerEnabled());
    User early;
    // The flag is settled during this call: asking for true while the switch is off gives false,
    // and the request is not remembered for later.
    early.InitializeLogUser("Early", true);
    EXPECT_FALSE(early.enabled());
    EXPECT_EQ(early.mark(), "Early");  // the mark is kept in every case

    // Turning the switch on does not revisit objects that were initialized earlier, so the early
    // user stays silent while one initialized afterwards writes.
    Logger::Initialize(true);
    TestSupport::LogCapture log;
    early.Log("dropped");
    EXPECT_TRUE(log.Lines().empty());

    User later;
    later.InitializeLogUser("Later", true);
    later.Log("written");
    EXPECT_EQ(log.Texts(LogType::Log), std::vector<std::string>{"[Later] written"});
}

TEST_F(Logging, TheSwitchOffSilencesEveryWriter) {
    User user;
    user.InitializeLogUser("On", true);
    TestSupport::LogCapture log;
    Logger::Initialize(false);
    user.Log("from a log user");
    // This call goes around LogUser altogether, which shows that the switch also acts on the host
    // logger and not just on the objects' flags.
    Host::Debug::LogError("straight to the host");
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(user.enabled());  // the object's own flag is unchanged
}

TEST_F(Logging, AFlagSetWhileTheSwitchIsOffIsKept) {
    User user;
    user.InitializeLogUser("M", true);
    Logger::Initialize(false);
    // Asking for false has no effect here, but the mark still changes from "M" to "M2". A new
    // object initialized while the switch is off ends up disabled instead, because it has no
    // earlier true to keep.
    user.InitializeLogUser("M2", false);  // ignored while off: the flag keeps its value
    EXPECT_TRUE(user.enabled());
    EXPECT_EQ(user.mark(), "M2");
}

// Records what the hook hands on.
class RecordingWriter : public LogWriter {
public:
    // Messages can arrive on any thread, so the list is changed under the lock.
    void Received(const LogInfo& info) override {
        std::lock_guard lock(m_mutex);
        m_received.push_back(info);
    }
    // Returns a copy made under the lock; a reference would let the caller read the vector while
    // Received is still adding to it.
    std::vector<LogInfo> received() const {
        std::lock_guard lock(m_mutex);
        return m_received;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<LogInfo> m_received;
};

TEST_F(Logging, EveryHostMessageReachesTheWriterOnceHoweverOftenInitializeRuns) {
    EXPECT_NE(Logger::logWriter(), nullptr);
    // Together with SetUp this makes three runs. If each run added another hook, the writer would
    // get every message several times and the size check below would fail.
    Logger::Initialize(true);
    Logger::Initialize(true);
    auto writer = std::make_shared<RecordingWriter>();
    Logger::SetLogWriter(writer);

    Host::Debug::LogWarning("careful");
    // The second argument is the stack trace and arrives in the track field, while the warning
    // before it arrives with an empty one.
    Host::Debug::LogException("boom", "at Frame()");
    std::vector<LogInfo> received = writer->received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].content, "careful");
    EXPECT_EQ(received[0].track, "");
    EXPECT_EQ(received[0].type, LogType::Warning);
    EXPECT_EQ(received[1].content, "boom");
    EXPECT_EQ(received[1].track, "at Frame()");
    EXPECT_EQ(received[1].type, LogType::Exception);
}

TEST_F(Logging, TheFrameworkWriterKeepsNothing) {
    LogWriter writer;
    EXPECT_NO_THROW(writer.Received(LogInfo("text", "trace", LogType::Error)));
}

TEST_F(Logging, ScriptWatchColoursByElapsedTime) {
    struct Row {
        double seconds;
        std::string text;
    };
    // The rows sit on both sides of each limit: green up to and including 30 ms, cyan above 30 and
    // below 100, red from 100 on. So 30 is green and 30.5 cyan, 99.9 is cyan and 100 red.
    const std::vector<Row> rows = {
        {0.0125, "<color=#00ff00>[Script Watch] open 耗时: 12.5毫秒</color>"},
        {0.030, "<color=#00ff00>[Script Watch] open 耗时: 30毫秒</color>"},
        {0.0305, "<color=#00ffff>[Script Watch] open 耗时: 30.5毫秒</color>"},
        {0.0999, "<color=#00ffff>[Script Watch] open 耗时: 99.9毫秒</color>"},
        {0.100, "<color=#ff0000>[Script Watch] open 耗时: 100毫秒</color>"},
        {1.25, "<color=#ff0000>[Script Watch] open 耗时: 1250毫秒</color>"},
    };
    Host::Engine engine;  // its virtual clock is the stopwatch's clock
    ScriptWatch::Initialize(true);
    for (const Row& row : rows) {
        TestSupport::LogCapture log;
        ScriptWatch::Start("open");
        // Moves the virtual clock instead of waiting, so the elapsed time is exact: 0.0125 seconds
        // is reported as 12.5 milliseconds.
        engine.AdvanceRealtime(row.seconds);
        ScriptWatch::Stop();
        EXPECT_EQ(log.Texts(LogType::Log), std::vector<std::string>{row.text});
    }
}

TEST_F(Logging, ScriptWatchDisabledDoesNothing) {
    Host::Engine engine;
    ScriptWatch::Initialize(true);
    ScriptWatch::Start("kept");
    ScriptWatch::Initialize(false);
    TestSupport::LogCapture log;
    // While disabled, Start must leave the stored mark alone; the last check still finds "kept"
    // from the earlier, enabled Start.
    ScriptWatch::Start("ignored");
    engine.AdvanceRealtime(0.5);
    ScriptWatch::Stop();
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(ScriptWatch::mark, "kept");
}

} // namespace LogTest
