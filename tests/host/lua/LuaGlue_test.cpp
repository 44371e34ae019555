// Script snippets against the registered test API in a real LuaJIT state:
// dispatch by count and type, defaults, overloads, New, enums, read-only and
// static variables, inheritance, conversions, delegates, error texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/lua/LuaFileLoader.h"
#include "host/lua/LuaState.h"
#include "host/support/LuaTestApi.h"

namespace {

using Host::Lua::LuaState;
using LuaTest::RunSnippet;

// Exact pins the whole text. Contains looks for a fragment, for rows that fix only the telling
// part of a message and leave the wording around it open.
enum class Match { Exact, Contains };

// One row of a table-driven test. The text field serves both outcomes: RunCases compares it with
// the joined results when ok is true and with the error text otherwise. Rows are filled by
// position, so a row that gives a record must also spell out the match before it.
struct Case {
    const char* code;
    bool ok;
    const char* text;  // the results joined by "," (ok) or the error text
    Match match = Match::Exact;
    // Null skips the check of the recorded call. An empty string would not skip it: it would
    // demand a record with no form and no arguments.
    const char* record = nullptr;  // "form|arg|arg" the host saw, when checked
};

// Flattens the recorded host call into one comparable string. Each argument is preceded by a bar,
// so a form recorded without arguments stays bare, while GetKeyData called with 5.9 gives
// "GetKeyData(int)|5", the value after conversion.
std::string RecordText() {
    const auto& r = LuaTest::LastCall();
    std::string s = r.form;
    for (const auto& a : r.args) s += "|" + a;
    return s;
}

// Each test gets a new state and loader from this fixture, but the call record, the Hub's chain
// and saved callbacks and the Probe's counter are statics of the test API. They outlive a state,
// so the fixture has to reset them itself.
class LuaGlue : public ::testing::Test {
protected:
    void SetUp() override {
        LuaTest::StartTestState(state, loader);
        LuaTest::ResetLastCall();
        LuaTest::Hub::Chain().Clear();
        LuaTest::Hub::Saved().clear();
        LuaTest::Probe::counter = 0;
    }
    // Runs before the fixture's members are destroyed, so callbacks still held by the Hub's
    // statics are dropped while their state is open and do not reach the next test.
    void TearDown() override {
        LuaTest::Hub::Chain().Clear();
        LuaTest::Hub::Saved().clear();
    }
    // Runs the rows in order in the same state, so globals, class table changes and Hub listeners
    // carry over from row to row. Keep that in mind when inserting or moving a row: a listener
    // left behind by one row is still there for a later Fire or Count.
    void RunCases(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            // All rows share the same assertion lines, so the snippet itself is attached to a
            // failure to tell which row it came from.
            SCOPED_TRACE(c.code);
            // Without a reset for each row, the record of an earlier row could satisfy the check
            // of a row whose snippet never reached the host.
            LuaTest::ResetLastCall();
            auto r = RunSnippet(state, c.code);
            // A mismatch does not stop the loop, and both the error and the values are printed
            // because the unexpected outcome fills the field the row did not ask about.
            EXPECT_EQ(r.ok, c.ok) << "error: " << r.error << " values: " << r.values;
            const std::string& got = c.ok ? r.values : r.error;
            if (c.match == Match::Exact) {
                EXPECT_EQ(got, c.text);
            } else {
                EXPECT_NE(got.find(c.text), std::string::npos) << got;
            }
            if (c.record) {
                EXPECT_EQ(RecordText(), c.record);
            }
        }
    }

    // Declared before the state so that it is destroyed after it: members go in reverse order, and
    // the state is started with this loader.
    Host::Lua::LuaFileLoader loader;
    LuaState state;
};

