// Every registered member called with random arguments: only script errors
// of the runtime's own forms (or a host exception's text), never a crash.
// Run under AddressSanitizer and UndefinedBehaviorSanitizer as well.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "host/lua/LuaFileLoader.h"
#include "host/lua/LuaState.h"
#include "host/scene/Engine.h"
#include "host/scene/GameObject.h"
#include "host/support/LuaTestApi.h"

namespace {

using Host::Lua::EntryKind;
using Host::Lua::MemberKind;

bool AllowedError(const std::string& text) {
    static const std::regex forms[] = {
        std::regex(R"(^no overload for method takes '\d+' arguments$)"),
        std::regex(R"(^invalid arguments to (ctor )?method: [\w.]+$)"),
        std::regex(R"(^attempt to index \w+ on a nil value$)"),
        std::regex(R"(^bad argument #\d+ to '[\w.]+' \(.+ expected, got .+\)$)"),
        std::regex(R"(^field or property '.+' (is read-only|does not exist) in [\w.]+$)"),
        std::regex(R"(^[\w.]+: (function expected|table expected as self), got .+$)"),
        std::regex(R"(^boom from host$)"),
        std::regex(R"(^(chunk:\d+: )?raised by lua_error$)"),
    };
    for (const auto& f : forms)
        if (std::regex_match(text, f)) return true;
    return false;
}

TEST(LuaRandomArgs, EveryMemberRefusesBadArgumentsWithScriptErrors) {
    Host::Engine engine;
    Host::Lua::LuaFileLoader loader;
    Host::Lua::LuaState state;
    loader.AddSearchPath(LuaTest::BaseScriptFolder() + "/?.lua");
    state.SetLoader(&loader);
    LuaTest::RegisterTestApi(state);
    state.Start();
    LuaTest::Probe::raiseState = state.L();

    auto* live = Host::GameObject::Create("live")->AddComponent<LuaTest::TestComponent>();
    auto* dead = Host::GameObject::Create("dead")->AddComponent<LuaTest::TestComponent>();
    state.SetGlobal("liveComponent", live);
    state.SetGlobal("deadComponent", dead);
    Host::Object::DestroyImmediate(dead->gameObject());
    engine.Step(0.02f);  // its memory is gone: the script still holds the reference

    std::ostringstream list;
    list << "members = {\n";
    for (const auto& e : state.registry().entries) {
        if (e.kind == EntryKind::Delegate) {
            list << "{owner = '" << e.module << "', name = '" << e.name << "', kind = 'fn'},\n";
            continue;
        }
        for (const auto& m : e.members) {
            bool fn = m.kind == MemberKind::Method || m.kind == MemberKind::StaticFunction ||
                      m.kind == MemberKind::Constructor || m.kind == MemberKind::ToString ||
                      m.kind == MemberKind::Equality || m.kind == MemberKind::IntToEnum;
            bool instanceVar = m.kind == MemberKind::Variable || m.kind == MemberKind::ReadOnlyVariable;
            list << "{owner = '" << e.FullName() << "', name = '" << m.name << "', kind = '"
                 << (fn ? "fn" : instanceVar ? "var" : "static") << "'},\n";
        }
    }
    list << "}\n";
    state.DoString(list.str());
    state.DoString(R"(
        local function resolve(path)
            local t = _G
            for part in string.gmatch(path, "[^.]+") do t = t[part] end
            return t
        end
        local pool = { n = 27,
            nil, true, false, 0, -1, 2.9, 0/0, 1/0, -1/0, 1e300, "", "12", "a\0b", {}, function() end,
            Test.Land.New(), Test.Troop.New(), Test.Probe.New(), Test.Scene.Main, Test.Style.None,
            Vector3(1, 2, 3), Color(1, 0, 0, 1), deadComponent, Test.VoidCallback(function() end),
            9007199254740993LL, Test.TestDerived.New(), liveComponent }
        local function pick() return pool[math.random(1, pool.n)] end
        math.randomseed(20240607)
        unexpected = {}
        calls = 0
        local function note(ok, e)
            calls = calls + 1
            if not ok then unexpected[#unexpected + 1] = tostring(e) end
        end
        for _, m in ipairs(members) do
            local owner = resolve(m.owner)
            if m.kind == "fn" then
                local f = owner[m.name]
                for i = 1, 50 do
                    local n = math.random(0, 6)
                    local args = {}
                    for k = 1, n do args[k] = pick() end
                    note(pcall(f, unpack(args, 1, n)))
                end
            elseif m.kind == "var" then
                for i = 1, 30 do
                    note(pcall(owner.__index, pick(), m.name))
                    note(pcall(owner.__newindex, pick(), m.name, pick()))
                end
            else
                for i = 1, 30 do
                    note(pcall(function() return owner[m.name] end))
                    note(pcall(function() owner[m.name] = pick() end))
                end
            end
        end
    )");
    int calls = state.Eval<int>("return calls");
    EXPECT_GT(calls, 3000);
    int n = state.Eval<int>("return #unexpected");
    EXPECT_GT(n, calls / 4);  // most random calls are refused
    int bad = 0;
    for (int i = 1; i <= n; ++i) {
        std::string text = state.Eval<std::string>("return unexpected[" + std::to_string(i) + "]");
        if (!AllowedError(text)) {
            ADD_FAILURE() << "unexpected error text: " << text;
            if (++bad > 20) break;
        }
    }
    state.GC(LUA_GCCOLLECT, 0);
    auto r = LuaTest::RunSnippet(state, "local l = Test.Land.New() l:Build(3) return l.mapId");
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.values, "3");
    LuaTest::Hub::Chain().Clear();
    LuaTest::Hub::Saved().clear();
    LuaTest::Probe::raiseState = nullptr;
}

} // namespace
