// The frame loop: execution-order slots, phases, exception isolation, the
// fixed step, the clock, lifecycle events and the main-thread hand-off.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <thread>

#include "host/Application.h"
#include "host/MainThread.h"
#include "host/Time.h"
#include "host/scene/Engine.h"
#include "host/scene/GameObject.h"
#include "tests/host/scene/SceneTestSupport.h"

namespace {

using namespace Host;

// Drives whole frames and checks what the loop does in them: the order of phases and slots, the
// number of fixed steps, the clock values, and how exceptions, quitting and posted work are
// handled. Order is checked through entries in g_journal, amounts through the public fields of
// Counter and Clock. Within a frame FixedUpdate comes before Update, which Counter depends on to
// assign fixed steps to frames. Tests that need an engine of their own use plain TEST, since a
// second one can't exist beside the fixture's.
SceneTest::Journal g_journal;

// Each slot number makes a type of its own with its own executionOrder constant, so one body
// covers all slots and the object names in the journal tell the instances apart.
template <int Slot>
class Slotted : public ScriptBehaviour {
public:
    static constexpr int executionOrder = Slot;

protected:
    void Update() override { g_journal.Add("U:" + name()); }
    void LateUpdate() override { g_journal.Add("L:" + name()); }
};
using SessionLike = Slotted<ExecutionOrder::Session>;
using RootLike = Slotted<ExecutionOrder::GameRoot>;
using ActionsLike = Slotted<ExecutionOrder::ActionRunner>;
using AudioLike = Slotted<ExecutionOrder::Audio>;
using LooperLike = Slotted<ExecutionOrder::ScriptLooper>;

class Phases : public ScriptBehaviour {
public:
    bool gizmos = false;

protected:
    void Start() override { g_journal.Add("Start"); }
    void FixedUpdate() override { g_journal.Add("FixedUpdate"); }
    void Update() override { g_journal.Add("Update"); }
    void LateUpdate() override { g_journal.Add("LateUpdate"); }
    void OnGUI() override { g_journal.Add("OnGUI"); }
    void OnDrawGizmos() override { g_journal.Add("OnDrawGizmos"); }
    void OnApplicationPause(bool p) override { g_journal.Add(std::string("Pause:") + (p ? "1" : "0")); }
    void OnApplicationFocus(bool f) override { g_journal.Add(std::string("Focus:") + (f ? "1" : "0")); }
    void OnApplicationQuit() override { g_journal.Add("Quit"); }
};

// One phase throws a std::exception, whose text can be logged, and the other an int, which carries
// no message; the exception test needs both kinds.
class Thrower : public ScriptBehaviour {
protected:
    void Update() override { throw std::runtime_error("boom in update"); }
    void LateUpdate() override { throw 42; }
};

class Counter : public ScriptBehaviour {
public:
    int updates = 0, lates = 0, fixed = 0;
    std::vector<int> fixedPerFrame;

protected:
    void FixedUpdate() override { ++fixed; }
    // FixedUpdate has already run for this frame, so fixed - counted is the number of its steps.
    // With 2 steps in frame 1 and 3 in frame 2, fixed reads 2 then 5, counted lags at 0 then 2,
    // and the list becomes {2, 3}.
    void Update() override {
        ++updates;
        fixedPerFrame.push_back(fixed - counted);
        counted = fixed;
    }
    void LateUpdate() override { ++lates; }
    int counted = 0;
};

class Clock : public ScriptBehaviour {
public:
    struct Sample {
        float dt, unscaledDt, time, unscaledTime, realtime;
        int frame;
    };
    std::vector<Sample> samples;
    std::vector<float> fixedDeltas;

protected:
    void Update() override {
        samples.push_back({Time::deltaTime(), Time::unscaledDeltaTime(), Time::time(), Time::unscaledTime(),
                           Time::realtimeSinceStartup(), Time::frameCount()});
    }
    void FixedUpdate() override { fixedDeltas.push_back(Time::deltaTime()); }
};

class Quitter : public ScriptBehaviour {
protected:
    void Update() override {
        if (Time::frameCount() == 2) Application::Quit();
    }
};

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override { g_journal.Clear(); }
    Engine engine;
};

