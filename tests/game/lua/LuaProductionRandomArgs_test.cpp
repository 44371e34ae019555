// The production registrations called with random arguments in a started
// state: only script errors of the runtime's own forms, never a crash.
// Run under AddressSanitizer and UndefinedBehaviorSanitizer as well.
#include <gtest/gtest.h>

#include "Core/App/App.h"
#include "Core/Lua/LuaBinder.h"
#include "Scripts/LuaGenerate/LuaBindList.h"
#include "host/Log.h"
#include "host/lua/LuaFileLoader.h"
#include "host/lua/LuaState.h"
#include "host/scene/Engine.h"
#include "host/scene/GameObject.h"
#include "support/LuaRandomCalls.h"

namespace {

TEST(LuaProductionRandomArgs, EveryBoundMemberRefusesBadArgumentsWithScriptErrors) {
    Host::Debug::SetStderrEnabled(false);  // Debug.Log of random values
    Host::Engine engine;
    Host::Lua::LuaFileLoader loader;
    Host::Lua::LuaState state;
    loader.AddSearchPath(std::string(TAVIK_SOURCE_DIR) + "/VornEngine/Runtime/Lua/?.lua");
    state.SetLoader(&loader);
    VornEngine::Core::LuaBinder::Bind(state, TavikGame::LuaGenerate::ProductionBindList());
    state.Start();

    // A reference to an App that is destroyed afterwards, and a live one.
    state.DoString("deadApp = VornEngine.App.Instance");
    Host::Object::DestroyImmediate(VornEngine::App::Instance()->gameObject());
    engine.Step(0.02f);
    state.DoString(R"(
        liveApp = VornEngine.App.Instance
        pool = { n = 24,
            nil, true, false, 0, -1, 2.9, 0/0, 1/0, -1/0, 1e300, "", "12", "a\0b", {}, function() end,
            Vector3(1, 2, 3), 9007199254740993LL, deadApp, liveApp, VornEngine.App.runModel,
            VornEngine.AppBehaviourCallback(function() end),
            VornEngine.Core.TCPSessionServiceEventCallabck(function() end),
            VornEngine.Core.LogUser, VornEngine }
    )");
    ASSERT_TRUE(state.Eval<bool>(
        "return liveApp ~= nil and VornEngine.App.__eq(deadApp, nil) and not rawequal(deadApp, liveApp)"));

    // Start-up and shutdown of the whole framework are not random-call material.
    TestSupport::RandomCallResult result =
        TestSupport::RunRandomCalls(state, {"VornEngine.App.AppRun", "VornEngine.App.AppQuit",
                                            "VornEngine.ComponentSingleton_VornEngine_App.Dispose"});
    EXPECT_GT(result.calls, 500);
    EXPECT_FALSE(result.errors.empty());
    int bad = 0;
    for (const std::string& text : result.errors) {
        if (TestSupport::IsRuntimeErrorForm(text)) continue;
        ADD_FAILURE() << "unexpected error text: " << text;
        if (++bad > 20) break;
    }
    state.GC(LUA_GCCOLLECT, 0);
    EXPECT_TRUE(state.Eval<bool>("return VornEngine.App.Instance == liveApp"));
    Host::Debug::SetStderrEnabled(true);
}

} // namespace