// The receiver counts as an argument here. l:Build() is reported as 1 argument and l:Build(1, 2)
// as 3, and the first value written after a colon call is argument #2 in a type error. Numbers
// lose their fraction toward zero: 2.9 arrives as 2 and -2.9 as -2, not -3.
TEST_F(LuaGlue, SingleSignatureMethodsCheckCountAndTypes) {
    RunCases({
        {"local l = Test.Land.New() l:Build()", false, "no overload for method takes '1' arguments"},
        {"local l = Test.Land.New() l:Build(1, 2)", false, "no overload for method takes '3' arguments"},
        {"local l = Test.Land.New() l:Build(2.9) return l.mapId", true, "2", Match::Exact, "Build|2"},
        {"local l = Test.Land.New() l:Build(-2.9) return l.mapId", true, "-2", Match::Exact, "Build|-2"},
        {"Test.Land.Build(Test.Troop.New(), 1)", false, "Test.Land expected, got Test.Troop", Match::Contains},
        {"Test.Land.Build(5, 1)", false, "bad argument #1 to 'Test.Land.Build' (Test.Land expected, got number)"},
        {"Test.Land.New():Build('x')", false, "bad argument #2 to 'Test.Land.Build' (number expected, got string)"},
        // A checked read takes a numeric string as Lua 5.1 does.
        {"local l = Test.Land.New() l:Build('3') return l.mapId", true, "3"},
        {"Test.Probe.New():Fail()", false, "boom from host"},
        {"return Test.Probe.New(3):Twice(2)", true, "12"},
        {"Test.Probe.Twice(5, 2)", false, "Test.Probe expected, got number", Match::Contains},
        {"return Test.Probe.New():Add(2, 3)", true, "5"},
        {"return Test.Probe.New():Echo(12)", true, "12"},
    });
}

// The argument count narrows the forms first, and types are tested only while several forms
// remain. GetKeyData(1, 'a') has one candidate, the pair, so it fails with the reader's "number
// expected". Move(5, 'x') fits two forms by count and neither by type, so it gets the general
// "invalid arguments" text. When several forms accept the value, as with SetData(nil), the
// expected winner is the Land form. An explicit trailing nil still counts, which is how Move(5,
// true, nil) reaches the callback form.
TEST_F(LuaGlue, OverloadsChooseByCountThenByStrictTypeTests) {
    RunCases({
        {"return Test.Probe.GetKeyData(5)", true, "int:5", Match::Exact, "GetKeyData(int)|5"},
        {"return Test.Probe.GetKeyData(5.9)", true, "int:5"},
        // The type test is strict: a numeric string takes the string form.
        {"return Test.Probe.GetKeyData('5')", true, "str:5", Match::Exact, "GetKeyData(string)|5"},
        {"return Test.Probe.GetKeyData(1, 2)", true, "pair:1,2"},
        {"Test.Probe.GetKeyData(true)", false, "invalid arguments to method: Test.Probe.GetKeyData"},
        {"Test.Probe.GetKeyData()", false, "invalid arguments to method: Test.Probe.GetKeyData"},
        // A count only one signature has is read with checked reads.
        {"Test.Probe.GetKeyData(1, 'a')", false, "number expected, got string", Match::Contains},
        {"local p = Test.Probe.New() p:Move(Vector3(1, 2, 3))", true, "", Match::Exact, "Move(v3)|(1,2,3)"},
        {"local p = Test.Probe.New() p:Move(5, true)", true, "", Match::Exact, "Move(int,bool)|5|true"},
        {"local p = Test.Probe.New() p:Move(Vector3(1, 2, 3), false)", true, "", Match::Exact,
         "Move(v3,bool)|(1,2,3)|false"},
        // A function takes the callback form (listed first); so does nil.
        {"local p = Test.Probe.New() p:Move(5, true, function() end)", true, "", Match::Exact,
         "Move(int,bool,cb)|5|true|cb"},
        {"local p = Test.Probe.New() p:Move(5, true, nil)", true, "", Match::Exact, "Move(int,bool,cb)|5|true|null"},
        {"local t = {} local p = Test.Probe.New() p:Move(5, true, function(s) s.hit = 1 end, t) return t.hit", true,
         "1", Match::Exact, "Move(int,bool,fn,t)|5|true|fn|t"},
        {"Test.Probe.New():Move('a')", false, "Vector3 expected, got string", Match::Contains},
        {"Test.Probe.New():Move(5, 'x')", false, "invalid arguments to method: Test.Probe.Move"},
        {"Test.Probe.New():Move()", false, "invalid arguments to method: Test.Probe.Move"},
        {"local p = Test.Probe.New() p:SetData(Test.Land.New())", true, "", Match::Exact, "SetData(Land)|0"},
        {"local p = Test.Probe.New() p:SetData(Test.Troop.New())", true, "", Match::Exact, "SetData(Troop)|0"},
        {"local p = Test.Probe.New() p:SetData(nil)", true, "", Match::Exact, "SetData(Land)|null"},
        {"Test.Probe.New():SetData(5)", false, "invalid arguments to method: Test.Probe.SetData"},
    });
}

