/*
 * Animates transforms, camera fields of view and plain values over time. The Tweens factories
 * build a concrete tween, set its options and pass it to Register, which adds it to a shared list
 * and sees to it that a runner component exists while an engine is current. Once per frame the
 * runner hands the scaled delta time to Tweens::Update, which advances a copy of the list and then
 * drops inactive tweens. Advance first uses up the delay, then calls Begin to capture the start
 * state, then Apply with raw and eased progress. Transform tweens therefore start from wherever
 * the object is when motion begins, not where it was when the tween was created.
 */
#include "host/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>
#include <numbers>

#include "host/Log.h"
#include "host/Time.h"
#include "host/render/Camera.h"
#include "host/scene/Engine.h"
#include "host/scene/GameObject.h"
#include "host/scene/Transform.h"
#include "host/tween/TweenSettings.h"

namespace Host {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The list shares ownership, so a tween whose handle the caller discards still runs until it turns
// inactive.
struct Registry {
    std::vector<TweenPtr> tweens;
    bool autoPlay = true;
};

Registry& Reg() {
    static Registry r;
    return r;
}

/// Runs the tweens once per frame on scaled time, after the game root.
class TweenRunner final : public ScriptBehaviour {
    HOST_COMPONENT(TweenRunner, "Host.TweenRunner")
    static constexpr int executionOrder = ExecutionOrder::ActionRunner;

protected:
    void Update() override { Tweens::Update(Time::deltaTime()); }
};

// Held weakly so that a destroyed runner reads as null and EnsureRunner builds a new one.
WeakRef<TweenRunner>& Runner() {
    static WeakRef<TweenRunner> runner;
    return runner;
}

// Without a current engine this does nothing and the tween simply waits in the list. A later
// Register call with an engine present creates the runner, which then drives the waiting tweens
// too. The runner's object must outlive scene loads because the list does.
void EnsureRunner() {
    if (!Engine::Current() || Runner().Get()) return;
    GameObject* go = GameObject::Create("[Tweens]");
    Object::DontDestroyOnLoad(go);
    Runner() = WeakRef<TweenRunner>(go->AddComponent<TweenRunner>());
}

// Builds a rotation whose +Z axis points from one position to the other, or returns the fallback
// when the two nearly coincide and there is no direction to normalize.
glm::quat LookRotation(const glm::vec3& from, const glm::vec3& point, const glm::vec3& worldUp, const glm::quat& fallback) {
    glm::vec3 f = point - from;
    if (glm::length(f) < 1e-6f) return fallback;
    f = glm::normalize(f);
    glm::vec3 u = worldUp;
    // An up vector parallel to f gives a zero cross product, which cannot be normalized. Another
    // axis is substituted: for f = (0, 1, 0), |f.y| is 1 and Z is used; for a mostly horizontal f,
    // Y is used.
    if (glm::length(glm::cross(u, f)) < 1e-6f) u = std::abs(f.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
    // The order of the cross products fixes the handedness: u = +Y and f = +Z give r = +X and up =
    // +Y, which is the identity rotation.
    glm::vec3 r = glm::normalize(glm::cross(u, f));
    glm::vec3 up = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, up, f)));
}

// Sine with vibrato half-waves over the tween, fading linearly to zero so the target ends where it
// began. Elasticity scales the negative swings; 0 removes them. With vibrato 2 and elasticity 0.5,
// t = 0.25 gives 0.75 * 1 = 0.75, and t = 0.75 gives 0.25 * -0.5 = -0.125.
float PunchWave(float t, int vibrato, float elasticity) {
    float s = std::sin(kPi * static_cast<float>(vibrato) * t);
    if (s < 0) s *= std::clamp(elasticity, 0.0f, 1.0f);
    return (1.0f - t) * s;
}

/// A tween on a transform: Get reads the animated value, Set writes it.
template <class V>
class TransformTween : public Tween {
public:
    using Getter = V (*)(const Transform&);
    using Setter = void (*)(Transform&, const V&);
    // The transform is also set as the base class's target, which is what ties the TargetGone
    // checks to it.
    TransformTween(Transform* t, float duration) : Tween(duration), m_transform(t) { SetTarget(t); }

protected:
    // Begin and Apply dereference this without a null check; they rely on Advance and Kill testing
    // TargetGone first.
    Transform* T() const { return m_transform.Get(); }
    WeakRef<Transform> m_transform;
};

enum class PosSpace { World, Local };

