// Per-frame actions: traces of which events each action raises on which
// frame, driven by the engine's stepped clock.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Core/Action/ActionSystem.h"
#include "Core/Action/DelayAction.h"
#include "Core/Action/RepeatAction.h"
#include "Core/Action/SequenceAction.h"
#include "host/Log.h"
#include "host/Time.h"
#include "host/scene/Engine.h"
#include "support/LogCapture.h"

namespace {

using namespace VornEngine::Core;
using Trace = std::map<int, std::vector<std::string>>;  // frame -> events in order

class ActionTrace : public ::testing::Test {
protected:
    void SetUp() override { Host::Debug::SetStderrEnabled(false); }
    void TearDown() override { Host::Debug::SetStderrEnabled(true); }

    // Events raised between steps land on the last frame run, and on frame 0 before the first
    // step. A frame gets an entry only when something is noted, so a frame missing from an
    // expected trace asserts that it was silent.
    void Note(const std::string& event) { trace[Host::Time::frameCount()].push_back(event); }

    /// Records the lifecycle events of `action` as "<name>.<event>".
    void Watch(const std::shared_ptr<ActionBase>& action, const std::string& name) {
        // Callbacks run in binding order, so calling Watch before binding a test's own callback
        // puts the event in the trace ahead of that callback's effects. The lambda keeps a plain
        // pointer to the fixture, so the action must not raise events after the fixture is gone.
        for (ActionEvent e : {ActionEvent::Update, ActionEvent::Completed, ActionEvent::Reset, ActionEvent::Disposed,
                              ActionEvent::RepeatStepCompleted})
            action->BindCallback(e, ActionEventCallback<>([this, name, e] { Note(name + "." + ToString(e)); }));
    }

    static ActionSystem* Runner() { return ActionSystem::Instance(); }

    // Each test has its own fixture and so its own engine; the expected traces rely on the first
    // step being frame 1.
    Host::Engine engine;
    Trace trace;
};

// ---- DelayAction -------------------------------------------------------------

struct DelayCase {
    // Measured in the same unit as dt, and compared with the sum of dt * timeScale over the frames
    // run.
    float delay;
    float dt;
    float timeScale;
    // Counted from 1: the first frame k with k * dt * timeScale >= delay. For delay 0.5, dt 0.125
    // and scale 0.5 each frame adds 0.0625, giving 8.
    int completedFrame;
};

class DelayTrace : public ActionTrace, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(DelayTrace, CompletesOnTheFrameTheScaledTimeReachesTheDelay) {
    const DelayCase c = GetParam();
    // The time scale is static state shared with other tests, so it is put back to 1 right after
    // the stepping.
    Host::Time::SetTimeScale(c.timeScale);
    auto delay = std::make_shared<DelayAction>(c.delay);
    Watch(delay, "d");
    delay->Start();
    // The two extra frames show that neither Update nor Completed comes again after the finish.
    engine.StepFrames(c.completedFrame + 2, c.dt);
    Host::Time::SetTimeScale(1.0f);

