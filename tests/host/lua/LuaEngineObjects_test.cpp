// Engine objects held by scripts: a destroyed component keeps its plain
// fields readable while its memory is held, refuses engine members and
// methods with script errors, and reads as gone once the memory is released.
#include <gtest/gtest.h>

#include "host/lua/LuaFileLoader.h"
#include "host/lua/LuaState.h"
#include "host/scene/Engine.h"
#include "host/scene/GameObject.h"
#include "host/support/LuaTestApi.h"

namespace {

using Host::Lua::LuaState;
using LuaTest::RunSnippet;

class LuaEngineObjects : public ::testing::Test {
protected:
    void SetUp() override {
        LuaTest::StartTestState(state, loader);
        object = Host::GameObject::Create("holder");
        component = object->AddComponent<LuaTest::TestComponent>();
        state.SetGlobal("c", component);
    }
    std::string Values(const std::string& code) {
        auto r = RunSnippet(state, code);
        EXPECT_TRUE(r.ok) << code << ": " << r.error;
        return r.values;
    }
    std::string Error(const std::string& code) {
        auto r = RunSnippet(state, code);
        EXPECT_FALSE(r.ok) << code << " gave " << r.values;
        return r.error;
    }

    Host::Engine engine;
    Host::Lua::LuaFileLoader loader;
    LuaState state;
    Host::GameObject* object = nullptr;
    LuaTest::TestComponent* component = nullptr;
};

TEST_F(LuaEngineObjects, LiveComponentReachesFieldsEngineMembersAndBases) {
    EXPECT_EQ(Values("c.score = 3 return c:Ping(), c.label, c.name, tostring(c)"),
              "4,holder,holder,holder (LuaTest.TestComponent)");
    // The same object pushed through a base pointer is the same script value.
    state.SetGlobal("asComponent", static_cast<Host::Component*>(component));
    EXPECT_EQ(Values("return rawequal(c, asComponent), c == asComponent"), "true,true");
    EXPECT_EQ(Error("Test.TestComponent.__eq(c, 5)"),
              "bad argument #2 to 'Test.TestComponent.__eq' (engine object expected, got number)");
    EXPECT_EQ(Error("Test.TestComponent.__eq(c)"), "no overload for method takes '1' arguments");
    EXPECT_EQ(Values("return Test.TestComponent.__eq(c, c), Test.TestComponent.__eq(c, nil)"), "true,false");
}

TEST_F(LuaEngineObjects, DestroyedComponentKeepsPlainFieldsUntilItsMemoryGoes) {
    Values("c.score = 4");
    Host::Object::DestroyImmediate(component);
    EXPECT_EQ(Values("return c.score"), "4");
    EXPECT_EQ(Values("c.score = 9 return c.score"), "9");
    EXPECT_EQ(Error("return c.label"), "attempt to index label on a nil value");
    EXPECT_EQ(Error("return c.name"), "attempt to index name on a nil value");
    EXPECT_EQ(Error("c:Ping()"), "bad argument #1 to 'Test.TestComponent.Ping' (Test.TestComponent expected, got nil)");
    EXPECT_EQ(Values("return Test.TestComponent.__eq(c, nil), tostring(c)"), "true,null");
    // Pushing a destroyed object gives nil.
    state.SetGlobal("again", component);
    EXPECT_EQ(Values("return again == nil"), "true");

    engine.Step(0.02f);  // the end of the frame releases the component's memory
    EXPECT_EQ(Error("return c.score"), "attempt to index score on a nil value");
    EXPECT_EQ(Error("c.score = 1"), "attempt to index score on a nil value");
    EXPECT_EQ(Error("c:Ping()"), "bad argument #1 to 'Test.TestComponent.Ping' (Test.TestComponent expected, got nil)");
    EXPECT_EQ(Values("return Test.TestComponent.__eq(c, nil)"), "true");

    // A new component (perhaps at the same address) is a new script value.
    auto* fresh = Host::GameObject::Create("fresh")->AddComponent<LuaTest::TestComponent>();
    state.SetGlobal("f", fresh);
    EXPECT_EQ(Values("return rawequal(c, f), f.score, f.label"), "false,0,fresh");
    state.GC(LUA_GCCOLLECT, 0);
}

TEST_F(LuaEngineObjects, DeferredDestroyStaysLiveUntilTheFrameEnds) {
    Host::Object::Destroy(component);
    EXPECT_EQ(Values("return c:Ping(), c.label"), "1,holder");
    engine.Step(0.02f);
    EXPECT_EQ(Error("return c.label"), "attempt to index label on a nil value");
}

} // namespace
