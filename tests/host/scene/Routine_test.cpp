// Routines: synchronous start, every kind of wait, nesting, stopping, errors.
#include <gtest/gtest.h>

#include <thread>

#include "host/Time.h"
#include "host/scene/Engine.h"
#include "host/scene/GameObject.h"
#include "tests/host/scene/SceneTestSupport.h"

namespace {

using namespace Host;

// One journal for all runners and routines, so the order between different hooks and routines can
// be compared. SetUp empties it before each test.
SceneTest::Journal g_journal;

// Suffix with the current frame number, such as "@2". Entries made before the first engine step
// carry "@0".
std::string At() { return "@" + std::to_string(Time::frameCount()); }

// Marks its destruction: proves a stopped routine's frame is destroyed.
struct FrameGuard {
    bool* flag;
    explicit FrameGuard(bool* f) : flag(f) {}
    ~FrameGuard() { *flag = true; }
};

// An operation that a test (or a worker thread) finishes.
class ManualOperation : public AsyncOperation {
public:
    void Finish() { Complete(); }
};

// A routine that is no member of the component that runs it. Its counter and flag live in the
// test, so they can still be read after the component is gone; both must outlive the routine.
Routine CountOutside(int* steps, bool* frameDestroyed) {
    FrameGuard guard(frameDestroyed);
    for (;;) {
        ++*steps;
        co_yield nullptr;
    }
}

// Supplies one small routine per kind of wait. Each writes to the journal after its wait, so the
// frame number in the entry tells when it was resumed.
class Runner : public ScriptBehaviour {
public:
    int steps = 0;
    bool frameDestroyed = false;

    // The step is counted before the yield, so steps is 1 as soon as the routine starts and grows
    // by one with each later resume. The tests' expected counts all include that first step.
    Routine Counting() {
        FrameGuard guard(&frameDestroyed);
        for (;;) {
            ++steps;
            co_yield nullptr;
        }
    }
    // Yields nullptr and then NextFrame to show that both wait one frame: begun in frame 0, it
    // goes on in frame 1 and ends in frame 2.
    Routine Sequence() {
        g_journal.Add("seq.begin" + At());
        co_yield nullptr;
        g_journal.Add("seq.next" + At());
        co_yield NextFrame{};
        g_journal.Add("seq.end" + At());
    }
    Routine Waiting(float seconds) {
        co_yield WaitForSeconds(seconds);
        g_journal.Add("waited" + At());
    }
    Routine WaitingRealtime(float seconds) {
        co_yield WaitForSecondsRealtime(seconds);
        g_journal.Add("waited-real" + At());
    }
    Routine Awaiting(std::shared_ptr<AsyncOperation> op) {
        g_journal.Add("await.begin" + At());
        co_await op;
        g_journal.Add("await.done" + At());
    }
    // With frames = 0 the loop body never runs, so the routine ends in its first step without
    // yielding.
    Routine Child(int frames) {
        g_journal.Add("child.begin" + At());
        for (int i = 0; i < frames; ++i) co_yield nullptr;
        g_journal.Add("child.end" + At());
    }
    // Nests one child by co_await and one by co_yield, so both forms are covered.
    Routine Parent() {
        g_journal.Add("parent.begin" + At());
        co_await Child(2);
        g_journal.Add("parent.after-child" + At());
        co_yield Child(0);  // a child that ends at once: the parent goes on in the same step
        g_journal.Add("parent.end" + At());
    }
    Routine Throwing() {
        g_journal.Add("throw.begin" + At());
        co_yield nullptr;
        throw std::runtime_error("routine failed");
    }
    Routine EndOfFrame() {
        co_yield WaitForEndOfFrame{};
        g_journal.Add("end-of-frame" + At());
    }
    Routine Fixed() {
        co_yield WaitForFixedUpdate{};
        g_journal.Add("after-fixed" + At());
    }
    // Takes a pointer because the test changes the flag while the routine waits; the flag must
    // outlive the routine.
    Routine Until(const bool* flag) {
        co_yield WaitUntil([flag] { return *flag; });
        g_journal.Add("until" + At());
    }
    Routine WaitOther(Coroutine other) {
        co_yield other;
        g_journal.Add("other-ended" + At());
    }
    // A hand-stepped wrapper that forwards each yield of the inner routine, as a
    // pausable routine wrapper does.
    Routine Forwarding(Routine inner) {
        while (inner.MoveNext()) co_yield inner.TakeCurrent();
        g_journal.Add("forward.done" + At());
    }

protected:
    void Update() override { g_journal.Add("update" + At()); }
    void LateUpdate() override { g_journal.Add("late" + At()); }
    void OnGUI() override { g_journal.Add("gui" + At()); }
    // Journalled on request only. How many fixed steps fall in a frame depends on the step length,
    // and the extra entries would upset tests that compare the whole journal.
    void FixedUpdate() override {
        if (journalFixed) g_journal.Add("fixed" + At());
    }

public:
    bool journalFixed = false;
};

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_journal.Clear();
        go = GameObject::Create("R");
        runner = go->AddComponent<Runner>();
    }
    // The journal without the per-frame hook entries, for tests that care only about the routines.
    // It drops entries by prefix, so "after-fixed@2" stays while "fixed@2" goes; a new routine
    // entry must not begin with one of those four words.
    std::vector<std::string> Routine_() const {
        std::vector<std::string> out;
        for (auto& e : g_journal.events)
            if (e.rfind("update", 0) != 0 && e.rfind("late", 0) != 0 && e.rfind("gui", 0) != 0 &&
                e.rfind("fixed", 0) != 0)
                out.push_back(e);
        return out;
    }
    Engine engine;
    GameObject* go = nullptr;
    Runner* runner = nullptr;
};