TEST_F(FrameTest, BehavioursRunInTheirSlotsInEveryPhase) {
    // Added out of order on purpose; within a slot creation order decides.
    GameObject::Create("looper")->AddComponent<LooperLike>();
    GameObject::Create("audio")->AddComponent<AudioLike>();
    GameObject::Create("root")->AddComponent<RootLike>();
    GameObject::Create("session")->AddComponent<SessionLike>();
    GameObject::Create("actions")->AddComponent<ActionsLike>();
    GameObject::Create("root2")->AddComponent<RootLike>();
    // The session object is created fourth yet runs first, and all Updates finish before the first
    // LateUpdate.
    engine.Step(0.1f);
    EXPECT_EQ(g_journal.events,
              (std::vector<std::string>{"U:session", "U:root", "U:root2", "U:actions", "U:audio", "U:looper",
                                        "L:session", "L:root", "L:root2", "L:actions", "L:audio", "L:looper"}));
}

TEST_F(FrameTest, PhasesOfOneFrameComeInOrderAndGizmosOnlyWhenAsked) {
    GameObject::Create("p")->AddComponent<Phases>();
    // A step of 0.02 s covers one fixed step, so FixedUpdate appears once. Start shows in the
    // first frame only.
    engine.Step(0.02f);
    EXPECT_EQ(g_journal.events,
              (std::vector<std::string>{"Start", "FixedUpdate", "Update", "LateUpdate", "OnGUI"}));
    g_journal.Clear();
    engine.SetGizmosEnabled(true);
    engine.Step(0.02f);
    EXPECT_EQ(g_journal.events,
              (std::vector<std::string>{"FixedUpdate", "Update", "LateUpdate", "OnGUI", "OnDrawGizmos"}));
}

TEST_F(FrameTest, AnExceptionInOneCallbackIsLoggedWithThePathAndTheFrameGoesOn) {
    SceneTest::LogCapture log;
    GameObject* root = GameObject::Create("Root");
    GameObject* bad = GameObject::Create("Bad");
    bad->transform()->SetParent(root->transform());
    Counter* before = GameObject::Create("Before")->AddComponent<Counter>();
    bad->AddComponent<Thrower>();
    Counter* after = GameObject::Create("After")->AddComponent<Counter>();

    engine.StepFrames(2, 0.1f);
    EXPECT_EQ(before->updates, 2);
    EXPECT_EQ(after->updates, 2) << "a throwing Update must not stop the components after it";
    EXPECT_EQ(after->lates, 2);
    // "LateUpdate of" contains "Update of" as well, so the exception text is what keeps the two
    // counts apart: each is 2, one per frame.
    EXPECT_EQ(log.Count(LogType::Exception, {"Update of", "Thrower", "'Root/Bad'", "boom in update"}), 2);
    EXPECT_EQ(log.Count(LogType::Exception, {"LateUpdate of", "'Root/Bad'", "unknown exception"}), 2);
    auto lines = log.Lines();
    auto it = std::find_if(lines.begin(), lines.end(), [](const auto& l) { return l.type == LogType::Exception; });
    ASSERT_NE(it, lines.end());
    EXPECT_NE(it->stackTrace.find("Root/Bad"), std::string::npos);
}

