/*
 * Drives one host tween per action. The first initialization builds it on the node, each later
 * frame step starts it whenever it sits idle, and the tween's completion callback reports back to
 * the action. Adopt is the one place where a made tween is configured, so each kind's MakeTween
 * only has to return one. The node is held through a weak reference, so initialization and the
 * restore steps look it up afresh and do nothing to a node that is gone.
 */
#include "Core/Tween/TweenActions.h"

namespace VornEngine::Core {

// ---- TweenActionBase ----

TweenActionBase::~TweenActionBase() {
    // The completion callback points at this action: never leave it behind.
    if (m_tween && m_tween->IsActive()) m_tween->Kill(false);
}

void TweenActionBase::Adopt(Host::TweenPtr tween, Host::Ease ease) {
    m_tween = std::move(tween);
    if (!m_tween) return;
    // The callback captures a bare this, so the tween must be killed before the action's memory
    // goes. Auto-kill is off so that a finished tween can still be restarted.
    m_tween->SetEase(ease).SetAutoKill(false).OnComplete([this] { SetCompleted(true); });
}

void TweenActionBase::OnExecute(float) {
    if (!m_tween || !m_tween->IsActive() || m_tween->IsPlaying()) return;
    if (m_isRV) OnRestoreValue();
    if (isReseted()) m_tween->Restart(true);
    else m_tween->Play();
}

void TweenActionBase::OnDispose() {
    if (m_tween && m_tween->IsActive()) m_tween->Kill(false);
    // Clearing the pointer also lets a later OnInitialize build a new tween, as it returns early
    // only while one is held.
    m_tween.reset();
}

// ---- TweenTransformActionBase ----

TweenTransformActionBase::TweenTransformActionBase(Host::Transform* node, float duration, bool snapping) {
    InitValue(node, duration, snapping);
}
TweenTransformActionBase::TweenTransformActionBase(Host::Transform* node, const glm::vec3& s, const glm::vec3& e,
                                                   float duration, bool snapping) {
    InitValue(node, duration, snapping);
    m_sV3 = s;
    m_eV3 = e;
}
TweenTransformActionBase::TweenTransformActionBase(Host::Transform* node, const glm::quat& s, const glm::quat& e,
                                                   float duration, bool snapping) {
    InitValue(node, duration, snapping);
    m_sQuaternion = s;
    m_eQuaternion = e;
}
TweenTransformActionBase::TweenTransformActionBase(Host::Transform* node, float s, float e, float duration,
                                                   bool snapping) {
    InitValue(node, duration, snapping);
    m_sVF = s;
    m_eVF = e;
}

void TweenTransformActionBase::InitValue(Host::Transform* node, float duration, bool snapping) {
    m_transform = Host::WeakRef<Host::Transform>(node);
    m_duration = duration;
    m_snapping = snapping;
    m_ease = Host::Tweens::kDefaultEase;
}

void TweenTransformActionBase::OnInitialize() {
    // A repeated initialization keeps the existing tween. The ease is read only when the tween is
    // made, so SetEase after that changes nothing.
    if (m_tween) return;
    Host::Transform* node = m_transform.Get();
    if (!node) {
        SetCompleted(true);  // nothing to animate
        return;
    }
    Adopt(MakeTween(node), m_ease);
}

// ---- restore steps ----

void TweenMoveAction::OnRestoreValue() {
    if (auto* n = transform()) n->SetPosition(m_sV3);
}
void TweenLocalMoveAction::OnRestoreValue() {
    if (auto* n = transform()) n->SetLocalPosition(m_sV3);
}
void TweenJumpAction::OnRestoreValue() {
    if (auto* n = transform()) n->SetPosition(m_sV3);
}
void TweenLocalJumpAction::OnRestoreValue() {
    if (auto* n = transform()) n->SetLocalPosition(m_sV3);
}
void TweenRotateAction::OnRestoreValue() {
    if (auto* n = transform()) n->SetEulerAngles(m_sV3);
}
void TweenLocalRotateAction::OnRestoreValue() {
    if (auto* n = transform()) n->SetLocalEulerAngles(m_sV3);
}
void TweenRotateQuaternionAction::OnRestoreValue() {
    if (auto* n = transform()) n->SetRotation(m_sQuaternion);
}
void TweenLocalRotateQuaternionAction::OnRestoreValue() {
    if (auto* n = transform()) n->SetLocalRotation(m_sQuaternion);
}
void TweenScaleAction::OnRestoreValue() {
    if (auto* n = transform()) n->SetLocalScale(m_sV3);
}

} // namespace VornEngine::Core
