// Frame routines on the App component: which frame each step runs on, pause,
// resume, stop and the completion callback.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "Core/App/App.h"
#include "Core/Routine/FrameRoutine.h"
#include "Core/Routine/RoutineExample.h"
#include "host/Log.h"
#include "host/Time.h"
#include "host/scene/Engine.h"
#include "host/scene/GameObject.h"
#include "support/LogCapture.h"

namespace {

using namespace VornEngine::Core;
using Trace = std::map<int, std::vector<std::string>>;

// Notes are grouped by the frame they were made on, in the order they were made. A frame without
// notes has no entry, so comparing the whole map also proves that nothing ran on the frames left
// out.
Trace g_trace;
void Note(const std::string& e) { g_trace[Host::Time::frameCount()].push_back(e); }

// Makes one step more than it yields: the last note comes after the final yield, in the same
// resume that ends the routine. Steps(2) notes step1 and step2, each followed by a yield, then
// step3 and the end together.
Host::Routine Steps(int yields) {
    for (int i = 1; i <= yields; ++i) {
        Note("step" + std::to_string(i));
        co_yield nullptr;
    }
    Note("step" + std::to_string(yields + 1));
}

// The callback's flag tells whether the routine had been stopped. The note lands in the trace
// beside the step notes, so the trace shows both the frame of the end and its order after the last
// step.
FrameRoutineEventCallback Recorder() {
    return FrameRoutineEventCallback([](bool stopped) { Note(stopped ? "done(stopped)" : "done(ran out)"); });
}

class FrameRoutines : public ::testing::Test {
protected:
    void SetUp() override {
        // The trace is a global and outlives each test's engine, while frame numbers begin again
        // at 1. Notes left from an earlier test would mix with the new ones.
        g_trace.clear();
        Host::Debug::SetStderrEnabled(false);
    }
    void TearDown() override { Host::Debug::SetStderrEnabled(true); }
    Host::Engine engine;
};

// Starts a routine from inside a frame (the way the client does) on frame `at`.
class StartAt : public Host::ScriptBehaviour {
public:
    int at = 0;
    std::function<void()> action;

protected:
    void Update() override {
        if (Host::Time::frameCount() == at && action) action();
    }
};

// A start made during frame 2 gets its first step on frame 3, not later in the same frame. With
// two yields the third step and the callback share frame 5.
TEST_F(FrameRoutines, FirstStepRunsOnTheFrameAfterTheStart) {
    auto* starter = Host::GameObject::Create("starter")->AddComponent<StartAt>();
    starter->at = 2;
    // Holds the handle beyond the action that creates it, so its flags can be read after the
    // routine has ended.
    std::vector<FrameRoutine> kept;
    starter->action = [&] {
        Note("start");
        kept.push_back(FrameRoutineFactory::CreateAndStart(Steps(2), Recorder()));
    };
    engine.StepFrames(7, 0.1f);
    EXPECT_EQ(g_trace, (Trace{{2, {"start"}}, {3, {"step1"}}, {4, {"step2"}}, {5, {"step3", "done(ran out)"}}}));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_FALSE(kept[0].running());
    EXPECT_FALSE(kept[0].stopped());
}

// Before the first Step no frame is under way, so step1 already runs on frame 1. A null callback
// is accepted: the routine still ends and clears running, and no end note appears.
TEST_F(FrameRoutines, StartedOutsideAFrameStepsFromTheFirstFrame) {
    FrameRoutine routine = FrameRoutineFactory::CreateAndStart(Steps(1), nullptr);  // no callback
    EXPECT_TRUE(routine.running());
    engine.StepFrames(4, 0.1f);
    EXPECT_EQ(g_trace, (Trace{{1, {"step1"}}, {2, {"step2"}}}));
    EXPECT_FALSE(routine.running());
}

TEST_F(FrameRoutines, CreateDoesNotStartAndTheConstructorCanAutoStart) {
    FrameRoutine idle = FrameRoutineFactory::Create(Steps(1), Recorder());
    FrameRoutine autoStarted(Steps(0), true, Recorder());
    EXPECT_FALSE(idle.running());
    EXPECT_TRUE(autoStarted.running());
    engine.StepFrames(3, 0.1f);
    EXPECT_EQ(g_trace, (Trace{{1, {"step1", "done(ran out)"}}}));
    // Three frames have passed without a step of this routine, so its first step falls on frame 4.
    idle.Start();
    engine.StepFrames(3, 0.1f);
    EXPECT_EQ(g_trace[4], (std::vector<std::string>{"step1"}));
    EXPECT_EQ(g_trace[5], (std::vector<std::string>{"step2", "done(ran out)"}));
}

// Pause between frames 2 and 3, resume between 5 and 6: no step on frames 3-5.
TEST_F(FrameRoutines, PausedRoutineWaitsAndResumes) {
    FrameRoutine routine = FrameRoutineFactory::CreateAndStart(Steps(3), Recorder());
    engine.StepFrames(2, 0.1f);
    // Pausing leaves running set: a paused routine still counts as started and keeps its place, so
    // step3 is the next step after Unpause.
    routine.Pause();
    EXPECT_TRUE(routine.paused());
    EXPECT_TRUE(routine.running());
    engine.StepFrames(3, 0.1f);
    routine.Unpause();
    engine.StepFrames(4, 0.1f);
    EXPECT_EQ(g_trace, (Trace{{1, {"step1"}}, {2, {"step2"}}, {6, {"step3"}}, {7, {"step4", "done(ran out)"}}}));
}

// Stop only marks the routine. The running flag drops at once, but the callback waits for the
// resume on frame 3, which ends the routine with true in place of making step3.
TEST_F(FrameRoutines, StopTakesEffectAtTheNextResume) {
    FrameRoutine routine = FrameRoutineFactory::CreateAndStart(Steps(5), Recorder());
    engine.StepFrames(2, 0.1f);
    routine.Stop();
    EXPECT_TRUE(routine.stopped());
    EXPECT_FALSE(routine.running());
    EXPECT_EQ(g_trace.count(3), 0u);  // nothing ran inside Stop
    engine.StepFrames(3, 0.1f);
    EXPECT_EQ(g_trace, (Trace{{1, {"step1"}}, {2, {"step2"}}, {3, {"done(stopped)"}}}));
}

// A stop outranks a pause: without any Unpause, the first frame after Stop (frame 4) ends the
// routine and makes the callback.
TEST_F(FrameRoutines, StopOfAPausedRoutineEndsItWithTrue) {
    FrameRoutine routine = FrameRoutineFactory::CreateAndStart(Steps(5), Recorder());
    engine.Step(0.1f);
    routine.Pause();
    engine.StepFrames(2, 0.1f);
    routine.Stop();
    engine.StepFrames(2, 0.1f);
    EXPECT_EQ(g_trace, (Trace{{1, {"step1"}}, {4, {"done(stopped)"}}}));
}

// The body does not run until the first resume, so the handle behind `self` may be filled in after
// this call. It has to stay at the same address until the second step uses it.
Host::Routine StopsItself(FrameRoutine* self) {
    Note("step1");
    co_yield nullptr;
    Note("step2 stops");
    // Control comes back from Stop and the body goes on to its next yield. The stop shows only at
    // the following resume, which never reaches the last note.
    self->Stop();
    co_yield nullptr;
    Note("never");
}

TEST_F(FrameRoutines, StopFromInsideTheRoutinesOwnStep) {
    // The handle must exist before its address can be passed to the routine. This placeholder is
    // never started, and the assignment below replaces its contents but not its address.
    FrameRoutine routine = FrameRoutineFactory::Create(Host::Routine(), nullptr);
    routine = FrameRoutineFactory::CreateAndStart(StopsItself(&routine), Recorder());
    engine.StepFrames(5, 0.1f);
    EXPECT_EQ(g_trace, (Trace{{1, {"step1"}}, {2, {"step2 stops"}}, {3, {"done(stopped)"}}}));
}

TEST_F(FrameRoutines, StartTwiceAdvancesTheRoutineTwicePerFrame) {
    FrameRoutine routine = FrameRoutineFactory::CreateAndStart(Steps(3), Recorder());
    // Start does not refuse a routine that is already running; it adds a second wrapper around the
    // same one. Four steps then take two frames, and the callback is made once for each wrapper.
    routine.Start();
    engine.StepFrames(4, 0.1f);
    // Both wrappers advance the one routine. The second finds its end on
    // frame 2, which also ends `running`, so the first ends at its next resume.
    EXPECT_EQ(g_trace,
              (Trace{{1, {"step1", "step2"}}, {2, {"step3", "step4", "done(ran out)"}}, {3, {"done(ran out)"}}}));
}

// Start sets the routine running again but leaves the stopped mark from the earlier Stop. The
// callback on frame 4 therefore gets true although step3 was reached, so true does not prove that
// steps were cut off.
TEST_F(FrameRoutines, RestartAfterStopReportsStoppedEvenWhenItRunsOut) {
    FrameRoutine routine = FrameRoutineFactory::CreateAndStart(Steps(2), Recorder());
    engine.Step(0.1f);
    routine.Stop();
    engine.Step(0.1f);
    routine.Start();  // continues the same routine where it stopped
    engine.StepFrames(4, 0.1f);
    EXPECT_EQ(g_trace, (Trace{{1, {"step1"}}, {2, {"done(stopped)"}}, {3, {"step2"}}, {4, {"step3", "done(stopped)"}}}));
}

Host::Routine Waits() {
    Note("before wait");
    co_yield Host::WaitForSeconds(0.5f);
    Note("after wait");
}

TEST_F(FrameRoutines, YieldedWaitsAreHandedToTheScheduler) {
    FrameRoutineFactory::CreateAndStart(Waits(), Recorder());
    // Steps of 0.125 s and a wait of 0.5 s are exact in binary floating point, so the wait ends on
    // a definite frame: 0.125 + 0.5 = 0.625, which is frame 5. Steps of 0.1 s would bring in
    // rounding.
    engine.StepFrames(10, 0.125f);
    // The wait begins on frame 1 (time 0.125) and is over once 0.5 s more have passed.
    EXPECT_EQ(g_trace, (Trace{{1, {"before wait"}}, {5, {"after wait", "done(ran out)"}}}));
}

// A routine without a body still gets its callback, and gets it on frame 1 and not inside the
// start call.
TEST_F(FrameRoutines, EmptyRoutineEndsOnTheNextFrame) {
    FrameRoutineFactory::CreateAndStart(Host::Routine(), Recorder());
    engine.StepFrames(3, 0.1f);
    EXPECT_EQ(g_trace, (Trace{{1, {"done(ran out)"}}}));
}

Host::Routine Throws() {
    Note("step1");
    co_yield nullptr;
    throw std::runtime_error("routine failed");
}

// The throw comes on frame 2, where neither a step nor an end is noted. Code that relies on the
// callback for clean-up gets no call when its routine throws.
TEST_F(FrameRoutines, ExceptionIsLoggedByTheSchedulerAndSkipsTheCallback) {
    TestSupport::LogCapture log;
    FrameRoutineFactory::CreateAndStart(Throws(), Recorder());
    engine.StepFrames(4, 0.1f);
    EXPECT_EQ(g_trace, (Trace{{1, {"step1"}}}));
    int logged = 0;
    for (const auto& line : log.Lines())
        if (line.text.find("routine failed") != std::string::npos) ++logged;
    // Exactly one line over four frames: the failure is reported, and the routine is not resumed
    // to fail again.
    EXPECT_EQ(logged, 1);
}

// Destroy is called between frames 2 and 3, yet step3 still runs on frame 3, because the object
// goes only after that frame's routines have been resumed. From then on there are no steps and no
// callback.
TEST_F(FrameRoutines, RoutinesEndWithoutCallbackWhenTheAppComponentIsDestroyed) {
    FrameRoutine routine = FrameRoutineFactory::CreateAndStart(Steps(10), Recorder());
    engine.StepFrames(2, 0.1f);
    Host::Object::Destroy(VornEngine::App::Instance()->gameObject());
    engine.StepFrames(3, 0.1f);
    EXPECT_EQ(g_trace, (Trace{{1, {"step1"}}, {2, {"step2"}}, {3, {"step3"}}}));
}

// The returned handle is dropped at once, before any frame has run, and the routine still makes
// all its steps and its callback. Callers need to keep a handle only to pause, stop or query.
TEST_F(FrameRoutines, TheSchedulerKeepsARoutineWhoseHandlesAreDropped) {
    { FrameRoutineFactory::CreateAndStart(Steps(2), Recorder()); }
    engine.StepFrames(4, 0.1f);
    EXPECT_EQ(g_trace, (Trace{{1, {"step1"}}, {2, {"step2"}}, {3, {"step3", "done(ran out)"}}}));
}

} // namespace

