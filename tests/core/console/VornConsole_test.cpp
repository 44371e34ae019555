// The debug console's store: collapsing, filters, the search, counters,
// Cleanup, the frame-rate meter, the options resource and a disabled console.
#include <gtest/gtest.h>

#include <pthread.h>

#include <string>
#include <thread>
#include <vector>

#include "Core/Console/SearchPattern.h"
#include "Core/Console/VornConsole.h"
#include "core/console/ConsoleTestSupport.h"
#include "host/Log.h"
#include "host/gui/MainThreadLog.h"
#include "support/LogCapture.h"

namespace {

using ConsoleTest::ConsoleFixture;
using Host::LogType;
using VornConsole::FPSCounter;
using VornConsole::Options;
using VornConsole::SearchPattern;

// Feeds log lines to the console's store and checks which rows and counts come out. The store
// keeps what it collects and derives a list of visible rows from it by type, search text and
// collapsing; changing a type filter or collapsing rebuilds that list, while a new search text
// waits for the next entry or recalculation. Lines enter through the fixture's Log helper or
// through the host's log hook, which is in place only after an enabled start. The frame-rate
// meter, the options parser and the search pattern are also tested on their own, the last on a
// thread with a small stack.
class VornConsoleTest : public ConsoleFixture {};

// Reads the visible rows, not the stored entries: a filtered line is missing here, and a collapsed
// row appears once whatever its count.
std::vector<std::string> Messages(const ::VornConsole::VornConsole& console) {
    std::vector<std::string> out;
    for (const auto& e : console.viewLogs()) out.push_back(e->logContent);
    return out;
}

TEST_F(VornConsoleTest, CollapseMergesRepeatsIntoOneCountedRow) {
    auto& c = Start();
    c.SetCollapsed(true);
    for (int i = 0; i < 3; ++i) Log("A");
    ASSERT_EQ(c.viewLogs().size(), 1u);
    EXPECT_EQ(c.ViewEntryAt(0)->logCount, 3);
    // With collapse on, the counter counts rows and not lines: three equal lines are one row with
    // a logCount of 3.
    EXPECT_EQ(c.infoCount(), 1);

    // Turning collapse off rebuilds the rows from the stored entries, which is how the two merged
    // lines come back.
    c.SetCollapsed(false);
    EXPECT_EQ(Messages(c), (std::vector<std::string>{"A", "A", "A"}));
    EXPECT_EQ(c.infoCount(), 3);
    EXPECT_EQ(c.ViewEntryAt(0)->logCount, 1) << "a recalculation resets the counts";
}

TEST_F(VornConsoleTest, EqualTextWithOtherStackTracesIsTwoRows) {
    auto& c = Start();
    c.SetCollapsed(true);
    Log("A", LogType::Warning, "at One()");
    Log("A", LogType::Warning, "at Two()");
    // Joins the first row although another row came in between, so merging has to look further
    // back than the last row.
    Log("A", LogType::Warning, "at One()");
    ASSERT_EQ(c.viewLogs().size(), 2u);
    EXPECT_EQ(c.ViewEntryAt(0)->logCount, 2);
    EXPECT_EQ(c.ViewEntryAt(1)->logCount, 1);
    EXPECT_EQ(c.warnCount(), 2);
}

TEST_F(VornConsoleTest, AHiddenKindIsCountedOnlyWithCollapseOff) {
    struct Case {
        bool collapse;
        int infoCount;
    };
    for (Case k : {Case{false, 2}, Case{true, 0}}) {
        auto& c = Start();
        // Empties the store so that the second case does not count the lines of the first.
        c.Cleanup();
        c.SetCollapsed(k.collapse);
        c.SetInfoSelected(false);
        Log("i1");
        Log("i2");
        Log("e", LogType::Error);
        Log("x", LogType::Exception);
        Log("a", LogType::Assert);
        EXPECT_EQ(Messages(c), (std::vector<std::string>{"e", "x", "a"})) << "collapse " << k.collapse;
        EXPECT_EQ(c.infoCount(), k.infoCount) << "collapse " << k.collapse;
        // Error, Exception and Assert share one counter, so one line of each gives 3 in both
        // cases.
        EXPECT_EQ(c.errorCount(), 3);
        c.SetInfoSelected(true);
    }
}

TEST_F(VornConsoleTest, TheSearchLooksAtTheMessageOnlyAndIsCaseSensitive) {
    auto& c = Start();
    // The dot stands for any one character, so "error" and "errxr" match while "err" is too short.
    // The match may begin anywhere in the message, as "an error here" shows.
    c.SetSearchTarget("err.r");
    struct Case {
        const char* message;
        const char* stack;
        bool shown;
    } cases[] = {
        {"error 5", "", true},        {"errxr", "", true},        {"ERROR", "", false},
        {"nothing", "error 5", false}, {"an error here", "", true}, {"err", "", false},
    };
    for (const Case& k : cases) {
        ::VornConsole::LogEntry entry(static_cast<int>(LogType::Log), k.message, k.stack);
        EXPECT_EQ(c.MatchFilter(entry), k.shown) << k.message << " / " << k.stack;
    }
}

TEST_F(VornConsoleTest, ANewSearchAppliesFromTheNextEntryOrRecalculation) {
    auto& c = Start();
    Log("apple");
    Log("banana");
    c.SetSearchTarget("an");
    EXPECT_EQ(Messages(c), (std::vector<std::string>{"apple", "banana"})) << "setting the text alone changes nothing";
    // Contains no "an", so it gets no row, but it is stored all the same and reappears once the
    // search is removed.
    Log("cherry");
    Log("mango");
    EXPECT_EQ(Messages(c), (std::vector<std::string>{"apple", "banana", "mango"})) << "new entries are filtered";
    c.Recalculate();
    EXPECT_EQ(Messages(c), (std::vector<std::string>{"banana", "mango"}));
    // No value means no search, which is different from setting a text. By itself this does not
    // rebuild the rows either.
    c.SetSearchTarget(std::nullopt);
    c.SetWarnSelected(true);  // any filter change recalculates
    // The four are apple, banana, cherry and mango.
    EXPECT_EQ(Messages(c).size(), 4u);
}

TEST_F(VornConsoleTest, AnInvalidPatternIsSearchedAsLiteralText) {
    auto& c = Start();
    // A lone parenthesis does not compile as a regular expression. The pattern then falls back to
    // plain text and keeps the compiler's message.
    SearchPattern bad("(");
    EXPECT_TRUE(bad.literal());
    EXPECT_FALSE(bad.compileError().empty());
    c.SetSearchTarget("(");
    Log("call f(1)");
    Log("plain");
    EXPECT_EQ(Messages(c), (std::vector<std::string>{"call f(1)"}));
    // An unclosed bracket is also taken literally. "plain" contains an "a" but not "a[", so no row
    // is left.
    c.SetSearchTarget("a[");
    c.Recalculate();
    EXPECT_TRUE(Messages(c).empty());
}

TEST_F(VornConsoleTest, CleanupEmptiesTheListsAndCounters) {
    auto& c = Start();
    Log("i");
    Log("w", LogType::Warning);
    Log("e", LogType::Error);
    c.Cleanup();
    EXPECT_TRUE(c.viewLogs().empty());
    // The stored entries must go too, or the next recalculation would bring the old rows back.
    EXPECT_EQ(c.logCount(), 0u);
    EXPECT_EQ(c.infoCount() + c.warnCount() + c.errorCount(), 0);
    Log("again");
    EXPECT_EQ(c.infoCount(), 1);
}

TEST_F(VornConsoleTest, TheLogHookTakesLinesFromEveryThread) {
    auto& c = Start();
    c.Cleanup();
    Host::Debug::LogWarning("from the main thread");
    // The join makes sure the worker has logged before the checks. No frame is stepped in between,
    // so the line must be stored without help from the frame loop.
    std::thread([] { Host::Debug::LogError("from a worker"); }).join();
    EXPECT_EQ(c.warnCount(), 1);
    EXPECT_EQ(c.errorCount(), 1);
    EXPECT_TRUE(c.refreshPending());
    engine->Step(0.02f);
    EXPECT_FALSE(c.refreshPending()) << "the frame update refreshes the main window";
    c.Initialize(true);  // hooked once however often it is initialized
    Host::Debug::LogWarning("once");
    // A second hook would count this line twice, and lists that were kept would add the earlier
    // warning to it.
    EXPECT_EQ(c.warnCount(), 1) << "Initialize starts new lists";
}

TEST_F(VornConsoleTest, LogEntryEqualityTextAndReset) {
    ::VornConsole::LogEntry a(3, "msg", "stack"), b(2, "msg", "stack"), d(3, "msg", "other");
    EXPECT_TRUE(a.Equals(b)) << "the type is not part of equality";
    EXPECT_FALSE(a.Equals(d));
    EXPECT_EQ(a.ToString(), "msg\n\nstack");
    a.logCount = 7;
    a.selected = true;
    // Puts back only what the view changes, the count and the selection; a count of 1 stands for
    // the entry itself.
    a.Reset();
    EXPECT_EQ(a.logCount, 1);
    EXPECT_FALSE(a.selected);
}

TEST_F(VornConsoleTest, TheFrameRateIsTheMeanRateAsFixedPointText) {
    FPSCounter meter;
    // 29 frames of 1/60 s are about 0.483 s, so the meter has no text to show yet.
    for (int i = 0; i < 29; ++i) meter.OnUpdate(1.0f / 60, 1.0f);
    EXPECT_EQ(meter.fps(), "") << "not half a second yet";
    // The 30th frame should reach half a second, but float rounding can leave the sum just short
    // of it. The 31st takes it clearly past, to about 0.517 s.
    meter.OnUpdate(1.0f / 60, 1.0f);
    meter.OnUpdate(1.0f / 60, 1.0f);
    EXPECT_NEAR(meter.fpsValue(), 60.0f, 0.01f);
    EXPECT_EQ(meter.fps(), "60.0");
    struct Case {
        float value;
        int decimals;
        const char* text;
    } cases[] = {{59.84f, 1, "59.8"}, {59.84f, 0, "60"}, {19.9f, 3, "19.900"}, {1.5f, -2, "2"}, {0.25f, 14, "0.2500000000"}};
    // The number of decimals is held between 0 and 10: -2 acts as 0 and turns 1.5 into "2", and 14
    // gives ten digits after the point.
    for (const Case& k : cases) EXPECT_EQ(FPSCounter::FixedText(k.value, k.decimals), k.text) << k.value << " " << k.decimals;
}

TEST_F(VornConsoleTest, ADisabledConsoleHasNoWindowsNoHookButMeasuresTheFrameRate) {
    auto& c = Start(false);
    EXPECT_FALSE(c.initialized());
    EXPECT_EQ(c.mainUI(), nullptr);
    Host::Debug::Log("not kept");
    EXPECT_EQ(c.logCount(), 0u);
    EXPECT_TRUE(Host::UIRoot::inst().windows().empty());
    // 40 frames at 1/50 s are 0.8 s, enough for one reading even though the console itself is
    // disabled.
    engine->StepFrames(40, 1.0f / 50);
    EXPECT_EQ(c.fpsCounter().fps(), "50.0");
}

TEST_F(VornConsoleTest, TheShippedOptionsAreTheDefaults) {
    Start();
    ASSERT_TRUE(::VornConsole::VornConsole::options().has_value());
    const Options& o = *::VornConsole::VornConsole::options();
    // Built without reading any resource, so it holds the defaults that the shipped file is
    // compared with.
    Options fresh;
    EXPECT_EQ(o.openState, ::VornConsole::OpenState::Minimize);
    EXPECT_EQ(o.miniLayout, ::VornConsole::MiniLayout::LEFT_TOP);
    EXPECT_EQ(o.colors, fresh.colors);
    EXPECT_EQ(o.GetColor(), (::VornConsole::Color32{167, 167, 167, 255}));
    EXPECT_EQ(fresh.colors[2], (::VornConsole::Color32{255, 189, 23, 255}));
    EXPECT_EQ(fresh.colors[11], (::VornConsole::Color32{2, 188, 189, 255}));
    EXPECT_TRUE(o.systemInfoEnable);
    EXPECT_FALSE(o.detailEnable || o.touchEnable || o.transparent);
}

TEST_F(VornConsoleTest, OptionsTextIsCheckedField_by_field) {
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {
        {R"({})", true},
        {R"({"openState":"Normal","miniLayout":"RIGHT_BOTTOM","colorIndex":11,"detailEnable":true})", true},
        {R"({"colors":["#000000","#010203FF","#FFFFFF","#FFFFFF","#FFFFFF","#FFFFFF","#FFFFFF","#FFFFFF","#FFFFFF","#FFFFFF","#FFFFFF","#ABCDEF80"]})", true},
        {R"(not json)", false},
        {R"([1, 2])", false},
        {R"({"openState":"Hidden"})", false},
        {R"({"miniLayout":3})", false},
        {R"({"transparent":"yes"})", false},
        {R"({"colors":["#FFFFFF"]})", false},
        {R"({"colors":["#FFFFFF","#FFFFFF","#FFFFFF","#FFFFFF","#FFFFFF","#FFFFFF","#FFFFFF","#FFFFFF","#FFFFFF","#FFFFFF","#FFFFFF","red"]})", false},
        {R"({"colorIndex":12})", false},
        {R"({"colorIndex":-1})", false},
    };
    // A result and an error text exclude each other in every row. The rows also fix the limits:
    // the palette of 12 colors is accepted and a single color refused, and the color index may be
    // 11 but not 12 or -1.
    for (const Case& k : cases) {
        std::string error;
        auto o = Options::Parse(k.text, error);
        EXPECT_EQ(o.has_value(), k.ok) << k.text << " " << error;
        EXPECT_EQ(error.empty(), k.ok) << k.text;
    }
    std::string error;
    // Fields missing from the text keep their defaults, so index 11 picks the last color of the
    // default palette.
    auto o = Options::Parse(R"({"openState":"Normal","colorIndex":11})", error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->openState, ::VornConsole::OpenState::Normal);
    EXPECT_EQ(o->GetColor(), (::VornConsole::Color32{2, 188, 189, 255}));
}

TEST_F(VornConsoleTest, WithoutTheOptionsResourceTheWindowsUseDefaultsAfterOneError) {
    Host::Resources::SetRoot(std::string(TAVIK_SOURCE_DIR) + "/tests/core/console");  // no options, no package
    // Has to exist before Start, because the errors about the missing resource are logged during
    // it.
    TestSupport::LogCapture log;
    auto& c = Start();
    EXPECT_FALSE(::VornConsole::VornConsole::options().has_value());
    EXPECT_TRUE(c.initialized());
    int optionErrors = 0;
    for (const auto& e : log.Errors())
        if (e.find("VornConsoleOptions") != std::string::npos) ++optionErrors;
    EXPECT_GE(optionErrors, 1);
    Log("still collected");
    engine->Step(0.02f);
    EXPECT_EQ(c.logCount(), 1u) << "the errors came before the hook";
}

// A long message with a pattern that backtracks over it, on a thread with
// a small stack, as logging threads may have.
TEST(VornConsoleSearchConcurrency, ALongMessageIsSearchedOnASmallStack) {
    // About a million characters with the only "a" at the front and the only "b" at the end, so a
    // match has to span the entire text.
    std::string message(1 << 20, 'x');
    message.front() = 'a';
    message.back() = 'b';
    // Every position can begin a match and none can end one. Retrying from each start would cost
    // about 2^39 steps, so the search also has to notice early that no "b" follows.
    std::string noEnd(1 << 20, 'a');
    struct Job {
        const std::string* message;
        const std::string* noEnd;
        // Both flags start as the opposite of what is expected, so a thread that did no work fails
        // the test.
        bool found = false;
        bool foundInNoEnd = true;
    } job{&message, &noEnd};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // 256 KiB for a message of 1 MiB leaves a quarter of a byte per character, so a matcher that
    // recurses for each character overflows the stack. std::thread has no setting for the stack
    // size, hence pthreads.
    pthread_attr_setstacksize(&attr, 256 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attr,
                  [](void* p) -> void* {
                      auto* j = static_cast<Job*>(p);
                      // Built inside the thread so that compiling the pattern runs on the small
                      // stack as well.
                      SearchPattern pattern("a.*b");
                      ::VornConsole::LogEntry entry(3, *j->message, "");
                      j->found = pattern.Search(entry.logContent);
                      j->foundInNoEnd = pattern.Search(*j->noEnd);
                      return nullptr;
                  },
                  &job),
              0);
    // The job and both strings live on this function's stack, so the thread must end before they
    // are read or destroyed.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    EXPECT_TRUE(job.found);
    EXPECT_FALSE(job.foundInNoEnd);
}

} // namespace