    Trace expected;
    // The loop is empty when completion falls on frame 1, leaving a single entry with Update
    // followed by Completed.
    for (int f = 1; f < c.completedFrame; ++f) expected[f] = {"d.Update"};
    expected[c.completedFrame] = {"d.Update", "d.Completed"};
    EXPECT_EQ(trace, expected);
    EXPECT_EQ(Runner()->RunningCount(), 0u);
    EXPECT_FALSE(delay->isDisposed());  // finished actions are dropped, not disposed
    EXPECT_TRUE(delay->isCompleted());
}

INSTANTIATE_TEST_SUITE_P(Cases, DelayTrace,
                         ::testing::Values(DelayCase{0.5f, 0.125f, 1.0f, 4},   // 4 x 0.125 = 0.5 exactly
                                           DelayCase{0.5f, 0.125f, 0.5f, 8},   // half time scale: twice the frames
                                           DelayCase{0.5f, 0.2f, 1.0f, 3},     // 0.6 on the third frame
                                           DelayCase{0.0f, 0.1f, 1.0f, 1},     // no delay: first frame
                                           DelayCase{-1.0f, 0.1f, 1.0f, 1}));  // negative: first frame

// At 0.125 a frame the 0.25 delay takes two frames, so the third step of each run is idle. The
// second run taking two frames again shows that Reset cleared the elapsed time and not just the
// completed state.
TEST_F(ActionTrace, FinishedActionCanBeResetAndStartedAgain) {
    auto delay = std::make_shared<DelayAction>(0.25f);
    Watch(delay, "d");
    delay->Start();
    engine.StepFrames(3, 0.125f);
    delay->Reset();
    delay->Start();
    engine.StepFrames(3, 0.125f);
    Trace expected{{1, {"d.Update"}}, {2, {"d.Update", "d.Completed"}}, {3, {"d.Reset"}},
                   {4, {"d.Update"}}, {5, {"d.Update", "d.Completed"}}};
    // Reset ran between frames 3 and 4, so it is noted with frame 3.
    EXPECT_EQ(trace, expected);
    // Still true after the second run has completed, so the flag does not mean that the action is
    // waiting to be started.
    EXPECT_TRUE(delay->isReseted());
}

TEST_F(ActionTrace, CompletedCallbackThatResetsKeepsTheActionRunning) {
    auto delay = std::make_shared<DelayAction>(0.25f);
    Watch(delay, "d");
    int resets = 0;
    // Capturing delay by reference avoids an action that owns itself through its own callback and
    // is never freed. The counter limits the reset to the first completion; resetting each time
    // would keep the action running for good.
    delay->BindCallback(ActionEvent::Completed, ActionEventCallback<>([&] {
                            if (resets++ == 0) delay->Reset();
                        }));
    delay->Start();
    // Completion on frame 2 with a reset starts a new count without another Start, so the second
    // completion falls on frame 4, and frames 5 and 6 are silent.
    engine.StepFrames(6, 0.125f);
    Trace expected{{1, {"d.Update"}},
                   {2, {"d.Update", "d.Completed", "d.Reset"}},
                   {3, {"d.Update"}},
                   {4, {"d.Update", "d.Completed"}}};
    EXPECT_EQ(trace, expected);
    EXPECT_EQ(Runner()->RunningCount(), 0u);
}

// ---- RepeatAction ------------------------------------------------------------

TEST_F(ActionTrace, RepeatThreeRoundsOfANoDelayFinishesOnTheThirdFrame) {
    // A zero delay completes on each execution, so one round of the repeat takes exactly one
    // frame.
    auto child = std::make_shared<DelayAction>(0.0f);
    auto repeat = std::make_shared<RepeatAction>(child, 3);
    Watch(child, "c");
    Watch(repeat, "r");
    repeat->Start();
    engine.StepFrames(5, 0.1f);

    // The child's events precede the repeat's own Update, because the child runs inside the
    // repeat's execution. The child is reset after each round, the last one included.
    const std::vector<std::string> round{"c.Update", "c.Completed", "c.Reset", "r.RepeatStepCompleted", "r.Update"};
    std::vector<std::string> last = round;
    last.push_back("r.Completed");
    EXPECT_EQ(trace, (Trace{{1, round}, {2, round}, {3, last}}));
    // Despite its name the value counts rounds already done, rising from 0 to 3.
    EXPECT_EQ(repeat->residueDegree(), 3);
    EXPECT_EQ(Runner()->RunningCount(), 0u);
}

TEST_F(ActionTrace, RepeatWithZeroOrNegativeCountNeverFinishes) {
    for (int count : {0, -1}) {
        SCOPED_TRACE(count);
        auto repeat = std::make_shared<RepeatAction>(std::make_shared<DelayAction>(0.0f), count);
        // Declared inside the loop so that each count value starts from zero.
        int completed = 0;
        repeat->BindCallback(ActionEvent::Completed, ActionEventCallback<>([&] { ++completed; }));
        repeat->Start();
        engine.StepFrames(20, 0.1f);
        EXPECT_TRUE(repeat->loop());
        // One round per frame over 20 frames: the round counter keeps rising even though there is
        // no limit to reach.
        EXPECT_EQ(repeat->residueDegree(), 20);
        EXPECT_EQ(completed, 0);
        EXPECT_TRUE(Runner()->IsRunning(repeat.get()));
        // The repeat would otherwise stay in the runner during the next pass of the loop, with a
        // callback referring to a counter that has gone out of scope.
        repeat->Stop();
    }
}

TEST_F(ActionTrace, RepeatResetAndDisposeReachTheChild) {
    auto child = std::make_shared<DelayAction>(0.0f);
    // Five rounds leave the repeat unfinished after two frames, which the later Stop needs, since
    // it has no effect on an action that is not running.
    auto repeat = std::make_shared<RepeatAction>(child, 5);
    repeat->Start();
    engine.StepFrames(2, 0.1f);
    EXPECT_EQ(repeat->residueDegree(), 2);
    // Reset sets the round counter back but leaves the repeat in the runner; the disposal that
    // follows Stop depends on that.
    repeat->Reset();
    EXPECT_EQ(repeat->residueDegree(), 0);
    repeat->Stop();
    EXPECT_TRUE(repeat->isDisposed());
    EXPECT_TRUE(child->isDisposed());
    // Without its child a disposed repeat has nothing to run: executed by hand it just finishes.
    EXPECT_TRUE(repeat->Execute(0.1f));
}

// ---- SequenceAction ----------------------------------------------------------

TEST_F(ActionTrace, SequenceRunsOneChildPerFrame) {
    auto a = std::make_shared<DelayAction>(0.0f);
    auto b = std::make_shared<DelayAction>(0.0f);
    auto c = std::make_shared<DelayAction>(0.0f);
    auto seq = std::make_shared<SequenceAction>(a, b);
    seq->Append(c);
    for (auto& [action, name] : std::vector<std::pair<std::shared_ptr<ActionBase>, std::string>>{
             {a, "a"}, {b, "b"}, {c, "c"}, {seq, "s"}})
        Watch(action, name);

    // Both lists begin with the state before Start, so four steps give five samples.
    std::vector<int> indices{seq->executeIndex()};
    std::vector<std::shared_ptr<IAction>> running{seq->executeAction()};
    seq->Start();
    for (int f = 0; f < 4; ++f) {
        // Single steps are used here because the index and the current child have to be sampled
        // between frames.
        engine.Step(0.1f);
        indices.push_back(seq->executeIndex());
        running.push_back(seq->executeAction());
    }
    EXPECT_EQ(seq->count(), 3);
    // The index moves on as a child completes and ends at 3, one past the last child, where the
    // current action is null. The fourth frame changes nothing.
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 2, 3, 3}));
    EXPECT_EQ(running, (std::vector<std::shared_ptr<IAction>>{a, b, c, nullptr, nullptr}));
    // The sequence completes in the same frame as its last child, without an extra frame to notice
    // the end.
    EXPECT_EQ(trace, (Trace{{1, {"a.Update", "a.Completed", "s.Update"}},
                            {2, {"b.Update", "b.Completed", "s.Update"}},
                            {3, {"c.Update", "c.Completed", "s.Update", "s.Completed"}}}));
}

