/*
 * Steps a list of shared actions by index, so slots must not shift while a pass or a disposal is
 * under way. Both raise m_deferDepth; removals made meanwhile put null in the slot, and whichever
 * guard brings the depth back to zero compacts the list. The static entry points reach that list
 * through the singleton instance.
 */
#include "Core/Action/ActionSystem.h"

#include <algorithm>

#include "host/Time.h"
#include "host/TypeName.h"

namespace VornEngine::Core {

HOST_TYPE_NAME(ActionSystem, "VornEngine.Core.ActionSystem");
using ActionSystemSingletonBase = ComponentSingleton<ActionSystem>;
HOST_TYPE_NAME(ActionSystemSingletonBase, "VornEngine.ComponentSingleton`1[VornEngine.Core.ActionSystem]");

ActionSystem::ActionSystem() = default;
ActionSystem::~ActionSystem() = default;

void ActionSystem::Execute(std::shared_ptr<IAction> action) {
    if (!action) return;
    if (ActionSystem* system = Instance()) system->Add(std::move(action));
}

void ActionSystem::Remove(IAction* action) {
    if (!action) return;
    if (ActionSystem* system = Instance()) system->RemoveAction(action);
}

void ActionSystem::Add(std::shared_ptr<IAction> action) { m_actions.push_back(std::move(action)); }

void ActionSystem::RemoveAction(IAction* action) {
    auto it = std::find_if(m_actions.begin(), m_actions.end(),
                           [action](const std::shared_ptr<IAction>& a) { return a.get() == action; });
    if (it == m_actions.end()) return;
    const std::size_t position = static_cast<std::size_t>(it - m_actions.begin());
    // Keeps the action alive through Dispose even if the list held the last reference.
    std::shared_ptr<IAction> keep = *it;
    // While the action is disposed its Disposed callbacks may start or stop
    // other actions; removals are deferred meanwhile, so `position` still
    // names this action's slot afterwards.
    ++m_deferDepth;
    // Works in a destructor so that the slot is emptied and the depth restored even when Dispose
    // throws.
    struct RemoveAfter {
        ActionSystem* self;
        std::size_t position;
        const std::shared_ptr<IAction>& keep;
        ~RemoveAfter() {
            // A Disposed callback may remove the same action again; that inner call has then
            // already emptied this slot, and the comparison fails.
            if (self->m_actions[position] == keep) {
                self->m_actions[position] = nullptr;
                self->m_hasEmptySlots = true;
            }
            if (--self->m_deferDepth == 0) self->Compact();
        }
    } removeAfter{this, position, keep};
    keep->Dispose();
}

void ActionSystem::Compact() {
    if (!m_hasEmptySlots) return;
    std::erase(m_actions, nullptr);
    m_hasEmptySlots = false;
}

std::size_t ActionSystem::RunningCount() const {
    return static_cast<std::size_t>(
        std::count_if(m_actions.begin(), m_actions.end(), [](const auto& a) { return a != nullptr; }));
}

bool ActionSystem::IsRunning(const IAction* action) const {
    return std::any_of(m_actions.begin(), m_actions.end(), [action](const auto& a) { return a.get() == action; });
}

void ActionSystem::Update() {
    // A pass ended by an exception leaves its positions here; after compaction they could name
    // other actions.
    m_removes.clear();
    ++m_deferDepth;
    struct EndOfPass {
        ActionSystem* self;
        ~EndOfPass() {
            if (--self->m_deferDepth == 0) self->Compact();
        }
    } endOfPass{this};

    const float deltaTime = Host::Time::deltaTime();
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        if (!m_actions[i]) continue;
        // Held for the step: a callback that stops the action must not free it mid-call.
        std::shared_ptr<IAction> action = m_actions[i];
        if (action->Execute(deltaTime)) m_removes.push_back(static_cast<int>(i));
    }
    // Slots are emptied, not erased, so positions stay valid. With A, B, C running, if A finishes
    // and B's callback stops C, the list becomes null, B, null, and the guard compacts it to B.
    for (auto it = m_removes.rbegin(); it != m_removes.rend(); ++it) {
        m_actions[static_cast<std::size_t>(*it)] = nullptr;
        m_hasEmptySlots = true;
    }
}

} // namespace VornEngine::Core
