// Scene switching over the game root: the roots and cameras as each logical
// scene is entered and left, the loader's progress with scripted engine load
// progress and a seeded random source, the MainScene wait for the map and
// the base resources, and the None switch into the loader's engine scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

#include "Scripts/Manager/ResManager.h"
#include "Scripts/Manager/SceneManager.h"
#include "Scripts/Map/MapDescription.h"
#include "Scripts/Map/MapManager.h"
#include "Scripts/SDK/GameSDK.h"
#include "Scripts/Scene/Scenes.h"
#include "game/GameRootSupport.h"
#include "host/Random.h"
#include "host/Time.h"
#include "host/render/Camera.h"
#include "host/scene/GameObject.h"
#include "host/scene/Transform.h"

namespace {

using GameRootTest::GameRootFixture;
using TavikGame::LoaderStyle;
using TavikGame::MainGame;
using TavikGame::SceneName;
using TavikGame::SceneState;

// Starts the whole game root and checks scene switches by their effects: active roots and cameras,
// scene states, the engine's active scene and the recorded script calls. LoadScene begins a
// switch; in the Normal style the engine must be stepped until isDone, while the None style is
// complete when the call returns. Calls() hands over the script calls made since it was last read,
// so reading it once per frame ties each loader value to its frame. Several tests change
// process-wide settings such as the random source and the load timing, and TearDown puts them
// back.
class SceneSwitch : public GameRootFixture {
protected:
    void TearDown() override {
        // These settings are static and outlive the fixture, so a leftover would change the next
        // test. They go before the game root is torn down because the hook and the random source
        // may be lambdas, and the SDK hook captures locals of a test body that has already ended.
        Host::Random::SetSource(nullptr);
        TavikGame::GameSDK::SetEnterSceneHook(nullptr);
        TavikGame::MapDescription::ResetForTests();
        Host::SceneManager::SetAsyncLoadFrames(1);
        Host::SceneManager::SetAsyncLoadProgress({});
        GameRootFixture::TearDown();
    }
    /// "main:on/off battle:on/off mcam:on/off bcam:on/off"
    std::string Roots() const {
        auto on = [](bool b) { return b ? "on" : "off"; };
        std::ostringstream s;
        s << "main:" << on(game->mainSceneRoot->gameObject()->activeSelf())
          << " battle:" << on(game->battleSceneRoot->gameObject()->activeSelf())
          << " mcam:" << on(game->mainCamera->enabled()) << " bcam:" << on(game->battleCamera->enabled());
        return s.str();
    }
    /// The "set_loader_value" values in the calls, in order.
    static std::vector<int> LoaderValues(const std::string& calls) {
        std::vector<int> values;
        const std::string key = "call:loader_window:set_loader_value:";
        // The search moves on by one character after a hit, which is enough because the key cannot
        // overlap itself. stoi stops at the first character that is not a digit, so
        // "call:loader_window:set_loader_value:35; open:x" yields 35.
        for (std::size_t at = calls.find(key); at != std::string::npos; at = calls.find(key, at + 1))
            values.push_back(std::stoi(calls.substr(at + key.size())));
        return values;
    }
};

// The trace is compared as a whole, so a changed order fails as well as a missing step: managers
// come before scenes, and both are registered before InitScene is entered.
TEST_F(SceneSwitch, StartUpEntersInitSceneWithEverythingHidden) {
    const std::vector<std::string> expected = {
        "AppRun", "listen -1", "listen -2", "manager ResManager", "manager SceneManager", "manager WindowManager",
        "manager PoolManager", "manager MapManager", "manager TestManager", "manager ProtocolWaitManager",
        "manager MapGuideManager", "manager VideoManager", "scene InitScene", "scene LoaderScene", "scene LoginScene",
        "scene MainScene", "scene BattleScene", "listen 202", "listen 204", "enter InitScene", "audio"};
    EXPECT_EQ(game->startupTrace(), expected);
    EXPECT_EQ(MainGame::SceneManager()->scene, MainGame::InitScene());
    EXPECT_TRUE(MainGame::SceneManager()->isDone);
    EXPECT_EQ(MainGame::InitScene()->sceneState, SceneState::Active);
    EXPECT_EQ(Roots(), "main:off battle:off mcam:off bcam:off");
    EXPECT_EQ(MainGame::currentSceneName, SceneName::InitScene);
    EXPECT_EQ(game->gameObject()->scene().name(), "DontDestroyOnLoad");
    EXPECT_TRUE(game->poolRoot && game->titleFuncRoot && game->troopRoot && game->videoMedia);
    EXPECT_EQ(Calls(), "") << "no script call before the script host";
}

// Two different failures: a registered key asked for with the wrong type gives null, while a key
// that was never registered throws. LaunchScene is such a key, as it is absent from the scenes in
// the start-up trace.
TEST_F(SceneSwitch, GetManagerAndGetSceneNameTheMissingKey) {
    EXPECT_EQ(MainGame::GetManager<TavikGame::SceneManager>(TavikGame::ManagerName::ResManager), nullptr);
    EXPECT_TRUE(MainGame::GetManager<TavikGame::ResManager>(TavikGame::ManagerName::ResManager));
    EXPECT_EQ(MainGame::GetScene<TavikGame::MainScene>(SceneName::LoginScene), nullptr);
    try {
        MainGame::GetScene(SceneName::LaunchScene);
        FAIL() << "no throw";
    } catch (const TavikGame::MainGameMissingKey& e) {
        EXPECT_NE(std::string(e.what()).find("LaunchScene"), std::string::npos) << e.what();
    }
}

TEST_F(SceneSwitch, RootsAndCamerasFollowTheScenes) {
    struct Row {
        SceneName scene;
        const char* entered;
        const char* exited;
    };
    const Row rows[] = {
        {SceneName::MainScene, "main:on battle:off mcam:on bcam:off", "main:off battle:off mcam:off bcam:off"},
        {SceneName::BattleScene, "main:off battle:on mcam:off bcam:on", "main:off battle:off mcam:off bcam:off"},
        {SceneName::LoginScene, "main:off battle:off mcam:off bcam:off", "main:off battle:off mcam:off bcam:off"},
    };
    // The rows run on one game root, so each exit has to leave everything off or the next row
    // starts from a wrong state.
    for (const Row& row : rows) {
        SCOPED_TRACE(TavikGame::ToString(row.scene));
        game->OnEnterScene(row.scene);
        EXPECT_EQ(Roots(), row.entered);
        EXPECT_EQ(MainGame::currentSceneName, row.scene);
        if (row.scene == SceneName::MainScene || row.scene == SceneName::BattleScene) {
            // The UI root has to project through the camera of the scene just entered. Its x is
            // the camera's screen x divided by the content scale, so a screen x of 300 at scale
            // 1.5 is 200 in root units. The login scene is left out because neither camera is on
            // there.
            Host::Camera* cam = row.scene == SceneName::MainScene ? game->mainCamera : game->battleCamera;
            const glm::vec3 s = cam->WorldToScreenPoint({1, 0, 2});
            auto hit = Host::UIRoot::inst().WorldToRoot(1, 0, 2);
            ASSERT_TRUE(hit);
            EXPECT_NEAR(hit->x, s.x / Host::UIRoot::inst().contentScaleFactor(), 0.01f);
        }
        game->OnExitScene(row.scene);
        EXPECT_EQ(Roots(), row.exited);
    }
}

TEST_F(SceneSwitch, FullScreenWindowsHideAndRestoreTheCurrentRoot) {
    for (SceneName scene : {SceneName::MainScene, SceneName::BattleScene, SceneName::LoginScene}) {
        SCOPED_TRACE(TavikGame::ToString(scene));
        game->OnEnterScene(scene);
        // The state is recorded rather than spelled out, so the same check serves a scene with a
        // root and LoginScene, where closing the window must not switch a root on.
        const std::string entered = Roots();
        MainGame::FullScreenWindow(true);
        // The first 19 characters are exactly "main:off battle:off"; the camera part of the string
        // is not checked while the window is open.
        EXPECT_EQ(Roots().substr(0, 19), "main:off battle:off");
        MainGame::FullScreenWindow(false);
        EXPECT_EQ(Roots(), entered);
        game->OnExitScene(scene);
    }
}

TEST_F(SceneSwitch, OnLoginSucceedResetsTheMapOnlyInTheMainScene) {
    // The current scene is set directly, without a switch, so the reset count depends on this
    // field alone and not on anything a scene entry does.
    MainGame::SceneManager()->scene = MainGame::LoginScene();
    MainGame::OnLoginSucceed();
    EXPECT_EQ(MainGame::MapManager()->resetCount, 0);
    MainGame::SceneManager()->scene = MainGame::MainScene();
    MainGame::OnLoginSucceed();
    EXPECT_EQ(MainGame::MapManager()->resetCount, 1);
}

TEST_F(SceneSwitch, QuitDropsTheSessionListenersAndQuits) {
    using VornEngine::Core::TCPSessionService;
    // Counts are taken before Quit and compared as differences, since start-up has already added a
    // listener for -1 and releaseCount may not start at zero.
    const std::size_t connected = TCPSessionService::ListenerCount(-1);
    const int released = TavikGame::GameSDK::releaseCount();
    game->Quit();
    EXPECT_EQ(TCPSessionService::ListenerCount(-1), connected - 1);
    EXPECT_EQ(TavikGame::GameSDK::releaseCount(), released + 1);
    EXPECT_TRUE(Host::Application::quitRequested());
}

// What entering the login scene tells the scripts in Release with no service URLs.
constexpr const char* LOGIN_ENTRY_CALLS =
    "status:NOT_CONNECTED; open:point_effect_window; open:login_window; call:login_window:init_portal_server:nil; "
    "open:wait_login_window:; open:wait_login_window:; hide:wait_login_window; "
    "call:login_window:set_login_error:request peltaId error: empty url";

TEST_F(SceneSwitch, ANoneSwitchLeavesTheEngineInTheLoadersSceneWithLoginActive) {
    auto* sceneManager = MainGame::SceneManager();
    sceneManager->LoadScene(SceneName::LoginScene, LoaderStyle::None);
    // No frame has been stepped since LoadScene, so the None switch must have finished inside the
    // call.
    EXPECT_TRUE(sceneManager->isDone);
    // Build index 2 is the loader's engine scene; a Normal switch to login ends in build index 3
    // instead.
    EXPECT_EQ(Host::SceneManager::GetActiveScene().buildIndex(), 2);
    EXPECT_EQ(MainGame::LoginScene()->sceneState, SceneState::Active);
    EXPECT_EQ(MainGame::InitScene()->sceneState, SceneState::Inactive);
    // The login scene's entry (Release: the portal, here without its URLs).
    // (then "ui.require_map" from the base resources, as far as they got)
    EXPECT_EQ(Calls().substr(0, std::string(LOGIN_ENTRY_CALLS).size()), LOGIN_ENTRY_CALLS);
    sceneManager->LoadScene(SceneName::LoginScene, LoaderStyle::Normal);  // the current scene: nothing
    EXPECT_TRUE(sceneManager->isDone);
    EXPECT_EQ(MainGame::LoginScene()->sceneState, SceneState::Active);
    // A few frames give a wrongly started second switch time to show itself through a script call.
    // The login calls were already taken by the read above, so an empty string means nothing new
    // happened.
    engine.StepFrames(5, 0.1f);
    EXPECT_EQ(Calls(), "");
}

TEST_F(SceneSwitch, TheLoaderClimbsWithTheLoadThenStepsToAHundred) {
    // The engine load reaches 0.9 over 400 frames: the loader's value waits for it.
    constexpr int loadFrames = 400;
    Host::SceneManager::SetAsyncLoadFrames(loadFrames);
    // A fixed seed makes the random steps near the end repeat from run to run.
    Host::Random::InitState(7);
    auto* sceneManager = MainGame::SceneManager();
    sceneManager->LoadScene(SceneName::LoginScene, LoaderStyle::Normal);
    EXPECT_FALSE(sceneManager->isDone);
    std::vector<int> values;
    std::vector<int> frameOf;
    std::string calls;
    // The frame limit turns a switch that never finishes into a failed assertion instead of an
    // endless loop.
    for (int frame = 1; frame <= 1000 && !sceneManager->isDone; ++frame) {
        engine.Step(0.02f);
        const std::string c = Calls();
        calls += c + "; ";
        for (int v : LoaderValues(c)) {
            // values and frameOf grow together, so frameOf[i] is the frame in which values[i] was
            // shown.
            values.push_back(v);
            frameOf.push_back(frame);
        }
    }
    ASSERT_TRUE(sceneManager->isDone);
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.front(), 1);
    EXPECT_EQ(values.back(), 100);
    std::size_t i = 1;
    // Walks the climb, where the value rises by one at a time, and stops at 90 or at the first
    // larger step. The index i carries on into the loop for the random steps.
    for (; i < values.size() && values[i] - values[i - 1] == 1 && values[i] < 90; ++i) {
        // Never past the load's own percent: value v needs v / 90 of the load frames.
        EXPECT_GE(frameOf[i] + 1, values[i] * loadFrames / 90) << "value " << values[i];
    }
    EXPECT_GE(values[i - 1], 85) << "the climb follows the load up to its 0.9";
    // From here the load no longer sets the pace, and each step is a random amount from 1 to 9.
    for (; i < values.size(); ++i) {
        EXPECT_GE(values[i] - values[i - 1], 1);
        EXPECT_LE(values[i] - values[i - 1], 9);
    }
    EXPECT_NE(calls.find("open:loader_window"), std::string::npos);
    EXPECT_NE(calls.find("destroy:loader_window"), std::string::npos);
    EXPECT_EQ(MainGame::LoginScene()->sceneState, SceneState::Active);
    EXPECT_EQ(Host::SceneManager::GetActiveScene().buildIndex(), 3);
    EXPECT_EQ(MainGame::LoaderScene()->sceneState, SceneState::Inactive);
}

