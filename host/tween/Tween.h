#pragma once
// The tween engine: values of scene objects (position, rotation, scale, a
// camera's field of view) or plain values driven from their value at the
// moment the tween starts to an end value over a duration.
//
// Timeline of one tween: an optional delay, then `duration` seconds in which
// t goes 0 -> 1. Each update applies ease(t) (Ease below). When the delay is
// over the tween takes its start value from the target ("starts"), so a tween
// always runs from wherever the target is at that moment; Restart takes it
// again.
//
// Defaults:
//   - ease: Tweens::kDefaultEase = Ease::OutQuad, f(t) = 1 - (1 - t)^2;
//   - auto-play: on (Tweens::SetDefaultAutoPlay), a new tween plays at once;
//   - auto-kill: on, a completed tween is killed (IsActive false); with it
//     off the tween stays alive, paused at its end, and can be restarted.
//
// Safe mode (TweenSettings): a tween whose target object is destroyed is
// killed on its next update without touching the target and without its
// callbacks. With safe mode off the same happens (the target's memory must
// never be touched), and an error is logged.
//
// Update: Tweens::Update(dt) advances every playing tween by dt seconds. The
// frame loop calls it once per frame with the scaled frame time from a runner
// component in the ActionRunner slot (made on the first tween created while
// an Engine runs). Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "host/scene/Object.h"

namespace Host {

class Transform;
class Camera;

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
};

/// ease(t) for t in [0, 1]; every ease gives 0 at 0 and 1 at 1.
float EvaluateEase(Ease ease, float t);

/// How a rotation tween goes to its end Euler angles.
enum class RotateMode {
    Fast,           ///< the shortest way to the end rotation (spherical interpolation)
    FastBeyond360,  ///< each Euler angle from its start to the end value as given (may turn more than 360)
    LocalAxisAdd,   ///< the end angles are added to the start rotation about its own axes
};

/// Which axis a look-at turn may use.
enum class AxisConstraint { None, X, Y, Z };

class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;

    Tween& SetEase(Ease ease) { m_ease = ease; return *this; }
    Tween& SetAutoKill(bool autoKill) { m_autoKill = autoKill; return *this; }
    Tween& SetDelay(float seconds) { m_delay = seconds > 0 ? seconds : 0; return *this; }
    /// Round every animated component to a whole number.
    Tween& SetSnapping(bool snapping) { m_snapping = snapping; return *this; }
    /// Ties the tween to an object for safe mode (tweens on a transform or camera have it already).
    Tween& SetTarget(Object* target) { m_target = WeakRef<Object>(target); m_hasTarget = target != nullptr; return *this; }
    /// After every applied step.
    Tween& OnUpdate(std::function<void()> callback) { m_onUpdate = std::move(callback); return *this; }
    /// Once per run, when the tween reaches its end (or is killed with complete).
    Tween& OnComplete(std::function<void()> callback) { m_onComplete = std::move(callback); return *this; }

    Ease ease() const { return m_ease; }
    bool autoKill() const { return m_autoKill; }
    float delay() const { return m_delay; }
    float duration() const { return m_duration; }
    /// Seconds of the run done (0..duration), the delay not counted.
    float elapsed() const { return m_position; }

    /// Not killed.
    bool IsActive() const { return m_active; }
    /// Active, not paused and not at its end.
    bool IsPlaying() const { return m_active && m_playing; }
    /// True once this run reached its end.
    bool IsComplete() const { return m_complete; }

    /// Plays a paused tween (nothing for a completed or killed one).
    void Play();
    /// Pauses where it is.
    void Pause();
    /// Plays again from the beginning: the delay is waited again when
    /// includeDelay, the start value is taken again when the run starts.
    void Restart(bool includeDelay = true);
    /// Ends the tween. With complete, the end value is applied (when the target
    /// still lives) and the completion callback runs first.
    void Kill(bool complete = false);

    /// Advances by dt seconds (Tweens::Update calls it; tests may too).
    void Advance(float dt);

protected:
    explicit Tween(float duration);
    /// Reads the start value from the target.
    virtual void Begin() = 0;
    /// Applies the value at linear progress `t` and eased progress `e`.
    virtual void Apply(float t, float e) = 0;

    float Snap(float v) const;
    glm::vec3 Snap(const glm::vec3& v) const;
    bool TargetGone() const { return m_hasTarget && !m_target.Get(); }