// With no children the index 0 already equals the count, so the first execution finishes; Update
// is still raised before Completed.
TEST_F(ActionTrace, EmptySequenceFinishesOnTheFirstFrame) {
    auto seq = std::make_shared<SequenceAction>();
    Watch(seq, "s");
    seq->Start();
    engine.StepFrames(2, 0.1f);
    EXPECT_EQ(trace, (Trace{{1, {"s.Update", "s.Completed"}}}));
    EXPECT_EQ(seq->executeIndex(), 0);
}

TEST_F(ActionTrace, SequenceResetRequeuesAndDisposeDisposesEveryChild) {
    auto a = std::make_shared<DelayAction>(0.0f);
    auto b = std::make_shared<DelayAction>(0.0f);
    auto seq = std::make_shared<SequenceAction>(a, b);
    seq->Start();
    // Two children take two frames and the third is idle, so the sequence has left the runner
    // before it is reset.
    engine.StepFrames(3, 0.1f);
    EXPECT_EQ(seq->executeIndex(), 2);
    seq->Reset();
    EXPECT_EQ(seq->executeIndex(), 0);
    EXPECT_EQ(seq->executeAction(), a);
    EXPECT_FALSE(seq->isCompleted());
    // Dispose is called directly because Stop does nothing for an action that has already
    // finished. The sequence then drops its children, while a and b live on through the local
    // pointers.
    seq->Dispose();
    EXPECT_TRUE(a->isDisposed());
    EXPECT_TRUE(b->isDisposed());
    EXPECT_EQ(seq->count(), 0);
}