TEST_F(SceneSwitch, TheLoaderFollowsScriptedLoadProgressThenStepsToAHundred) {
    // The engine loads report 0.1 for 20 frames, 0.35 for 60, then 0.9.
    std::vector<float> script(20, 0.1f);
    script.insert(script.end(), 60, 0.35f);
    script.push_back(0.9f);
    Host::SceneManager::SetAsyncLoadProgress(script);
    Host::Random::InitState(11);
    auto* sceneManager = MainGame::SceneManager();
    sceneManager->LoadScene(SceneName::LoginScene, LoaderStyle::Normal);
    struct Shown {
        int value;
        int frame;
    };
    std::vector<Shown> shown;
    int loadStart = -1;  // the frame that started the target's engine load
    for (int frame = 1; frame <= 1000 && !sceneManager->isDone; ++frame) {
        engine.Step(0.02f);
        // The target's load starts some frames after LoadScene, as the loader's own scene comes
        // first. Script positions are therefore counted from the first frame in which LoginScene
        // is seen Loading.
        if (loadStart < 0 && MainGame::LoginScene()->sceneState == SceneState::Loading) loadStart = frame;
        for (int v : LoaderValues(Calls())) shown.push_back({v, frame});
    }
    ASSERT_TRUE(sceneManager->isDone);
    ASSERT_GT(loadStart, 0);
    // The load's own percent in a frame: the scripted value of that frame of the load.
    auto percentAt = [&](int frame) {
        // The frame after loadStart reads the first entry. So k = 20 gives 10 percent, k = 21 to
        // 80 give 35, and k = 81 gives 90, which then holds for later frames; before the load it
        // is 0.
        const int k = frame - loadStart;
        const float p = k < 1 ? 0.0f : k <= static_cast<int>(script.size()) ? script[static_cast<std::size_t>(k - 1)] : 0.9f;
        return static_cast<int>(p * 100.0f);
    };
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front().value, 1);
    std::size_t i = 0;
    // Covers the values shown while the load stands below 90 percent; i ends at the first value
    // shown after that.
    for (; i < shown.size() && percentAt(shown[i].frame) < 90; ++i) {
        SCOPED_TRACE("value " + std::to_string(shown[i].value) + " in frame " + std::to_string(shown[i].frame));
        EXPECT_LE(shown[i].value, percentAt(shown[i].frame)) << "never past the load's percent";
        if (i > 0) {
            EXPECT_EQ(shown[i].value - shown[i - 1].value, 1);
        }
    }
    ASSERT_GT(i, 0u);
    EXPECT_EQ(shown[i - 1].value, 35) << "the climb catches up with 0.35 and waits there";
    // 11 is the first value above the 10 percent plateau, so the frame it appears in tells whether
    // the climb really waited there.
    const auto eleven = std::find_if(shown.begin(), shown.end(), [](const Shown& s) { return s.value == 11; });
    ASSERT_NE(eleven, shown.end());
    EXPECT_EQ(percentAt(eleven->frame), 35) << "held at 10 until the load passed 0.1";
    ASSERT_LT(i + 1, shown.size()) << "more than one random step";
    // shown[i - 1] exists because i was asserted to be above 0. The first step checked is the one
    // that leaves 35.
    for (; i < shown.size(); ++i) {
        const int step = shown[i].value - shown[i - 1].value;
        EXPECT_GE(step, 1);
        EXPECT_LE(step, 9);
    }
    EXPECT_EQ(shown.back().value, 100);
    EXPECT_EQ(MainGame::LoginScene()->sceneState, SceneState::Active);
    EXPECT_EQ(Host::SceneManager::GetActiveScene().buildIndex(), 3);
}