namespace {

TEST_F(FrameRoutines, StartOnADisposedAppRunsNothing) {
    VornEngine::App::Instance()->Dispose();
    FrameRoutine routine = FrameRoutineFactory::CreateAndStart(Steps(1), Recorder());
    // The call still returns a handle that can be queried, but it never gets to running, and its
    // callback is not made either.
    EXPECT_FALSE(routine.running());
    engine.StepFrames(3, 0.1f);
    EXPECT_TRUE(g_trace.empty());
    Host::GameObject::Create("fresh app")->AddComponent<VornEngine::App>();  // clears the quit flag for later tests
}

TEST_F(FrameRoutines, ExampleComponentLogsAroundATwoSecondWait) {
    TestSupport::LogCapture log;
    Host::GameObject::Create("example")->AddComponent<VornEngine::Example::RoutineExample>();
    std::map<int, std::vector<std::string>> lines;
    // The capture returns all texts so far on each call. This index marks those already filed, so
    // a new line goes under the frame that wrote it.
    std::size_t seen = 0;
    for (int f = 1; f <= 12; ++f) {
        engine.Step(0.25f);
        const auto texts = log.Texts(Host::LogType::Log);
        for (; seen < texts.size(); ++seen) lines[f].push_back(texts[seen]);
    }
    // Started in frame 1 at time 0.25; 2 s later is time 2.25, frame 9.
    EXPECT_EQ(lines, (std::map<int, std::vector<std::string>>{{1, {"start 2 second"}}, {9, {"end 2 second"}}}));
}

} // namespace