// ---- the runner --------------------------------------------------------------

TEST_F(ActionTrace, ActionStartedTwiceRunsTwicePerFrameAndBothEntriesGo) {
    auto delay = std::make_shared<DelayAction>(0.3f);
    Watch(delay, "d");
    delay->Start();
    // The second Start adds a second list entry for the same object rather than being ignored.
    delay->Start();
    engine.StepFrames(4, 0.1f);
    // Both entries advance the one delay: 0.1 and 0.2 in frame 1, 0.3 at the
    // first entry of frame 2; the second entry then finds it completed.
    EXPECT_EQ(trace, (Trace{{1, {"d.Update", "d.Update"}}, {2, {"d.Update", "d.Completed", "d.Completed"}}}));
    EXPECT_EQ(Runner()->RunningCount(), 0u);
}

TEST_F(ActionTrace, ActionStartedByACallbackRunsInTheSamePass) {
    auto first = std::make_shared<DelayAction>(0.0f);
    auto second = std::make_shared<DelayAction>(0.0f);
    Watch(first, "a");
    Watch(second, "b");
    // The new entry is appended while the pass is under way. A runner that fixed the list length
    // at the start of the pass would move b's events to frame 2 and break the trace.
    first->BindCallback(ActionEvent::Completed, ActionEventCallback<>([&] { second->Start(); }));
    first->Start();
    engine.StepFrames(2, 0.1f);
    EXPECT_EQ(trace, (Trace{{1, {"a.Update", "a.Completed", "b.Update", "b.Completed"}}}));
    EXPECT_EQ(Runner()->RunningCount(), 0u);
}

// A Completed callback stops an action that sits before the finished one: the
// runner must still run the rest of the list this frame and remove exactly the
// finished action, not whatever moved into its position.
TEST_F(ActionTrace, StopOfAnEarlierActionDuringThePassRemovesTheRightOnes) {
    auto longA = std::make_shared<DelayAction>(10.0f);
    auto quick = std::make_shared<DelayAction>(0.0f);
    auto longC = std::make_shared<DelayAction>(10.0f);
    Watch(longA, "A");
    Watch(quick, "q");
    Watch(longC, "C");
    quick->BindCallback(ActionEvent::Completed, ActionEventCallback<>([&] { longA->Stop(); }));
    // Start order gives positions A 0, q 1, C 2. Once q's callback stops A, q sits at 0 and C at
    // 1, so removing by the old position 1 would take out C and leave the finished q behind.
    longA->Start();
    quick->Start();
    longC->Start();
    engine.StepFrames(2, 0.1f);

    // C.Update appears exactly once in frame 1: the shift neither skips C nor runs it twice.
    EXPECT_EQ(trace, (Trace{{1, {"A.Update", "q.Update", "q.Completed", "A.Disposed", "C.Update"}},
                            {2, {"C.Update"}}}));
    EXPECT_EQ(Runner()->RunningCount(), 1u);
    EXPECT_TRUE(Runner()->IsRunning(longC.get()));
    EXPECT_FALSE(Runner()->IsRunning(quick.get()));
    EXPECT_FALSE(quick->isDisposed());
}