glm::vec3 ReadPos(const Transform& t, PosSpace s) { return s == PosSpace::World ? t.position() : t.localPosition(); }
void WritePos(Transform& t, PosSpace s, const glm::vec3& v) {
    if (s == PosSpace::World) t.SetPosition(v);
    else t.SetLocalPosition(v);
}
glm::quat ReadRot(const Transform& t, PosSpace s) { return s == PosSpace::World ? t.rotation() : t.localRotation(); }
void WriteRot(Transform& t, PosSpace s, const glm::quat& q) {
    if (s == PosSpace::World) t.SetRotation(q);
    else t.SetLocalRotation(q);
}

// Moves in world or local space. An axis of -1 animates the whole vector, 0 to 2 a single
// component; a jump count of 0 means no arc.
class MoveTween final : public TransformTween<glm::vec3> {
public:
    MoveTween(Transform* t, PosSpace s, glm::vec3 end, float d, int axis, float jumpPower, int jumps)
        : TransformTween(t, d), m_space(s), m_end(end), m_axis(axis), m_power(jumpPower), m_jumps(jumps) {}

protected:
    void Begin() override { m_start = ReadPos(*T(), m_space); }
    void Apply(float t, float e) override {
        glm::vec3 v = m_start + (m_end - m_start) * e;
        if (m_jumps > 0) {
            // Hops follow raw progress, not eased progress, so they take equal time whatever the
            // ease. With 2 jumps, t = 0.25 gives f = 0.5 and 4 * 0.5 * 0.5 = 1, the full jump
            // power; at t = 0.5 f wraps to 0 and the path touches its base line.
            float f = t * static_cast<float>(m_jumps);
            f -= std::floor(f);
            if (t >= 1.0f) f = 0;
            v.y += m_power * 4.0f * f * (1.0f - f);
        }
        // Snapping comes after the arc is added, so the jump height is rounded as well.
        v = Snap(v);
        if (m_axis >= 0) {
            // Re-reads the current position so the other two components keep whatever else has
            // moved them. This lets separate X and Z tweens run on one transform at once.
            glm::vec3 now = ReadPos(*T(), m_space);
            now[m_axis] = v[m_axis];
            v = now;
        }
        WritePos(*T(), m_space, v);
    }

private:
    PosSpace m_space;
    glm::vec3 m_start{0}, m_end;
    int m_axis;
    float m_power;
    int m_jumps;
};

// Rotates by Euler angles, to a quaternion, or to face a point. The public fields are read from
// Begin onwards, so the factories fill them in before registering the tween.
class RotateTween final : public TransformTween<glm::quat> {
public:
    enum class Kind { Euler, Quaternion, LookAt };
    RotateTween(Transform* t, PosSpace s, float d, Kind kind) : TransformTween(t, d), m_space(s), m_kind(kind) {}
    RotateMode mode = RotateMode::Fast;
    glm::vec3 endEuler{0};
    glm::quat endQ{1, 0, 0, 0};
    glm::vec3 towards{0};
    AxisConstraint constraint = AxisConstraint::None;
    std::optional<glm::vec3> up;

protected:
    void Begin() override {
        m_startQ = ReadRot(*T(), m_space);
        m_startEuler = Transform::ToEuler(m_startQ);
        if (m_kind == Kind::LookAt) {
            // The facing rotation is worked out once from world position, so the tween does not
            // follow a point that moves later.
            glm::quat look = LookRotation(T()->position(), towards, up.value_or(glm::vec3(0, 1, 0)), T()->rotation());
            if (constraint != AxisConstraint::None) {
                glm::vec3 le = Transform::ToEuler(look);
                glm::vec3 e = m_startEuler;
                // A constraint takes one Euler angle from the facing rotation and keeps the other
                // two from the start. With Y, a start of (10, 20, 0) and a facing of (30, 90, 0)
                // give (10, 90, 0).
                int axis = constraint == AxisConstraint::X ? 0 : constraint == AxisConstraint::Y ? 1 : 2;
                e[axis] = le[axis];
                look = Transform::FromEuler(e);
            }
            m_endResolved = look;
        } else if (m_kind == Kind::Quaternion) {
            m_endResolved = glm::normalize(endQ);
        } else if (mode == RotateMode::LocalAxisAdd) {
            m_endResolved = glm::normalize(m_startQ * Transform::FromEuler(endEuler));
        } else {
            m_endResolved = Transform::FromEuler(endEuler);
        }
    }
    void Apply(float, float e) override {
        glm::quat q;
        if (m_kind == Kind::Euler && mode == RotateMode::FastBeyond360) {
            // Interpolates the angles themselves so that full laps survive: from 0 to 720, e = 0.5
            // gives 360. A slerp between the two end orientations would lose those laps.
            q = Transform::FromEuler(m_startEuler + (endEuler - m_startEuler) * e);
        } else if (m_kind == Kind::Euler && mode == RotateMode::LocalAxisAdd) {
            // Scales the added angles and multiplies on the right, so the turn is about the
            // object's own starting axes. An added 180 is 90 at e = 0.5.
            q = m_startQ * Transform::FromEuler(endEuler * e);
        } else {
            q = glm::slerp(m_startQ, m_endResolved, e);  // glm takes the short arc
        }
        WriteRot(*T(), m_space, glm::normalize(q));
    }

private:
    PosSpace m_space;
    Kind m_kind;
    glm::quat m_startQ{1, 0, 0, 0}, m_endResolved{1, 0, 0, 0};
    glm::vec3 m_startEuler{0};
};

