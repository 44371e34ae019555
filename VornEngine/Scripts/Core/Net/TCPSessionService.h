#pragma once
// The registry of session listeners: for every command id the functions that
// receive the packs of that id, and under the two negative built-in ids the
// functions told about connect (-1) and disconnect (-2).
//
// An entry's list holds listeners of one kind, in the order they were added;
// an entry may exist with no listeners. A listener is in a list at most once:
// adding it again moves it to the end. Two listeners are the same when they
// are the same host callback: the same bound object and member, the same
// function, or equal keys.
//
// Script listeners: the script host wraps a (table, function) pair into a
// keyed TCPSessionServiceEventCallabck (Host::Callback::Keyed, the key naming
// the pair, so the same pair gives an equal wrapper) and passes it to the
// overloads below; its AddListener(cmd, table, function) and
// RemoveListener(cmd, table, function) are thin forms over them.
//
// Broadcasting runs a snapshot of the list: listeners added or removed by a
// listener take effect from the next broadcast. A listener that throws stops
// that broadcast (the ones after it in the entry are not called) and the
// failure goes to the caller.
//
// Main thread only.
#include <cstddef>
#include <cstdint>

#include "Core/Net/SocketPack.h"
#include "host/CallbackChain.h"

namespace VornEngine::Core {

enum class TCPSessionServiceBuiltIn : std::int32_t { Connected = -1, Disconnected = -2 };

/// Listens to one command id.
using TCPSessionServiceEventCallabck = Host::Callback<void(const SocketPackPtr&)>;
/// Listens to a built-in event.
using TCPSessionServiceBuiltInEventCallabck = Host::Callback<void()>;

class TCPSessionService {
public:
    TCPSessionService() = delete;

    /// Creates the entry when needed, removes an equal listener, appends this
    /// one. Throws Host::CallbackKindMismatch when the entry holds built-in
    /// listeners.
    static void AddListener(std::int32_t cmd, const TCPSessionServiceEventCallabck& callback);
    static void AddBuiltInListener(TCPSessionServiceBuiltIn et, const TCPSessionServiceBuiltInEventCallabck& callback);
    /// Empties cmd's list; the entry stays.
    static void RemoveListener(std::int32_t cmd);
    /// Removes the listener (its last occurrence); nothing when absent.
    static void RemoveListener(std::int32_t cmd, const TCPSessionServiceEventCallabck& callback);
    static void RemoveBuiltInListener(TCPSessionServiceBuiltIn et, const TCPSessionServiceBuiltInEventCallabck& callback);

    /// Calls the listeners of pack->cmd, in order, when that entry holds pack
    /// listeners; otherwise nothing.
    static void Broadcast(const SocketPackPtr& pack);
    /// Calls the listeners of the built-in event, in order.
    static void Broadcast(TCPSessionServiceBuiltIn et);

    /// Removes every entry with its listeners.
    static void Clear();

    /// Whether the key has an entry, and how many listeners it holds.
    static bool HasEntry(std::int32_t key);
    static std::size_t ListenerCount(std::int32_t key);
};

} // namespace VornEngine::Core
