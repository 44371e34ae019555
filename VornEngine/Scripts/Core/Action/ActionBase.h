#pragma once
// The base of every action: a small behaviour that the runner executes once
// per frame until it reports that it is finished.
//
//     auto delay = std::make_shared<DelayAction>(0.5f);
//     delay->BindCallback(ActionEvent::Completed, ActionEventCallback<>([] { ... }));
//     delay->Start();
//
// Lifecycle: created -> started (Start) -> initialized on its first Execute ->
// executed each frame until isCompleted -> dropped by the runner, still bound
// and not disposed (whoever keeps a reference may Reset and Start it again).
// Dispose is final: at most once, it broadcasts Disposed, unbinds every
// callback and runs the subclass's clean-up. Stop is the only way the runner
// disposes an action.
//
// Callbacks: each event holds one chain of callbacks of a single kind (no
// argument, or one argument of one type), run in binding order. Binding a
// callback of the other kind to an event, or broadcasting an event with the
// other kind of argument list, throws ActionCallbackKindError.
//
// Main thread only.
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "Core/Action/ActionEvent.h"
#include "Core/Action/IAction.h"
#include "Core/Action/InvokeExtensions.h"
#include "host/CallbackChain.h"

namespace VornEngine::Core {

/// A callback of one kind where the event holds the other kind.
class ActionCallbackKindError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class ActionBase : public IAction {
public:
    ActionBase();
    ~ActionBase() override;
    ActionBase(const ActionBase&) = delete;
    ActionBase& operator=(const ActionBase&) = delete;

    /// Set by Initialize; false until the first Execute.
    bool isInitialized() const { return m_isInitialized; }
    /// The action is finished (set by the subclass in OnExecute).
    bool isCompleted() const { return m_isCompleted; }
    /// Set by Reset and never cleared.
    bool isReseted() const { return m_isReseted; }
    /// Set once by Dispose.
    bool isDisposed() const { return m_isDisposed; }

    /// isReseted = true, Initialize (so the action is not completed), OnReset,
    /// then broadcasts Reset.
    void Reset() override;
    /// The frame step: Initialize on the first call; unless completed,
    /// OnExecute then broadcast Update, returning false while not completed;
    /// then broadcast Completed and return isCompleted as read after it (a
    /// Completed callback that resets the action keeps it running).
    bool Execute(float deltaTime) override;
    /// Nothing when already disposed; else isDisposed = true, broadcast
    /// Disposed, unbind every callback, OnDispose.
    void Dispose() override;
    /// isInitialized = true, isCompleted = false, OnInitialize.
    virtual void Initialize();

    /// Hands the action to the runner (ActionSystem::Execute). Starting a
    /// running action adds it a second time. Throws std::logic_error when the
    /// action is not owned by a std::shared_ptr.
    void Start();
    /// ActionSystem::Remove(this): disposes and removes the action when it runs.
    void Stop();

    /// Appends a callback to the event's chain (the same callback bound twice
    /// runs twice). Throws ActionCallbackKindError when the event already holds
    /// callbacks of the one-argument kind.
    void BindCallback(ActionEvent act, const ActionEventCallback<>& callback);
    /// The same for a one-argument callback; the event must hold none, or
    /// callbacks of this very kind.
    template <class T>
    void BindCallback(ActionEvent act, const ActionEventCallback<T>& callback) {
        BindAny(act, Host::AnyCallback(callback));
    }

protected:
    /// Runs the event's chain with no argument; nothing when the event has no
    /// callbacks. Throws ActionCallbackKindError when it holds one-argument callbacks.
    void BroadcastCallback(ActionEvent act);
    /// Runs the event's chain with one argument. Throws ActionCallbackKindError
    /// when it holds callbacks of another kind.
    template <class T>
    void BroadcastCallback(ActionEvent act, T arg) {
        auto it = m_callbackDic.find(act);
        if (it == m_callbackDic.end() || it->second.IsNull()) return;
        if (!it->second.TryGet<void(T)>()) ThrowBroadcastMismatch(act, it->second, Host::CallbackKind::Of<void(T)>());
        EventExtension::InvokeAs<void(T)>(it->second, std::move(arg));
    }

    /// Protected setter of isCompleted, for OnExecute.
    void SetCompleted(bool completed) { m_isCompleted = completed; }

    /// Subclass hooks; empty in the base.
    virtual void OnInitialize() {}
    virtual void OnExecute(float deltaTime) { (void)deltaTime; }
    virtual void OnReset() {}
    virtual void OnDispose() {}

private:
    void BindAny(ActionEvent act, const Host::AnyCallback& callback);
    [[noreturn]] static void ThrowBroadcastMismatch(ActionEvent act, const Host::AnyChain& held,
                                                    const Host::CallbackKind& asked);

    bool m_isInitialized = false;
    bool m_isCompleted = false;
    bool m_isReseted = false;
    bool m_isDisposed = false;
    std::map<ActionEvent, Host::AnyChain> m_callbackDic;
};

} // namespace VornEngine::Core
