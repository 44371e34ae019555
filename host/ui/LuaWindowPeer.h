#pragma once
// A window's script peer over a script table: the table a script attaches to
// a toolkit window. The toolkit asks it for "DoShowAnimation" and
// "DoHideAnimation"; the client's script windows call their own hooks
// ("OnInit", "OnShown", ...) on the same table. Every function is called with
// the table itself as its first argument.
//
//     window->scriptPeer = std::make_shared<Host::Lua::LuaWindowPeer>(table);
//
// A table whose state was closed reads as having no functions. A script
// error inside a call is written to the error log by the script state (with
// its stack trace) and does not leave CallFunction. Main thread only.
#include <memory>
#include <string>
#include <string_view>

#include "host/lua/LuaRef.h"
#include "host/ui/UIRoot.h"

namespace Host::Lua {

class LuaWindowPeer : public Host::UIWindowPeer {
public:
    explicit LuaWindowPeer(LuaTable table) : m_table(std::move(table)) {}

    /// The peer table (invalid once its state is closed).
    const LuaTable& table() const { return m_table; }

    /// The function stored under `name` in the table (metamethods apply), or
    /// an empty handle when the table is gone, the field is not a function or
    /// reading it raised an error (logged).
    LuaFunction Function(std::string_view name) const;

    bool HasFunction(const std::string& name) const override;
    /// Calls table[name](table); nothing when there is no such function.
    void CallFunction(const std::string& name, Host::UIWindowBase& window) override;

    /// The Lua peer of a window, or null when it has none or another kind.
    static LuaWindowPeer* Of(const Host::UIWindowBase& window);

private:
    LuaTable m_table;
};

} // namespace Host::Lua