// Compares the whole journal, which pins the place of the resume within a frame: after Update and
// before LateUpdate. Frame 3 holds hooks only, as the sequence ended in frame 2.
TEST_F(RoutineTest, RunsSynchronouslyToItsFirstYieldThenOncePerFrameAfterUpdate) {
    Coroutine c = runner->StartCoroutine(runner->Sequence());
    EXPECT_EQ(g_journal.events, (std::vector<std::string>{"seq.begin@0"}));
    EXPECT_TRUE(c.IsRunning());
    engine.StepFrames(3, 0.1f);
    EXPECT_FALSE(c.IsRunning());
    EXPECT_EQ(g_journal.events,
              (std::vector<std::string>{"seq.begin@0", "update@1", "seq.next@1", "late@1", "gui@1", "update@2",
                                        "seq.end@2", "late@2", "gui@2", "update@3", "late@3", "gui@3"}));
}

TEST_F(RoutineTest, WaitForSecondsUsesScaledTime) {
    struct Case {
        float timeScale;
        int framesNeeded;  // of 1/8 s each, for one second of game time
    };
    // At scale 0.5 a frame of 1/8 s adds 1/16 s of game time, so one second takes 16 frames; at
    // scale 2 it adds 1/4 s and takes 4. These are exact binary fractions, so the sums carry no
    // rounding error that could shift the frame.
    for (Case c : {Case{1.0f, 8}, Case{0.5f, 16}, Case{2.0f, 4}}) {
        g_journal.Clear();
        Time::SetTimeScale(c.timeScale);
        runner->StartCoroutine(runner->Waiting(1.0f));
        // The frame counter runs on through the cases, so the expected frame is counted from here.
        int start = Time::frameCount();
        // Stops one frame short, so a resume that comes too early is told apart from one on time.
        engine.StepFrames(c.framesNeeded - 1, 0.125f);
        EXPECT_EQ(g_journal.Count("waited@" + std::to_string(start + c.framesNeeded)), 0) << c.timeScale;
        EXPECT_TRUE(Routine_().empty()) << "scale " << c.timeScale << " resumed early";
        engine.Step(0.125f);
        EXPECT_EQ(Routine_(), (std::vector<std::string>{"waited@" + std::to_string(start + c.framesNeeded)}))
            << "scale " << c.timeScale;
    }
}

TEST_F(RoutineTest, WaitForSecondsRealtimeIgnoresTheTimeScale) {
    // On scaled time the wait would take 32 frames of 1/8 s; the resume in frame 8 shows that real
    // time is used.
    Time::SetTimeScale(0.25f);
    runner->StartCoroutine(runner->WaitingRealtime(1.0f));
    engine.StepFrames(7, 0.125f);
    EXPECT_TRUE(Routine_().empty());
    engine.Step(0.125f);
    EXPECT_EQ(Routine_(), (std::vector<std::string>{"waited-real@8"}));
}

TEST_F(RoutineTest, WaitForSecondsZeroStillWaitsAFrame) {
    runner->StartCoroutine(runner->Waiting(0.0f));
    EXPECT_TRUE(Routine_().empty());
    engine.Step(0.1f);
    EXPECT_EQ(Routine_(), (std::vector<std::string>{"waited@1"}));
}

// Uses the free routine, since the Runner's own members could not be read after its destruction.
TEST_F(RoutineTest, StopsSilentlyWhenItsComponentIsDestroyed) {
    SceneTest::LogCapture log;
    int steps = 0;
    bool frameDestroyed = false;
    runner->StartCoroutine(CountOutside(&steps, &frameDestroyed));
    engine.StepFrames(2, 0.1f);
    // One step at the start plus one in each of the two frames.
    EXPECT_EQ(steps, 3);
    Object::Destroy(runner);
    engine.Step(0.1f);  // still steps in this frame: the destroy is carried out at its end
    EXPECT_EQ(steps, 4);
    EXPECT_TRUE(frameDestroyed);
    engine.StepFrames(3, 0.1f);
    EXPECT_EQ(steps, 4);
    // Stopping must not surface as an error or an exception in the log.
    EXPECT_EQ(log.Count(LogType::Exception), 0);
    EXPECT_EQ(log.Count(LogType::Error), 0);
}

