// Tween engine: values of each kind against the easing formulas over a fixed
// list of steps, delays, restart, kill, auto-kill / auto-play, safe mode with a
// destroyed target, and the frame loop on scaled time.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "host/Time.h"
#include "host/render/Camera.h"
#include "host/scene/Engine.h"
#include "host/scene/GameObject.h"
#include "host/scene/Transform.h"
#include "host/tween/Tween.h"
#include "host/tween/TweenSettings.h"
#include "tests/host/scene/SceneTestSupport.h"

namespace {

using namespace Host;

// Absolute tolerance for floats: tween time is summed over several updates, so exact equality
// would fail on rounding alone.
constexpr float kEps = 1e-4f;
// The steps are uneven and their running sums are 0.1, 0.25, 0.5, 0.7, 1.0 and 1.2. For a
// one-second tween the fifth step therefore lands on the end and the sixth runs past it; the
// update count checked below depends on this.
const std::vector<float> kSteps = {0.1f, 0.15f, 0.25f, 0.2f, 0.3f, 0.2f};  // 1.2 s in all

void ExpectVec(const glm::vec3& a, const glm::vec3& b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, kEps) << what;
    EXPECT_NEAR(a.y, b.y, kEps) << what;
    EXPECT_NEAR(a.z, b.z, kEps) << what;
}

// Angle in degrees between two rotations, as 2 * acos(|dot|). The absolute value makes q and -q,
// which are the same rotation, 0 degrees apart. The min keeps rounding from handing acos a value
// above 1, which would give NaN.
float QuatAngle(const glm::quat& a, const glm::quat& b) {
    float d = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
    return glm::degrees(2.0f * std::acos(d));
}

// Gives each test a node and freshly reset tween state. That state and the settings are static and
// would otherwise carry over from one test to the next.
class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        Tweens::Reset();
        TweenSettings::Reset();
        go = GameObject::Create("node");
        t = go->transform();
    }
    // Runs before the members are destroyed, so the tween state is reset while the engine still
    // exists.
    void TearDown() override { Tweens::Reset(); }

    // Built with the fixture, before SetUp runs, so an engine already exists when the node is
    // created.
    Engine engine;
    GameObject* go = nullptr;
    Transform* t = nullptr;
};

TEST(TweenEase, FormulasAndDefault) {
    EXPECT_EQ(Tweens::kDefaultEase, Ease::OutQuad);
    const Ease all[] = {Ease::Linear, Ease::InQuad,  Ease::OutQuad, Ease::InOutQuad, Ease::InCubic,
                        Ease::OutCubic, Ease::InOutCubic, Ease::InSine, Ease::OutSine, Ease::InOutSine};
    // Both ends are pinned for each listed curve: whatever the ease, a tween has to begin on its
    // start value and finish on its target.
    for (Ease e : all) {
        EXPECT_NEAR(EvaluateEase(e, 0.0f), 0.0f, kEps) << static_cast<int>(e);
        EXPECT_NEAR(EvaluateEase(e, 1.0f), 1.0f, kEps) << static_cast<int>(e);
    }
    EXPECT_NEAR(EvaluateEase(Ease::OutQuad, 0.5f), 0.75f, kEps);
    EXPECT_NEAR(EvaluateEase(Ease::InQuad, 0.5f), 0.25f, kEps);
    EXPECT_NEAR(EvaluateEase(Ease::Linear, 0.3f), 0.3f, kEps);
    // The first half of InOutQuad is 2 * x * x, so 0.25 gives 0.125. OutCubic below is 1 - (1 -
    // x)^3, so 0.5 gives 0.875.
    EXPECT_NEAR(EvaluateEase(Ease::InOutQuad, 0.25f), 0.125f, kEps);
    EXPECT_NEAR(EvaluateEase(Ease::OutCubic, 0.5f), 0.875f, kEps);
}

