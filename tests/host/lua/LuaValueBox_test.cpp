// Value boxes: a value type without a registration crosses as the script's own
// copy, in an opaque value named after the host type; a parameter of that type
// takes the copy back equal to its source field by field, and the copy does
// not follow later changes of the source.
#include <gtest/gtest.h>

#include <glm/vec3.hpp>

#include "host/TypeName.h"
#include "host/lua/LuaFileLoader.h"
#include "host/lua/LuaState.h"
#include "host/support/LuaTestApi.h"

namespace ValueBoxTest {
struct Placement {
    int id = 0;
    double weight = 0;
    std::string label;
    glm::vec3 offset{0.0f};
    std::vector<int> path;
    friend bool operator==(const Placement&, const Placement&) = default;
};
struct Other {
    int id = 0;
};
Placement g_source;
Placement g_received;
} // namespace ValueBoxTest

HOST_TYPE_NAME(ValueBoxTest::Placement, "Test.Map.Placement");
HOST_TYPE_NAME(ValueBoxTest::Other, "Test.Map.Other");

namespace {

using namespace ValueBoxTest;
using LuaTest::RunSnippet;

class LuaValueBox : public ::testing::Test {
protected:
    void SetUp() override {
        g_source = Placement{7, 2.5, std::string("ridge\0line", 10), glm::vec3(1, -2, 0.25f), {3, 1, 4}};
        g_received = Placement{};
        loader.AddSearchPath(LuaTest::BaseScriptFolder() + "/?.lua");
        state.SetLoader(&loader);
        state.BeginModule(nullptr);
        state.BeginModule("Box");
        auto lib = state.BeginStaticLib("Values");
        lib.Static("Current", [] { return g_source; });
        lib.Static("Take", [](Placement p) {
            g_received = p;
            return p == g_source;
        });
        lib.Static("TakeRef", [](const Placement& p) { return p.id; });
        lib.Static("MakeOther", [] { return Other{3}; });
        lib.End();
        state.EndModule();
        state.EndModule();
        state.FinishRegistration();
        state.Start();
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

    Host::Lua::LuaFileLoader loader;
    Host::Lua::LuaState state;
};

TEST_F(LuaValueBox, PassedBackItEqualsItsSourceFieldByField) {
    EXPECT_EQ(Values("box = Box.Values.Current() return tostring(box), Box.Values.Take(box)"),
              "Test.Map.Placement,true");
    EXPECT_EQ(g_received, g_source);
    EXPECT_EQ(g_received.label.size(), 10u);  // the embedded zero byte survives
    EXPECT_EQ(Values("return Box.Values.TakeRef(box)"), "7");
}

TEST_F(LuaValueBox, TheScriptHoldsItsOwnCopy) {
    Values("box = Box.Values.Current()");
    Placement before = g_source;
    g_source.id = 99;
    g_source.path.push_back(5);
    EXPECT_EQ(Values("return Box.Values.Take(box)"), "false");
    EXPECT_EQ(g_received, before);
    // Two reads are two copies.
    EXPECT_EQ(Values("return rawequal(Box.Values.Current(), Box.Values.Current())"), "false");
}

TEST_F(LuaValueBox, ItHasNoMembersAndOnlyItsTypeTakesItBack) {
    Values("box = Box.Values.Current() other = Box.Values.MakeOther()");
    EXPECT_EQ(Values("return tostring(box.id)"), "nil");
    EXPECT_EQ(Error("box.id = 3"), "field or property 'id' does not exist in Test.Map.Placement");
    EXPECT_EQ(Error("Box.Values.Take(other)"),
              "bad argument #1 to 'Box.Values.Take' (Test.Map.Placement expected, got Test.Map.Other)");
    EXPECT_EQ(Error("Box.Values.Take(nil)"),
              "bad argument #1 to 'Box.Values.Take' (Test.Map.Placement expected, got nil)");
    EXPECT_EQ(Error("Box.Values.Take({ id = 7 })"),
              "bad argument #1 to 'Box.Values.Take' (Test.Map.Placement expected, got table)");
    // It outlives a collection while the script holds it.
    state.DoString("collectgarbage() collectgarbage()");
    EXPECT_EQ(Values("return Box.Values.TakeRef(box)"), "7");
}

} // namespace
