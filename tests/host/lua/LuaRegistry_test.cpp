// The registry as registered: modules, entries in order with their kinds,
// bases linked after the fact, members with their kinds and accepted counts,
// and the refusals of malformed registrations.
#include <gtest/gtest.h>

#include <sstream>

#include "host/lua/LuaState.h"
#include "host/support/LuaTestApi.h"

namespace {

using Host::Lua::LuaState;
using Host::Lua::Registry;

// Prints one line for each entry in stored order, so a comparison also pins the registration
// order. The base appears only if it was linked.
std::string Dump(const Registry& r) {
    std::ostringstream out;
    for (const auto& e : r.entries) {
        out << e.FullName() << " " << ToString(e.kind);
        if (!e.base.empty()) out << " : " << e.base;
        out << "\n";
    }
    return out.str();
}

// Writes each member as name, kind and accepted counts, followed by a space. The space ends the
// token: a search for "value:var " cannot match a "value:var_ro " member by accident.
std::string Members(const Registry& r, const std::string& entry) {
    const auto* e = r.Find(entry);
    // Gives a visible marker, so a missing entry fails the comparison instead of dereferencing
    // null.
    if (!e) return "<missing>";
    std::ostringstream out;
    for (const auto& m : e->members) {
        out << m.name << ":" << ToString(m.kind);
        if (!m.counts.empty()) {
            out << "[";
            for (size_t i = 0; i < m.counts.size(); ++i) out << (i ? "," : "") << m.counts[i];
            out << "]";
        }
        out << " ";
    }
    return out.str();
}

TEST(LuaRegistry, EntriesModulesAndLinkedBases) {
    LuaState state;
    // Starts from nothing, so what is checked below comes from RegisterTestApi alone.
    EXPECT_TRUE(state.registry().entries.empty());
    LuaTest::RegisterTestApi(state);
    const Registry& r = state.registry();
    // The empty name is the global module, which has to be opened before any named one.
    EXPECT_EQ(r.modules, (std::vector<std::string>{"", "Test", "Test.Sub"}));
    EXPECT_EQ(Dump(r),
              "Test.Land class\n"
              "Test.Troop class\n"
              "Test.Probe class\n"
              "Test.Scene enum\n"
              "Test.Style enum\n"
              "Test.TestDerived class : Test.TestBase\n"  // registered before its base
              "Test.TestBase class\n"
              "Test.TestComponent class : Test.ScriptBehaviour\n"
              "Test.ScriptBehaviour class : Test.Component\n"
              "Test.Component class\n"
              "Test.Hub static\n"
              "Test.VoidCallback delegate\n"
              "Test.Sub.IntCallback delegate\n"
              "Test.Sub.OtherVoidCallback delegate\n");
}

TEST(LuaRegistry, MembersWithKindsAndCounts) {
    LuaState state;
    LuaTest::RegisterTestApi(state);
    const Registry& r = state.registry();
    // Counts of instance methods include the receiver, so Describe, called with nothing but its
    // object, has 1. Constructors and statics have none, so New here has 0.
    EXPECT_EQ(Members(r, "Test.Land"), "Build:method[2] Describe:method[1] New:ctor[0] __tostring:tostring[1] "
                                       "mapId:var isGuide:var ");
    std::string probe = Members(r, "Test.Probe");
    // Looks for selected members only, so the Probe can gain others without touching this list.
    // PlayMusic shows defaults as counts: two required parameters and four optional ones give 2 to
    // 6.
    for (const char* part : {"Add:method[3] ", "Twice:method[2] ", "Move:method[2,3,4,5] ", "SetData:method[2] ",
                             "GetKeyData:static[1,2] ", "PlayMusic:static[2,3,4,5,6] ", "New:ctor[0,1,2] ",
                             "__tostring:tostring[1] ", "LIMIT:constant ", "value:var ", "readOnly:var_ro ",
                             "counter:static_var ", "version:static_var_ro ", "Counter:static_var "})
        EXPECT_NE(probe.find(part), std::string::npos) << part << " in " << probe;
    EXPECT_EQ(Members(r, "Test.Scene"), "Launch:enum_value Init:enum_value Loader:enum_value Login:enum_value "
                                        "Main:enum_value Battle:enum_value IntToEnum:inttoenum ");
    EXPECT_EQ(Members(r, "Test.TestComponent"), "Ping:method[1] __eq:eq[2] __tostring:tostring[1] score:var "
                                                "label:var_ro ");
    EXPECT_EQ(Members(r, "Test.Hub"), "AddListener:static[1] RemoveListener:static[1] Fire:static[1] "
                                      "Count:static[0] Save:static[1] ANSWER:constant ");
}

// Looks at the class tables as a script does: methods are plain functions, a constant is already
// its value, and an inherited method is absent from the derived table itself.
TEST(LuaRegistry, ScriptsSeeTheRegisteredShapes) {
    LuaState state;
    LuaTest::RegisterTestApi(state);
    auto r = LuaTest::RunSnippet(state,
                                 "return type(Test.Probe.Move), type(Test.Probe.New), type(Test.Probe.LIMIT), "
                                 "rawget(Test.TestDerived, 'BaseMethod') == nil");
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.values, "function,function,number,true");
}

