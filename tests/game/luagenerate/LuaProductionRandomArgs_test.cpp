// The production registrations called with random arguments in a started
// state: only script errors of the runtime's own forms, never a crash.
// Run under AddressSanitizer and UndefinedBehaviorSanitizer as well.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Core/App/App.h"
#include "Core/Lua/LuaBinder.h"
#include "Core/Lua/pb/LuaPb.h"
#include "Scripts/LuaGenerate/LuaBindList.h"
#include "core/config/ConfigTestSupport.h"
#include "host/Log.h"
#include "host/lua/LuaFileLoader.h"
#include "host/net/NetworkPolicy.h"
#include "host/lua/LuaState.h"
#include "host/input/TouchCamera.h"
#include "host/scene/Engine.h"
#include "host/media/VideoPlayer.h"
#include "host/render/Camera.h"
#include "host/scene/GameObject.h"
#include "host/ui/UIObjectFactory.h"
#include "host/ui/UIRoot.h"
#include "host/ui/UITween.h"
#include "support/LuaRandomCalls.h"

namespace {

// The texts of host exceptions that random arguments provoke: each names
// what was refused; none is a crash.
const std::vector<std::string>& HostTexts() {
    static const std::vector<std::string> texts = {
        R"(^\[Audio\] .+$)",
        R"(^SocketPack -?\d+: .+$)",
        R"(^(TCPSession\.Send|TCPSessionService\.Broadcast): a SocketPack expected, got nil$)",
        R"(^AddChild: .+$)",
        R"(^(ReturnObject|AddEventListener|EventListener): .+$|^a listener function expected, got nil$)",
        R"(^EventListener\.\w+: its object is gone$)",
        R"(^UIToolkit\.\w+(\.\w+)?: .+$)",
        R"(^TCPSession: .+$|^TCPSessionService: .+$)",
        R"(^the object is not held by the UI tree$)",
        R"(^Host\.[\w.]+: .+$)",
        // what the pool's functions raise when a host operation calls them
        R"(^random-marker$)",
        R"(^a callback expected, got nil$)",
        R"(^attempt to yield across C-call boundary$)",
    };
    return texts;
}

TEST(LuaProductionRandomArgs, EveryBoundMemberRefusesBadArgumentsWithScriptErrors) {
    Host::Debug::SetStderrEnabled(false);  // Debug.Log of random values
    // Connecte runs too: nothing but the loopback is reachable.
    Host::Net::LoopbackOnlyScope loopbackOnly;
    TestSupport::ScratchApplication app;  // the session keys' store writes stay in a scratch folder
    Host::Engine engine;
    Host::Lua::LuaFileLoader loader;
    Host::Lua::LuaState state;
    loader.AddSearchPath(std::string(TAVIK_SOURCE_DIR) + "/VornEngine/Runtime/Lua/?.lua");
    state.SetLoader(&loader);
    state.OpenLib("pb", &luaopen_pb);
    VornEngine::Core::LuaPb::AddMessageFunctions(state);
    VornEngine::Core::LuaBinder::Bind(state, TavikGame::LuaGenerate::ProductionBindList());
    state.Start();

    // A reference to an App that is destroyed afterwards, and a live one.
    state.DoString("deadApp = VornEngine.App.Instance");
    state.SetGlobal("liveTouch", Host::GameObject::Create("touch")->AddComponent<Host::TouchInputController>());
    Host::Object::DestroyImmediate(VornEngine::App::Instance()->gameObject());
    engine.Step(0.02f);
    // Engine objects: a scene object with a camera and a video player, and one destroyed.
    auto* eye = Host::GameObject::Create("random-eye");
    state.SetGlobal("randomCamera", eye->AddComponent<Host::Camera>());
    state.SetGlobal("randomVideo", eye->AddComponent<Host::VideoPlayer>());
    auto* gone = Host::GameObject::Create("random-gone");
    state.SetGlobal("randomGone", gone);
    Host::Object::DestroyImmediate(gone);
    state.DoString(R"(
        liveApp = VornEngine.App.Instance
        local ui = UIToolkit
        local panel = ui.Component.New()
        local list = ui.List.New()
        panel:AddChild(list)
        local win = ui.Window.New()
        win.contentPane = ui.Component.New()
        local audio = VornEngine.Core.AudioSystem.Instance
        audio:InitializeSingleton()
        local function P(...) return { n = select('#', ...), ... } end
        pool = P(
            nil, true, false, 0, -1, 2.9, -2.9, 0/0, 1/0, -1/0, 1e300, -1e300, 2^31, "", "12", "a\0b",
            string.rep("x", 65536), {}, {1, 2, 3}, function() end, function() return 1 end,
            function() error("random-marker", 0) end, function() coroutine.yield() end,
            coroutine.create(function() end), audio.audio2DPlayer,
            VornEngine.Core.TCPSessionServiceBuiltIn.IntToEnum(99), VornEngine.Core.SocketPack, ui.List,
            (require "pb").message("TavikGame.PB.MapTroopInfo", {troopId = 5LL, marchLineInfo = {endMapId = 2}}),
            Vector3(1, 2, 3), 9007199254740993LL, deadApp, liveApp, VornEngine.App.runModel,
            VornEngine.AppBehaviourCallback(function() end),
            VornEngine.Core.TCPSessionServiceEventCallabck(function() end),
            VornEngine.Core.LogUser, VornEngine,
            -- transport and audio
            VornEngine.Core.SocketPack.New(7), VornEngine.Core.SocketPack.New(7, 3, "abcd"),
            VornEngine.Core.SocketPack.New(7, 2), VornEngine.Core.TCPSessionServiceBuiltIn.Connected,
            VornEngine.Core.AudioAsset.New(), VornEngine.Core.AudioSystem.Instance, Vector2(3, 4), Color(1, 0, 0, 1),
            -- the UI toolkit
            panel, list, win, ui.Button.New(), ui.TextInput.New(), ui.Image.New(), ui.Loader.New(),
            ui.Tweens.To(0, 1, 1), ui.TweenValue.New(1, 2), ui.RelationType.Width, ui.EaseType.Linear,
            ui.TweenPropType.Alpha, ui.TextFormat.New(), panel.relations, list.itemPool, panel.displayObject,
            ui.EventCallback(function() end), ui.ListItemRenderer(function() end),
            ui.ListItemProvider(function() return 'ui://none/row' end), ui.ObjectPool.New(),
            TouchCamera.TouchController.Click(function() end), System.Action(function() end), liveTouch,
            ui.ComboBox.New(), ui.MovieClip.New(), ui.Graph.New(),
            -- the engine module
            Host.GameObject.New("random-object"), Host.GameObject.Find("random-eye").transform, randomCamera,
            randomVideo, randomGone, Host.Rect.New(1, 2, 3, 4), Host.GameObject.Find("random-eye").scene,
            Host.Video.VideoPlayer.EventHandler(function() end),
            Host.Video.VideoPlayer.FrameReadyEventHandler(function() end), VideoTexture.VideoEnd(function() end),
            Host.GameObject, Host.Time)
    )");
    ASSERT_TRUE(state.Eval<bool>(
        "return liveApp ~= nil and VornEngine.App.__eq(deadApp, nil) and not rawequal(deadApp, liveApp)"));

    // Start-up and shutdown of the whole framework are not random-call material.
    const std::set<std::string> deny = {"VornEngine.App.AppRun", "VornEngine.App.AppQuit",
                                        "VornEngine.ComponentSingleton_VornEngine_App.Dispose",
                                        "VornEngine.ComponentSingleton_VornEngine_Core_TCPSession.Dispose",
                                        "VornEngine.ComponentSingleton_VornEngine_Core_AudioSystem.Dispose",
                                        // the game root's singleton makes and starts the whole game
                                        "VornEngine.ComponentSingletonProperty_TavikGame_MainGame.Instance",
                                        "VornEngine.ComponentSingletonProperty_TavikGame_MainGame.InitializeSingleton",
                                        "VornEngine.ComponentSingletonProperty_TavikGame_MainGame.Dispose",
                                        "TavikGame.MainGame.InitializeSingleton", "TavikGame.MainGame.Quit",
                                        "TavikGame.GameSDK.Initialize", "TavikGame.GameSDK.Relsease"};
    // Fixed seeds, so a run of the suite gives the same verdict every time;
    // TAVIK_RANDOM_ARGS_SEED adds one more (a search for new failures).
    std::vector<unsigned> seeds = {20240607u, 7u, 424242u};
    if (const char* extra = std::getenv("TAVIK_RANDOM_ARGS_SEED"))
        seeds.push_back(static_cast<unsigned>(std::strtoul(extra, nullptr, 10)));
    for (unsigned seed : seeds) {
        std::cout << "random-argument seed " << seed << std::endl;
        TestSupport::RandomCallOptions options;
        options.seed = seed;
        options.knownGood = "assert(VornEngine.Core.SocketPack.New(9, 2).errorCode == 2)";
        TestSupport::RandomCallResult result = TestSupport::RunRandomCalls(state, deny, options);
        EXPECT_GT(result.calls, 500) << "seed " << seed;
        EXPECT_FALSE(result.errors.empty()) << "seed " << seed;
        EXPECT_TRUE(result.stackKept) << "seed " << seed;
        for (const std::string& failure : result.knownGoodFailures)
            ADD_FAILURE() << "seed " << seed << ": the known-good call failed after " << failure;
        int bad = 0;
        for (std::size_t i = 0; i < result.errors.size(); ++i) {
            const std::string& text = result.errors[i];
            if (TestSupport::IsRuntimeErrorForm(text, HostTexts())) continue;
            ADD_FAILURE() << "seed " << seed << ": unexpected error text: " << text << "\n  from " << result.snippets[i];
            if (++bad > 20) break;
        }
    }
    state.GC(LUA_GCCOLLECT, 0);
    // Scripts may destroy engine objects (Host.GameObject.Destroy and
    // DestroyImmediate take the App too): the reference still names the live
    // App, or reads as destroyed, never as anything else.
    EXPECT_TRUE(state.Eval<bool>("return VornEngine.App.Instance == liveApp or VornEngine.App.__eq(liveApp, nil)"));
    EXPECT_EQ(state.Eval<int>("return VornEngine.Core.SocketPack.New(9, 2).errorCode"), 2);
    EXPECT_EQ(state.Eval<int>("local c = UIToolkit.Component.New() c:AddChild(UIToolkit.Button.New()) "
                              "return c.numChildren"),
              1);
    // The factory's creators are the process's: the random ones go with the run.
    Host::UIObjectFactory::ClearExtensions();
    Host::UITweens::KillAll();
    Host::UIRoot::Reset();
    Host::Debug::SetStderrEnabled(true);
}

} // namespace
