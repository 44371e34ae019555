// Tween actions on the action runner and the tween engine, driven by the
// engine's stepped clock: completion, replay inside a repeat with and without
// restoring the start value, reset and dispose.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Core/Action/ActionSystem.h"
#include "Core/Action/RepeatAction.h"
#include "Core/Action/SequenceAction.h"
#include "Core/Tween/TweenActions.h"
#include "host/Time.h"
#include "host/scene/Engine.h"
#include "host/scene/GameObject.h"
#include "host/tween/Tween.h"

namespace {

using namespace VornEngine::Core;

// Each test gets a fresh fixture, so the engine exists before SetUp creates the node and is still
// alive in TearDown. Tweens are reset on both sides because their state is shared: one left over
// from another test would otherwise move along with this test's steps.
class TweenActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        Host::Tweens::Reset();
        node = Host::GameObject::Create("node")->transform();
    }
    void TearDown() override { Host::Tweens::Reset(); }

    Host::Engine engine;
    // Borrowed from the GameObject made in SetUp; the fixture does not delete it.
    Host::Transform* node = nullptr;
};

TEST_F(TweenActionTest, MoveCompletesAfterItsDurationAndReportsOnTheNextPass) {
    node->SetPosition({0, 0, 0});
    auto move = std::make_shared<TweenMoveAction>(node, glm::vec3(0), glm::vec3(8, 0, 0), 1.0f);
    move->SetEase(Host::Ease::Linear);
    int completedFrame = -1;
    move->BindCallback(ActionEvent::Completed, ActionEventCallback<>([&] { completedFrame = Host::Time::frameCount(); }));
    move->Start();
    // The tween is not made by Start alone but on the runner's pass, so one step must come before
    // tween() is looked at.
    engine.Step(0.25f);  // initialized: the tween exists and plays
    ASSERT_TRUE(move->tween());
    EXPECT_TRUE(move->tween()->IsPlaying());
    int endFrame = -1;
    // One second at 0.25 per step needs about four steps; the limit of ten just ends the loop if
    // the callback never comes. The end frame is noted after the step in which the tween first
    // reports completion.
    for (int i = 0; i < 10 && completedFrame < 0; ++i) {
        engine.Step(0.25f);
        if (endFrame < 0 && move->tween()->IsComplete()) endFrame = Host::Time::frameCount();
    }
    EXPECT_FLOAT_EQ(node->position().x, 8.0f);
    EXPECT_NEAR(move->tween()->elapsed(), 1.0f, 1e-6f);
    // The action learns of the end by looking at its tween, so its Completed event comes one frame
    // after the tween has finished.
    EXPECT_EQ(completedFrame, endFrame + 1) << "the runner's first pass after the end";
    EXPECT_TRUE(move->tween()->IsActive()) << "kept, paused at its end";
    EXPECT_FALSE(move->tween()->IsPlaying());
}

TEST_F(TweenActionTest, RepeatPutsTheNodeBackBeforeEachRun) {
    const glm::vec3 a(1, 0, 0), b(10, 0, 0);
    node->SetLocalPosition({5, 5, 5});  // somewhere else: the first run goes from here
    auto move = std::make_shared<TweenLocalMoveAction>(node, a, b, 0.5f);
    auto repeat = std::make_shared<RepeatAction>(move, 3);
    int steps = 0;
    repeat->BindCallback(ActionEvent::RepeatStepCompleted, ActionEventCallback<>([&] { ++steps; }));
    repeat->Start();
    std::vector<glm::vec3> seen;
    // Three runs of 0.5 at 0.1 per step take about 15 steps plus the frames between runs, well
    // below the limit of 60.
    for (int i = 0; i < 60 && ActionSystem::Instance()->RunningCount() > 0; ++i) {
        engine.Step(0.1f);
        seen.push_back(node->localPosition());
    }
    EXPECT_EQ(ActionSystem::Instance()->RunningCount(), 0u) << "the repeat is dropped after its third run";
    EXPECT_EQ(steps, 3);
    // A return is a sample exactly at B followed by one short of it. Frames resting at B are not
    // counted, and three runs have two returns between them.
    int backToA = 0;
    for (size_t i = 1; i < seen.size(); ++i)
        if (seen[i - 1] == b && seen[i].x < 10.0f) ++backToA;
    EXPECT_EQ(backToA, 2) << "back toward A before the second and third runs";
    EXPECT_EQ(node->localPosition(), b);
    // The second run starts at A: its first step is on the eased line from A.
    for (size_t i = 1; i < seen.size(); ++i)
        if (seen[i - 1] == b && seen[i].x < 10.0f) {
            // The first step covers 0.1 / 0.5 = 0.2 of the time, so x must be 1 + 9 * e. Without
            // the restore the run would go from B to B and x would stay at 10.
            float e = Host::EvaluateEase(Host::Tweens::kDefaultEase, 0.1f / 0.5f);
            EXPECT_NEAR(seen[i].x, a.x + (b.x - a.x) * e, 1e-4f);
        }
}