// Each kind: after every step of the list the animated value is the formula's.
TEST_F(TweenTest, EachKindFollowsTheEaseOverAFixedStepList) {
    // One tween kind under test. The tween is built through a function so that creation can wait
    // until the loop has reset the node. The expected value gets both the plain progress t and the
    // eased e, because jump and punch shape their path from plain progress.
    struct Case {
        const char* name;
        Ease ease;
        std::function<TweenPtr()> make;
        std::function<glm::vec3()> read;
        std::function<glm::vec3(float t, float e)> expected;
    };
    const glm::vec3 start(1, 2, 3), end(5, -2, 7);
    // The lambdas below capture these by reference, so they have to be declared before the case
    // list and outlive it.
    float fov = 0;
    Camera* cam = nullptr;
    float value = -1;
    glm::vec3 vec(0);
    const float kPi = std::numbers::pi_v<float>;
    std::vector<Case> cases = {
        {"move", Ease::OutQuad, [&] { return Tweens::Move(t, end, 1.0f); }, [&] { return t->position(); },
         [&](float, float e) { return start + (end - start) * e; }},
        {"local move linear", Ease::Linear, [&] { return Tweens::LocalMove(t, end, 1.0f); },
         [&] { return t->localPosition(); }, [&](float, float e) { return start + (end - start) * e; }},
        {"move y", Ease::InQuad, [&] { return Tweens::MoveAxis(t, 1, 10.0f, 1.0f); }, [&] { return t->position(); },
         [&](float, float e) { return glm::vec3(1, 2 + 8 * e, 3); }},
        {"jump", Ease::Linear, [&] { return Tweens::Jump(t, end, 2.0f, 2, 1.0f); }, [&] { return t->position(); },
         [&](float tt, float e) {
             // The straight path plus a parabola for each of the two hops. f is the progress
             // within the current hop and 4 * f * (1 - f) peaks at 1 half-way, so the lift peaks
             // at the jump height 2. At tt = 0.1, f is 0.2 and the lift is 2 * 4 * 0.2 * 0.8 =
             // 1.28.
             glm::vec3 v = start + (end - start) * e;
             float f = tt * 2 - std::floor(tt * 2);
             if (tt >= 1) f = 0;
             v.y += 2.0f * 4 * f * (1 - f);
             return v;
         }},
        {"scale", Ease::OutQuad, [&] { return Tweens::Scale(t, glm::vec3(3), 1.0f); }, [&] { return t->localScale(); },
         [&](float, float e) { return glm::vec3(1) + glm::vec3(2) * e; }},
        {"scale x", Ease::Linear, [&] { return Tweens::ScaleAxis(t, 0, 4.0f, 1.0f); },
         [&] { return t->localScale(); }, [&](float, float e) { return glm::vec3(1 + 3 * e, 1, 1); }},
        {"punch", Ease::Linear, [&] { return Tweens::PunchPosition(t, glm::vec3(0, 1, 0), 1.0f, 4, 0.5f); },
         [&] { return t->localPosition(); },
         [&](float tt, float) {
             // Vibrato 4 gives four half waves over the run, negative ones are scaled by the
             // elasticity 0.5, and (1 - tt) fades the swing to nothing at the end. At tt = 0.375
             // the sine is -1, halved to -0.5 and faded to -0.3125.
             float s = std::sin(kPi * 4 * tt);
             if (s < 0) s *= 0.5f;
             return start + glm::vec3(0, 1, 0) * ((1 - tt) * s);
         }},
        {"value", Ease::InOutQuad, [&] { return Tweens::Value(10, 20, 1.0f, [&](float v) { value = v; }); },
         [&] { return glm::vec3(value); }, [&](float, float e) { return glm::vec3(10 + 10 * e); }},
        {"vector", Ease::Linear,
         [&] { return Tweens::Vector(start, end, 1.0f, [&](const glm::vec3& v) { vec = v; }); },
         [&] { return vec; }, [&](float, float e) { return start + (end - start) * e; }},
        {"field of view", Ease::OutCubic,
         [&] {
             // The camera is added here and not up front, so the read function below is only valid
             // after this one has run.
             cam = go->AddComponent<Camera>();
             cam->SetFieldOfView(60);
             return Tweens::FieldOfView(cam, 30, 1.0f);
         },
         [&] {
             fov = cam->fieldOfView();
             return glm::vec3(fov);
         },
         [&](float, float e) { return glm::vec3(60 - 30 * e); }},
    };
    // The cases share one node, so each round drops the earlier tweens and restores position and
    // scale before it makes its own tween.
    for (auto& c : cases) {
        Tweens::Reset();
        t->SetPosition(start);
        t->SetLocalScale(glm::vec3(1));
        auto tw = c.make();
        tw->SetEase(c.ease);
        bool completed = false;
        int updates = 0;
        tw->OnComplete([&] { completed = true; }).OnUpdate([&] { ++updates; });
        float elapsed = 0;
        for (float dt : kSteps) {
            Tweens::Update(dt);
            elapsed += dt;
            // The duration is one second, so elapsed seconds are also the progress; the clamp
            // holds the expected value at the end for the last step.
            float lin = std::min(1.0f, elapsed);
            ExpectVec(c.read(), c.expected(lin, EvaluateEase(c.ease, lin)), std::string(c.name) + " at " + std::to_string(elapsed));
            // Checked after each step, so completing too early fails as well as completing too
            // late. The slack covers a float sum of the first five steps that falls just short of
            // 1.
            EXPECT_EQ(completed, elapsed >= 1.0f - 1e-6f) << c.name;
        }
        EXPECT_TRUE(completed) << c.name;
        EXPECT_EQ(updates, 5) << c.name;  // the step after the end does not run it
        EXPECT_FALSE(tw->IsActive()) << c.name << ": auto-kill is on by default";
    }
}

