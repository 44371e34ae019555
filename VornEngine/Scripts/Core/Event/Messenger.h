#pragma once
// The framework's event bus: listeners registered under an event name, run
// at once, in the order they were added, by a broadcast on the caller's
// thread. It is strict: all listeners of one name must be of one kind
// (Callback<>, Callback<T>, ... Callback<T1, T2, T3, T4>), and broadcasting a
// name without an entry is an error. Refusals are exceptions with the texts
// below; a refused add or remove leaves the table unchanged.
//
//     Messenger::AddListener(MessengerEvent::HOTFIX_FINISHED, Callback<>(&StartScripts));
//     Messenger::Broadcast(MessengerEvent::HOTFIX_FINISHED);
//     Messenger::AddListener("score", Callback<int>([](int points) { ... }));
//     Messenger::Broadcast<int>("score", 10);
//
// A broadcast runs the chain as it was when the broadcast began: a listener
// that adds or removes listeners of the same name changes the next broadcast,
// not this one. A listener that throws ends the broadcast; the error reaches
// the broadcaster.
//
// In error texts and in PrintEventTable the kinds are named like the
// framework's delegate types: short names "Callback", "Callback`1" ...
// "Callback`4"; full names "VornEngine.Core.Callback" and
// "VornEngine.Core.Callback`1[int]" (argument types by their host names).
//
// Main thread only; no locks.
#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "Core/Event/Callback.h"
#include "Core/Event/MessengerHelper.h"
#include "host/CallbackChain.h"

namespace VornEngine::Core {

class Messenger {
public:
    Messenger() = delete;

    /// Refusal of AddListener or RemoveListener.
    class ListenerException : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };
    /// Refusal of Broadcast.
    class BroadcastException : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    /// Event name -> the chain of its listeners; a null chain is an entry that
    /// holds no listener (left by adding a null handler to a new name).
    using EventTable = std::map<std::string, Host::AnyChain>;

    /// The bus's component on the persistent object "MessengerHelper"; made on
    /// first use while an engine runs (again if its object has been destroyed).
    static MessengerHelper* messengerHelper();
    static const EventTable& eventTable();
    /// Names that Cleanup leaves in place (duplicates possible).
    static const std::vector<std::string>& permanentMessages();

    /// Appends `handler` to the listeners of `eventType` (a handler added twice
    /// runs twice); a null handler changes no chain. Throws ListenerException
    /// "Attempting to add listener with inconsistent signature for event type
    /// {0}. Current listeners have type {1} and listener being added has type {2}"
    /// when the name has listeners of another kind.
    static void AddListener(const std::string& eventType, Callback<> handler);
    template <class... T>
        requires(sizeof...(T) >= 1 && sizeof...(T) <= 4)
    static void AddListener(const std::string& eventType, Callback<T...> handler) {
        AddListenerOf<T...>(eventType, handler);
    }

    /// Removes the last occurrence of `handler` (nothing when it is not
    /// there); an entry left without listeners is removed. Throws
    /// ListenerException for a name without entry ("Attempting to remove
    /// listener for type "{0}" but Messenger doesn't know about this event
    /// type."), an entry without listeners ("Attempting to remove listener with
    /// for event type "{0}" but current listener is null.") and listeners of
    /// another kind ("Attempting to remove listener with inconsistent signature
    /// for event type {0}. Current listeners have type {1} and listener being
    /// removed has type {2}").
    static void RemoveListener(const std::string& eventType, Callback<> handler);
    template <class... T>
        requires(sizeof...(T) >= 1 && sizeof...(T) <= 4)
    static void RemoveListener(const std::string& eventType, Callback<T...> handler) {
        RemoveListenerOf<T...>(eventType, handler);
    }