TEST_F(SceneSwitch, ANormalSwitchToLoginEntersItAtTheEndOfTheFrameItsSceneIsActivatedIn) {
    // The engine activates a loaded scene at the start of the first frame after
    // its activation was allowed; the login task is complete at once, so the
    // switch ends in that same frame, at its end.
    Host::Random::SetSource([](int, int hi) { return hi - 1; });
    auto* sceneManager = MainGame::SceneManager();
    std::vector<std::string> activations;
    // The callback writes down the login state at the moment a scene is loaded, which shows
    // whether the scene's entry had already happened by then.
    const int callback = Host::SceneManager::AddSceneLoaded([&](const Host::Scene& scene, Host::LoadSceneMode) {
        activations.push_back("build " + std::to_string(scene.buildIndex()) + " frame " +
                              std::to_string(Host::Time::frameCount()) +
                              (MainGame::LoginScene()->sceneState == SceneState::Loading ? " login loading" : " login ?"));
    });
    sceneManager->LoadScene(SceneName::LoginScene, LoaderStyle::Normal);
    int hundredFrame = -1;
    int doneFrame = -1;
    int entered = 0;
    for (int i = 0; i < 400 && doneFrame < 0; ++i) {
        engine.Step(0.02f);
        const std::vector<int> values = LoaderValues(Calls());
        // Only a frame whose newest value is 100 counts, so the frame number is that of the full
        // bar.
        if (!values.empty() && values.back() == 100) hundredFrame = Host::Time::frameCount();
        if (MainGame::LoginScene()->sceneState == SceneState::Active) {
            doneFrame = Host::Time::frameCount();
            entered = Host::SceneManager::GetActiveScene().buildIndex();
            // isDone and the Active state have to change in the same frame: done here, and not
            // done in each frame before it.
            EXPECT_TRUE(sceneManager->isDone);
        } else {
            EXPECT_FALSE(sceneManager->isDone);
        }
    }
    // The callback refers to locals of this test, so it is removed before they go, and ahead of
    // the assertions because a failing one returns at once.
    Host::SceneManager::RemoveSceneLoaded(callback);
    ASSERT_GT(hundredFrame, 0);
    ASSERT_GT(doneFrame, 0);
    ASSERT_EQ(activations.size(), 2u);  // the loader's engine scene, then the login's
    EXPECT_EQ(activations[1], "build 3 frame " + std::to_string(doneFrame) + " login loading");
    // 100 is shown at the end of one frame, the activation is allowed at the
    // end of the next (the routine's end-of-frame wait), then comes the frame
    // of the activation and of the entry.
    EXPECT_EQ(doneFrame, hundredFrame + 2);
    EXPECT_EQ(entered, 3);
}

