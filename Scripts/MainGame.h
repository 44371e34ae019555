#pragma once
// The root of the game proper: a component singleton on a scene object of
// build scene 1, kept across scene loads, in the frame-order slot GameRoot.
// It starts the framework, owns the nine managers and the five logical
// scenes, drives the managers every frame, keeps the server clock, follows
// the game-server session with its reconnect rules, reacts to the
// application being paused, and switches the 3D roots and cameras when a
// logical scene is entered or left.
//
// Start-up (InitializeSingleton, when the component is created):
//   1. its scene object survives scene loads;  2. App::AppRun;
//   3. OnConnected / OnDisconnected as session listeners -1 / -2 (before any
//      manager's, so they run first);  4. managers 0..8, each initialized
//      before the next is made (ProtocolWaitManager also becomes the
//      session's wait overlay);  5. the scenes InitScene, LoaderScene,
//      LoginScene, MainScene, BattleScene;  6. pushes 202 (kick) and 204
//      (log in again);  7. SceneManager::Launch (InitScene entered);
//   8. AudioSystem's start-up run once more.
// A missing or unreadable built-in AppConfig leaves start-up at step 2 with
// that error.
//
// Session (events and pushes arrive from the session's frame update):
// | when      | status before                    | what happens                                  |
// |-----------|----------------------------------|-----------------------------------------------|
// | -1        | CONNECTED                        | nothing                                       |
// | -1        | RECONNECT                        | "services.system.onReconnected", then below   |
// | -1        | any other                        | CONNECTED; hide "wait_net_window"; login      |
// | -2        | NOT_CONNECTED/RECONNECT, tries<5 | tries += 1; Reconnect()                       |
// | -2        | NOT_CONNECTED/RECONNECT, tries>=5| disconnect if connected; RESTART              |
// | -2        | CONNECTED                        | DISCONNECTED; "wait_net_window"(2); tries = 0;|
// |           |                                  | Reconnect()                                   |
// | -2        | KICK/DISCONNECTED/RESTART/LOGOUT | hide "wait_net_window"                        |
// | push 202  | any                              | KICK                                          |
// | push 204  | any                              | the session is disconnected                   |
// Reconnect(): RECONNECT, then one pending delay of 5 s of frame time (a new
// Reconnect restarts it) whose end connects to the stored server only while
// the status is still RECONNECT; Logout cancels it. Every status change but
// the one of a long pause goes through SetSessionStatus, which tells the
// scripts ("services.system.onSessionStatus", no argument).
//
// Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Core/Net/SocketPack.h"
#include "Core/Singleton/ComponentSingletonProperty.h"
#include "Scripts/Manager/ManagerBase.h"
#include "Scripts/Manager/ManagerName.h"
#include "Scripts/Scene/SceneName.h"
#include "host/scene/ExecutionOrder.h"

namespace Host {
class Camera;
class GameObject;
class Transform;
class VideoPlayer;
}

namespace VornEngine::Core {
class DelayAction;
}

namespace TavikGame {

class ResManager;
class SceneManager;
class WindowManager;
class PoolManager;
class MapManager;
class TestManager;
class ProtocolWaitManager;
class MapGuideManager;
class VideoManager;
class SceneBase;
class InitScene;
class LoaderScene;
class LoginScene;
class MainScene;
class BattleScene;

enum class GAME_SESSION_STATUS : int {
    NOT_CONNECTED = 0,
    CONNECTED = 1,
    RECONNECT = 2,
    KICK = 3,
    DISCONNECTED = 4,
    RESTART = 5,
    LOGOUT = 6,
};

const char* ToString(GAME_SESSION_STATUS status);

/// GetManager / GetScene with a key that was never registered.
class MainGameMissingKey : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

class MainGame : public VornEngine::ComponentSingletonProperty<MainGame> {
public:
    static constexpr int executionOrder = Host::ExecutionOrder::GameRoot;
    static constexpr float SESSION_RECONNECT_INTERVAL = 5.0f;
    static constexpr int SESSION_RECONNECT_TIMES = 5;
    static constexpr int COM_BACK_TIME = 300;
    static constexpr std::int32_t PUSH_KICK = 202;
    static constexpr std::int32_t PUSH_RELOGIN = 204;

    MainGame();
    ~MainGame() override;

    /// The game root (the one being initialized while it starts up).
    static MainGame* Instance();
    /// The game root when one is running; none otherwise (never makes one).
    static MainGame* Current() { return s_self; }

    void InitializeSingleton() override;

    // ---- the editor-set references (scene fields of the same names) ----
    Host::Transform* mainSceneRoot = nullptr;
    Host::Transform* mainCameraRoot = nullptr;
    Host::Camera* mainCamera = nullptr;
    Host::GameObject* video = nullptr;
    Host::GameObject* videoMask = nullptr;
    Host::VideoPlayer* videoMedia = nullptr;
    Host::Transform* titleRoot = nullptr;
    Host::Transform* titleOwnRoot = nullptr;
    Host::Transform* titleOtherRoot = nullptr;
    Host::Transform* titleTroopOwnRoot = nullptr;
    Host::Transform* titleTroopOtherRoot = nullptr;
    Host::Transform* titleFuncRoot = nullptr;
    Host::Transform* troopRoot = nullptr;
    Host::Transform* battleSceneRoot = nullptr;
    Host::Transform* battleCameraRoot = nullptr;
    Host::Camera* battleCamera = nullptr;
    Host::Transform* poolRoot = nullptr;
    int autoUnloadAssetDuration = 300;