TEST_F(TweenActionTest, WithoutRestoreAReplayStartsWhereTheNodeIs) {
    node->SetPosition({0, 0, 0});
    auto move = std::make_shared<TweenMoveAction>(node, glm::vec3(0), glm::vec3(4, 0, 0), 0.4f);
    EXPECT_EQ(move->SetRestoreValue<TweenMoveAction>(false), move.get());
    // The type argument must fit the action: a mismatch gives null instead of the action, which
    // would break a chained call.
    EXPECT_EQ(move->SetRestoreValue<TweenScaleAction>(false), nullptr);
    move->SetEase(Host::Ease::Linear);
    move->Start();
    engine.StepFrames(10, 0.1f);
    ASSERT_TRUE(move->isCompleted());
    node->SetPosition({-4, 0, 0});
    move->Reset();
    move->Start();
    engine.Step(0.1f);  // the restart, and the tween's first step in the same frame
    // The way from -4 to 4 is 8 long and one step is 0.1 / 0.4 = 0.25 of it, which gives -2. A
    // restored start value would give 0 + 4 * 0.25 = 1.
    EXPECT_NEAR(node->position().x, -4.0f + 8.0f * 0.25f, 1e-4f) << "from -4, not from the start value 0";
    engine.StepFrames(10, 0.1f);
    EXPECT_FLOAT_EQ(node->position().x, 4.0f);
}

TEST_F(TweenActionTest, KindsEndAtTheirTargetsInASequence) {
    node->SetPosition({0, 0, 0});
    // The order matters for the checks below: the move in y comes after the jump and so decides
    // the final height, and the punch starts from the scale of 2 left by the second action. Five
    // parts of 0.3 at 0.05 per step take about 30 steps, within the loop's limit of 100.
    auto seq = std::make_shared<SequenceAction>(
        std::make_shared<TweenJumpAction>(node, glm::vec3(0), glm::vec3(2, 0, 0), 3.0f, 2, 0.3f),
        std::make_shared<TweenScaleAction>(node, glm::vec3(1), glm::vec3(2, 2, 2), 0.3f),
        std::make_shared<TweenLocalRotateAction>(node, glm::vec3(0), glm::vec3(0, 90, 0), 0.3f),
        std::make_shared<TweenMoveYAction>(node, 0.0f, 5.0f, 0.3f),
        std::make_shared<TweenPunchScaleAction>(node, glm::vec3(1), 0.3f, 5, 1.0f));
    seq->Start();
    for (int i = 0; i < 100 && ActionSystem::Instance()->RunningCount() > 0; ++i) engine.Step(0.05f);
    EXPECT_EQ(ActionSystem::Instance()->RunningCount(), 0u);
    EXPECT_NEAR(node->position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(node->position().y, 5.0f, 1e-4f);
    EXPECT_NEAR(node->localScale().x, 2.0f, 1e-4f) << "the punch ends where it began";
    EXPECT_NEAR(node->localEulerAngles().y, 90.0f, 1e-2f);
}

TEST_F(TweenActionTest, DisposeStopsTheMovementWhereItIs) {
    node->SetPosition({0, 0, 0});
    auto move = std::make_shared<TweenMoveAction>(node, glm::vec3(0), glm::vec3(10, 0, 0), 1.0f);
    move->Start();
    engine.StepFrames(4, 0.1f);
    float x = node->position().x;
    EXPECT_GT(x, 0.0f);
    // The handle is copied before Stop because the action lets go of its own; the copy is what
    // shows that the tween itself was ended.
    auto tween = move->tween();
    move->Stop();
    engine.StepFrames(20, 0.1f);
    EXPECT_TRUE(move->isDisposed());
    EXPECT_FALSE(move->tween());
    EXPECT_FALSE(tween->IsActive());
    // At an even pace a step covers 10 * 0.1 = 1, hence the tolerance. The second sample further
    // down then proves that the node is at rest and not just slow.
    EXPECT_NEAR(node->position().x, x + 0.0f, 1.0f) << "no further than one step";
    float after = node->position().x;
    engine.StepFrames(5, 0.1f);
    EXPECT_FLOAT_EQ(node->position().x, after);
    EXPECT_LT(after, 10.0f);
}

TEST_F(TweenActionTest, DestroyedNodeEndsTheTweenQuietly) {
    // A separate object is used so that it can be destroyed while its tween is running.
    auto* go = Host::GameObject::Create("gone");
    auto move = std::make_shared<TweenMoveAction>(go->transform(), glm::vec3(0), glm::vec3(10, 0, 0), 1.0f);
    move->Start();
    engine.StepFrames(3, 0.1f);
    Host::Object::Destroy(go);
    engine.StepFrames(5, 0.1f);
    // The action still holds its tween after the object is gone, but the tween has become
    // inactive. Nothing is checked after the Stop below; the test passes if stopping and stepping
    // once more run through.
    ASSERT_TRUE(move->tween());
    EXPECT_FALSE(move->tween()->IsActive());
    move->Stop();
    engine.Step(0.1f);
}

} // namespace
