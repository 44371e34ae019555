#pragma once
// The action runner: executes every started action once per frame, in the
// order started, and drops each action when it reports finished. It is the
// component singleton on "VornEngine/Action/System", created at first use,
// and runs in the ActionRunner slot of the frame.
//
// One pass per frame (Update):
//   1. the list of finished positions is cleared;
//   2. every action is executed with the frame's scaled delta time, re-reading
//      the list's length at each step, so an action started by a callback
//      during the pass also runs in this pass; a finished action's position
//      is recorded;
//   3. the recorded positions are removed. Finished actions are only removed,
//      never disposed.
// An action stopped during the pass (Remove, e.g. from a Completed callback)
// leaves an empty slot that is skipped and compacted at the end of the pass,
// so the positions recorded in step 2 still name exactly the actions that
// reported finished. Remove disposes the action while it still holds its slot
// (its Disposed callbacks run before it is removed).
//
// Nothing is caught: an exception from an action or a callback ends the pass
// (the frame loop logs it); the positions recorded so far are not removed, and
// those actions, being completed, report finished again on the next pass.
//
// No allocation per frame: both lists are reused, removal is by position.
// Main thread only.
#include <memory>
#include <vector>

#include "Core/Action/IAction.h"
#include "Core/Singleton/ComponentSingleton.h"
#include "Core/Singleton/ComponentSingletonPath.h"
#include "host/scene/ExecutionOrder.h"

namespace VornEngine::Core {

class ActionSystem : public ComponentSingleton<ActionSystem> {
public:
    static constexpr ComponentSingletonPath componentSingletonPath{"VornEngine/Action/System"};
    static constexpr int executionOrder = Host::ExecutionOrder::ActionRunner;

    ActionSystem();
    ~ActionSystem() override;

    /// Appends the action to the running list (no check for duplicates).
    /// Nothing when the singleton cannot be had (after it was disposed; the
    /// singleton logs why). A null action is ignored.
    static void Execute(std::shared_ptr<IAction> action);
    /// Finds the first position holding this very action, disposes the action
    /// and removes that position. An action that is not running is left alone
    /// (not disposed).
    static void Remove(IAction* action);

    /// Running actions (stopped slots not yet compacted excluded), in order. For tests and tools.
    std::size_t RunningCount() const;
    /// True when the action has at least one running entry.
    bool IsRunning(const IAction* action) const;

protected:
    void Update() override;

private:
    void Add(std::shared_ptr<IAction> action);
    void RemoveAction(IAction* action);
    void Compact();

    std::vector<std::shared_ptr<IAction>> m_actions;  // null: stopped during the pass, compacted at its end
    std::vector<int> m_removes;
    int m_deferDepth = 0;  // > 0 during a pass or a disposal: removals leave empty slots
    bool m_hasEmptySlots = false;
};

} // namespace VornEngine::Core