// Animates local scale; as in MoveTween, an axis of -1 means the whole vector, otherwise the other
// two components are re-read and left as they are.
class ScaleTween final : public TransformTween<glm::vec3> {
public:
    ScaleTween(Transform* t, glm::vec3 end, float d, int axis) : TransformTween(t, d), m_end(end), m_axis(axis) {}

protected:
    void Begin() override { m_start = T()->localScale(); }
    void Apply(float, float e) override {
        glm::vec3 v = Snap(m_start + (m_end - m_start) * e);
        if (m_axis >= 0) {
            glm::vec3 now = T()->localScale();
            now[m_axis] = v[m_axis];
            v = now;
        }
        T()->SetLocalScale(v);
    }

private:
    glm::vec3 m_start{1}, m_end;
    int m_axis;
};

// Adds a decaying wobble to the local state captured in Begin. It uses raw progress, so the ease
// has no effect, and the offset is zero at the end.
class PunchTween final : public TransformTween<glm::vec3> {
public:
    enum class What { Position, Rotation, Scale };
    PunchTween(Transform* t, What w, glm::vec3 punch, float d, int vibrato, float elasticity)
        : TransformTween(t, d), m_what(w), m_punch(punch), m_vibrato(vibrato), m_elasticity(elasticity) {}

protected:
    void Begin() override {
        m_start = m_what == What::Position ? T()->localPosition()
                  : m_what == What::Scale  ? T()->localScale()
                                           : glm::vec3(0);
        m_startQ = T()->localRotation();
    }
    void Apply(float t, float) override {
        glm::vec3 off = m_punch * PunchWave(t, m_vibrato, m_elasticity);
        switch (m_what) {
        case What::Position: T()->SetLocalPosition(Snap(m_start + off)); break;
        case What::Scale: T()->SetLocalScale(m_start + off); break;
        // The offset is multiplied on the right, so the wobble is about the object's own axes.
        case What::Rotation: T()->SetLocalRotation(m_startQ * Transform::FromEuler(off)); break;
        }
    }

private:
    What m_what;
    glm::vec3 m_punch;
    int m_vibrato;
    float m_elasticity;
    glm::vec3 m_start{0};
    glm::quat m_startQ{1, 0, 0, 0};
};

// Reads its start value through the getter when motion begins, so the getter must not be empty. An
// empty setter is allowed and turns the tween into a plain timer.
class FloatTween final : public Tween {
public:
    FloatTween(float d, float to, std::function<float()> get, std::function<void(float)> set)
        : Tween(d), m_to(to), m_get(std::move(get)), m_set(std::move(set)) {}

protected:
    void Begin() override { m_from = m_get(); }
    void Apply(float, float e) override {
        if (m_set) m_set(Snap(m_from + (m_to - m_from) * e));
    }

private:
    float m_from = 0, m_to;
    std::function<float()> m_get;
    std::function<void(float)> m_set;
};

// Both ends are fixed at creation, which leaves Begin nothing to capture.
class VectorTween final : public Tween {
public:
    VectorTween(float d, glm::vec3 from, glm::vec3 to, std::function<void(const glm::vec3&)> set)
        : Tween(d), m_from(from), m_to(to), m_set(std::move(set)) {}

protected:
    void Begin() override {}
    void Apply(float, float e) override {
        if (m_set) m_set(Snap(m_from + (m_to - m_from) * e));
    }

private:
    glm::vec3 m_from, m_to;
    std::function<void(const glm::vec3&)> m_set;
};

} // namespace