TEST_F(SceneSwitch, GameSDKEntersAfterTheGameRootAndBeforeTheScene) {
    std::vector<std::string> order;
    // The hook takes a snapshot in the middle of an entry. The trace already ends with the scene's
    // "enter" line, so the game root has run, while the run count and the script calls show that
    // the scene's own hook has not.
    TavikGame::GameSDK::SetEnterSceneHook([&](SceneName scene) {
        order.push_back(std::string("root: ") + game->startupTrace().back() + ", current " +
                        TavikGame::ToString(MainGame::currentSceneName));
        order.push_back(std::string("sdk: ") + TavikGame::ToString(scene));
        order.push_back("scene hook so far: runs " + std::to_string(MainGame::MapManager()->runCount) + ", calls '" +
                        Calls() + "'");
    });
    // EnterScene is called directly, without LoadScene, so no loader frames or loader calls mix
    // into the order. The map's run count goes from 0 in the hook to 1 afterwards.
    MainGame::MainScene()->EnterScene();  // its own hook runs the map
    order.push_back("after: runs " + std::to_string(MainGame::MapManager()->runCount));
    MainGame::LoginScene()->EnterScene();  // its own hook reports the session status
    // The base resources' "ui.require_map" may follow, as far as they got.
    const std::string after = Calls();
    order.push_back("after: calls '" + after.substr(0, std::string(LOGIN_ENTRY_CALLS).size()) + "'");
    const std::vector<std::string> expected = {
        "root: enter MainScene, current MainScene",  "sdk: MainScene", "scene hook so far: runs 0, calls ''",
        "after: runs 1",
        "root: enter LoginScene, current LoginScene", "sdk: LoginScene", "scene hook so far: runs 1, calls ''",
        "after: calls '" + std::string(LOGIN_ENTRY_CALLS) + "'",
    };
    EXPECT_EQ(order, expected);
}

