#pragma once
// Runs child actions one after another: at most one child per frame, and the
// next child begins on the frame after the previous one finished. Finishes on
// the frame its last child finishes (an empty sequence on its first frame).
//
//     auto seq = std::make_shared<SequenceAction>(a, b);
//     seq->Append(c).Append(d);
//
// Main thread only.
#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

#include "Core/Action/ActionBase.h"

namespace VornEngine::Core {

class SequenceAction : public ActionBase {
public:
    /// A sequence of the given children, in order.
    explicit SequenceAction(std::vector<std::shared_ptr<IAction>> actions = {});
    template <class... A>
        requires(sizeof...(A) > 0 && (std::is_convertible_v<std::shared_ptr<A>, std::shared_ptr<IAction>> && ...))
    explicit SequenceAction(std::shared_ptr<A>... actions)
        : SequenceAction(std::vector<std::shared_ptr<IAction>>{std::move(actions)...}) {}

    /// Adds a child at the end; returns the sequence, for chaining.
    SequenceAction& Append(std::shared_ptr<IAction> action);

    /// Number of children.
    int count() const { return static_cast<int>(m_actions.size()); }
    /// count minus the number of children not yet finished (count when all are done).
    int executeIndex() const { return count() - static_cast<int>(m_excutes.size()); }
    /// The running child, or null when none is left.
    std::shared_ptr<IAction> executeAction() const { return m_excutes.empty() ? nullptr : m_excutes.front(); }

protected:
    void OnExecute(float deltaTime) override;
    /// Every child reset and queued again, in order.
    void OnReset() override;
    /// Every child disposed in order; both lists emptied.
    void OnDispose() override;

private:
    std::vector<std::shared_ptr<IAction>> m_actions;
    std::deque<std::shared_ptr<IAction>> m_excutes;
};

} // namespace VornEngine::Core
