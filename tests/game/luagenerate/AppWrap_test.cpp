// The script registrations of App and its singleton base: names, members in
// order, and what scripts see through them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/App/App.h"
#include "Scripts/LuaGenerate/VornEngine_AppWrap.h"
#include "Scripts/LuaGenerate/VornEngine_ComponentSingleton_VornEngine_AppWrap.h"
#include "host/Log.h"
#include "host/lua/LuaState.h"
#include "host/scene/Engine.h"

namespace {

using Host::Lua::MemberKind;
using VornEngine::App;
using VornEngine::AppBehaviour;

// Registers the two wraps by hand instead of through the full bind list, so the registry holds
// these entries without the rest of the engine. The static fields of App outlive a fixture, which
// is why both SetUp and TearDown reset them.
class AppWrap : public ::testing::Test {
protected:
    void SetUp() override {
        Host::Debug::SetStderrEnabled(false);
        // The null name opens the outermost module and "VornEngine" nests inside it, which gives
        // the entries their "VornEngine." prefix. Two EndModule calls close the two levels before
        // registration is finished.
        state.BeginModule(nullptr);
        state.BeginModule("VornEngine");
        // App goes in before its own base. That order works because bases are matched in
        // FinishRegistration, after both are known: the App base is not among the unresolved
        // names.
        VornEngine_AppWrap::Register(state);
        VornEngine_ComponentSingleton_VornEngine_AppWrap::Register(state);
        state.EndModule();
        state.EndModule();
        unresolved = state.FinishRegistration();  // the engine's component class is not registered here
        App::channel.reset();
        App::package.reset();
    }
    void TearDown() override {
        App::channel.reset();
        App::package.reset();
        // Later tests count on these values. The first read of logEnabled expects false, for
        // instance, before anything has assigned it.
        App::logEnabled = false;
        App::runModel = VornEngine::AppRunModel::Develop;
    }

    // Reduces an entry to name and kind in registration order. Comparing the vectors then catches
    // a missing, extra, renamed, reordered or re-kinded member in one check.
    static std::vector<std::pair<std::string, MemberKind>> Members(const Host::Lua::EntryRecord& entry) {
        std::vector<std::pair<std::string, MemberKind>> out;
        for (const auto& m : entry.members) out.emplace_back(m.name, m.kind);
        return out;
    }

