#pragma once
// The per-frame action contract and the action callback kinds.
//
// Actions are shared objects: make them with std::make_shared. The runner
// (ActionSystem) keeps a reference to every started action, so an action
// lives at least while it runs.
#include <memory>

#include "Core/Event/Callback.h"
#include "host/CallbackChain.h"

namespace VornEngine::Core {

/// Callback bound to an action event: ActionEventCallback<> takes no
/// argument, ActionEventCallback<T> one argument of type T.
template <class... T>
    requires(sizeof...(T) <= 1)
using ActionEventCallback = Host::Callback<void(T...)>;

class IAction : public std::enable_shared_from_this<IAction> {
public:
    virtual ~IAction() = default;
    /// Returns the action to its initialized, not-completed state.
    virtual void Reset() = 0;
    /// One frame step; true when the action is finished.
    virtual bool Execute(float deltaTime) = 0;
    /// Final clean-up; at most once.
    virtual void Dispose() = 0;
};

} // namespace VornEngine::Core