// Maps progress, clamped to 0..1, onto the curve. The in-out curves join two halves at 0.5:
// InOutQuad gives 2 * 0.0625 = 0.125 at t = 0.25 and 1 - 0.25 / 2 = 0.875 at t = 0.75. A value
// outside the listed cases falls through to linear.
float EvaluateEase(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1.0f - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1.0f - std::pow(1.0f - t, 3.0f);
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1.0f - std::pow(-2 * t + 2, 3.0f) / 2;
    // Returns exactly 1 at the end rather than depending on how the float cosine rounds near pi /
    // 2.
    case Ease::InSine: return t >= 1.0f ? 1.0f : 1.0f - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    }
    return t;
}

// ---- Tween ----

Tween::Tween(float duration) : m_duration(duration > 0 ? duration : 0), m_ease(Tweens::kDefaultEase) {
    // The default is copied here, so changing it later affects new tweens but not existing ones.
    m_playing = Reg().autoPlay;
}

float Tween::Snap(float v) const { return m_snapping ? std::round(v) : v; }
glm::vec3 Tween::Snap(const glm::vec3& v) const { return m_snapping ? glm::round(v) : v; }

// Resumes a paused tween. A completed one needs Restart, and a killed one stays dead.
void Tween::Play() {
    if (m_active && !m_complete) m_playing = true;
}

void Tween::Pause() { m_playing = false; }

// Clearing m_started makes Begin run again, so the start is captured afresh from the target's
// current state. Without the delay, the delay counts as already served. An inactive tween,
// including one ended by auto-kill, cannot be restarted.
void Tween::Restart(bool includeDelay) {
    if (!m_active) return;
    m_position = 0;
    m_delayDone = includeDelay ? 0 : m_delay;
    m_started = false;
    m_complete = false;
    m_playing = true;
}

// With complete set, the tween jumps to its end value and runs onComplete, but not onUpdate. If
// the target is gone or the tween has already completed, it is just deactivated.
void Tween::Kill(bool complete) {
    if (!m_active) return;
    auto keep = shared_from_this();  // callbacks may drop the last outside handle
    if (complete && !m_complete && !TargetGone()) {
        // Apply needs the start state, which is missing if the tween is killed during its delay or
        // before its first step.
        if (!m_started) {
            Begin();
            m_started = true;
        }
        m_position = m_duration;
        Apply(1.0f, 1.0f);
        m_complete = true;
        if (m_onComplete) m_onComplete();
    }
    // Cleared after the callback, so a Restart made inside onComplete does not outlive the kill.
    m_active = false;
    m_playing = false;
}

// One frame's step. A negative dt is ignored, while a dt of 0 still applies the current position.
void Tween::Advance(float dt) {
    if (!m_active || !m_playing || dt < 0) return;
    auto keep = shared_from_this();
    if (TargetGone()) {
        // The options decide just what is logged. The tween is deactivated in either mode, and
        // onComplete does not run.
        if (!TweenSettings::options().useSafeMode)
            Debug::LogError("Tween target was destroyed while the tween ran; the tween is killed");
        else if (TweenSettings::options().logBehaviour == TweenLogBehaviour::Verbose)
            Debug::LogWarning("Tween target was destroyed; the tween is killed (safe mode)");
        m_active = false;
        m_playing = false;
        return;
    }
    if (m_delayDone < m_delay) {
        m_delayDone += dt;
        if (m_delayDone < m_delay) return;
        // Time left over after the delay goes into the motion. With a delay of 0.5, 0.4 already
        // served and dt = 0.3, the motion receives 0.2.
        dt = m_delayDone - m_delay;
        m_delayDone = m_delay;
    }
    if (!m_started) {
        Begin();
        m_started = true;
    }
    m_position = std::min(m_duration, m_position + dt);
    // A zero duration finishes on its first step and avoids the division; the constructor turns
    // negative durations into zero.
    float t = m_duration > 0 ? m_position / m_duration : 1.0f;
    if (t >= 1.0f) t = 1.0f;
    // The last step passes exactly 1 instead of the eased value, so the end is reached without
    // rounding from the curve.
    Apply(t, t >= 1.0f ? 1.0f : EvaluateEase(m_ease, t));
    if (m_onUpdate) m_onUpdate();
    // onUpdate may have killed the tween, so the flags are read again before completing it.
    if (t >= 1.0f && m_active && !m_complete) Finish();
}