// Both states are alive at once. One state refuses to register a type twice, so this also shows
// that the bookkeeping belongs to each state and is not shared by the process.
TEST(LuaRegistry, TheSameRegistrationGivesTheSameRegistryInASecondState) {
    LuaState first;
    LuaTest::RegisterTestApi(first);
    LuaState second;
    LuaTest::RegisterTestApi(second);
    EXPECT_EQ(Dump(first.registry()), Dump(second.registry()));
    EXPECT_EQ(Members(first.registry(), "Test.Probe"), Members(second.registry(), "Test.Probe"));
}

// Root of a small hierarchy in which only Child is registered, which leaves its direct base
// NeverRegistered unknown to the state.
struct Orphan {
    virtual ~Orphan() = default;
};
struct NeverRegistered : Orphan {};
struct Child : NeverRegistered {};

TEST(LuaRegistry, AnUnresolvedBaseIsReportedAtTheEnd) {
    LuaState state;
    state.BeginModule(nullptr);
    // Naming an unknown base is accepted at this point because a base may be registered later.
    // Only FinishRegistration can tell that it never came.
    state.BeginClass<Child, NeverRegistered>("Child").End();
    state.EndModule();
    // The problem is returned as a message and not thrown, and the class stays registered without
    // a base.
    auto messages = state.FinishRegistration();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Lua class Child: its base"), std::string::npos) << messages[0];
    const auto* e = state.registry().Find("Child");
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->base.empty());
    EXPECT_FALSE(e->unresolvedBase.empty());
}

// The calls form one sequence on one state, so each refusal must leave the state as it was: the
// steps after a throw still open the global module, register Land and close the module.
TEST(LuaRegistry, MalformedRegistrationsAreRefused) {
    LuaState state;
    EXPECT_THROW(state.BeginClass<LuaTest::Land>("Land"), Host::Lua::RegistrationError);  // no module open
    EXPECT_THROW(state.BeginModule("X"), Host::Lua::RegistrationError);                   // global first
    state.BeginModule(nullptr);
    state.BeginClass<LuaTest::Land>("Land").End();
    EXPECT_THROW(state.BeginClass<LuaTest::Land>("Land2"), Host::Lua::RegistrationError);  // type twice
    EXPECT_THROW(state.BeginClass<LuaTest::Troop>("Land"), Host::Lua::RegistrationError);  // name taken
    // The global module cannot be opened again while it is open.
    EXPECT_THROW(state.BeginModule(nullptr), Host::Lua::RegistrationError);
    state.EndModule();
    // The one open module was closed just above, so there is nothing left to end.
    EXPECT_THROW(state.EndModule(), Host::Lua::RegistrationError);
}

} // namespace