    /// Runs the listeners of `eventType`. Throws BroadcastException "Broadcasting
    /// message "{0}" but no listener found. Try marking the message with
    /// Messenger.MarkAsPermanent." for a name without entry, and "Broadcasting
    /// message "{0}" but listeners have a different signature than the
    /// broadcaster." for an entry without listeners or with listeners of
    /// another kind (none of them runs then).
    static void Broadcast(const std::string& eventType);
    /// The typed broadcasts name their kind explicitly: Broadcast<int>("score", 10).
    template <class... T>
        requires(sizeof...(T) >= 1 && sizeof...(T) <= 4)
    static void Broadcast(const std::string& eventType, std::type_identity_t<T>... args) {
        BroadcastOf<T...>(eventType, args...);
    }

    /// Protects the entry of `eventType` (now or later) from Cleanup; creates no entry.
    static void MarkAsPermanent(const std::string& eventType);
    /// Removes every entry whose name is not among the permanent names.
    static void Cleanup();
    /// Writes the table to the info log: "\t\t\t=== MESSENGER PrintEventTable ===",
    /// then per entry "\t\t\t<name>\t\t<full kind name>" (nothing after the tabs
    /// for an entry without listeners).
    static void PrintEventTable();

    /// Back to the state of first use: no entries, no permanent names.
    static void Reset();

    /// Names of a listener kind, as the error texts print them.
    template <class... T>
    static std::string ShortTypeName() {
        return KindShortName(KindOf<T...>());
    }
    template <class... T>
    static std::string FullTypeName() {
        return KindFullName(KindOf<T...>());
    }

private:
    template <class... T>
    static void AddListenerOf(const std::string& eventType, const Callback<T...>& handler) {
        Host::AnyChain& entry = OnListenerAdding(eventType, KindOf<T...>());
        entry.Add(Host::AnyCallback(handler));
    }
    template <class... T>
    static void RemoveListenerOf(const std::string& eventType, const Callback<T...>& handler) {
        Host::AnyChain& entry = OnListenerRemoving(eventType, KindOf<T...>());
        entry.Remove(Host::AnyCallback(handler));
        OnListenerRemoved(eventType);
    }
    template <class... T>
    static void BroadcastOf(const std::string& eventType, const T&... args) {
        const Host::AnyChain& entry = OnBroadcasting(eventType);
        const Host::CallbackChain<void(T...)>* typed = entry.TryGet<void(T...)>();
        if (!typed) throw CreateBroadcastSignatureException(eventType);
        // Invoked from a copy: listeners may change the table while the chain runs.
        const Host::CallbackChain<void(T...)> chain = *typed;
        chain.Invoke(args...);
    }

    /// The entry for the name (created, holding nothing, when missing); throws
    /// for a kind that differs from the listeners already there.
    static Host::AnyChain& OnListenerAdding(const std::string& eventType, const Host::CallbackKind& kind);
    /// The entry for the name; throws for the three refusals of RemoveListener.
    static Host::AnyChain& OnListenerRemoving(const std::string& eventType, const Host::CallbackKind& kind);
    /// Drops the entry when it holds no listener any more.
    static void OnListenerRemoved(const std::string& eventType);
    /// The entry for the name; throws when there is none.
    static const Host::AnyChain& OnBroadcasting(const std::string& eventType);
    static BroadcastException CreateBroadcastSignatureException(const std::string& eventType);

    template <class... T>
    static const Host::CallbackKind& KindOf() {
        static const Host::CallbackKind kind = [] {
            Host::CallbackKind k = Host::CallbackKind::Of<void(T...)>();
            std::string full = "VornEngine.Core.Callback";
            if constexpr (sizeof...(T) > 0) {
                full += "`" + std::to_string(sizeof...(T)) + "[";
                bool first = true;
                ((full += (first ? "" : ",") + Host::detail::CallbackTypeText<T>::Get(), first = false), ...);
                full += "]";
            }
            RegisterKind(k, full);
            return k;
        }();
        return kind;
    }
    static void RegisterKind(const Host::CallbackKind& kind, const std::string& fullName);
    static std::string KindShortName(const Host::CallbackKind& kind);
    static std::string KindFullName(const Host::CallbackKind& kind);

    static EventTable& Table();
    static std::vector<std::string>& Permanent();
    static void EnsureInitialized();
};

} // namespace VornEngine::Core
