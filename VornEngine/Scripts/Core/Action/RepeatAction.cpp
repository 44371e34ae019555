/*
 * Steps a child action once per frame and counts its finished rounds, resetting it before
 * RepeatStepCompleted goes out so that callbacks find it ready for another round.
 */
#include "Core/Action/RepeatAction.h"

#include "host/TypeName.h"

namespace VornEngine::Core {

HOST_TYPE_NAME(RepeatAction, "VornEngine.Core.RepeatAction");

RepeatAction::RepeatAction(std::shared_ptr<IAction> action, int repeatCount)
    : m_repeatCount(repeatCount), m_loop(repeatCount <= 0), m_action(std::move(action)) {}

void RepeatAction::OnExecute(float deltaTime) {
    if (!m_action) {
        SetCompleted(true);
        return;
    }
    // Held for the step: a callback may dispose this repeat, which drops the child.
    std::shared_ptr<IAction> child = m_action;
    if (child->Execute(deltaTime)) {
        m_residueDegree += 1;
        child->Reset();
        BroadcastCallback(ActionEvent::RepeatStepCompleted);
    }
    // With a count of 3, the step that raises m_residueDegree from 2 to 3 completes the repeat.
    if (!m_loop) SetCompleted(m_repeatCount == m_residueDegree);
}

void RepeatAction::OnReset() {
    if (m_action) m_action->Reset();
    m_residueDegree = 0;
}

void RepeatAction::OnDispose() {
    if (m_action) m_action->Dispose();
    m_action.reset();
}

} // namespace VornEngine::Core