private:
    friend class Tweens;
    void Finish();

    float m_duration;
    float m_delay = 0;
    float m_delayDone = 0;
    float m_position = 0;
    Ease m_ease;
    bool m_autoKill = true;
    bool m_snapping = false;
    bool m_active = true;
    bool m_playing = true;
    bool m_started = false;
    bool m_complete = false;
    bool m_hasTarget = false;
    WeakRef<Object> m_target;
    std::function<void()> m_onUpdate;
    std::function<void()> m_onComplete;
};

using TweenPtr = std::shared_ptr<Tween>;

/// Makes tweens and runs them.
class Tweens {
public:
    Tweens() = delete;
    static constexpr Ease kDefaultEase = Ease::OutQuad;

    // ---- transforms ----
    static TweenPtr Move(Transform* t, const glm::vec3& end, float duration, bool snapping = false);
    static TweenPtr LocalMove(Transform* t, const glm::vec3& end, float duration, bool snapping = false);
    /// One axis (0 x, 1 y, 2 z) of the world / local position.
    static TweenPtr MoveAxis(Transform* t, int axis, float end, float duration, bool snapping = false);
    static TweenPtr LocalMoveAxis(Transform* t, int axis, float end, float duration, bool snapping = false);
    /// `jumps` arcs of height `power` above the eased line from the start to the end (world / local).
    static TweenPtr Jump(Transform* t, const glm::vec3& end, float power, int jumps, float duration, bool snapping = false);
    static TweenPtr LocalJump(Transform* t, const glm::vec3& end, float power, int jumps, float duration,
                              bool snapping = false);
    /// To end Euler angles (degrees), world / local.
    static TweenPtr Rotate(Transform* t, const glm::vec3& endEuler, float duration, RotateMode mode = RotateMode::Fast);
    static TweenPtr LocalRotate(Transform* t, const glm::vec3& endEuler, float duration,
                                RotateMode mode = RotateMode::Fast);
    static TweenPtr RotateQuaternion(Transform* t, const glm::quat& end, float duration);
    static TweenPtr LocalRotateQuaternion(Transform* t, const glm::quat& end, float duration);
    /// Turns the forward axis toward a world point. With a constraint only that
    /// Euler angle of the look rotation is taken (Y: the turn about the vertical axis).
    static TweenPtr LookAt(Transform* t, const glm::vec3& towards, float duration,
                           AxisConstraint constraint = AxisConstraint::None,
                           std::optional<glm::vec3> up = std::nullopt);
    /// The turn about the vertical axis toward a point (LookAt with AxisConstraint::Y).
    static TweenPtr TurnTowards(Transform* t, const glm::vec3& point, float duration);
    /// Local rotation to the end angles the shortest way (LocalRotate, RotateMode::Fast).
    static TweenPtr LocalRotateShortest(Transform* t, const glm::vec3& endEuler, float duration);
    static TweenPtr Scale(Transform* t, const glm::vec3& end, float duration);
    static TweenPtr ScaleAxis(Transform* t, int axis, float end, float duration);
    /// Punches: offset(t) = punch * (1 - t) * s, s = sin(pi * vibrato * t), with s scaled by
    /// `elasticity` (0..1) while it is negative; back at the start value at the end.
    static TweenPtr PunchPosition(Transform* t, const glm::vec3& punch, float duration, int vibrato = 10,
                                  float elasticity = 1.0f, bool snapping = false);
    static TweenPtr PunchRotation(Transform* t, const glm::vec3& punch, float duration, int vibrato = 10,
                                  float elasticity = 1.0f);
    static TweenPtr PunchScale(Transform* t, const glm::vec3& punch, float duration, int vibrato = 10,
                               float elasticity = 1.0f);

    // ---- values ----
    static TweenPtr Value(float from, float to, float duration, std::function<void(float)> setter);
    static TweenPtr Vector(const glm::vec3& from, const glm::vec3& to, float duration,
                           std::function<void(const glm::vec3&)> setter);
    /// A camera's field of view (the property tween).
    static TweenPtr FieldOfView(Camera* camera, float end, float duration);

    // ---- engine ----
    /// Advances every playing tween by dt seconds (tweens made during the pass wait for the next).
    static void Update(float dt);
    /// Whether new tweens play at once (on by default).
    static void SetDefaultAutoPlay(bool autoPlay);
    static bool defaultAutoPlay();
    /// Tweens alive (not killed).
    static int ActiveCount();
    /// Kills every tween (completing them when asked).
    static void KillAll(bool complete = false);
    /// Kills every tween without completing and restores the defaults (tests).
    static void Reset();

private:
    friend class Tween;
    static TweenPtr Register(TweenPtr tween);
};

} // namespace Host