// Each tween is run to its end before the next one starts, so two never drive the rotation at
// once. The half-way readings carry the proof, since the end pose alone does not tell which way
// the node turned.
TEST_F(TweenTest, RotationsFastBeyondAndLookAt) {
    t->SetRotation(Transform::FromEuler({0, 350, 0}));
    // From 350 to 10 degrees the short way is 20 degrees and is half done at 0; the long way round
    // would be at 180.
    auto tw = Tweens::LocalRotateShortest(t, {0, 10, 0}, 1.0f);
    tw->SetEase(Ease::Linear);
    Tweens::Update(0.5f);
    EXPECT_LT(QuatAngle(t->localRotation(), Transform::FromEuler({0, 0, 0})), 0.01f) << "the short way passes 0";
    Tweens::Update(0.5f);
    EXPECT_LT(QuatAngle(t->localRotation(), Transform::FromEuler({0, 10, 0})), 0.01f);

    t->SetRotation(Transform::FromEuler({0, 0, 0}));
    // 0 and 360 degrees are the same pose, so only the reading of 180 half-way shows that the node
    // turned at all.
    auto beyond = Tweens::Rotate(t, {0, 360, 0}, 1.0f, RotateMode::FastBeyond360);
    beyond->SetEase(Ease::Linear);
    Tweens::Update(0.5f);
    EXPECT_LT(QuatAngle(t->rotation(), Transform::FromEuler({0, 180, 0})), 0.01f) << "a full turn";
    Tweens::Update(0.5f);

    // Vertical-axis turn toward a point right of and above the node: only yaw changes.
    t->SetPosition({0, 0, 0});
    t->SetRotation(Transform::FromEuler({0, 0, 0}));
    // With the height of the point ignored the direction is +x, a yaw of 90 degrees, which a
    // linear ease has half done at 45.
    auto turn = Tweens::TurnTowards(t, {10, 10, 0}, 1.0f);
    turn->SetEase(Ease::Linear);
    Tweens::Update(0.5f);
    EXPECT_LT(QuatAngle(t->rotation(), Transform::FromEuler({0, 45, 0})), 0.01f);
    Tweens::Update(0.5f);
    EXPECT_LT(QuatAngle(t->rotation(), Transform::FromEuler({0, 90, 0})), 0.01f);

    t->SetRotation(Transform::FromEuler({0, 0, 0}));
    // Ten down and ten forward is a pitch of 45 degrees, positive meaning downward. The ease is
    // left at its default because only the end pose is checked.
    Tweens::LookAt(t, {0, -10, 10}, 1.0f);
    Tweens::Update(1.0f);
    EXPECT_LT(QuatAngle(t->rotation(), Transform::FromEuler({45, 0, 0})), 0.01f) << "pitch down toward the point";
}

