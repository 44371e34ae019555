#pragma once
// Runs a child action over and over: each time the child reports finished,
// the round is counted, the child is reset and RepeatStepCompleted is
// broadcast. With a repeat count above 0 the action finishes when that many
// rounds are done; with 0 or less it loops for ever.
// Main thread only.
#include <memory>

#include "Core/Action/ActionBase.h"

namespace VornEngine::Core {

class RepeatAction : public ActionBase {
public:
    /// Repeats `action` `repeatCount` times (for ever when repeatCount <= 0).
    RepeatAction(std::shared_ptr<IAction> action, int repeatCount);

    /// Rounds completed so far.
    int residueDegree() const { return m_residueDegree; }
    /// The requested number of rounds.
    int repeatCount() const { return m_repeatCount; }
    /// True when the action loops for ever.
    bool loop() const { return m_loop; }

protected:
    /// Executes the child. A repeat without a child (none given, or dropped
    /// by Dispose) has nothing left to run and finishes.
    void OnExecute(float deltaTime) override;
    /// Resets the child and the round count.
    void OnReset() override;
    /// Disposes the child and drops it.
    void OnDispose() override;

private:
    int m_repeatCount;
    int m_residueDegree = 0;
    bool m_loop;
    std::shared_ptr<IAction> m_action;
};

} // namespace VornEngine::Core
