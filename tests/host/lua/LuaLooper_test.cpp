// The looper's beats and script routines, on the engine's stepped clock.
#include <gtest/gtest.h>

#include "host/Time.h"
#include "host/lua/LuaFileLoader.h"
#include "host/lua/LuaLooper.h"
#include "host/lua/LuaState.h"
#include "host/lua/ScriptRoutines.h"
#include "host/scene/Engine.h"
#include "host/scene/GameObject.h"
#include "host/support/LuaTestApi.h"
#include "support/LogCapture.h"

namespace {

using Host::Lua::LuaState;

// Adds nothing of its own. It is the host component the routines are registered with, and
// destroying it is how a test ends them.
class Holder : public Host::ScriptBehaviour {
    HOST_COMPONENT(Holder, "LuaTest.Holder")
};

// The fixture attaches no looper, so the beat tests add one after their script has subscribed. The
// routine tests run without any looper: their waits advance with the engine's frames alone.
class LuaLooperTest : public ::testing::Test {
protected:
    // The order matters: the holder has to exist before the routines can be registered with it,
    // and the search path and loader are in place before Start.
    void SetUp() override {
        loader.AddSearchPath(LuaTest::BaseScriptFolder() + "/?.lua");
        state.SetLoader(&loader);
        object = Host::GameObject::Create("VornEngine");
        holder = object->AddComponent<Holder>();
        Host::Lua::ScriptRoutines::Register(state, holder);
        state.Start();
    }
    // Reads the script's global journal, which the test must have created first, since
    // table.concat raises an error on nil.
    std::string Journal() { return state.Eval<std::string>("return table.concat(journal, ' ')"); }

