#pragma once
// The manager through which the client's own code addresses script windows by
// name. It holds no state: every operation is one call of a function of the
// script table manager.window (Lua::Call), which keeps the real window
// bookkeeping, with the arguments in the order given; results are ignored.
//
//   open_window(name[, v1[, v2]])           "manager.window.open_window"
//   hide_window(name)                        "manager.window.hide_window"
//   destory_window(name)                     "manager.window.destory_window"
//   refresh_window(name)                     "manager.window.refresh_window"
//   refresh_top_window()                     "manager.window.refresh_top_window" (no argument)
//   call_window(name, func[, v1[, v2]])      "manager.window.call_window"
//
// Values cross to the scripts as the script host converts them (integers,
// texts, host objects, 2D positions, ...). A missing script function is
// logged by the script host and nothing runs; a script error comes back as
// the script host's exception, and a script host that is not running as
// Host::Lua::LuaStateClosed. Main thread only.
#include <string>

#include "Core/Lua/Lua.h"
#include "Scripts/Manager/ManagerBase.h"

namespace TavikGame {

class WindowManager : public ManagerBase {
public:
    void open_window(const std::string& windowName) { VornEngine::Core::Lua::Call(OPEN, windowName); }
    template <class T>
    void open_window(const std::string& windowName, const T& value) {
        VornEngine::Core::Lua::Call(OPEN, windowName, value);
    }
    template <class T1, class T2>
    void open_window(const std::string& windowName, const T1& value1, const T2& value2) {
        VornEngine::Core::Lua::Call(OPEN, windowName, value1, value2);
    }

    void hide_window(const std::string& windowName) { VornEngine::Core::Lua::Call(HIDE, windowName); }
    void destory_window(const std::string& windowName) { VornEngine::Core::Lua::Call(DESTROY, windowName); }
    void refresh_window(const std::string& windowName) { VornEngine::Core::Lua::Call(REFRESH, windowName); }
    void refresh_top_window() { VornEngine::Core::Lua::Call(REFRESH_TOP); }

    void call_window(const std::string& windowName, const std::string& funcName) {
        VornEngine::Core::Lua::Call(CALL, windowName, funcName);
    }
    template <class T>
    void call_window(const std::string& windowName, const std::string& funcName, const T& value) {
        VornEngine::Core::Lua::Call(CALL, windowName, funcName, value);
    }
    template <class T1, class T2>
    void call_window(const std::string& windowName, const std::string& funcName, const T1& value1, const T2& value2) {
        VornEngine::Core::Lua::Call(CALL, windowName, funcName, value1, value2);
    }

    static constexpr const char* OPEN = "manager.window.open_window";
    static constexpr const char* HIDE = "manager.window.hide_window";
    static constexpr const char* DESTROY = "manager.window.destory_window";
    static constexpr const char* REFRESH = "manager.window.refresh_window";
    static constexpr const char* REFRESH_TOP = "manager.window.refresh_top_window";
    static constexpr const char* CALL = "manager.window.call_window";
};

} // namespace TavikGame
