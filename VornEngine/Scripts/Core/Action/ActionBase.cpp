/*
 * Steps an action through its life: Execute initializes it on first use, runs the subclass hook
 * and broadcasts events until the hook marks it completed. Callbacks sit in one chain per event,
 * and both binding and broadcasting check the chain's kind, so a mismatch raises an error naming
 * the event and both signatures. Start and Stop hand the action to ActionSystem, which calls
 * Execute and Dispose back on it.
 */
#include "Core/Action/ActionBase.h"

#include "Core/Action/ActionSystem.h"
#include "host/TypeName.h"

namespace VornEngine::Core {

HOST_TYPE_NAME(ActionBase, "VornEngine.Core.ActionBase");

std::string ToString(ActionEvent act) {
    switch (act) {
        case ActionEvent::Completed: return "Completed";
        case ActionEvent::Disposed: return "Disposed";
        case ActionEvent::Reset: return "Reset";
        case ActionEvent::Update: return "Update";
        case ActionEvent::RepeatStepCompleted: return "RepeatStepCompleted";
        case ActionEvent::HttpSucceed: return "HttpSucceed";
        case ActionEvent::HttpFailled: return "HttpFailled";
        case ActionEvent::HttpProgress: return "HttpProgress";
    }
    return std::to_string(static_cast<std::int32_t>(act));
}

ActionBase::ActionBase() = default;
ActionBase::~ActionBase() = default;

void ActionBase::Initialize() {
    m_isInitialized = true;
    m_isCompleted = false;
    OnInitialize();
}

bool ActionBase::Execute(float deltaTime) {
    if (!m_isInitialized) Initialize();
    if (!m_isCompleted) {
        OnExecute(deltaTime);
        BroadcastCallback(ActionEvent::Update);
        // Read again, since OnExecute may just have finished the action; the finishing step thus
        // broadcasts Update and then Completed in one call.
        if (!m_isCompleted) return false;
    }
    BroadcastCallback(ActionEvent::Completed);
    return m_isCompleted;
}

void ActionBase::Reset() {
    m_isReseted = true;
    // Clears the completed flag and runs OnInitialize before OnReset, so Reset callbacks find the
    // action ready to run again.
    Initialize();
    OnReset();
    BroadcastCallback(ActionEvent::Reset);
}

void ActionBase::Dispose() {
    if (m_isDisposed) return;
    // Set before the broadcast, so a Disposed callback that calls Dispose again returns at the
    // check above.
    m_isDisposed = true;
    BroadcastCallback(ActionEvent::Disposed);
    // Cleared only after the broadcast, which needs the Disposed chain; OnDispose then runs with
    // nothing bound.
    m_callbackDic.clear();
    OnDispose();
}

void ActionBase::Start() {
    std::shared_ptr<IAction> self = weak_from_this().lock();
    if (!self) throw std::logic_error("ActionBase.Start: an action must be owned by a std::shared_ptr (std::make_shared)");
    ActionSystem::Execute(std::move(self));
}

void ActionBase::Stop() { ActionSystem::Remove(this); }

void ActionBase::BindCallback(ActionEvent act, const ActionEventCallback<>& callback) {
    BindAny(act, Host::AnyCallback(callback));
}

void ActionBase::BindAny(ActionEvent act, const Host::AnyCallback& callback) {
    Host::AnyChain& chain = m_callbackDic[act];
    try {
        chain.Add(callback);
    } catch (const Host::CallbackKindMismatch& e) {
        throw ActionCallbackKindError("ActionBase.BindCallback: event " + ToString(act) + " holds callbacks of kind " +
                                      e.expected().Signature() + ", cannot bind one of kind " + e.given().Signature());
    }
}

void ActionBase::BroadcastCallback(ActionEvent act) {
    auto it = m_callbackDic.find(act);
    if (it == m_callbackDic.end() || it->second.IsNull()) return;
    // Checked before the invocation so that the exception can name the event as well as the two
    // kinds.
    if (!it->second.TryGet<void()>()) ThrowBroadcastMismatch(act, it->second, Host::CallbackKind::Of<void()>());
    EventExtension::InvokeAs<void()>(it->second);
}

void ActionBase::ThrowBroadcastMismatch(ActionEvent act, const Host::AnyChain& held, const Host::CallbackKind& asked) {
    throw ActionCallbackKindError("ActionBase.BroadcastCallback: event " + ToString(act) + " holds callbacks of kind " +
                                  held.Kind()->Signature() + ", broadcast as " + asked.Signature());
}

} // namespace VornEngine::Core
