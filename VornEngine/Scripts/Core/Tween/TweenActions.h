#pragma once
// Tween actions: one tween of the host's tween engine wrapped in the action
// lifecycle, so a move, rotation, scale, jump, look-at or punch of a node can
// be started, chained in a SequenceAction, repeated by a RepeatAction, reset
// and replayed.
//
// The tween is made on the action's first initialization (with the action's
// ease and auto-kill off) and kept for the action's life; its completion marks
// the action completed and it stays paused at its end. A frame step finding
// the tween active but not playing (auto-play off, or after Reset) first puts
// the start value back when restoring is on (the default) and then restarts
// the tween (after a Reset, delay included) or plays it. The tween always runs
// from the node's value at the moment it starts; the start value is only what
// the restore step puts back. Dispose kills the tween where it is.
//
// Main thread only.
#include <memory>
#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "Core/Action/ActionBase.h"
#include "host/scene/Transform.h"
#include "host/tween/Tween.h"

namespace VornEngine::Core {

class TweenActionBase : public ActionBase {
public:
    TweenActionBase() = default;
    ~TweenActionBase() override;

    /// The engine's tween (none before the first initialization and after Dispose).
    const Host::TweenPtr& tween() const { return m_tween; }
    /// Whether the start value is put back before the tween plays again.
    TweenActionBase* SetRestoreValue(bool restore) {
        m_isRV = restore;
        return this;
    }
    /// The same, as the caller's type (null when the action is not a T).
    template <class T>
    T* SetRestoreValue(bool restore) {
        SetRestoreValue(restore);
        return dynamic_cast<T*>(this);
    }

protected:
    void OnExecute(float deltaTime) override;
    void OnDispose() override;
    /// Puts the node back to the start value (each kind says what).
    virtual void OnRestoreValue() {}
    /// Keeps a freshly made tween: ease, auto-kill off, completion marks the action.
    void Adopt(Host::TweenPtr tween, Host::Ease ease);

    Host::TweenPtr m_tween;
    bool m_isRV = true;
};

class TweenTransformActionBase : public TweenActionBase {
public:
    TweenTransformActionBase(Host::Transform* node, float duration, bool snapping);
    TweenTransformActionBase(Host::Transform* node, const glm::vec3& start, const glm::vec3& end, float duration,
                             bool snapping);
    TweenTransformActionBase(Host::Transform* node, const glm::quat& start, const glm::quat& end, float duration,
                             bool snapping);
    TweenTransformActionBase(Host::Transform* node, float start, float end, float duration, bool snapping);

    void InitValue(Host::Transform* node, float duration, bool snapping);
    TweenTransformActionBase* SetEase(Host::Ease ease) {
        m_ease = ease;
        return this;
    }
    Host::Transform* transform() const { return m_transform.Get(); }

protected:
    void OnInitialize() override;
    /// Makes the kind's tween on the live node.
    virtual Host::TweenPtr MakeTween(Host::Transform* node) = 0;