// By the time a's callback returns, a has already been removed, so the runner must not remove
// whatever entry took its place. Then b removes the entry right after itself, and d must still get
// its turn in the same pass.
TEST_F(ActionTrace, StopOfALaterActionAndOfItselfDuringThePass) {
    auto a = std::make_shared<DelayAction>(0.0f);  // stops itself when it completes
    auto b = std::make_shared<DelayAction>(10.0f);
    auto c = std::make_shared<DelayAction>(10.0f);  // stopped by b's first update, before it runs
    auto d = std::make_shared<DelayAction>(0.0f);
    Watch(a, "a");
    Watch(c, "c");
    Watch(d, "d");
    a->BindCallback(ActionEvent::Completed, ActionEventCallback<>([&] { a->Stop(); }));
    // This fires again in frame 2, when c is no longer running; Stop then does nothing, so
    // c.Disposed is noted once.
    b->BindCallback(ActionEvent::Update, ActionEventCallback<>([&] { c->Stop(); }));
    for (auto& x : {a, b, c, d}) x->Start();
    engine.StepFrames(2, 0.1f);
    // b is not watched, so frame 2, in which it alone runs, leaves no entry.
    EXPECT_EQ(trace, (Trace{{1, {"a.Update", "a.Completed", "a.Disposed", "c.Disposed", "d.Update", "d.Completed"}}}));
    EXPECT_EQ(Runner()->RunningCount(), 1u);
    EXPECT_TRUE(Runner()->IsRunning(b.get()));
}

TEST_F(ActionTrace, StopBroadcastsDisposedWhileTheActionIsStillRunning) {
    auto delay = std::make_shared<DelayAction>(10.0f);
    bool runningDuringDisposed = false;
    int disposed = 0;
    delay->BindCallback(ActionEvent::Disposed, ActionEventCallback<>([&] {
                            ++disposed;
                            // The runner is asked from inside the callback, as only there can the
                            // order be seen: the action is disposed first and taken off the list
                            // afterwards.
                            runningDuringDisposed = Runner()->IsRunning(delay.get());
                        }));
    delay->Start();
    engine.Step(0.1f);
    delay->Stop();
    EXPECT_EQ(disposed, 1);
    EXPECT_TRUE(runningDuringDisposed);
    EXPECT_FALSE(Runner()->IsRunning(delay.get()));
    EXPECT_TRUE(delay->isDisposed());
}

// Stop depends on the action being in the runner: one that was never started is neither disposed
// nor heard from.
TEST_F(ActionTrace, StopOfAnActionThatIsNotRunningDoesNothing) {
    auto delay = std::make_shared<DelayAction>(1.0f);
    int disposed = 0;
    delay->BindCallback(ActionEvent::Disposed, ActionEventCallback<>([&] { ++disposed; }));
    delay->Stop();
    EXPECT_EQ(disposed, 0);
    EXPECT_FALSE(delay->isDisposed());
}

TEST_F(ActionTrace, DisposeTwiceBroadcastsOnceAndUnbindsEverything) {
    auto delay = std::make_shared<DelayAction>(0.0f);
    Watch(delay, "d");
    delay->Dispose();
    delay->Dispose();
    delay->Start();  // unbound now: runs silently
    engine.StepFrames(2, 0.1f);
    // Disposal happens before the first step, hence frame 0. Callbacks still bound would have
    // added d.Update and d.Completed on frame 1.
    EXPECT_EQ(trace, (Trace{{0, {"d.Disposed"}}}));
}

// An exception from a callback ends the frame's pass: the rest of the list
// waits for the next frame, and the action that had already finished reports
// finished (Completed) again before it is removed.
TEST_F(ActionTrace, ExceptionMidPassEndsThePassAndFinishedActionsReportAgain) {
    TestSupport::LogCapture log;
    auto a = std::make_shared<DelayAction>(0.0f);
    auto t = std::make_shared<DelayAction>(10.0f);
    auto c = std::make_shared<DelayAction>(0.0f);
    Watch(a, "a");
    Watch(t, "t");
    Watch(c, "c");
    // The flag limits the failure to one frame. If t threw each time, no pass would get beyond it
    // and c would never run.
    bool thrown = false;
    t->BindCallback(ActionEvent::Update, ActionEventCallback<>([&] {
                        if (!thrown) {
                            thrown = true;
                            throw std::runtime_error("callback failed");
                        }
                    }));
    for (auto& x : {a, t, c}) x->Start();
    engine.StepFrames(3, 0.1f);

    // t.Update is noted in frame 1 because the watching callback was bound before the throwing
    // one. In frame 2 a reports Completed without Update: it had finished but was still listed
    // when the pass broke off. c gets its first turn only then.
    EXPECT_EQ(trace, (Trace{{1, {"a.Update", "a.Completed", "t.Update"}},
                            {2, {"a.Completed", "t.Update", "c.Update", "c.Completed"}},
                            {3, {"t.Update"}}}));
    EXPECT_EQ(Runner()->RunningCount(), 1u);
    int logged = 0;
    // The exception does not leave StepFrames; it has to appear in the log exactly once, as an
    // entry of type Exception.
    for (const auto& line : log.Lines())
        if (line.type == Host::LogType::Exception && line.text.find("callback failed") != std::string::npos) ++logged;
    EXPECT_EQ(logged, 1);
}