// State is set before the callback so that onComplete can call Restart. That clears m_complete,
// and the check afterwards then spares the tween from auto-kill. Without auto-kill a finished
// tween stays active but idle in the list until it is restarted or killed.
void Tween::Finish() {
    m_complete = true;
    m_playing = false;
    if (m_onComplete) m_onComplete();
    if (m_autoKill && m_complete) {
        m_active = false;
    }
}

// ---- Tweens ----

TweenPtr Tweens::Register(TweenPtr tween) {
    // A tween registered from a callback during Update first advances on the next Update, because
    // the running loop works on a copy.
    Reg().tweens.push_back(tween);
    EnsureRunner();
    return tween;
}

TweenPtr Tweens::Move(Transform* t, const glm::vec3& end, float d, bool snapping) {
    auto tw = std::make_shared<MoveTween>(t, PosSpace::World, end, d, -1, 0.0f, 0);
    tw->SetSnapping(snapping);
    return Register(tw);
}
TweenPtr Tweens::LocalMove(Transform* t, const glm::vec3& end, float d, bool snapping) {
    auto tw = std::make_shared<MoveTween>(t, PosSpace::Local, end, d, -1, 0.0f, 0);
    tw->SetSnapping(snapping);
    return Register(tw);
}
TweenPtr Tweens::MoveAxis(Transform* t, int axis, float end, float d, bool snapping) {
    glm::vec3 e(0);
    // Keeps an out-of-range axis from reaching MoveTween, where a negative one would mean the
    // whole vector; 5 becomes 2 and -1 becomes 0.
    axis = std::clamp(axis, 0, 2);
    e[axis] = end;
    auto tw = std::make_shared<MoveTween>(t, PosSpace::World, e, d, axis, 0.0f, 0);
    tw->SetSnapping(snapping);
    return Register(tw);
}
TweenPtr Tweens::LocalMoveAxis(Transform* t, int axis, float end, float d, bool snapping) {
    glm::vec3 e(0);
    axis = std::clamp(axis, 0, 2);
    e[axis] = end;
    auto tw = std::make_shared<MoveTween>(t, PosSpace::Local, e, d, axis, 0.0f, 0);
    tw->SetSnapping(snapping);
    return Register(tw);
}
TweenPtr Tweens::Jump(Transform* t, const glm::vec3& end, float power, int jumps, float d, bool snapping) {
    // At least one jump is forced, since a count of 0 would switch the arc off.
    auto tw = std::make_shared<MoveTween>(t, PosSpace::World, end, d, -1, power, std::max(1, jumps));
    tw->SetSnapping(snapping);
    return Register(tw);
}
TweenPtr Tweens::LocalJump(Transform* t, const glm::vec3& end, float power, int jumps, float d, bool snapping) {
    auto tw = std::make_shared<MoveTween>(t, PosSpace::Local, end, d, -1, power, std::max(1, jumps));
    tw->SetSnapping(snapping);
    return Register(tw);
}
TweenPtr Tweens::Rotate(Transform* t, const glm::vec3& endEuler, float d, RotateMode mode) {
    auto tw = std::make_shared<RotateTween>(t, PosSpace::World, d, RotateTween::Kind::Euler);
    tw->endEuler = endEuler;
    tw->mode = mode;
    return Register(tw);
}
TweenPtr Tweens::LocalRotate(Transform* t, const glm::vec3& endEuler, float d, RotateMode mode) {
    auto tw = std::make_shared<RotateTween>(t, PosSpace::Local, d, RotateTween::Kind::Euler);
    tw->endEuler = endEuler;
    tw->mode = mode;
    return Register(tw);
}
TweenPtr Tweens::RotateQuaternion(Transform* t, const glm::quat& end, float d) {
    auto tw = std::make_shared<RotateTween>(t, PosSpace::World, d, RotateTween::Kind::Quaternion);
    tw->endQ = end;
    return Register(tw);
}
TweenPtr Tweens::LocalRotateQuaternion(Transform* t, const glm::quat& end, float d) {
    auto tw = std::make_shared<RotateTween>(t, PosSpace::Local, d, RotateTween::Kind::Quaternion);
    tw->endQ = end;
    return Register(tw);
}
TweenPtr Tweens::LookAt(Transform* t, const glm::vec3& towards, float d, AxisConstraint c, std::optional<glm::vec3> up) {
    auto tw = std::make_shared<RotateTween>(t, PosSpace::World, d, RotateTween::Kind::LookAt);
    tw->towards = towards;
    tw->constraint = c;
    tw->up = up;
    return Register(tw);
}
// Changes the Y angle alone, so the object keeps its starting X and Z angles even when the point
// is higher or lower.
TweenPtr Tweens::TurnTowards(Transform* t, const glm::vec3& point, float d) {
    return LookAt(t, point, d, AxisConstraint::Y);
}
// Fast mode ends in a slerp, which takes the short way round: 350 to 10 turns by 20.
TweenPtr Tweens::LocalRotateShortest(Transform* t, const glm::vec3& endEuler, float d) {
    return LocalRotate(t, endEuler, d, RotateMode::Fast);
}
TweenPtr Tweens::Scale(Transform* t, const glm::vec3& end, float d) {
    return Register(std::make_shared<ScaleTween>(t, end, d, -1));
}
TweenPtr Tweens::ScaleAxis(Transform* t, int axis, float end, float d) {
    glm::vec3 e(0);
    axis = std::clamp(axis, 0, 2);
    e[axis] = end;
    return Register(std::make_shared<ScaleTween>(t, e, d, axis));
}
TweenPtr Tweens::PunchPosition(Transform* t, const glm::vec3& punch, float d, int vibrato, float elasticity,
                               bool snapping) {
    auto tw = std::make_shared<PunchTween>(t, PunchTween::What::Position, punch, d, vibrato, elasticity);
    tw->SetSnapping(snapping);
    return Register(tw);
}
TweenPtr Tweens::PunchRotation(Transform* t, const glm::vec3& punch, float d, int vibrato, float elasticity) {
    return Register(std::make_shared<PunchTween>(t, PunchTween::What::Rotation, punch, d, vibrato, elasticity));
}
TweenPtr Tweens::PunchScale(Transform* t, const glm::vec3& punch, float d, int vibrato, float elasticity) {
    return Register(std::make_shared<PunchTween>(t, PunchTween::What::Scale, punch, d, vibrato, elasticity));
}
TweenPtr Tweens::Value(float from, float to, float d, std::function<void(float)> setter) {
    // The fixed start is wrapped in a getter because FloatTween obtains its start that way.
    return Register(std::make_shared<FloatTween>(d, to, [from] { return from; }, std::move(setter)));
}
TweenPtr Tweens::Vector(const glm::vec3& from, const glm::vec3& to, float d, std::function<void(const glm::vec3&)> setter) {
    return Register(std::make_shared<VectorTween>(d, from, to, std::move(setter)));
}
TweenPtr Tweens::FieldOfView(Camera* camera, float end, float d) {
    // The lambdas hold the camera weakly and check it on each call, so the tween does not keep a
    // raw pointer to it. Setting it as target also lets Advance end the tween once the camera is
    // gone.
    WeakRef<Camera> cam(camera);
    auto tw = std::make_shared<FloatTween>(
        d, end, [cam] { return cam.Get() ? cam.Get()->fieldOfView() : 0.0f; },
        [cam](float v) {
            if (cam.Get()) cam.Get()->SetFieldOfView(v);
        });
    tw->SetTarget(camera);
    return Register(tw);
}

