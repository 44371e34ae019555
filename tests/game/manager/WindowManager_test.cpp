// The window manager: each operation is exactly one call of its function of
// manager.window, with the arguments in order (integers, texts, host
// objects, a 2D position), and the script host's own handling of missing
// functions and script errors.
#include <gtest/gtest.h>

#include <functional>
#include <glm/vec2.hpp>
#include <memory>

#include "Core/Lua/Lua.h"
#include "Scripts/Manager/WindowManager.h"
#include "core/config/ConfigTestSupport.h"
#include "host/lua/LuaFileLoader.h"
#include "host/lua/LuaState.h"
#include "host/scene/Engine.h"
#include "support/LogCapture.h"

namespace {

using TavikGame::WindowManager;
using VornEngine::Core::Lua;

// The host object passed to the script. Its id is what the recorder prints, so two instances can
// be told apart and their order checked.
struct Troop : std::enable_shared_from_this<Troop> {
    int id = 0;
};

// Puts a recording function in place of each window function. A record is the name, the argument
// count in brackets, then the arguments: a Vector2 table as (x,y), a userdata as troop plus its
// id, anything else as type:value. So open_window("wait_net_window", 2) gives "open_window[2]
// string:wait_net_window number:2". The count comes from select('#', ...), which also counts nil
// arguments, and a call without arguments keeps the blank after its bracket.
constexpr const char* RECORDER = R"(
calls = {}
local function show(v)
    if type(v) == 'table' and getmetatable(v) == Vector2 then return '(' .. v.x .. ',' .. v.y .. ')' end
    if type(v) == 'userdata' then return 'troop' .. v.id end
    return type(v) .. ':' .. tostring(v)
end
local function recorder(name)
    return function(...)
        local parts = {}
        for i = 1, select('#', ...) do parts[i] = show((select(i, ...))) end
        calls[#calls + 1] = name .. '[' .. select('#', ...) .. '] ' .. table.concat(parts, ' ')
    end
end
manager = { window = {} }
for _, name in ipairs({ 'open_window', 'hide_window', 'destory_window', 'refresh_window', 'refresh_top_window',
                        'call_window' }) do
    manager.window[name] = recorder(name)
end
)";

class WindowManagerTest : public ::testing::Test {
protected:
    // Builds a new script state inside the shared Lua instance for each test. The order counts:
    // the loader and the Troop class are set up before FinishRegistration and Start, and the
    // recorder is loaded last, into the running state.
    void SetUp() override {
        lua = Lua::Instance();
        ASSERT_TRUE(lua);
        lua->luaState = std::make_unique<Host::Lua::LuaState>();
        Host::Lua::LuaState& L = *lua->luaState;
        loader.AddSearchPath(std::string(TAVIK_SOURCE_DIR) + "/VornEngine/Runtime/Lua/?.lua");
        L.SetLoader(&loader);
        L.BeginModule(nullptr);
        auto troop = L.BeginClass<Troop>("Troop");
        // Makes id readable from script; the recorder's v.id depends on it.
        troop.PropRO("id", [](Troop* t) { return t->id; });
        troop.End();
        L.EndModule();
        L.FinishRegistration();
        L.Start();
        L.DoString(RECORDER);
    }
    // The state was given a pointer to the fixture's loader, so it is released here, while that
    // member still exists.
    void TearDown() override { lua->luaState.reset(); }

    /// The calls recorded while `act` ran.
    std::string Calls(const std::function<void()>& act) {
        // The recorders look up the global calls at the time of each call, so a new table is
        // enough to start an empty record.
        lua->luaState->DoString("calls = {}");
        act();
        return lua->luaState->Eval<std::string>("return table.concat(calls, '; ')");
    }

    TestSupport::ScratchApplication app;
    Host::Engine engine;
    Host::Lua::LuaFileLoader loader;
    Lua* lua = nullptr;
    WindowManager windows;
};

TEST_F(WindowManagerTest, EachOperationIsOneCallWithItsArgumentsInOrder) {
    auto troop = std::make_shared<Troop>();
    troop->id = 7;
    auto other = std::make_shared<Troop>();
    other->id = 8;
    struct Row {
        std::function<void()> act;
        const char* call;
    };
    // The actions capture the troops by reference and run in the loop below, while both are still
    // in scope. The rows cover a name alone, a number, a text, one and two objects, and an object
    // with a position.
    const std::vector<Row> rows = {
        {[&] { windows.open_window("login_window"); }, "open_window[1] string:login_window"},
        {[&] { windows.open_window("wait_net_window", 2); }, "open_window[2] string:wait_net_window number:2"},
        {[&] { windows.open_window("wait_login_window", std::string("Loading")); },
         "open_window[2] string:wait_login_window string:Loading"},
        {[&] { windows.open_window("map_screen_window", troop); }, "open_window[2] string:map_screen_window troop7"},
        {[&] { windows.open_window("pair", troop, other); }, "open_window[3] string:pair troop7 troop8"},
        {[&] { windows.open_window("map_window", troop, glm::vec2(1.5f, -2.0f)); },
         "open_window[3] string:map_window troop7 (1.5,-2)"},
        {[&] { windows.hide_window("wait_net_window"); }, "hide_window[1] string:wait_net_window"},
        {[&] { windows.destory_window("loader_window"); }, "destory_window[1] string:loader_window"},
        {[&] { windows.refresh_window("main_window"); }, "refresh_window[1] string:main_window"},
        {[&] { windows.refresh_top_window(); }, "refresh_top_window[0] "},
        {[&] { windows.call_window("login_window", "init_dev"); }, "call_window[2] string:login_window string:init_dev"},
        {[&] { windows.call_window("loader_window", "set_loader_value", 40); },
         "call_window[3] string:loader_window string:set_loader_value number:40"},
        {[&] { windows.call_window("map_window", "swap", troop, glm::vec2(3.0f, 4.0f)); },
         "call_window[4] string:map_window string:swap troop7 (3,4)"},
    };
    // Records are joined with "; ", so a second call made by the same operation would lengthen the
    // text and fail the comparison.
    for (const Row& row : rows) EXPECT_EQ(Calls(row.act), row.call);
}

TEST_F(WindowManagerTest, AMissingFunctionIsLoggedByTheScriptHostAndAScriptErrorComesBack) {
    // Prepares the two failures: one function is removed, the other is present but raises an
    // error.
    lua->luaState->DoString("manager.window.hide_window = nil "
                            "function manager.window.destory_window() error('no such window') end");
    TestSupport::LogCapture log;
    // A missing function does not reach the caller as an exception; the single warning with the
    // full function path is the only trace of it.
    EXPECT_NO_THROW(windows.hide_window("wait_net_window"));
    ASSERT_EQ(log.Warnings().size(), 1u);
    EXPECT_EQ(log.Warnings()[0], "Lua function manager.window.hide_window not exists");
    // An error raised inside the script does reach the caller, so code that calls the window
    // manager has to expect LuaException.
    EXPECT_THROW(windows.destory_window("x"), Host::Lua::LuaException);
}

} // namespace