// Two parameters are required and four have defaults: 1, true, 0.5 and 0. With 0.25 and false
// given, only the last two are filled, so the host sees 3, a, 0.25, false, 0.5, 0. One argument is
// too few and seven are too many, and both give the overload error, while a wrong type at an
// accepted count is reported by the checked read.
TEST_F(LuaGlue, DefaultsFillTrailingParameters) {
    RunCases({
        {"Test.Probe.PlayMusic(3, 'a')", true, "", Match::Exact, "PlayMusic|3|a|1|true|0.5|0"},
        {"Test.Probe.PlayMusic(3, 'a', 0.25, false)", true, "", Match::Exact, "PlayMusic|3|a|0.25|false|0.5|0"},
        {"Test.Probe.PlayMusic(3)", false, "invalid arguments to method: Test.Probe.PlayMusic"},
        {"Test.Probe.PlayMusic(1, 'a', 1, true, 1, 1, 1)", false, "invalid arguments to method: Test.Probe.PlayMusic"},
        {"Test.Probe.PlayMusic('x', 'a')", false, "number expected, got string", Match::Contains},
    });
}

// New is chosen by count like a static method, but its refusal says "ctor method". The last row
// pins object identity: an object returned by the host arrives as the very userdata the script
// already holds, so even rawequal is true. Calling __tostring on a value that is no object yields
// nil instead of an error.
TEST_F(LuaGlue, ConstructorsDispatchLikeOverloads) {
    RunCases({
        {"return tostring(Test.Land.New())", true, "LuaTest.Land"},  // the host's type name
        {"return tostring(Test.Troop.New())", true, "Test.Troop"},   // none: the script name
        {"Test.Land.New(1)", false, "invalid arguments to ctor method: Test.Land.New"},
        {"return Test.Probe.New(5).value, Test.Probe.New(5, 'n').name, Test.Probe.New().value", true, "5,n,0"},
        {"Test.Probe.New('x')", false, "number expected, got string", Match::Contains},
        {"Test.Probe.New(1, 2, 3)", false, "invalid arguments to ctor method: Test.Probe.New"},
        {"return type(Test.Land.__tostring(5))", true, "nil"},
        {"local p = Test.Probe.New() return p:Self() == p, rawequal(p:Self(), p)", true, "true,true"},
    });
}

