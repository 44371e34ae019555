/*
 * Sums frame times until they reach the delay: with a delay of 0.5, steps of 0.2 finish on the
 * third.
 */
#include "Core/Action/DelayAction.h"

#include "host/TypeName.h"

namespace VornEngine::Core {

HOST_TYPE_NAME(DelayAction, "VornEngine.Core.DelayAction");

DelayAction::DelayAction(float time) : m_delayTime(time) {}

void DelayAction::OnExecute(float deltaTime) {
    m_delay += deltaTime;
    SetCompleted(m_delay >= m_delayTime);
}

void DelayAction::OnReset() { m_delay = 0.0f; }

void DelayAction::OnDispose() { m_delay = 0.0f; }

} // namespace VornEngine::Core
