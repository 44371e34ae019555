// The production registration list: its fixed order and layout, and what it
// registers today in a real state.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Core/App/AppBehaviour.h"
#include "Core/Lua/LuaBinder.h"
#include "Scripts/LuaGenerate/LuaBindList.h"
#include "host/lua/LuaState.h"
#include "support/LogCapture.h"

namespace {

using VornEngine::Core::LuaBindList;
using VornEngine::Core::LuaBindStep;

/// The registration names directly inside the module at `path` ("VornEngine.Core").
std::vector<std::string> NamesIn(const LuaBindList& list, const std::string& path) {
    // The stack holds the modules open at the current step, with the global scope as an empty
    // string at index 0.
    std::vector<std::string> stack, names;
    auto current = [&] {
        std::string p;
        // Starting at 1 leaves out the global entry: a stack of "", "VornEngine", "Core" gives
        // "VornEngine.Core", and the global scope alone gives an empty path.
        for (size_t i = 1; i < stack.size(); ++i) p += (i > 1 ? "." : "") + stack[i];
        return p;
    };
    for (const auto& step : list) {
        switch (step.kind) {
        case LuaBindStep::Kind::BeginGlobal: stack.push_back(""); break;
        case LuaBindStep::Kind::BeginModule: stack.push_back(step.name); break;
        // pop_back on an empty vector is undefined, so the list must never close more modules than
        // it has opened.
        case LuaBindStep::Kind::EndModule: stack.pop_back(); break;
        case LuaBindStep::Kind::Register:
            // The path must match exactly, so names registered in a nested module are left out of
            // its parent's result.
            if (current() == path) names.push_back(step.name);
            break;
        }
    }
    return names;
}

TEST(LuaBindList, FixedOrderOfTheClientsModules) {
    LuaBindList list = TavikGame::LuaGenerate::ProductionBindList();
    // Counts the open scopes, with the global one included, to prove that begins and ends pair up
    // before NamesIn walks the same list.
    int depth = 0;
    for (const auto& step : list) {
        if (step.kind == LuaBindStep::Kind::BeginGlobal || step.kind == LuaBindStep::Kind::BeginModule) ++depth;
        if (step.kind == LuaBindStep::Kind::EndModule) --depth;
        // ASSERT ends the test at the first surplus EndModule, so NamesIn below is not run on a
        // list that would empty its stack too far.
        ASSERT_GE(depth, 0);
    }
    EXPECT_EQ(depth, 0);
    // An empty path selects what is registered straight into the global scope.
    EXPECT_EQ(NamesIn(list, ""), std::vector<std::string>{"Debug"});
    EXPECT_EQ(NamesIn(list, "VornEngine.Core"),
              (std::vector<std::string>{"SocketPack", "TCPSession", "TCPSessionService", "TCPSessionServiceBuiltIn",
                                        "Localization", "i18nObject", "AudioSystem", "AudioAsset", "ChannelName",
                                        "LogUser", "TCPSessionServiceEventCallabck",
                                        "TCPSessionServiceBuiltInEventCallabck"}));
    EXPECT_EQ(NamesIn(list, "VornEngine.WindowUI"),
              (std::vector<std::string>{"UIWindow", "UISortLayerType", "UIWindowLayer", "UIWindowState", "UI3DObject",
                                        "UIModelHolder", "IconLoader"}));
    auto vorn = NamesIn(list, "VornEngine");
    // The four groups add up to 43 and fix the indexes checked below: 0 and 1, then 2 to 5, then 6
    // to 41, and 42 for the delegate. ASSERT keeps the indexing within bounds.
    ASSERT_EQ(vorn.size(), 2u + 4u + 36u + 1u);
    EXPECT_EQ(vorn[0], "App");
    EXPECT_EQ(vorn[1], "AppRunModel");
    EXPECT_EQ(vorn[2], "ComponentSingleton_VornEngine_App");
    EXPECT_EQ(vorn[5], "ComponentSingletonProperty_TavikGame_MainGame");
    EXPECT_EQ(vorn[6], "Singleton_TavikGame_BuildingTable");
    EXPECT_EQ(vorn[41], "Singleton_TavikGame_TownLevelTable");
    EXPECT_EQ(vorn[42], "AppBehaviourCallback");
    auto tavik = NamesIn(list, "TavikGame");
    ASSERT_EQ(tavik.size(), 98u);
    EXPECT_EQ(tavik.front(), "GAME_SESSION_STATUS");
    EXPECT_EQ(tavik[45], "AppointTableData");  // the row class before its table
    EXPECT_EQ(tavik[46], "AppointTable");
    EXPECT_EQ(tavik.back(), "MapUIBase");
    auto ui = NamesIn(list, "UIToolkit");
    // 41 toolkit classes, the client's two, 8 toolkit delegates, the client's one.
    ASSERT_EQ(ui.size(), 41u + 2u + 8u + 1u);
    EXPECT_EQ(ui.front(), "EventContext");
    // The client's two classes sit among the toolkit's: indexes 0 to 35 hold 36 toolkit classes,
    // 36 and 37 the client's, and 38 to 42 the other five, which makes 41. The eight toolkit
    // delegates follow at 43 to 50, and the client's own is last at 51.
    EXPECT_EQ(ui[35], "TweenPropType");
    EXPECT_EQ(ui[36], "PickerList");
    EXPECT_EQ(ui[37], "ObjectDragDropManager");
    EXPECT_EQ(ui[42], "Window");
    EXPECT_EQ(ui.back(), "PickerListItemChange");
    // The toolkit's other five delegates, on the class tables of the pool, the factory and the package.
    EXPECT_EQ(NamesIn(list, "UIToolkit.ObjectPool"), std::vector<std::string>{"InitCallback"});
    EXPECT_EQ(NamesIn(list, "UIToolkit.ObjectFactory"), (std::vector<std::string>{"ComponentCreator", "LoaderCreator"}));
    EXPECT_EQ(NamesIn(list, "UIToolkit.Package"), (std::vector<std::string>{"LoadResource", "CreateObjectCallback"}));
    // Here too the delegates are listed under the path of a class, as if that class were a module.
    auto touch = NamesIn(list, "TouchCamera.TouchController");
    EXPECT_EQ(touch, (std::vector<std::string>{"DragStart", "OnePoint", "DragUpdate", "DragStop", "PinchStart",
                                               "PinchUpdate", "ExtendedPinchUpdate", "LongTapProgress", "Click"}));
}

TEST(LuaBindList, BindsWhatIsBuiltAndLogsTheCost) {
    // The capture has to exist before Bind runs, since the cost line is logged during binding.
    TestSupport::LogCapture log;
    Host::Lua::LuaState state;
    VornEngine::Core::LuaBinder::Bind(state, TavikGame::LuaGenerate::ProductionBindList());
    const auto& registry = state.registry();
    // Only modules that received a registration are opened.
    EXPECT_EQ(registry.modules,
              (std::vector<std::string>{"", "Host", "Host.Video", "Host.Video.VideoPlayer", "UIToolkit",
                                        "UIToolkit.ObjectPool", "UIToolkit.ObjectFactory", "UIToolkit.Package",
                                        "VornEngine", "VornEngine.Core", "VornEngine.WindowUI", "TavikGame", "TouchCamera",
                                        "TouchCamera.TouchController",
                                        "System", "VideoTexture", "Tween", "Tween.Core"}));
    const auto* logUser = registry.Find("VornEngine.Core.LogUser");
    ASSERT_NE(logUser, nullptr);
    EXPECT_EQ(logUser->kind, Host::Lua::EntryKind::Class);
    // An empty base means that the class is linked to no parent entry.
    EXPECT_TRUE(logUser->base.empty());
    ASSERT_EQ(logUser->members.size(), 1u);
    EXPECT_EQ(logUser->members[0].name, "__tostring");
    ASSERT_NE(registry.Find("Debug"), nullptr);
    bool cost = false;
    // Just the fixed prefix is compared, as the measured time differs from run to run.
    for (const auto& line : log.Texts(Host::LogType::Log))
        cost = cost || line.rfind("Register lua type cost time: ", 0) == 0;
    EXPECT_TRUE(cost);

    // The arguments are joined with a space and a trailing nil is printed, so ('e', nil) gives "e
    // nil". The three functions log at three different levels.
    state.DoString("Debug.Log('a', 1) Debug.LogWarning('w') Debug.LogError('e', nil)");
    // back() picks the newest line, because binding has already logged lines of its own to the
    // same capture.
    EXPECT_EQ(log.Texts(Host::LogType::Log).back(), "a 1");
    EXPECT_EQ(log.Warnings().back(), "w");
    EXPECT_EQ(log.Errors().back(), "e nil");
    EXPECT_EQ(state.Eval<std::string>("return type(VornEngine.Core.LogUser.__tostring)"), "function");
}

TEST(LuaBindList, TheNotBuiltLineNamesExactlyTheEntriesAbsentFromTheDump) {
    TestSupport::LogCapture log;
    Host::Lua::LuaState state;
    LuaBindList list = TavikGame::LuaGenerate::ProductionBindList();
    VornEngine::Core::LuaBinder::Bind(state, list);
    // The list is walked with the same kind of module stack as in NamesIn, but here full names are
    // built and looked up in the registry, which yields the absent entries in list order.
    std::vector<std::string> stack, absent;
    for (const auto& step : list) {
        switch (step.kind) {
        case LuaBindStep::Kind::BeginGlobal: stack.push_back(""); break;
        case LuaBindStep::Kind::BeginModule: stack.push_back(step.name); break;
        case LuaBindStep::Kind::EndModule: stack.pop_back(); break;
        case LuaBindStep::Kind::Register: {
            std::string full;
            // Index 0, the global scope, is skipped, so a global registration keeps its bare name,
            // such as "Debug", while a nested one becomes "VornEngine.Core.LogUser".
            for (size_t i = 1; i < stack.size(); ++i) full += stack[i] + ".";
            full += step.name;
            if (!state.registry().Find(full)) absent.push_back(full);
            break;
        }
        }
    }
    // With nothing absent, the comparison below would demand a line reporting 0 entries, so the
    // test stops here instead.
    ASSERT_FALSE(absent.empty());
    // The whole line is rebuilt for comparison: two absent entries A.B and C would give
    // "LuaBinder: 2 entries not built: A.B, C". Count, order and separators must all agree.
    std::string expected = "LuaBinder: " + std::to_string(absent.size()) + " entries not built: ";
    for (size_t i = 0; i < absent.size(); ++i) expected += (i ? ", " : "") + absent[i];
    std::vector<std::string> lines;
    for (const auto& line : log.Warnings())
        if (line.rfind("LuaBinder: ", 0) == 0) lines.push_back(line);
    // Comparing whole vectors also fails when the binder logs a second line with this prefix, or
    // none.
    EXPECT_EQ(lines, std::vector<std::string>{expected});
    // What this module's registrations cover is never named.
    for (const char* built : {"VornEngine.App", "VornEngine.ComponentSingleton_VornEngine_App",
                              "VornEngine.Core.SocketPack", "VornEngine.Core.AudioSystem", "VornEngine.Core.LogUser",
                              "VornEngine.AppBehaviourCallback",
                              // the start-up road's shell and window entries
                              "VornEngine.ComponentSingletonProperty_TavikGame_MainGame",
                              "VornEngine.WindowUI.UIWindow", "VornEngine.WindowUI.UISortLayerType",
                              "VornEngine.WindowUI.UIWindowState", "TavikGame.GAME_SESSION_STATUS", "TavikGame.MainGame",
                              "TavikGame.GameSDK", "TavikGame.LoaderStyle", "TavikGame.SceneName",
                              "TavikGame.SceneManager", "TavikGame.LoginScene", "TavikGame.Cookie",
                              "TavikGame.ManagerBase", "TavikGame.SceneBase"})
        EXPECT_EQ(std::find(absent.begin(), absent.end(), built), absent.end()) << built;
}

TEST(LuaBindList, RegistersTheDelegateConstructorsOfTheBuiltHostTypes) {
    Host::Lua::LuaState state;
    VornEngine::Core::LuaBinder::Bind(state, TavikGame::LuaGenerate::ProductionBindList());
    const auto& registry = state.registry();
    for (const char* name : {"VornEngine.AppBehaviourCallback", "VornEngine.Core.TCPSessionServiceEventCallabck",
                             "VornEngine.Core.TCPSessionServiceBuiltInEventCallabck"}) {
        const auto* entry = registry.Find(name);
        // ASSERT ends the test on a missing entry, before the next line reads through the pointer.
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(entry->kind, Host::Lua::EntryKind::Delegate) << name;
    }
    // After LogUser, in the order of the module.
    std::vector<std::string> core;
    // Entries stand in registration order, so filtering by module keeps the module's own order.
    // Compared with the 12 names the list gives for this module, Localization, i18nObject and
    // ChannelName are absent, which leaves 9.
    for (const auto& e : registry.entries)
        if (e.module == "VornEngine.Core") core.push_back(e.name);
    EXPECT_EQ(core, (std::vector<std::string>{"SocketPack", "TCPSession", "TCPSessionService",
                                              "TCPSessionServiceBuiltIn", "AudioSystem", "AudioAsset", "LogUser",
                                              "TCPSessionServiceEventCallabck",
                                              "TCPSessionServiceBuiltInEventCallabck"}));

    // plain records how many arguments it receives, which shows whether a self is slipped in when
    // none was bound. method is bound to t and must get that table as its first argument.
    state.DoString("ran = {} t = { name = 't' } "
                   "plain = VornEngine.AppBehaviourCallback(function(...) ran[#ran + 1] = select('#', ...) end) "
                   "method = VornEngine.AppBehaviourCallback(function(self) ran[#ran + 1] = self.name end, t)");
    // Each delegate is converted to a C++ callback and called at once without arguments, so what
    // the functions receive comes from the binding alone.
    state.Eval<VornEngine::AppBehaviourCallback<>>("return plain")();
    state.Eval<VornEngine::AppBehaviourCallback<>>("return method")();
    // The 0 shows that plain was called with nothing at all, not with a nil self; the t is the
    // name read from the bound table.
    EXPECT_EQ(state.Eval<std::string>("return table.concat(ran, ',')"), "0,t");
    // pcall turns the constructor's refusal into a string. The first argument must be a function,
    // and the message opens with the full name of the delegate type.
    EXPECT_EQ(state.Eval<std::string>(
                  "local ok, e = pcall(VornEngine.Core.TCPSessionServiceBuiltInEventCallabck, 5) return e"),
              "VornEngine.Core.TCPSessionServiceBuiltInEventCallabck: function expected, got number");
    // The function is accepted here and the second argument is refused: when a self is given, it
    // has to be a table.
    EXPECT_EQ(state.Eval<std::string>(
                  "local ok, e = pcall(VornEngine.Core.TCPSessionServiceEventCallabck, function() end, 5) return e"),
              "VornEngine.Core.TCPSessionServiceEventCallabck: table expected as self, got number");
}

} // namespace