    // Members are destroyed in reverse order, so the script state goes before the engine whose
    // objects it refers to.
    Host::Engine engine;
    Host::Lua::LuaState state;
    std::vector<std::string> unresolved;
};

TEST_F(AppWrap, RegistersBothEntriesWithTheirMembersInOrder) {
    const Host::Lua::EntryRecord* app = state.registry().Find("VornEngine.App");
    ASSERT_TRUE(app);
    EXPECT_EQ(app->base, "VornEngine.ComponentSingleton_VornEngine_App");
    const std::vector<std::pair<std::string, MemberKind>> appMembers = {
        {"AppRun", MemberKind::Method},
        {"AppQuit", MemberKind::Method},
        {"BindCallback", MemberKind::Method},
        {"__eq", MemberKind::Equality},
        {"__tostring", MemberKind::ToString},
        {"runModel", MemberKind::StaticReadOnlyVariable},
        {"logEnabled", MemberKind::StaticReadOnlyVariable},
        {"channel", MemberKind::StaticReadOnlyVariable},
        {"package", MemberKind::StaticReadOnlyVariable},
    };
    EXPECT_EQ(Members(*app), appMembers);

    const Host::Lua::EntryRecord* base = state.registry().Find("VornEngine.ComponentSingleton_VornEngine_App");
    ASSERT_TRUE(base);
    const std::vector<std::pair<std::string, MemberKind>> baseMembers = {
        {"InitializeSingleton", MemberKind::Method},
        {"HasInstance", MemberKind::StaticFunction},
        {"Dispose", MemberKind::Method},
        {"__eq", MemberKind::Equality},
        {"__tostring", MemberKind::ToString},
        {"Instance", MemberKind::StaticReadOnlyVariable},
    };
    EXPECT_EQ(Members(*base), baseMembers);
    // Its base, the engine's component class, comes from the engine module's registration.
    EXPECT_EQ(unresolved.size(), 1u);
}

TEST_F(AppWrap, ScriptsReadTheBuildFactsAndCannotWriteThem) {
    // A reset optional reads as nil in scripts. The values assigned below show up without a new
    // registration, so the getters read the C++ statics at the time of access.
    EXPECT_TRUE(state.Eval<bool>("return VornEngine.App.channel == nil and VornEngine.App.package == nil"));
    EXPECT_FALSE(state.Eval<bool>("return VornEngine.App.logEnabled"));
    App::channel = "gp";
    App::package = "com.tavik.vdn";
    App::logEnabled = true;
    App::runModel = VornEngine::AppRunModel::TestRelease;
    EXPECT_EQ(state.Eval<std::string>("return VornEngine.App.channel"), "gp");
    EXPECT_EQ(state.Eval<std::string>("return VornEngine.App.package"), "com.tavik.vdn");
    EXPECT_TRUE(state.Eval<bool>("return VornEngine.App.logEnabled"));
    EXPECT_EQ(state.Eval<VornEngine::AppRunModel>("return VornEngine.App.runModel"), VornEngine::AppRunModel::TestRelease);
    // A plain EXPECT_THROW would accept any error of that type, whereas the caught text must say
    // "read-only". FAIL() covers the case where the assignment goes through.
    try {
        state.DoString("VornEngine.App.logEnabled = false");
        FAIL() << "written";
    } catch (const Host::Lua::LuaException& e) {
        EXPECT_NE(std::string(e.what()).find("read-only"), std::string::npos) << e.what();
    }
    // The refused write must leave the C++ value as it was, still true from above.
    EXPECT_TRUE(App::logEnabled);
}

TEST_F(AppWrap, ScriptsReachTheSingletonAndBindNoArgumentCallbacks) {
    // Asking HasInstance creates nothing; the App::Instance() call below does. The second query
    // goes through VornEngine.App, whose own member list has no HasInstance, so it is found by way
    // of the base entry.
    EXPECT_FALSE(state.Eval<bool>("return VornEngine.ComponentSingleton_VornEngine_App.HasInstance()"));
    App* app = App::Instance();
    ASSERT_TRUE(app);
    EXPECT_TRUE(state.Eval<bool>("return VornEngine.App.HasInstance()"));
    EXPECT_TRUE(state.Eval<bool>("return VornEngine.App.Instance == VornEngine.App.Instance"));
    // The base's Instance pushes the same object (with its own class).
    EXPECT_TRUE(state.Eval<bool>(
        "return VornEngine.App.Instance == VornEngine.ComponentSingleton_VornEngine_App.Instance"));
    EXPECT_EQ(state.Eval<std::string>("return tostring(VornEngine.ComponentSingleton_VornEngine_App.Instance)"),
              state.Eval<std::string>("return tostring(VornEngine.App.Instance)"));
    // An enumeration argument must be an enumeration value: a bare number is refused.
    EXPECT_THROW(state.DoString("VornEngine.App.Instance:BindCallback(3, function() end)"), Host::Lua::LuaException);
    // The refused call must not have left an entry behind for Update.
    EXPECT_EQ(app->callbacks().count(AppBehaviour::Update), 0u);
    // SetGlobal pushes the value with its enumeration type, which is what BindCallback accepts in
    // place of the bare 3.
    state.SetGlobal("update", AppBehaviour::Update);
    state.DoString(R"(
        hits = 0
        VornEngine.App.Instance:BindCallback(update, function() hits = hits + 1 end)
    )");
    ASSERT_EQ(app->callbacks().count(AppBehaviour::Update), 1u);
    // Broadcasting from C++ runs the script function once per call, so two broadcasts take hits
    // from 0 to 2.
    app->BroadcastCallback(AppBehaviour::Update);
    app->BroadcastCallback(AppBehaviour::Update);
    EXPECT_EQ(state.Eval<int>("return hits"), 2);
}

TEST_F(AppWrap, AScriptCallbackBoundToAppQuitDoesNothingOnceTheStateIsClosed) {
    App* app = App::Instance();
    ASSERT_TRUE(app);
    state.SetGlobal("quit", AppBehaviour::AppQuit);
    // The callback raises an error on purpose: if it ran after all, the failure would be visible
    // and not silent.
    state.DoString("VornEngine.App.Instance:BindCallback(quit, function() error('must not run') end)");
    int warnings = 0;
    // The handler is added after binding, so warnings from the setup are not counted. It holds a
    // reference to the local counter and has to be removed before the function returns.
    const int id = Host::Debug::AddLogMessageHandler([&](const std::string&, const std::string&, Host::LogType type) {
        if (type == Host::LogType::Warning) ++warnings;
    });
    state.Dispose();  // what the shutdown's Lua.Close does before the quit callbacks run
    EXPECT_NO_THROW(app->BroadcastCallback(AppBehaviour::AppQuit));
    Host::Debug::RemoveLogMessageHandler(id);
    // The skipped callback is not silent: closing the state and broadcasting together log exactly
    // one warning.
    EXPECT_EQ(warnings, 1);
}

} // namespace