    Host::WeakRef<Host::Transform> m_transform;
    float m_duration = 0;
    Host::Ease m_ease = Host::Tweens::kDefaultEase;
    bool m_snapping = false;
    glm::vec3 m_sV3{0}, m_eV3{0};
    glm::quat m_sQuaternion{1, 0, 0, 0}, m_eQuaternion{1, 0, 0, 0};
    float m_sVF = 0, m_eVF = 0;
};

// ---- moves ----
class TweenMoveAction : public TweenTransformActionBase {
public:
    TweenMoveAction(Host::Transform* n, const glm::vec3& s, const glm::vec3& e, float d, bool snapping = false)
        : TweenTransformActionBase(n, s, e, d, snapping) {}

protected:
    Host::TweenPtr MakeTween(Host::Transform* n) override { return Host::Tweens::Move(n, m_eV3, m_duration, m_snapping); }
    void OnRestoreValue() override;
};
class TweenLocalMoveAction : public TweenTransformActionBase {
public:
    TweenLocalMoveAction(Host::Transform* n, const glm::vec3& s, const glm::vec3& e, float d, bool snapping = false)
        : TweenTransformActionBase(n, s, e, d, snapping) {}

protected:
    Host::TweenPtr MakeTween(Host::Transform* n) override {
        return Host::Tweens::LocalMove(n, m_eV3, m_duration, m_snapping);
    }
    void OnRestoreValue() override;
};

/// One axis of the world (Local false) or local position; the restore step does nothing.
template <int Axis, bool Local>
class TweenMoveAxisAction : public TweenTransformActionBase {
public:
    TweenMoveAxisAction(Host::Transform* n, float s, float e, float d, bool snapping = false)
        : TweenTransformActionBase(n, s, e, d, snapping) {}

protected:
    Host::TweenPtr MakeTween(Host::Transform* n) override {
        return Local ? Host::Tweens::LocalMoveAxis(n, Axis, m_eVF, m_duration, m_snapping)
                     : Host::Tweens::MoveAxis(n, Axis, m_eVF, m_duration, m_snapping);
    }
};
using TweenMoveXAction = TweenMoveAxisAction<0, false>;
using TweenMoveYAction = TweenMoveAxisAction<1, false>;
using TweenMoveZAction = TweenMoveAxisAction<2, false>;
using TweenLocalMoveXAction = TweenMoveAxisAction<0, true>;
using TweenLocalMoveYAction = TweenMoveAxisAction<1, true>;
using TweenLocalMoveZAction = TweenMoveAxisAction<2, true>;

class TweenJumpAction : public TweenTransformActionBase {
public:
    TweenJumpAction(Host::Transform* n, const glm::vec3& s, const glm::vec3& e, float jumpPower, int jumpNum, float d,
                    bool snapping = false)
        : TweenTransformActionBase(n, s, e, d, snapping), m_jumpPower(jumpPower), m_jumpNum(jumpNum) {}

protected:
    Host::TweenPtr MakeTween(Host::Transform* n) override {
        return Host::Tweens::Jump(n, m_eV3, m_jumpPower, m_jumpNum, m_duration, m_snapping);
    }
    void OnRestoreValue() override;
    float m_jumpPower;
    int m_jumpNum;
};
class TweenLocalJumpAction : public TweenJumpAction {
public:
    using TweenJumpAction::TweenJumpAction;

protected:
    Host::TweenPtr MakeTween(Host::Transform* n) override {
        return Host::Tweens::LocalJump(n, m_eV3, m_jumpPower, m_jumpNum, m_duration, m_snapping);
    }
    void OnRestoreValue() override;
};

// ---- rotations ----
class TweenRotateAction : public TweenTransformActionBase {
public:
    TweenRotateAction(Host::Transform* n, const glm::vec3& s, const glm::vec3& e, float d,
                      Host::RotateMode mode = Host::RotateMode::Fast)
        : TweenTransformActionBase(n, s, e, d, false), m_mode(mode) {}

protected:
    Host::TweenPtr MakeTween(Host::Transform* n) override { return Host::Tweens::Rotate(n, m_eV3, m_duration, m_mode); }
    void OnRestoreValue() override;
    Host::RotateMode m_mode;
};
class TweenLocalRotateAction : public TweenRotateAction {
public:
    using TweenRotateAction::TweenRotateAction;

protected:
    Host::TweenPtr MakeTween(Host::Transform* n) override {
        return Host::Tweens::LocalRotate(n, m_eV3, m_duration, m_mode);
    }
    void OnRestoreValue() override;
};
class TweenRotateQuaternionAction : public TweenTransformActionBase {
public:
    TweenRotateQuaternionAction(Host::Transform* n, const glm::quat& s, const glm::quat& e, float d)
        : TweenTransformActionBase(n, s, e, d, false) {}

protected:
    Host::TweenPtr MakeTween(Host::Transform* n) override {
        return Host::Tweens::RotateQuaternion(n, m_eQuaternion, m_duration);
    }
    void OnRestoreValue() override;
};
class TweenLocalRotateQuaternionAction : public TweenRotateQuaternionAction {
public:
    using TweenRotateQuaternionAction::TweenRotateQuaternionAction;

protected:
    Host::TweenPtr MakeTween(Host::Transform* n) override {
        return Host::Tweens::LocalRotateQuaternion(n, m_eQuaternion, m_duration);
    }
    void OnRestoreValue() override;
};
class TweenLookAtAction : public TweenTransformActionBase {
public:
    TweenLookAtAction(Host::Transform* n, const glm::vec3& towards, float d,
                      Host::AxisConstraint axisConstraint = Host::AxisConstraint::None,
                      std::optional<glm::vec3> up = std::nullopt)
        : TweenTransformActionBase(n, d, false), m_towards(towards), m_axisConstraint(axisConstraint), m_up(up) {}

protected:
    Host::TweenPtr MakeTween(Host::Transform* n) override {
        return Host::Tweens::LookAt(n, m_towards, m_duration, m_axisConstraint, m_up);
    }
    glm::vec3 m_towards;
    Host::AxisConstraint m_axisConstraint;
    std::optional<glm::vec3> m_up;
};

// ---- scales ----
class TweenScaleAction : public TweenTransformActionBase {
public:
    TweenScaleAction(Host::Transform* n, const glm::vec3& s, const glm::vec3& e, float d)
        : TweenTransformActionBase(n, s, e, d, false) {}

protected:
    Host::TweenPtr MakeTween(Host::Transform* n) override { return Host::Tweens::Scale(n, m_eV3, m_duration); }
    void OnRestoreValue() override;
};
template <int Axis>
class TweenScaleAxisAction : public TweenTransformActionBase {
public:
    TweenScaleAxisAction(Host::Transform* n, float s, float e, float d) : TweenTransformActionBase(n, s, e, d, false) {}

protected:
    Host::TweenPtr MakeTween(Host::Transform* n) override {
        return Host::Tweens::ScaleAxis(n, Axis, m_eVF, m_duration);
    }
};
using TweenScaleXAction = TweenScaleAxisAction<0>;
using TweenScaleYAction = TweenScaleAxisAction<1>;
using TweenScaleZAction = TweenScaleAxisAction<2>;

// ---- punches ----
class TweenPunchPositionAction : public TweenTransformActionBase {
public:
    TweenPunchPositionAction(Host::Transform* n, const glm::vec3& punch, float d, int vibrato = 10,
                             float elasticity = 1, bool snapping = false)
        : TweenTransformActionBase(n, d, snapping), m_punch(punch), m_vibrato(vibrato), m_elasticity(elasticity) {}

protected:
    Host::TweenPtr MakeTween(Host::Transform* n) override {
        return Host::Tweens::PunchPosition(n, m_punch, m_duration, m_vibrato, m_elasticity, m_snapping);
    }
    glm::vec3 m_punch;
    int m_vibrato;
    float m_elasticity;
};
class TweenPunchRotateAction : public TweenPunchPositionAction {
public:
    TweenPunchRotateAction(Host::Transform* n, const glm::vec3& punch, float d, int vibrato = 10, float elasticity = 1)
        : TweenPunchPositionAction(n, punch, d, vibrato, elasticity, false) {}

protected:
    Host::TweenPtr MakeTween(Host::Transform* n) override {
        return Host::Tweens::PunchRotation(n, m_punch, m_duration, m_vibrato, m_elasticity);
    }
};
class TweenPunchScaleAction : public TweenPunchPositionAction {
public:
    TweenPunchScaleAction(Host::Transform* n, const glm::vec3& punch, float d, int vibrato = 10, float elasticity = 1)
        : TweenPunchPositionAction(n, punch, d, vibrato, elasticity, false) {}

protected:
    Host::TweenPtr MakeTween(Host::Transform* n) override {
        return Host::Tweens::PunchScale(n, m_punch, m_duration, m_vibrato, m_elasticity);
    }
};

} // namespace VornEngine::Core