TEST_F(SceneSwitch, AMainSceneSwitchWaitsAtAHundredForTheMapAndTheBaseResources) {
    Host::Random::SetSource([](int, int hi) { return hi - 1; });
    // The map description is static state, so it is made uninitialized here; otherwise the switch
    // might have nothing to wait for.
    TavikGame::MapDescription::ResetForTests();
    auto* sceneManager = MainGame::SceneManager();
    sceneManager->LoadScene(SceneName::MainScene, LoaderStyle::Normal);
    std::string calls;
    // 200 frames of 0.02 s are plenty for the bar to fill, so a switch still not done is being
    // held by the wait and not by slow progress.
    for (int i = 0; i < 200; ++i) {
        engine.Step(0.02f);
        calls += Calls() + "; ";
    }
    EXPECT_FALSE(sceneManager->isDone);
    EXPECT_EQ(LoaderValues(calls).back(), 100);
    EXPECT_NE(calls.find("open:main_window"), std::string::npos);
    // The main window is already open, but the map has not run: the scene's entry is still held
    // back.
    EXPECT_EQ(MainGame::MapManager()->runCount, 0);
    // Map ready, base resources not: still waiting.
    TavikGame::MapDescription::ThreadInitialize();
    // The limit is on real time, not on frames, because the number of frames that pass before the
    // description is ready is not fixed. The assertion after the loop tells readiness from a
    // time-out.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!TavikGame::MapDescription::initialized() && std::chrono::steady_clock::now() < deadline) {
        engine.Step(0.02f);
        std::this_thread::yield();
    }
    ASSERT_TRUE(TavikGame::MapDescription::initialized());
    // Extra frames after the map is ready give the switch a chance to end too early if it ignored
    // the base resources.
    engine.StepFrames(5, 0.02f);
    EXPECT_FALSE(sceneManager->isDone);
    auto* res = MainGame::ResManager();
    // Raising the count to its maximum makes the base resources ready without loading bundles, so
    // this condition changes alone and at a known moment.
    res->m_baseResLoadCount = res->m_baseResMaxCount;
    // One frame is enough: the wait sees the last condition met, enters MainScene and runs the map
    // once.
    engine.Step(0.02f);
    EXPECT_TRUE(sceneManager->isDone);
    EXPECT_EQ(MainGame::MainScene()->sceneState, SceneState::Active);
    EXPECT_EQ(MainGame::MapManager()->runCount, 1);
    EXPECT_EQ(Roots(), "main:on battle:off mcam:on bcam:off");
}

} // namespace