// Reading an unknown field of an object gives nil, but writing one is an error, so a misspelt
// assignment does not pass silently. Reading or writing an object's variable through the class
// table fails because there is no object behind it. LIMIT is 0.01 held as a float and widened to a
// double, 0.009999999776482582, hence unequal to the script's own 0.01. The names counter and
// Counter reach the same storage. A trailing nil leaves no text in the joined results, so "return
// Test.Land.New().nothing" expects an empty string.
TEST_F(LuaGlue, VariablesConstantsAndStatics) {
    RunCases({
        {"local l = Test.Land.New() l.isGuide = true return l.isGuide", true, "true"},
        {"local p = Test.Probe.New() p.readOnly = 3", false, "field or property 'readOnly' is read-only in Test.Probe"},
        {"return Test.Probe.New().readOnly", true, "42"},
        {"return Test.Land.mapId", false, "attempt to index mapId on a nil value"},
        {"Test.Land.isGuide = true", false, "attempt to index isGuide on a nil value"},
        {"return Test.Land.New().nothing", true, ""},
        {"Test.Land.New().nothing = 1", false, "field or property 'nothing' does not exist in Test.Land"},
        {"local l = Test.Land.New() l.Build = 1", false, "field or property 'Build' is read-only in Test.Land"},
        {"Test.Land.helper = function() return 5 end return Test.Land.helper()", true, "5"},
        {"return Test.Probe.LIMIT == 0.009999999776482582, Test.Probe.LIMIT ~= 0.01", true, "true,true"},
        {"Test.Probe.LIMIT = 1", false, "field or property 'LIMIT' is read-only in Test.Probe"},
        {"return Test.Hub.ANSWER", true, "42"},
        {"Test.Probe.counter = 7 return Test.Probe.counter, Test.Probe.Counter", true, "7,7"},
        {"Test.Probe.Counter = 9 return Test.Probe.counter", true, "9"},
        {"Test.Probe.version = 'x'", false, "field or property 'version' is read-only in Test.Probe"},
        {"return Test.Probe.version", true, "1.0"},
        {"Test.Probe.New().value = 'x'", false, "bad argument #2 to 'Test.Probe.value' (number expected, got string)"},
        {"Test.Probe.New().flag = 1", false, "boolean expected, got number", Match::Contains},
    });
}

// Inherited members are found through the link to the base and are not copied: rawget on the
// derived table finds no BaseStatic, and that trailing nil drops out of the expected "99".
// BaseMethod returns twice baseValue, so 5 gives 10 and a write of 7 through the derived object
// gives 14. A base method takes a derived object as its receiver but refuses an unrelated class.
TEST_F(LuaGlue, InheritanceLinksBasesRegisteredLater) {
    RunCases({
        {"local d = Test.TestDerived.New() return d:BaseMethod(), d.baseValue, d.derivedValue", true, "10,5,3"},
        {"return Test.TestDerived.BaseStatic(), rawget(Test.TestDerived, 'BaseStatic')", true, "99"},
        {"local d = Test.TestDerived.New() d.baseValue = 7 return d:BaseMethod()", true, "14"},
        {"Test.TestBase.BaseMethod(Test.Land.New())", false, "Test.TestBase expected, got Test.Land", Match::Contains},
        {"return Test.TestBase.BaseMethod(Test.TestDerived.New())", true, "10"},
    });
}

TEST_F(LuaGlue, EnumerationsAreExactTypes) {
    RunCases({
        {"return Test.Scene.IntToEnum(4.7) == Test.Scene.Main", true, "true"},
        {"return tostring(Test.Scene.IntToEnum(99))", true, "99"},
        {"return Test.Scene.IntToEnum('x') == Test.Scene.Launch", true, "true"},
        {"return Test.Scene.IntToEnum(-1.5):ToInt()", true, "-1"},
        {"return tostring(Test.Scene.Main), Test.Scene.Main:ToInt()", true, "Main,4"},
        {"Test.Scene.Main = 1", false, "field or property 'Main' is read-only in Test.Scene"},
        {"return Test.Probe.New():NextScene(Test.Scene.Login) == Test.Scene.Main", true, "true"},
        {"Test.Probe.New():NextScene(4)", false, "Test.Scene expected, got number", Match::Contains},
        {"Test.Probe.New():NextScene(Test.Style.None)", false, "Test.Scene expected, got Test.Style", Match::Contains},
        {"local p = Test.Probe.New() p.scene = Test.Scene.Battle return p.scene == Test.Scene.Battle", true, "true"},
        {"local p = Test.Probe.New() return tostring(p:GetHidden()), p:IsHidden(p:GetHidden())", true, "8,true"},
    });
}

