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
// Script listeners: AddListener(cmd, table, function) wraps the pair through
// the script runtime's delegate factory into a keyed
// TCPSessionServiceEventCallabck (the key names the function and the table,
// so the same pair always gives an equal wrapper and is listed once);
// function(table, pack) is then called, or function(pack) without a table.
// RemoveListener(cmd, table, function) finds that wrapper again by its key
// without making a new one.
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

namespace Host::Lua {
class LuaFunction;
class LuaTable;
} // namespace Host::Lua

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
    /// The script form: the (table, function) pair as one listener; the table
    /// may be empty (nil). Throws std::invalid_argument without a function.
    /// Main thread (the function's script state).
    static void AddListener(std::int32_t cmd, const Host::Lua::LuaTable& table, const Host::Lua::LuaFunction& function);
    /// Empties cmd's list; the entry stays.
    static void RemoveListener(std::int32_t cmd);
    /// Removes the listener (its last occurrence); nothing when absent.
    static void RemoveListener(std::int32_t cmd, const TCPSessionServiceEventCallabck& callback);
    static void RemoveBuiltInListener(TCPSessionServiceBuiltIn et, const TCPSessionServiceBuiltInEventCallabck& callback);
    /// The script form: when cmd's entry holds listeners, removes the first
    /// one that is the script wrapper of this pair (the function with its
    /// table, or the function alone when the table is empty).
    static void RemoveListener(std::int32_t cmd, const Host::Lua::LuaTable& table,
                               const Host::Lua::LuaFunction& function);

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
