// The binder's walk of a registration list: modules opened only when a
// routine runs inside them, and the entries without a routine named once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Lua/LuaBinder.h"
#include "host/lua/LuaState.h"
#include "support/LogCapture.h"

namespace {

using VornEngine::Core::LuaBindList;
using VornEngine::Core::LuaBindStep;

// Runs the binder over small registration lists on a new Lua state and checks two results: the
// modules found in the state's registry and the warning that names entries with a null routine.
// The two routines each add one library to whichever module is open when they run, so finding LibB
// as Outer.LibB proves that the binder had opened Outer by then. The capture has to exist before
// Bind, because the warning is written during that call.
void RegisterLibA(Host::Lua::LuaState& state) { state.BeginStaticLib("LibA").End(); }
void RegisterLibB(Host::Lua::LuaState& state) { state.BeginStaticLib("LibB").End(); }

// Filters by prefix, so a warning from elsewhere in the Lua host does not upset the exact
// comparisons.
std::vector<std::string> NotBuiltLines(const TestSupport::LogCapture& log) {
    std::vector<std::string> lines;
    for (const std::string& line : log.Warnings())
        if (line.rfind("LuaBinder: ", 0) == 0) lines.push_back(line);
    return lines;
}

TEST(LuaBinderNotBuilt, AListWithEveryRoutineWritesNoLine) {
    TestSupport::LogCapture log;
    Host::Lua::LuaState state;
    // Global and Module each open a level that needs its own End, which is why the list closes
    // with two.
    VornEngine::Core::LuaBinder::Bind(state, {LuaBindStep::Global(), LuaBindStep::Wrap("LibA", &RegisterLibA),
                                              LuaBindStep::Module("Outer"), LuaBindStep::Wrap("LibB", &RegisterLibB),
                                              LuaBindStep::End(), LuaBindStep::End()});
    EXPECT_TRUE(NotBuiltLines(log).empty());
    EXPECT_NE(state.registry().Find("Outer.LibB"), nullptr);
}

TEST(LuaBinderNotBuilt, MissingEntriesAreNamedInListOrderWithTheirModules) {
    TestSupport::LogCapture log;
    Host::Lua::LuaState state;
    // Early stands at the global level and is reported by its bare name. Deep stands inside two
    // open modules and is reported as Outer.Inner.Deep. LibB comes after the End of Inner, so it
    // belongs to Outer, and its routine is what causes Outer to be made.
    LuaBindList list = {LuaBindStep::Global(),
                        LuaBindStep::Wrap("Early", nullptr),
                        LuaBindStep::Wrap("LibA", &RegisterLibA),
                        LuaBindStep::Module("Outer"),
                        LuaBindStep::Module("Inner"),
                        LuaBindStep::Wrap("Deep", nullptr),
                        LuaBindStep::End(),
                        LuaBindStep::Wrap("LibB", &RegisterLibB),
                        LuaBindStep::End(),
                        LuaBindStep::End()};
    VornEngine::Core::LuaBinder::Bind(state, list);
    EXPECT_EQ(NotBuiltLines(log), std::vector<std::string>{"LuaBinder: 2 entries not built: Early, Outer.Inner.Deep"});
    // The module holding only the missing entry is not made.
    EXPECT_EQ(state.registry().modules, (std::vector<std::string>{"", "Outer"}));
}

TEST(LuaBinderNotBuilt, AnEmptyListWritesNoLine) {
    TestSupport::LogCapture log;
    Host::Lua::LuaState state;
    // A list without even the Global and End pair is accepted and gives no report.
    VornEngine::Core::LuaBinder::Bind(state, LuaBindList{});
    EXPECT_TRUE(NotBuiltLines(log).empty());
}

} // namespace