// Out-of-range numbers wrap or collapse instead of raising an error. 300 stored in small keeps its
// low 8 bits, 300 - 256 = 44, and 2^31 wraps to the lowest 32-bit integer. NaN and minus infinity
// become 0, 1e300 becomes -1 as an integer and infinity as a float. 9007199254740993 is 2^53 + 1,
// which no double can hold, so it has to travel as a 64-bit LL value. The doubled backslash in the
// Bytes row leaves the zero escape to Lua, since a real zero byte would end the C string early.
TEST_F(LuaGlue, ConversionsFollowTheNumberRule) {
    RunCases({
        {"local p = Test.Probe.New() p.small = 300 return p.small", true, "44"},
        {"local p = Test.Probe.New() p.value = 0/0 return p.value", true, "0"},
        {"local p = Test.Probe.New() p.value = 1e300 return p.value", true, "-1"},
        {"local p = Test.Probe.New() p.value = -1/0 return p.value", true, "0"},
        {"local p = Test.Probe.New() p.value = 2^31 return p.value", true, "-2147483648"},
        {"local p = Test.Probe.New() p.ratio = 1e300 return p.ratio == math.huge", true, "true"},
        {"local p = Test.Probe.New() return tostring(p:Stamp64(2^53))", true, "9007199254740992LL"},
        {"local p = Test.Probe.New() return tostring(p:Stamp64(9007199254740993LL))", true, "9007199254740993LL"},
        {"local p = Test.Probe.New() p.stamp = 5 return p.stamp == 5", true, "true"},
        {"local v = Test.Probe.New():Scale(Vector3(1, 2, 3), 2) return v.x, v.y, v.z, getmetatable(v) == Vector3", true,
         "2,4,6,true"},
        {"Test.Probe.New():Scale({x = 1, y = 2, z = 3}, 2)", false, "Vector3 expected, got table", Match::Contains},
        {"return Test.Probe.New():Dim(Color(1, 1, 1, 1)).r", true, "0.5"},
        {"return Test.Probe.New():Bytes('a\\0b'), Test.Probe.New():Sum({1, 2, 3})", true, "3,6"},
        {"Test.Probe.New():Sum({1, 'x'})", false, "table of number expected", Match::Contains},
        {"local p = Test.Probe.New() p.numbers = {4, 5} local t = p.numbers return #t, t[2]", true, "2,5"},
        {"local p = Test.Probe.New() p:Take(Test.Land.New())", true, "", Match::Exact, "Take|0"},
        {"Test.Probe.New():Take(nil)", false, "Test.Land expected, got nil", Match::Contains},
        {"return Test.Probe.New():MakeLand(7).mapId", true, "7"},
    });
}

