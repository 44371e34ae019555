#include "Core/Action/SequenceAction.h"

#include <algorithm>

#include "host/TypeName.h"

namespace VornEngine::Core {

HOST_TYPE_NAME(SequenceAction, "VornEngine.Core.SequenceAction");

SequenceAction::SequenceAction(std::vector<std::shared_ptr<IAction>> actions) {
    for (auto& action : actions) Append(std::move(action));
}

SequenceAction& SequenceAction::Append(std::shared_ptr<IAction> action) {
    m_actions.push_back(action);
    m_excutes.push_back(std::move(action));
    return *this;
}

void SequenceAction::OnExecute(float deltaTime) {
    if (!m_excutes.empty()) {
        std::shared_ptr<IAction> current = m_excutes.front();
        if (current && current->Execute(deltaTime)) {
            // The first remaining entry of that child: the one that just ran,
            // unless a callback reshuffled the list meanwhile.
            auto it = std::find(m_excutes.begin(), m_excutes.end(), current);
            if (it != m_excutes.end()) m_excutes.erase(it);
        } else if (!current) {
            m_excutes.pop_front();  // a null child has nothing to run
        }
    }
    SetCompleted(m_excutes.empty());
}

void SequenceAction::OnReset() {
    m_excutes.clear();
    for (const auto& action : m_actions) {
        if (action) action->Reset();
        m_excutes.push_back(action);
    }
}

void SequenceAction::OnDispose() {
    // A copy: a Disposed callback of a child may reach back into this sequence.
    std::vector<std::shared_ptr<IAction>> children = m_actions;
    for (const auto& action : children)
        if (action) action->Dispose();
    m_actions.clear();
    m_excutes.clear();
}

} // namespace VornEngine::Core