TEST(FrameFixedStepTest, FixedStepsFollowScaledTimeAcrossFrames) {
    struct Case {
        float dt, scale;
        std::vector<int> perFrame;
    };
    // At 0.05 s per frame the first frame runs 2 steps and leaves 0.01 s over; the next has 0.06
    // s, runs 3 and leaves nothing, and so the pattern repeats. A step of 0.1 s at scale 0.5 gives
    // the same 0.05 s of game time and thus the same row.
    const Case cases[] = {
        {0.05f, 1.0f, {2, 3, 2, 3, 2, 3, 2, 3, 2, 3}},  // 0.5 s: 25 steps of 0.02
        {0.01f, 1.0f, {0, 1, 0, 1, 0, 1, 0, 1, 0, 1}},
        {0.05f, 0.0f, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // paused game time: no fixed steps
        {0.1f, 0.5f, {2, 3, 2, 3, 2, 3, 2, 3, 2, 3}},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that it is gone before the next one is built; a second
        // engine at the same time would throw.
        Engine engine;  // a fresh clock per case
        Time::SetTimeScale(c.scale);
        Counter* counter = GameObject::Create("clock")->AddComponent<Counter>();
        engine.StepFrames(10, c.dt);
        EXPECT_EQ(counter->fixedPerFrame, c.perFrame) << "dt " << c.dt << " scale " << c.scale;
    }
}

TEST_F(FrameTest, ClockValuesHoldForTheWholeFrame) {
    Clock* clock = GameObject::Create("c")->AddComponent<Clock>();
    Time::SetTimeScale(0.5f);
    engine.Step(0.25f);
    engine.Step(0.5f);
    // The stall moves only the real-time clock. At the last sample that reads 0.25 + 0.5 + 2.0 +
    // 0.25 = 3.0, while unscaled time adds up the steps alone, 1.0.
    engine.AdvanceRealtime(2.0);
    engine.Step(0.25f);
    ASSERT_EQ(clock->samples.size(), 3u);
    const auto& s = clock->samples;
    EXPECT_FLOAT_EQ(s[0].dt, 0.125f);
    EXPECT_FLOAT_EQ(s[0].unscaledDt, 0.25f);
    EXPECT_FLOAT_EQ(s[0].time, 0.125f);
    EXPECT_EQ(s[0].frame, 1);
    EXPECT_FLOAT_EQ(s[1].dt, 0.25f);
    EXPECT_FLOAT_EQ(s[1].time, 0.375f);
    EXPECT_FLOAT_EQ(s[1].unscaledTime, 0.75f);
    EXPECT_FLOAT_EQ(s[1].realtime, 0.75f) << "virtual clock: real time is the sum of the steps";
    EXPECT_FLOAT_EQ(s[2].realtime, 3.0f) << "plus the simulated stall";
    EXPECT_FLOAT_EQ(s[2].unscaledTime, 1.0f) << "a stall outside a frame is not frame time";
    EXPECT_EQ(Time::frameCount(), 3);
    ASSERT_FALSE(clock->fixedDeltas.empty());
    for (float d : clock->fixedDeltas) EXPECT_FLOAT_EQ(d, Time::fixedDeltaTime());
}

TEST_F(FrameTest, BadStepsAreRefusedAndARunawayFixedStepDoesNotHang) {
    SceneTest::LogCapture log;
    Counter* counter = GameObject::Create("c")->AddComponent<Counter>();
    engine.Step(std::nanf(""));
    engine.Step(-1.0f);
    engine.Step(INFINITY);
    EXPECT_EQ(Time::timeAsDouble(), 0.0);
    EXPECT_EQ(counter->updates, 3) << "the frames still run, with a zero step";
    // Counted before the scale checks below, because their messages also contain "finite" and
    // would raise the number.
    EXPECT_EQ(log.Count(LogType::Error, {"finite"}), 3);

    Time::SetFixedDeltaTime(1e-7f);
    engine.Step(1.0f);  // ten million fixed steps due
    EXPECT_EQ(log.Count(LogType::Warning, {"fixed steps"}), 1);
    EXPECT_LE(counter->fixed, 100000);
    Time::SetFixedDeltaTime(0.02f);
    // At most 100000 steps of 1e-7 s ran, which uses up 0.01 s of the 1 s frame. Were the
    // remaining 0.99 s carried over, the next frame would run about 50 steps and not one.
    int before = counter->fixed;
    engine.Step(0.02f);
    EXPECT_EQ(counter->fixed - before, 1) << "the backlog was dropped, not carried";

    // A scale that is not a finite number is refused; the scale stays.
    Time::SetTimeScale(0.5f);
    Time::SetTimeScale(NAN);
    Time::SetTimeScale(INFINITY);
    EXPECT_EQ(Time::timeScale(), 0.5f);
    EXPECT_EQ(log.Count(LogType::Error, {"scale must be a finite number"}), 2);
    Time::SetTimeScale(1.0f);
}

TEST_F(FrameTest, TickCountWrapsLikeA32BitCounter) {
    Time::SetTickCountBase(INT32_MAX - 100);
    engine.Step(0.2f);  // +200 ms
    // The first 100 of the 200 ms reach INT32_MAX, the next one wraps to INT32_MIN, and the other
    // 99 are added to that.
    EXPECT_EQ(Time::tickCount(), INT32_MIN + 99);
}

TEST_F(FrameTest, LifecycleEventsReachTheHooks) {
    GameObject::Create("p")->AddComponent<Phases>();
    engine.Step(0.02f);
    g_journal.Clear();
    Application::SendPause(true);
    EXPECT_TRUE(Application::isPaused());
    Application::SendPause(false);
    Application::SendFocus(false);
    EXPECT_FALSE(Application::isFocused());
    EXPECT_EQ(g_journal.events, (std::vector<std::string>{"Pause:1", "Pause:0", "Focus:0"}));
}

TEST_F(FrameTest, QuitRequestedDuringAFrameIsCarriedOutAtItsEnd) {
    GameObject::Create("p")->AddComponent<Phases>();
    GameObject::Create("q")->AddComponent<Quitter>();
    EXPECT_TRUE(Application::isRunning());
    EXPECT_TRUE(engine.Step(0.02f));
    g_journal.Clear();
    // Quitter asks in its Update of frame 2, yet LateUpdate and OnGUI still run and the quit hook
    // comes last. Step returns false to say that the loop is over.
    EXPECT_FALSE(engine.Step(0.02f));
    EXPECT_EQ(g_journal.events, (std::vector<std::string>{"FixedUpdate", "Update", "LateUpdate", "OnGUI", "Quit"}));
    EXPECT_FALSE(Application::isRunning());
    EXPECT_FALSE(engine.isRunning());
    g_journal.Clear();
    EXPECT_EQ(engine.StepFrames(5, 0.02f), 0);
    EXPECT_TRUE(g_journal.events.empty());
    engine.Quit();  // already done: no second quit hook
    EXPECT_TRUE(g_journal.events.empty());
}

TEST_F(FrameTest, WorkPostedFromAnotherThreadRunsAtTheNextFrameStart) {
    Counter* counter = GameObject::Create("c")->AddComponent<Counter>();
    int seenUpdates = -1;
    // The posted work refers to locals of this test, so it has to run before the test ends, which
    // the Step below ensures. Joining first makes sure the work is queued when that frame starts.
    std::thread t([&] { MainThread::Post([&] { seenUpdates = counter->updates; }); });
    t.join();
    EXPECT_EQ(seenUpdates, -1);
    engine.Step(0.1f);
    EXPECT_EQ(seenUpdates, 0) << "drained before the frame's updates";
}

TEST(EngineLifetimeTest, OnlyOneEngineAtATimeAndPlayModeFollowsIt) {
    EXPECT_FALSE(Application::isPlaying());
    {
        Engine engine;
        EXPECT_EQ(Engine::Current(), &engine);
        EXPECT_TRUE(Application::isPlaying());
        EXPECT_THROW(Engine second, std::logic_error);
    }
    EXPECT_EQ(Engine::Current(), nullptr);
    EXPECT_FALSE(Application::isPlaying());
}

TEST(EngineLifetimeTest, RealTimeLoopRunsTheAskedFrames) {
    Engine::Options o;
    o.virtualClock = false;
    Engine engine(o);
    Counter* counter = GameObject::Create("c")->AddComponent<Counter>();
    // With the virtual clock off, elapsed time depends on the machine, so only the frame count is
    // compared exactly.
    EXPECT_EQ(engine.RunRealTime(500.0f, 3), 3);
    EXPECT_EQ(counter->updates, 3);
    EXPECT_GT(Time::realtimeSinceStartup(), 0.0f);
}

} // namespace