TEST_F(TweenTest, DelayThenRestartWithAndWithoutDelay) {
    t->SetPosition({0, 0, 0});
    auto tw = Tweens::Move(t, {10, 0, 0}, 1.0f);
    // Without auto-kill the finished tween stays active, which the Restart calls further down
    // need.
    tw->SetEase(Ease::Linear).SetDelay(0.5f).SetAutoKill(false);
    int done = 0;
    tw->OnComplete([&] { ++done; });
    Tweens::Update(0.3f);
    EXPECT_FLOAT_EQ(t->position().x, 0);
    EXPECT_TRUE(tw->IsPlaying()) << "playing while it waits";
    Tweens::Update(0.3f);  // 0.1 s into the run
    EXPECT_NEAR(t->position().x, 1.0f, kEps);
    Tweens::Update(1.0f);
    EXPECT_NEAR(t->position().x, 10.0f, kEps);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(tw->IsActive());
    EXPECT_FALSE(tw->IsPlaying()) << "paused at its end";
    tw->Play();
    EXPECT_FALSE(tw->IsPlaying()) << "a completed tween does not play on";

    // Restart waits the delay again and takes the start value again.
    t->SetPosition({4, 0, 0});
    // The start value is taken anew once the delay is over: the node now runs from 4 to 10, so
    // half the run adds 3 and gives 7.
    tw->Restart(true);
    EXPECT_TRUE(tw->IsPlaying());
    Tweens::Update(0.4f);
    EXPECT_FLOAT_EQ(t->position().x, 4.0f);
    Tweens::Update(0.6f);  // 0.5 s delay + 0.5 s run
    EXPECT_NEAR(t->position().x, 4.0f + 6.0f * 0.5f, kEps);
    Tweens::Update(0.5f);
    EXPECT_EQ(done, 2);

    // The node already stands on the target, so start and end are equal and the value holds at 10.
    // Moved back to 0 first, the same restart covers a quarter of 10 and reads 2.5.
    tw->Restart(false);
    Tweens::Update(0.25f);
    EXPECT_NEAR(t->position().x, 10.0f - 0.0f, kEps) << "from where it is (its end) to the end";
    t->SetPosition({0, 0, 0});
    tw->Restart(false);
    Tweens::Update(0.25f);
    EXPECT_NEAR(t->position().x, 2.5f, kEps) << "no delay";
}

// A plain kill leaves the value where it is and skips the completion callback; a completing kill
// jumps to the end value and runs the callback once.
TEST_F(TweenTest, KillWithAndWithoutCompletingAndPause) {
    t->SetPosition({0, 0, 0});
    auto tw = Tweens::Move(t, {10, 0, 0}, 1.0f);
    tw->SetEase(Ease::Linear);
    int done = 0;
    tw->OnComplete([&] { ++done; });
    Tweens::Update(0.2f);
    tw->Pause();
    EXPECT_FALSE(tw->IsPlaying());
    // Time spent paused is not made up later: 0.2 s before and 0.2 s after the pause give 4, not
    // 9.
    Tweens::Update(0.5f);
    EXPECT_NEAR(t->position().x, 2.0f, kEps) << "paused";
    tw->Play();
    Tweens::Update(0.2f);
    EXPECT_NEAR(t->position().x, 4.0f, kEps) << "resumed where it was";
    tw->Kill();
    EXPECT_FALSE(tw->IsActive());
    Tweens::Update(0.5f);
    EXPECT_NEAR(t->position().x, 4.0f, kEps) << "killed stays where it is";
    EXPECT_EQ(done, 0);
    tw->Restart();
    EXPECT_FALSE(tw->IsActive()) << "a killed tween stays killed";

    auto tw2 = Tweens::Move(t, {-3, 0, 0}, 1.0f);
    tw2->OnComplete([&] { ++done; });
    Tweens::Update(0.1f);
    tw2->Kill(true);
    EXPECT_NEAR(t->position().x, -3.0f, kEps);
    EXPECT_EQ(done, 1);
    // Killing again must not run the completion callback a second time.
    tw2->Kill(true);
    EXPECT_EQ(done, 1);
    // No update ran since the last kill, so killed tweens leave the count at once.
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, AutoPlayOffWaitsForPlay) {
    // Set before the tween is made, because the default applies to new tweens.
    Tweens::SetDefaultAutoPlay(false);
    t->SetPosition({0, 0, 0});
    auto tw = Tweens::Move(t, {10, 0, 0}, 1.0f);
    tw->SetEase(Ease::Linear);
    EXPECT_TRUE(tw->IsActive());
    EXPECT_FALSE(tw->IsPlaying());
    Tweens::Update(0.5f);
    EXPECT_FLOAT_EQ(t->position().x, 0);
    // The half second before this call does not count, so the next one brings the node to 5 and
    // not to 10.
    tw->Play();
    Tweens::Update(0.5f);
    EXPECT_NEAR(t->position().x, 5.0f, kEps);
}