    // First member, so destroyed last: the state and the loader go before the engine that runs the
    // objects.
    Host::Engine engine;
    Host::Lua::LuaFileLoader loader;
    LuaState state;
    Host::GameObject* object = nullptr;
    Holder* holder = nullptr;
};

TEST_F(LuaLooperTest, BeatsFireOncePerFrameAndPerFixedStep) {
    state.DoString(R"(
        journal = {}
        frames, lates, fixeds = 0, 0, 0
        Beat.frame:Add(function(dt) frames = frames + 1 journal[#journal + 1] = "f" end)
        Beat.late:Add(function() lates = lates + 1 journal[#journal + 1] = "l" end)
        Beat.fixed:Add(function(fdt) fixeds = fixeds + 1 end)
    )");
    auto* looper = object->AddComponent<Host::Lua::LuaLooper>();
    looper->SetState(&state);
    engine.StepFrames(3, 0.05f);  // 0.15 s of 0.02 s fixed steps
    EXPECT_EQ(state.Eval<int>("return frames"), 3);
    EXPECT_EQ(state.Eval<int>("return lates"), 3);
    // 0.15 s divided by 0.02 s is 7.5, so seven whole fixed steps have run and the remaining half
    // step is not counted.
    EXPECT_EQ(state.Eval<int>("return fixeds"), 7);
    // Also pins the order within a frame: the frame beat comes before the late beat.
    EXPECT_EQ(Journal(), "f l f l f l");
    EXPECT_FLOAT_EQ(state.Eval<float>("return Beat.deltaTime"), 0.05f);
    EXPECT_EQ(looper->frameBeats(), 3);

    // Stop ends the beats and takes the component off its object, so the pointer is not used after
    // the next frames. The checks go through the script's counter and the object instead.
    looper->Stop();
    engine.StepFrames(2, 0.05f);
    EXPECT_EQ(state.Eval<int>("return frames"), 3);
    EXPECT_EQ(object->GetComponent<Host::Lua::LuaLooper>(), nullptr);
}

// The failing listener is added first, so the second one counts only if the error does not cut the
// round short.
TEST_F(LuaLooperTest, ABeatErrorIsLoggedAndTheOthersRun) {
    TestSupport::LogCapture log;
    state.DoString(R"(
        count = 0
        Beat.frame:Add(function() error("beat failed") end)
        Beat.frame:Add(function() count = count + 1 end)
    )");
    object->AddComponent<Host::Lua::LuaLooper>()->SetState(&state);
    engine.StepFrames(2, 0.02f);
    EXPECT_EQ(state.Eval<int>("return count"), 2);
    int failures = 0;
    for (const auto& e : log.Errors())
        if (e.find("beat failed") != std::string::npos) ++failures;
    // One report for each of the two frames: a listener that raises an error stays subscribed.
    EXPECT_EQ(failures, 2);
}

TEST_F(LuaLooperTest, NoBeatsAfterTheStateIsClosed) {
    state.DoString("count = 0 Beat.frame:Add(function() count = count + 1 end)");
    object->AddComponent<Host::Lua::LuaLooper>()->SetState(&state);
    engine.StepFrames(1, 0.02f);
    // The looper is still attached and was given this state's address, so the following frames
    // must find the state closed and do nothing.
    state.Dispose();
    EXPECT_NO_THROW(engine.StepFrames(2, 0.02f));
}

TEST_F(LuaLooperTest, RoutinesWaitOnTheHostClock) {
    state.DoString(R"(
        journal = {}
        local function note(s) journal[#journal + 1] = s end
        co = Routine.Start(function(a)
            note("start" .. a)
            Routine.Wait(0.1)
            note("waited")
            Routine.Step(2)
            note("stepped")
            Routine.WaitUntil(function() return go end)
            note("until")
        end, 1)
    )");
    // Start runs the body at once up to its first wait and passes the extra argument on, so
    // "start1" is there before any frame has been stepped.
    EXPECT_EQ(Journal(), "start1");
    EXPECT_EQ(Host::Lua::ScriptRoutines::WaitingCount(state), 1);
    engine.StepFrames(2, 0.04f);  // 0.08 s: not yet
    EXPECT_EQ(Journal(), "start1");
    engine.StepFrames(1, 0.04f);  // 0.12 s
    EXPECT_EQ(Journal(), "start1 waited");
    // Routine.Step(2) resumes on the second frame after the call, so this first frame changes
    // nothing.
    engine.StepFrames(1, 0.04f);
    EXPECT_EQ(Journal(), "start1 waited");
    engine.StepFrames(1, 0.04f);
    EXPECT_EQ(Journal(), "start1 waited stepped");
    // The global go is still nil, so the condition fails on each of these frames and the routine
    // stays parked.
    engine.StepFrames(3, 0.04f);
    EXPECT_EQ(Journal(), "start1 waited stepped");
    state.DoString("go = true");
    engine.StepFrames(1, 0.04f);
    EXPECT_EQ(Journal(), "start1 waited stepped until");
    // A routine that ran to its end is no longer counted as waiting.
    EXPECT_EQ(Host::Lua::ScriptRoutines::WaitingCount(state), 0);
}

TEST_F(LuaLooperTest, StoppedRoutinesDoNotResume) {
    state.DoString(R"(
        resumed = false
        co = Routine.Start(function() Routine.Wait(0.05) resumed = true end)
        Routine.Stop(co)
    )");
    // 0.25 s in all, well past the 0.05 s wait, so a stopped routine that was still scheduled
    // would have resumed.
    engine.StepFrames(5, 0.05f);
    EXPECT_FALSE(state.Eval<bool>("return resumed"));
    EXPECT_EQ(Host::Lua::ScriptRoutines::WaitingCount(state), 0);
}

TEST_F(LuaLooperTest, RoutineErrorsAreLoggedAndEndTheRoutine) {
    TestSupport::LogCapture log;
    state.DoString(R"(
        Routine.Start(function() Routine.Step() error("routine failed") end)
        other = 0
        Routine.Start(function() Routine.Step() Routine.Step() other = 1 end)
    )");
    engine.StepFrames(3, 0.02f);
    // The second routine needs one frame more than the failing one, so it finishes only if that
    // error left the others running.
    EXPECT_EQ(state.Eval<int>("return other"), 1);
    bool logged = false;
    for (const auto& e : log.Errors()) logged = logged || e.find("routine failed") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(LuaLooperTest, RoutinesStopWithTheirComponentOrTheState) {
    state.DoString("resumed = 0 Routine.Start(function() Routine.Step() resumed = 1 end)");
    // The routine is parked at its Step when its component goes. It is dropped, and a later Start
    // raises an error instead of queuing.
    Host::Object::DestroyImmediate(holder);
    engine.StepFrames(2, 0.02f);
    EXPECT_EQ(state.Eval<int>("return resumed"), 0);
    auto r = LuaTest::RunSnippet(state, "Routine.Start(function() Routine.Step() end)");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("their host component is gone"), std::string::npos) << r.error;
    auto outside = LuaTest::RunSnippet(state, "Routine.Wait(1)");
    EXPECT_FALSE(outside.ok);
    EXPECT_NE(outside.error.find("must run inside a routine"), std::string::npos) << outside.error;
}

TEST_F(LuaLooperTest, ClosingTheStateWhileRoutinesWaitIsSafe) {
    // The wait is shorter than one 0.02 s frame, so the routine would be due on the first step
    // after the state is closed.
    state.DoString("Routine.Start(function() Routine.Wait(0.01) x = 1 end)");
    state.Dispose();
    EXPECT_NO_THROW(engine.StepFrames(3, 0.02f));
}

} // namespace
