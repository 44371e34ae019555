// Every registered member called with random arguments: only script errors
// of the runtime's own forms (or a host exception's text), never a crash.
// Run under AddressSanitizer and UndefinedBehaviorSanitizer as well.
#include <gtest/gtest.h>

#include "host/lua/LuaFileLoader.h"
#include "host/lua/LuaState.h"
#include "host/scene/Engine.h"
#include "host/scene/GameObject.h"
#include "host/support/LuaTestApi.h"
#include "support/LuaRandomCalls.h"

namespace {

TEST(LuaRandomArgs, EveryMemberRefusesBadArgumentsWithScriptErrors) {
    Host::Engine engine;
    Host::Lua::LuaFileLoader loader;
    Host::Lua::LuaState state;
    LuaTest::StartTestState(state, loader);
    LuaTest::Probe::raiseState = state.L();

    auto* live = Host::GameObject::Create("live")->AddComponent<LuaTest::TestComponent>();
    auto* dead = Host::GameObject::Create("dead")->AddComponent<LuaTest::TestComponent>();
    state.SetGlobal("liveComponent", live);
    state.SetGlobal("deadComponent", dead);
    Host::Object::DestroyImmediate(dead->gameObject());
    engine.Step(0.02f);  // its memory is gone: the script still holds the reference

    state.DoString(R"(
        pool = { n = 27,
            nil, true, false, 0, -1, 2.9, 0/0, 1/0, -1/0, 1e300, "", "12", "a\0b", {}, function() end,
            Test.Land.New(), Test.Troop.New(), Test.Probe.New(), Test.Scene.Main, Test.Style.None,
            Vector3(1, 2, 3), Color(1, 0, 0, 1), deadComponent, Test.VoidCallback(function() end),
            9007199254740993LL, Test.TestDerived.New(), liveComponent }
    )");
    TestSupport::RandomCallResult result = TestSupport::RunRandomCalls(state);
    EXPECT_GT(result.calls, 3000);
    EXPECT_GT(static_cast<int>(result.errors.size()), result.calls / 4);  // most random calls are refused
    int bad = 0;
    for (const std::string& text : result.errors) {
        if (TestSupport::IsRuntimeErrorForm(text, {"^boom from host$", R"(^(chunk:\d+: )?raised by lua_error$)"}))
            continue;
        ADD_FAILURE() << "unexpected error text: " << text;
        if (++bad > 20) break;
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