TEST_F(RoutineTest, StoppingDestroysTheFrameWithoutRunningIt) {
    Coroutine c = runner->StartCoroutine(runner->Counting());
    engine.Step(0.1f);
    // One step inside StartCoroutine and one in the frame; the later check for 2 shows that
    // stopping did not resume the routine again.
    EXPECT_EQ(runner->steps, 2);
    runner->StopCoroutine(c);
    EXPECT_TRUE(runner->frameDestroyed) << "the stopped routine's locals are destroyed";
    EXPECT_FALSE(c.IsRunning());
    engine.StepFrames(3, 0.1f);
    EXPECT_EQ(runner->steps, 2);
}

TEST_F(RoutineTest, DestroyImmediateStopsTheRoutineAtOnce) {
    int steps = 0;
    bool frameDestroyed = false;
    runner->StartCoroutine(CountOutside(&steps, &frameDestroyed));
    // Destroying the object takes its component and that component's routines with it, without
    // waiting for the end of a frame.
    Object::DestroyImmediate(go);
    EXPECT_TRUE(frameDestroyed);
    engine.StepFrames(2, 0.1f);
    EXPECT_EQ(steps, 1);
}

// Activating the object again does not bring the routine back: steps stays at the 1 from the
// start.
TEST_F(RoutineTest, DeactivatingTheObjectStopsItsRoutines) {
    runner->StartCoroutine(runner->Counting());
    go->SetActive(false);
    EXPECT_TRUE(runner->frameDestroyed);
    go->SetActive(true);
    engine.StepFrames(2, 0.1f);
    EXPECT_EQ(runner->steps, 1);
}

// Unlike deactivating the object, disabling the component leaves its routines alone: 1 step at the
// start plus 2 frames gives 3.
TEST_F(RoutineTest, DisablingTheBehaviourKeepsItsRoutinesRunning) {
    runner->StartCoroutine(runner->Counting());
    runner->SetEnabled(false);
    engine.StepFrames(2, 0.1f);
    EXPECT_EQ(runner->steps, 3);
}

// A refused start hands back an invalid handle and runs none of the body, not even the part before
// the first yield.
TEST_F(RoutineTest, StartOnAnInactiveObjectIsRefused) {
    SceneTest::LogCapture log;
    go->SetActive(false);
    Coroutine c = runner->StartCoroutine(runner->Counting());
    EXPECT_FALSE(c.IsValid());
    EXPECT_EQ(runner->steps, 0);
    EXPECT_EQ(log.Count(LogType::Error, {"'R'", "inactive"}), 1);
}

TEST_F(RoutineTest, StopAllStopsOnlyThisComponentsRoutines) {
    Runner* other = GameObject::Create("Other")->AddComponent<Runner>();
    runner->StartCoroutine(runner->Counting());
    other->StartCoroutine(other->Counting());
    runner->StopAllCoroutines();
    engine.Step(0.1f);
    // The stopped routine keeps only its starting step, while the other runner's takes one more in
    // the frame.
    EXPECT_EQ(runner->steps, 1);
    EXPECT_EQ(other->steps, 2);
}

TEST_F(RoutineTest, AwaitsAnAsyncOperationFinishedOnAnotherThread) {
    auto op = std::make_shared<ManualOperation>();
    runner->StartCoroutine(runner->Awaiting(op));
    engine.StepFrames(3, 0.1f);
    EXPECT_EQ(Routine_(), (std::vector<std::string>{"await.begin@0"}));
    std::thread worker([op] { op->Finish(); });
    // Joining first makes certain that the operation is finished before the next frame, so the
    // resume falls in frame 4 and not in whichever frame the worker happens to reach.
    worker.join();
    engine.Step(0.1f);
    EXPECT_EQ(Routine_(), (std::vector<std::string>{"await.begin@0", "await.done@4"}));
}

TEST_F(RoutineTest, AnOperationAlreadyDoneStillResumesOnALaterFrame) {
    auto op = std::make_shared<ManualOperation>();
    op->Finish();
    // Moves to frame 1 before the start, so the entries read "@1" and "@2".
    engine.Step(0.1f);
    runner->StartCoroutine(runner->Awaiting(op));
    EXPECT_EQ(Routine_(), (std::vector<std::string>{"await.begin@1"})) << "never resumed inside StartCoroutine";
    engine.Step(0.1f);
    EXPECT_EQ(Routine_(), (std::vector<std::string>{"await.begin@1", "await.done@2"}));
}