// Building a delegate twice from the same function and self yields the same object, which is what
// lets a script remove a listener with a newly built one. In the IntCallback row the second add
// changes nothing, so Fire(2) raises n to 2 and not 4, and after the removal Fire(5) leaves it
// there. The row with the 'boom' listener never removes it, so rows placed after it must not fire
// the Hub or count its listeners.
TEST_F(LuaGlue, DelegatesAreEqualByFunctionAndSelf) {
    RunCases({
        {"return tostring(Test.VoidCallback(function() end))", true, "Test.VoidCallback"},
        {"Test.VoidCallback(5)", false, "Test.VoidCallback: function expected, got number"},
        {"Test.VoidCallback()", false, "Test.VoidCallback: function expected, got no value"},
        {"Test.VoidCallback(function() end, 5)", false, "Test.VoidCallback: table expected as self, got number"},
        {"local f = function() end local t = {} "
         "return rawequal(Test.VoidCallback(f, t), Test.VoidCallback(f, t)), "
         "rawequal(Test.VoidCallback(f), Test.VoidCallback(f)), Test.VoidCallback(f) == Test.VoidCallback(f, t)",
         true, "true,true,false"},
        {"local n = 0 local t = {} local f = function(s, v) n = n + v end "
         "Test.Hub.AddListener(Test.Sub.IntCallback(f, t)) Test.Hub.AddListener(Test.Sub.IntCallback(f, t)) "
         "Test.Hub.Fire(2) local c1 = Test.Hub.Count() "
         "Test.Hub.RemoveListener(Test.Sub.IntCallback(f, t)) Test.Hub.Fire(5) return n, c1, Test.Hub.Count()",
         true, "2,1,0"},
        // A plain function is wrapped on the spot and equals its own wrapper.
        {"local f = function(v) end Test.Hub.AddListener(f) Test.Hub.AddListener(Test.Sub.IntCallback(f)) "
         "local c = Test.Hub.Count() Test.Hub.RemoveListener(f) return c, Test.Hub.Count()",
         true, "1,0"},
        {"local n = 0 local d = Test.Sub.IntCallback(function(v) n = v end) d(7) return n", true, "7"},
        {"Test.Sub.IntCallback(function(v) end)('x')", false, "number expected, got string", Match::Contains},
        {"Test.Hub.AddListener(function() error('boom') end) local ok, e = pcall(Test.Hub.Fire, 1) "
         "return ok, e:find('boom') ~= nil",
         true, "false,true"},
        {"Test.Hub.AddListener(Test.VoidCallback(function() end))", false,
         "Test.Sub.IntCallback expected, got Test.VoidCallback", Match::Contains},
        {"Test.Hub.AddListener(5)", false, "Test.Sub.IntCallback expected, got number", Match::Contains},
        // Constructors of one host signature share the callback type (the first
        // name is the type's); each still reports errors under its own name.
        {"local f = function() end "
         "return rawequal(Test.Sub.OtherVoidCallback(f), Test.VoidCallback(f)), tostring(Test.Sub.OtherVoidCallback(f))",
         true, "true,Test.VoidCallback"},
        {"Test.Sub.OtherVoidCallback(5)", false, "Test.Sub.OtherVoidCallback: function expected, got number"},
        {"Test.Hub.Save(Test.Sub.OtherVoidCallback(function() end)) return 1", true, "1"},
    });
}

TEST_F(LuaGlue, TheRuntimesOwnErrorsPassThroughTheGlueUnchanged) {
    // lua_error inside a glue body unwinds through its handler (which takes
    // only C++ exceptions), running the destructors of the host frames.
    LuaTest::Probe::raiseState = state.L();
    // The position prefix "snippet:1:" has to survive, and the recorded "unwound" is the evidence
    // that the host frame was left in an orderly way.
    RunCases({{"Test.Probe.RaiseLuaError()", false, "snippet:1: raised by lua_error", Match::Exact,
               "RaiseLuaError|unwound"}});
    // A static pointer, cleared here because the fixture's state is destroyed right after the
    // test.
    LuaTest::Probe::raiseState = nullptr;
}

// Repeats one refused call many times so that anything left behind by a single failure, such as a
// stray stack slot, adds up and shows at the end.
TEST_F(LuaGlue, ErrorsLeaveTheStateUsable) {
    for (int i = 0; i < 200; ++i) {
        auto r = RunSnippet(state, "local l = Test.Land.New() l:Build()");
        // Stops at the first surprise, so a regression does not print the same failure 200 times.
        ASSERT_FALSE(r.ok);
    }
    // Each failed snippet left an unreachable Land behind. A full collection makes the state
    // finalize them now, before it is used again.
    state.GC(LUA_GCCOLLECT, 0);
    auto r = RunSnippet(state, "local l = Test.Land.New() l:Build(4) return l.mapId");
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.values, "4");
    // After 201 snippets, 200 of them failing, the stack must be empty.
    EXPECT_EQ(lua_gettop(state.L()), 0);
}

} // namespace
