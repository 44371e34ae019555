/*
 * Finds functions by name in a window's script table and calls them, turning a missing field or a
 * script error into an empty handle or a call that does nothing. The lookup is repeated for every
 * call, so a function replaced in the table takes effect the next time.
 */
#include "host/ui/LuaWindowPeer.h"

#include "host/Log.h"

namespace Host::Lua {

LuaFunction LuaWindowPeer::Function(std::string_view name) const {
    if (!m_table.IsValid()) return {};
    // Reading the field may run a metamethod, so even a lookup can raise a script error.
    try {
        std::optional<LuaValue> value = m_table.Get<LuaValue>(name);
        if (!value || value->Type() != LUA_TFUNCTION) return {};
        return LuaFunction(std::move(*value));
    } catch (const LuaException&) {
        return {};  // a failing metamethod: the state has logged it
    } catch (const std::exception& e) {
        Host::Debug::LogError("Window peer: cannot read '" + std::string(name) + "': " + e.what());
        return {};
    }
}

bool LuaWindowPeer::HasFunction(const std::string& name) const { return Function(name).IsValid(); }

void LuaWindowPeer::CallFunction(const std::string& name, Host::UIWindowBase& window) {
    (void)window;
    LuaFunction fn = Function(name);
    if (!fn.IsValid()) return;
    try {
        fn.Call(m_table);
    } catch (const LuaException&) {
        // Logged with its stack trace by the state; the toolkit goes on.
    } catch (const std::exception& e) {
        Host::Debug::LogError("Window peer: '" + name + "' failed: " + e.what());
    }
}

LuaWindowPeer* LuaWindowPeer::Of(const Host::UIWindowBase& window) {
    // Gives null both for an empty peer pointer and for a peer of another class.
    return dynamic_cast<LuaWindowPeer*>(window.scriptPeer.get());
}

} // namespace Host::Lua