// Child(2) yields in frames 0 and 1 and ends in frame 2. The parent goes on in that same step,
// runs Child(0) to its end and finishes, all in frame 2.
TEST_F(RoutineTest, NestedRoutineRunsAtOnceAndTheCallerResumesWhenItEnds) {
    runner->StartCoroutine(runner->Parent());
    EXPECT_EQ(Routine_(), (std::vector<std::string>{"parent.begin@0", "child.begin@0"}));
    engine.StepFrames(3, 0.1f);
    EXPECT_EQ(Routine_(), (std::vector<std::string>{"parent.begin@0", "child.begin@0", "child.end@2",
                                                    "parent.after-child@2", "child.begin@2", "child.end@2",
                                                    "parent.end@2"}));
}

// The healthy routine starts after the failing one and must still step in every frame: 1 at the
// start plus 3 frames gives 4.
TEST_F(RoutineTest, ExceptionIsLoggedWithPathAndTypeAndEndsOnlyThatRoutine) {
    SceneTest::LogCapture log;
    Coroutine bad = runner->StartCoroutine(runner->Throwing());
    Coroutine good = runner->StartCoroutine(runner->Counting());
    engine.StepFrames(3, 0.1f);
    EXPECT_FALSE(bad.IsRunning());
    EXPECT_TRUE(good.IsRunning());
    EXPECT_EQ(runner->steps, 4);
    EXPECT_EQ(log.Count(LogType::Exception, {"routine failed", "'R'", "Runner"}), 1);
}

TEST_F(RoutineTest, EndOfFrameResumesAfterLateUpdateAndGui) {
    runner->StartCoroutine(runner->EndOfFrame());
    engine.Step(0.1f);
    EXPECT_EQ(g_journal.events, (std::vector<std::string>{"update@1", "late@1", "gui@1", "end-of-frame@1"}));
}

TEST_F(RoutineTest, WaitForFixedUpdateResumesAfterTheNextFixedStep) {
    // Turned on so that the expected list can show the fixed step itself ahead of the resume.
    runner->journalFixed = true;
    runner->StartCoroutine(runner->Fixed());
    engine.Step(0.01f);  // no fixed step due yet (fixed step 0.02)
    // Two steps of 0.01 add up to the fixed step of 0.02, so it falls due in frame 2, where it
    // runs before Update.
    engine.Step(0.01f);
    std::vector<std::string> expected{"update@1", "late@1", "gui@1", "fixed@2", "after-fixed@2",
                                      "update@2", "late@2", "gui@2"};
    EXPECT_EQ(g_journal.events, expected);
}

TEST_F(RoutineTest, WaitUntilChecksOncePerFrame) {
    bool flag = false;
    runner->StartCoroutine(runner->Until(&flag));
    engine.StepFrames(2, 0.1f);
    // Set between frames: the routine notices it at its next check, in frame 3, and not at the
    // moment of the change.
    flag = true;
    EXPECT_TRUE(Routine_().empty());
    engine.Step(0.1f);
    EXPECT_EQ(Routine_(), (std::vector<std::string>{"until@3"}));
}

TEST_F(RoutineTest, YieldingAHandleWaitsForThatRoutine) {
    Coroutine seq = runner->StartCoroutine(runner->Sequence());
    runner->StartCoroutine(runner->WaitOther(seq));
    engine.StepFrames(3, 0.1f);
    // Routines resume in start order, so the waiter sees the sequence end in the same pass.
    EXPECT_EQ(Routine_(),
              (std::vector<std::string>{"seq.begin@0", "seq.next@1", "seq.end@2", "other-ended@2"}));
}

// The wrapper must hand on the inner wait unchanged. If it yielded a plain frame instead, the
// inner routine would be done after one frame, not after the 0.5 / 0.125 = 4 that its wait asks
// for.
TEST_F(RoutineTest, HandSteppedWrapperForwardsEveryWait) {
    Time::SetTimeScale(1.0f);
    runner->StartCoroutine(runner->Forwarding(runner->Waiting(0.5f)));
    engine.StepFrames(3, 0.125f);
    EXPECT_TRUE(Routine_().empty());
    engine.Step(0.125f);
    EXPECT_EQ(Routine_(), (std::vector<std::string>{"waited@4", "forward.done@4"}));
}

// Steps the routine by hand, with no StartCoroutine to catch and log, so the exception reaches the
// caller. After it the routine counts as done, and further MoveNext calls return false without
// throwing.
TEST_F(RoutineTest, ManualSteppingRethrowsTheRoutinesException) {
    Routine r = runner->Throwing();
    EXPECT_TRUE(r.MoveNext());
    EXPECT_THROW(r.MoveNext(), std::runtime_error);
    EXPECT_TRUE(r.Done());
    EXPECT_FALSE(r.MoveNext());
}

} // namespace
