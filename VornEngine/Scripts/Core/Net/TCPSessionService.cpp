/*
 * Keeps the process-wide listener registry, a map from an int32 key to a callback chain, and
 * delivers packs and connection events to it. Pack listeners are keyed by command id and built-in
 * ones by their enum value, in the same map, so each lookup also checks which signature the chain
 * holds. Script functions are first wrapped as callbacks and then take the same path as native
 * ones. The map has no lock of its own.
 */
#include "Core/Net/TCPSessionService.h"

#include <optional>
#include <stdexcept>
#include <unordered_map>

#include "host/TypeName.h"
#include "host/lua/Delegates.h"
#include "host/lua/LuaRef.h"

HOST_TYPE_NAME(VornEngine::Core::TCPSessionService, "VornEngine.Core.TCPSessionService");
HOST_TYPE_NAME(VornEngine::Core::TCPSessionServiceEventCallabck, "VornEngine.Core.TCPSessionServiceEventCallabck");

namespace VornEngine::Core {

namespace {

using PackSignature = void(const SocketPackPtr&);
using BuiltInSignature = void();

// A function-local static is built on first use, so registering during static initialization of
// another source file works.
std::unordered_map<std::int32_t, Host::AnyChain>& EventDic() {
    static std::unordered_map<std::int32_t, Host::AnyChain> m_eventDic;
    return m_eventDic;
}

template <class Sig>
void Add(std::int32_t key, const Host::Callback<Sig>& callback) {
    // This creates the key even if the callback is then refused, so HasEntry can be true while
    // ListenerCount is 0.
    Host::AnyChain& entry = EventDic()[key];
    Host::AnyChain list = entry;  // changed as a copy: a refused kind leaves the entry as it was
    // An equal callback is taken out before the new one goes in, so registering twice does not
    // deliver twice.
    list.Remove(Host::AnyCallback(callback));
    list.Add(Host::AnyCallback(callback));
    entry = std::move(list);
}

template <class Sig>
void Remove(std::int32_t key, const Host::Callback<Sig>& callback) {
    auto it = EventDic().find(key);
    if (it == EventDic().end() || it->second.IsNull()) return;
    if (!it->second.TryGet<Sig>()) return;  // listeners of the other kind: not this one
    it->second.Remove(Host::AnyCallback(callback));
}

// The script function (and its table) pushed for the delegate factory; the
// stack is restored when it goes.
struct ScriptPair {
    // The indices are valid only while the guard lives. With a stack top of 5 the function lands
    // at 6 and the table at 7; without a table selfIdx stays 0, which is never a valid Lua index.
    Host::Lua::StateCore* core = nullptr;
    int fnIdx = 0;
    int selfIdx = 0;
    std::optional<Host::Lua::StackTopGuard> guard;

    ScriptPair(const Host::Lua::LuaTable& table, const Host::Lua::LuaFunction& function, const char* what) {
        core = function.core();
        if (!core || function.Type() != LUA_TFUNCTION)
            throw std::invalid_argument(std::string("TCPSessionService.") + what + ": a script function is required");
        lua_State* L = core->L;
        // Set before the first push, so it restores the top from before both values. It is
        // optional because the state is known only after the checks above.
        guard.emplace(L);
        function.Push(L);
        fnIdx = lua_gettop(L);
        if (table.IsValid()) {
            table.Push(L);
            selfIdx = lua_gettop(L);
        }
    }
};

} // namespace

void TCPSessionService::AddListener(std::int32_t cmd, const Host::Lua::LuaTable& table,
                                    const Host::Lua::LuaFunction& function) {
    // Has to stay alive until Make returns, since Make is given stack positions and not the
    // values.
    ScriptPair pair(table, function, "AddListener");
    AddListener(cmd, Host::Lua::DelegateTraits<PackSignature>::Make(pair.core, pair.fnIdx, pair.selfIdx));
}

void TCPSessionService::RemoveListener(std::int32_t cmd, const Host::Lua::LuaTable& table,
                                       const Host::Lua::LuaFunction& function) {
    auto it = EventDic().find(cmd);
    // Checked before the pair is built, so removing from a command without listeners returns
    // quietly even when the function is invalid.
    if (it == EventDic().end() || it->second.Count() == 0) return;
    ScriptPair pair(table, function, "RemoveListener");
    // Wrappers are equal by their key alone, so a bodiless one with the
    // pair's key finds the listed wrapper without holding the pair.
    const TCPSessionServiceEventCallabck probe = TCPSessionServiceEventCallabck::Keyed(
        [](const SocketPackPtr&) {}, Host::Lua::ScriptCallbackKey(pair.core, pair.fnIdx, pair.selfIdx));
    Remove<PackSignature>(cmd, probe);
}

void TCPSessionService::AddListener(std::int32_t cmd, const TCPSessionServiceEventCallabck& callback) {
    Add<PackSignature>(cmd, callback);
}

void TCPSessionService::AddBuiltInListener(TCPSessionServiceBuiltIn et,
                                           const TCPSessionServiceBuiltInEventCallabck& callback) {
    // A built-in event and a pack command with the same number would address the same entry.
    Add<BuiltInSignature>(static_cast<std::int32_t>(et), callback);
}

void TCPSessionService::RemoveListener(std::int32_t cmd) {
    auto it = EventDic().find(cmd);
    // Empties the chain whichever kind it holds, but keeps the key.
    if (it != EventDic().end()) it->second.Clear();
}

void TCPSessionService::RemoveListener(std::int32_t cmd, const TCPSessionServiceEventCallabck& callback) {
    Remove<PackSignature>(cmd, callback);
}

void TCPSessionService::RemoveBuiltInListener(TCPSessionServiceBuiltIn et,
                                              const TCPSessionServiceBuiltInEventCallabck& callback) {
    Remove<BuiltInSignature>(static_cast<std::int32_t>(et), callback);
}

void TCPSessionService::Broadcast(const SocketPackPtr& pack) {
    if (!pack) return;
    auto it = EventDic().find(pack->cmd);
    if (it == EventDic().end()) return;
    // Null when the chain does not hold pack listeners, in which case nothing is delivered.
    const auto* listeners = it->second.TryGet<PackSignature>();
    if (!listeners) return;
    const Host::CallbackChain<PackSignature> snapshot = *listeners;  // listeners may change the registry
    // Working on the copy, a listener removed during this run may still be called, and one added
    // is first heard on the next broadcast.
    snapshot.Invoke(pack);
}

void TCPSessionService::Broadcast(TCPSessionServiceBuiltIn et) {
    auto it = EventDic().find(static_cast<std::int32_t>(et));
    if (it == EventDic().end()) return;
    const auto* listeners = it->second.TryGet<BuiltInSignature>();
    if (!listeners) return;
    const Host::CallbackChain<BuiltInSignature> snapshot = *listeners;
    snapshot.Invoke();
}

// Drops the keys as well, unlike RemoveListener, so HasEntry turns false.
void TCPSessionService::Clear() { EventDic().clear(); }

bool TCPSessionService::HasEntry(std::int32_t key) { return EventDic().count(key) != 0; }

std::size_t TCPSessionService::ListenerCount(std::int32_t key) {
    auto it = EventDic().find(key);
    return it == EventDic().end() ? 0 : it->second.Count();
}

} // namespace VornEngine::Core
