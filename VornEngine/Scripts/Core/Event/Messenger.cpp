/*
 * Maps event names to type-erased listener chains and holds each name to one listener kind. The
 * header's templates do the typed work between the checks made here: an add or remove first gets
 * its entry from OnListenerAdding or OnListenerRemoving, then changes the chain, and a remove ends
 * with OnListenerRemoved. A broadcast gets its entry from OnBroadcasting and runs a copy of the
 * chain. Kind names sit in a separate registry behind a mutex and serve only error texts and the
 * printed table; the event table and permanent names have no lock.
 */
#include "Core/Event/Messenger.h"

#include <nlohmann/json.hpp>

#include "host/RoadTrace.h"

#include <algorithm>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "host/Format.h"
#include "host/Log.h"
#include "host/TypeName.h"
#include "host/scene/Engine.h"
#include "host/scene/GameObject.h"

namespace VornEngine::Core {

namespace {

struct KindNames {
    std::string full;
    std::string shortName;
};

struct KindRegistry {
    std::mutex mutex;  // kinds are named from function-local statics, which may start on any thread
    std::unordered_map<std::type_index, KindNames> names;
};

// Allocated once and never deleted, so the names can still be read while other static objects are
// being destroyed at exit.
KindRegistry& Kinds() {
    static KindRegistry* registry = new KindRegistry();
    return *registry;
}

// Weak because the scene owns the object: once that is destroyed the reference tests false, and
// EnsureInitialized makes another.
Host::WeakRef<MessengerHelper>& Helper() {
    static Host::WeakRef<MessengerHelper> helper;
    return helper;
}

} // namespace

// ---- state -------------------------------------------------------------------

Messenger::EventTable& Messenger::Table() {
    // Built on first use, so listeners can be added from another file's static initialisers. Being
    // a std::map, it keeps references to an entry valid while other names come and go.
    static EventTable table;
    return table;
}

std::vector<std::string>& Messenger::Permanent() {
    static std::vector<std::string> names;
    return names;
}

void Messenger::EnsureInitialized() {
    // The helper object belongs to the running engine's scene system; it is
    // made when first needed and again if that object no longer exists.
    Host::WeakRef<MessengerHelper>& helper = Helper();
    // Without a running engine no helper is made, and the table works all the same.
    if (!helper && Host::Engine::Current()) {
        Host::GameObject* object = Host::GameObject::Create("MessengerHelper");
        helper = Host::WeakRef<MessengerHelper>(object->AddComponent<MessengerHelper>());
    }
}

MessengerHelper* Messenger::messengerHelper() {
    EnsureInitialized();
    return Helper().Get();
}

const Messenger::EventTable& Messenger::eventTable() {
    EnsureInitialized();
    return Table();
}

const std::vector<std::string>& Messenger::permanentMessages() {
    EnsureInitialized();
    return Permanent();
}

// Leaves the helper object and the registered kind names alone; names are registered once per kind
// and would not be registered again.
void Messenger::Reset() {
    Table().clear();
    Permanent().clear();
}

// ---- kind names --------------------------------------------------------------

void Messenger::RegisterKind(const Host::CallbackKind& kind, const std::string& fullName) {
    KindRegistry& r = Kinds();
    std::lock_guard lock(r.mutex);
    // try_emplace keeps the first names given to a kind, so registering it again changes nothing.
    r.names.try_emplace(kind.Id(), KindNames{fullName, Host::TypeName::ShortFromFull(fullName)});
}

std::string Messenger::KindShortName(const Host::CallbackKind& kind) {
    KindRegistry& r = Kinds();
    std::lock_guard lock(r.mutex);
    auto it = r.names.find(kind.Id());
    // A kind that was never registered is shown by its raw signature, so building an error text
    // does not fail for want of a name.
    return it == r.names.end() ? kind.Signature() : it->second.shortName;
}

std::string Messenger::KindFullName(const Host::CallbackKind& kind) {
    KindRegistry& r = Kinds();
    std::lock_guard lock(r.mutex);
    auto it = r.names.find(kind.Id());
    return it == r.names.end() ? kind.Signature() : it->second.full;
}

// ---- listeners -----------------------------------------------------------------

void Messenger::AddListener(const std::string& eventType, Callback<> handler) { AddListenerOf<>(eventType, handler); }

void Messenger::RemoveListener(const std::string& eventType, Callback<> handler) {
    RemoveListenerOf<>(eventType, handler);
}

Host::AnyChain& Messenger::OnListenerAdding(const std::string& eventType, const Host::CallbackKind& kind) {
    EnsureInitialized();
    // Creates the entry when missing. A new chain has no kind and passes the check below, so a
    // throw can only concern an entry that was already there, and a refused add leaves no empty
    // one behind.
    Host::AnyChain& entry = Table()[eventType];
    if (std::optional<Host::CallbackKind> current = entry.Kind(); current && !(*current == kind)) {
        throw ListenerException(Host::Format(
            "Attempting to add listener with inconsistent signature for event type {0}. Current listeners have type "
            "{1} and listener being added has type {2}",
            eventType, KindShortName(*current), KindShortName(kind)));
    }
    return entry;
}

Host::AnyChain& Messenger::OnListenerRemoving(const std::string& eventType, const Host::CallbackKind& kind) {
    EnsureInitialized();
    EventTable& table = Table();
    auto it = table.find(eventType);
    if (it == table.end()) {
        throw ListenerException(Host::Format(
            "Attempting to remove listener for type \"{0}\" but Messenger doesn't know about this event type.",
            eventType));
    }
    std::optional<Host::CallbackKind> current = it->second.Kind();
    // Must come before the kind comparison, which dereferences `current`: a chain without
    // listeners has no kind.
    if (!current) {
        throw ListenerException(Host::Format(
            "Attempting to remove listener with for event type \"{0}\" but current listener is null.", eventType));
    }
    if (!(*current == kind)) {
        throw ListenerException(Host::Format(
            "Attempting to remove listener with inconsistent signature for event type {0}. Current listeners have "
            "type {1} and listener being removed has type {2}",
            eventType, KindShortName(*current), KindShortName(kind)));
    }
    return it->second;
}

// Runs after the chain was changed. With two listeners, the first removal keeps the entry and the
// second erases it, after which a broadcast of the name throws. Permanent names are not spared
// here; they matter only to Cleanup.
void Messenger::OnListenerRemoved(const std::string& eventType) {
    EventTable& table = Table();
    auto it = table.find(eventType);
    if (it != table.end() && it->second.IsNull()) table.erase(it);
}

// ---- broadcasting --------------------------------------------------------------

void Messenger::Broadcast(const std::string& eventType) {
    // Traced before the lookup, so a broadcast that then throws is traced too. Typed broadcasts go
    // straight to BroadcastOf and do not pass here.
    if (Host::RoadTrace::enabled()) Host::RoadTrace::Step("event", {{"name", eventType}});
    BroadcastOf<>(eventType);
}

const Host::AnyChain& Messenger::OnBroadcasting(const std::string& eventType) {
    EnsureInitialized();
    const EventTable& table = Table();
    // Uses find, not operator[], so that a broadcast nobody listens to does not create an entry.
    auto it = table.find(eventType);
    if (it == table.end()) {
        throw BroadcastException(Host::Format(
            "Broadcasting message \"{0}\" but no listener found. Try marking the message with "
            "Messenger.MarkAsPermanent.",
            eventType));
    }
    return it->second;
}

// Returns the exception for BroadcastOf to throw when the chain does not hold the broadcast's
// argument types.
Messenger::BroadcastException Messenger::CreateBroadcastSignatureException(const std::string& eventType) {
    return BroadcastException(Host::Format(
        "Broadcasting message \"{0}\" but listeners have a different signature than the broadcaster.", eventType));
}

// ---- housekeeping --------------------------------------------------------------

void Messenger::MarkAsPermanent(const std::string& eventType) {
    EnsureInitialized();
    Permanent().push_back(eventType);
}

void Messenger::Cleanup() {
    EnsureInitialized();
    EventTable& table = Table();
    const std::vector<std::string>& permanent = Permanent();
    // Names are gathered first, because erasing the current entry would invalidate the loop's
    // iterator. With entries a, b, c and b permanent, a and c are collected and then erased.
    std::vector<std::string> toRemove;
    for (const auto& [name, chain] : table)
        if (std::find(permanent.begin(), permanent.end(), name) == permanent.end()) toRemove.push_back(name);
    for (const std::string& name : toRemove) table.erase(name);
}

void Messenger::PrintEventTable() {
    EnsureInitialized();
    Host::Debug::Log("\t\t\t=== MESSENGER PrintEventTable ===");
    // Entries come out sorted by name, the map's order, not in the order they were added.
    for (const auto& [name, chain] : Table()) {
        std::optional<Host::CallbackKind> kind = chain.Kind();
        Host::Debug::Log("\t\t\t" + name + "\t\t" + (kind ? KindFullName(*kind) : std::string()));
    }
}

} // namespace VornEngine::Core