// Runs once with safe mode on and once with it off. Both end the tweens without further callbacks;
// the difference is whether an error is logged.
TEST_F(TweenTest, DestroyedTargetEndsWithoutTouchingIt) {
    for (bool safe : {true, false}) {
        // Created inside the loop, so each round counts its own messages only.
        SceneTest::LogCapture log;
        TweenSettings::Init(false, safe, TweenLogBehaviour::ErrorsOnly);
        GameObject* victim = GameObject::Create("victim");
        auto tw = Tweens::Move(victim->transform(), {10, 0, 0}, 1.0f);
        Camera* cam = victim->AddComponent<Camera>();
        auto fov = Tweens::FieldOfView(cam, 10, 1.0f);
        int calls = 0;
        tw->OnUpdate([&] { ++calls; }).OnComplete([&] { ++calls; });
        fov->OnUpdate([&] { ++calls; });
        Tweens::Update(0.1f);
        // One update callback from each of the two tweens; neither is near its end after 0.1 s.
        EXPECT_EQ(calls, 2);
        // The target has to be gone before the next update, so it is destroyed immediately.
        Object::DestroyImmediate(victim);
        Tweens::Update(0.1f);
        EXPECT_FALSE(tw->IsActive());
        EXPECT_FALSE(fov->IsActive());
        EXPECT_EQ(calls, 2) << "no callbacks after the target is gone";
        tw->Kill(true);
        EXPECT_EQ(calls, 2);
        // With safe mode off there is one error for each tween whose target vanished.
        EXPECT_EQ(log.Count(LogType::Error, {"destroyed"}), safe ? 0 : 2);
    }
}

// The callbacks change the set of tweens while an update is walking through it: one tween kills
// another, and its completion adds a new one.
TEST_F(TweenTest, CallbacksMayKillAndCreateTweens) {
    t->SetPosition({0, 0, 0});
    TweenPtr second;
    auto first = Tweens::Move(t, {1, 0, 0}, 0.5f);
    first->OnComplete([&] { second = Tweens::Move(t, {2, 0, 0}, 0.5f); });
    auto other = Tweens::Value(0, 1, 1.0f, [](float) {});
    first->OnUpdate([&] { other->Kill(); });
    Tweens::Update(0.5f);
    ASSERT_TRUE(second);
    EXPECT_FALSE(other->IsActive());
    // Had the new tween also received this update's 0.5 s, it would already have finished and x
    // would be 2.
    EXPECT_NEAR(t->position().x, 1.0f, kEps) << "the new tween waits for the next update";
    Tweens::Update(0.5f);
    EXPECT_NEAR(t->position().x, 2.0f, kEps);
}

TEST_F(TweenTest, FrameLoopRunsTweensOnScaledTime) {
    t->SetPosition({0, 0, 0});
    auto tw = Tweens::Move(t, {10, 0, 0}, 1.0f);
    tw->SetEase(Ease::Linear);
    engine.Step(0.1f);  // the runner made with the tween starts in this frame
    // What the first frame contributes is left open, so the scaled frames are measured from here.
    float afterFirst = t->position().x;
    Time::SetTimeScale(0.5f);
    engine.StepFrames(4, 0.1f);
    // Four frames of 0.1 s at half speed are 0.2 s of tween time, which is 2 units of the 10.
    EXPECT_NEAR(t->position().x - afterFirst, 10.0f * 4 * 0.05f, 1e-3f);
    // The time scale is static and is put back to normal; the 2 s that follow are more than the
    // rest of the run needs.
    Time::SetTimeScale(1.0f);
    engine.StepFrames(20, 0.1f);
    EXPECT_NEAR(t->position().x, 10.0f, kEps);
    EXPECT_FALSE(tw->IsActive());
}

} // namespace