    float m_autoUnloadAssetTime = 0.0f;
    /// Written without telling anyone; SetSessionStatus tells the scripts.
    GAME_SESSION_STATUS sessionStatus = GAME_SESSION_STATUS::NOT_CONNECTED;
    int sessionReconnectTimes = 0;
    std::int64_t inBackTimestamp = 0;

    // ---- registries ----
    static std::map<ManagerName, std::unique_ptr<ManagerBase>>& managers();
    static std::map<SceneName, std::unique_ptr<SceneBase>>& scenes();
    inline static SceneName currentSceneName = SceneName::LaunchScene;

    /// Throw MainGameMissingKey for a key never registered.
    static ManagerBase* GetManager(ManagerName name);
    static SceneBase* GetScene(SceneName name);
    /// The entry as a T, or none when it is of another type.
    template <class T>
    static T* GetManager(ManagerName name) { return dynamic_cast<T*>(GetManager(name)); }
    template <class T>
    static T* GetScene(SceneName name) { return dynamic_cast<T*>(GetScene(name)); }

    /// Installs a manager made outside the start-up, for a tool or a test
    /// that runs part of the game without its root (none removes the entry);
    /// the entry it replaces is destroyed and the accessors look again.
    static void SetManager(ManagerName name, std::unique_ptr<ManagerBase> manager);

    template <class T>
    static std::unique_ptr<T> CreateManager() {
        auto manager = std::make_unique<T>();
        manager->Initialize();
        return manager;
    }
    template <class T>
    static std::unique_ptr<T> CreateScene(SceneName sceneName) {
        auto scene = std::make_unique<T>();
        scene->Initialize(sceneName);
        return scene;
    }

    // ---- accessors: looked up once and cached; a miss (none) is looked up again ----
    static TavikGame::ResManager* ResManager();
    static TavikGame::SceneManager* SceneManager();
    static TavikGame::WindowManager* WindowManager();
    static TavikGame::PoolManager* PoolManager();
    static TavikGame::MapManager* MapManager();
    static TavikGame::TestManager* TestManager();
    static TavikGame::MapGuideManager* MapGuideManager();
    static TavikGame::ProtocolWaitManager* ProtocolWaitManager();
    static TavikGame::VideoManager* VideoManager();
    static TavikGame::InitScene* InitScene();
    static TavikGame::LoaderScene* LoaderScene();
    static TavikGame::LoginScene* LoginScene();
    static TavikGame::MainScene* MainScene();
    static TavikGame::BattleScene* BattleScene();

    // ---- server clock ----
    inline static std::int64_t serverTimestamp = 0;
    inline static std::int32_t recordTickCount = 0;
    /// serverTimestamp + (tick count - recordTickCount), the difference taken
    /// in wrapping 32-bit arithmetic and sign-extended.
    static std::int64_t timestamp();
    static void SetServerTime(std::int64_t st);

    // ---- session ----
    void SetSessionStatus(GAME_SESSION_STATUS status);
    void Reconnect();
    void OnConnected();
    void OnDisconnected();
    void OnReceivedKick(const VornEngine::Core::SocketPackPtr& pack);
    void OnReceivedReLogin(const VornEngine::Core::SocketPackPtr& pack);
    /// True while a reconnect delay is pending.
    bool reconnectPending() const { return static_cast<bool>(m_reconnectAction); }

    // ---- scenes, windows and the application ----
    void OnEnterScene(SceneName name);
    void OnExitScene(SceneName name);
    static void FullScreenWindow(bool fullScreen);
    static void OnLoginSucceed();
    void Quit();
    void Logout();
    /// The host's unload of unreferenced assets, then a full collection of
    /// the script state (when it runs).
    void ClearMemory();
    void OpenURL(const std::string& url);

    /// The start-up steps as they ran ("AppRun", "listen -1", "manager
    /// ResManager", "scene InitScene", "listen 202", "enter InitScene",
    /// "audio", ...).
    const std::vector<std::string>& startupTrace() const { return m_startupTrace; }

protected:
    void ReadFields(const Host::SceneFields& fields) override;
    void Update() override;
    void LateUpdate() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    void Initialize();
    void RemoveSessionListeners();
    void CancelReconnect();
    static void ClearCaches();
    template <class T>
    static T* Cached(T*& cache, ManagerName name);
    template <class T>
    static T* CachedScene(T*& cache, SceneName name);

    std::shared_ptr<VornEngine::Core::DelayAction> m_reconnectAction;
    std::vector<std::string> m_startupTrace;
    inline static MainGame* s_self = nullptr;
};

} // namespace TavikGame