TEST_F(ActionTrace, StartOfAnActionNotOwnedBySharedPtrIsRefused) {
    DelayAction onStack(1.0f);
    // A bare std::bad_weak_ptr would not pass, as it does not derive from std::logic_error.
    EXPECT_THROW(onStack.Start(), std::logic_error);
}

// ---- callback kinds ----------------------------------------------------------

class Broadcaster : public ActionBase {
public:
    void Raise(ActionEvent e) { BroadcastCallback(e); }
    template <class T>
    void Raise(ActionEvent e, T arg) {
        // T is deduced from the argument and selects the callback kind, so 40 raises the int kind.
        // Text must be passed as std::string, because a literal would deduce const char*.
        BroadcastCallback<T>(e, arg);
    }
};

TEST(ActionCallbacks, OneArgumentCallbacksRunInBindingOrder) {
    auto http = std::make_shared<Broadcaster>();
    std::vector<std::string> seen;
    // Kept in a variable so that the very same callback object can be bound a second time.
    auto first = ActionEventCallback<int>([&](int p) { seen.push_back("1:" + std::to_string(p)); });
    http->BindCallback(ActionEvent::HttpProgress, first);
    http->BindCallback(ActionEvent::HttpProgress, ActionEventCallback<int>([&](int p) { seen.push_back("2:" + std::to_string(p)); }));
    http->BindCallback(ActionEvent::HttpProgress, first);  // bound twice: runs twice
    http->Raise(ActionEvent::HttpProgress, 40);
    // Raising an event with no bindings does nothing whatever the argument type, since the kind is
    // tracked per event and not per action.
    http->Raise(ActionEvent::HttpSucceed, std::string("never bound"));
    http->Raise(ActionEvent::Completed);
    EXPECT_EQ(seen, (std::vector<std::string>{"1:40", "2:40", "1:40"}));
}

TEST(ActionCallbacks, KindsCannotBeMixedOnOneEvent) {
    auto action = std::make_shared<Broadcaster>();
    // The first binding fixes the kind for its event. Both directions are tried: an int callback
    // on a plain event, then a plain callback on an int event.
    action->BindCallback(ActionEvent::Completed, ActionEventCallback<>([] {}));
    EXPECT_THROW(action->BindCallback(ActionEvent::Completed, ActionEventCallback<int>([](int) {})),
                 ActionCallbackKindError);
    action->BindCallback(ActionEvent::HttpProgress, ActionEventCallback<int>([](int) {}));
    EXPECT_THROW(action->BindCallback(ActionEvent::HttpProgress, ActionEventCallback<>([] {})), ActionCallbackKindError);

    // Broadcasting with the wrong argument list fails without running anything.
    EXPECT_THROW(action->Raise(ActionEvent::Completed, 3), ActionCallbackKindError);
    EXPECT_THROW(action->Raise(ActionEvent::HttpProgress), ActionCallbackKindError);
    // The number of arguments matches here but the type does not, and that is enough to be
    // refused.
    EXPECT_THROW(action->Raise(ActionEvent::HttpProgress, std::string("x")), ActionCallbackKindError);
}

TEST(ActionCallbacks, ToStringNamesEveryEvent) {
    // The text follows the enumerator's spelling exactly, double l included.
    EXPECT_EQ(ToString(ActionEvent::HttpFailled), "HttpFailled");
    EXPECT_EQ(ToString(ActionEvent::RepeatStepCompleted), "RepeatStepCompleted");
    // A value without a named event comes back as its decimal number instead of failing.
    EXPECT_EQ(ToString(static_cast<ActionEvent>(42)), "42");
}

} // namespace