void Tweens::Update(float dt) {
    // Callbacks may register tweens or call KillAll, which would invalidate iterators into the
    // live list. The copy also keeps each tween alive through the loop; one killed by an earlier
    // callback returns at once from Advance.
    auto snapshot = Reg().tweens;
    for (auto& tw : snapshot) tw->Advance(dt);
    auto& list = Reg().tweens;
    list.erase(std::remove_if(list.begin(), list.end(), [](const TweenPtr& t) { return !t->IsActive(); }), list.end());
}

void Tweens::SetDefaultAutoPlay(bool autoPlay) { Reg().autoPlay = autoPlay; }
bool Tweens::defaultAutoPlay() { return Reg().autoPlay; }

// Includes paused tweens and finished ones without auto-kill. Killed tweens still awaiting removal
// by Update are not counted.
int Tweens::ActiveCount() {
    int n = 0;
    for (auto& t : Reg().tweens) n += t->IsActive() ? 1 : 0;
    return n;
}

void Tweens::KillAll(bool complete) {
    // Iterates over a copy because onComplete, run when complete is set, may change the list.
    auto snapshot = Reg().tweens;
    for (auto& t : snapshot) t->Kill(complete);
    Reg().tweens.clear();
}

// Kills without completing, so no onComplete runs. The runner object is left in place.
void Tweens::Reset() {
    KillAll(false);
    Reg().autoPlay = true;
}

} // namespace Host
