/*
 * Runs the game from one root object: start-up fills two static registries that own the managers
 * and logical scenes, and the frame callbacks then drive them. Static accessors read the
 * registries through a shared block of cached raw pointers, so the cache has to be emptied
 * whenever entries are replaced or destroyed. Session events enter through listeners bound to the
 * root and are judged by sessionStatus; a lost connection leads to a delayed connect, whose
 * outcome comes back as another event. Scene changes switch the 3D roots and cameras, and
 * currentSceneName remembers which root a closing full-screen window must restore. OnDestroy
 * undoes the start-up, releasing whatever points at the root or its managers before the registries
 * are emptied.
 */
#include "Scripts/MainGame.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "host/RoadTrace.h"

#include "Core/Action/ActionEvent.h"
#include "Core/Action/DelayAction.h"
#include "Core/App/App.h"
#include "Core/Audio/AudioSystem.h"
#include "Core/Lua/Lua.h"
#include "Core/Net/TCPSession.h"
#include "Core/Net/TCPSessionService.h"
#include "Core/SDK/SDKCallback.h"
#include "Core/WindowUI/UIPackageRegistry.h"
#include "Scripts/Cookie.h"
#include "Scripts/Manager/PoolManager.h"
#include "Scripts/Manager/ProtocolWaitManager.h"
#include "Scripts/Manager/ResManager.h"
#include "Scripts/Manager/SceneManager.h"
#include "Scripts/Manager/SmallManagers.h"
#include "Scripts/Manager/VideoManager.h"
#include "Scripts/Manager/WindowManager.h"
#include "Scripts/Map/MapManager.h"
#include "Scripts/SDK/GameSDK.h"
#include "Scripts/Scene/Scenes.h"
#include "host/Application.h"
#include "host/Resources.h"
#include "host/Time.h"
#include "host/TypeName.h"
#include "host/media/VideoPlayer.h"
#include "host/render/Camera.h"
#include "host/scene/GameObject.h"
#include "host/scene/SceneFields.h"
#include "host/scene/Transform.h"
#include "host/ui/UIRoot.h"

HOST_TYPE_NAME(TavikGame::MainGame, "TavikGame.MainGame");

namespace TavikGame {

using VornEngine::Core::ActionEvent;
using VornEngine::Core::ActionEventCallback;
using VornEngine::Core::DelayAction;
using VornEngine::Core::Lua;
using VornEngine::Core::SocketPackPtr;
using VornEngine::Core::TCPSession;
using VornEngine::Core::TCPSessionService;
using VornEngine::Core::TCPSessionServiceBuiltIn;
using VornEngine::Core::TCPSessionServiceBuiltInEventCallabck;
using VornEngine::Core::TCPSessionServiceEventCallabck;

// Returns string literals, so the caller frees nothing. The start-up trace and the missing-key
// error build their texts from it.
const char* ToString(ManagerName name) {
    switch (name) {
        case ManagerName::ResManager: return "ResManager";
        case ManagerName::SceneManager: return "SceneManager";
        case ManagerName::WindowManager: return "WindowManager";
        case ManagerName::PoolManager: return "PoolManager";
        case ManagerName::MapManager: return "MapManager";
        case ManagerName::TestManager: return "TestManager";
        case ManagerName::ProtocolWaitManager: return "ProtocolWaitManager";
        case ManagerName::MapGuideManager: return "MapGuideManager";
        case ManagerName::VideoManager: return "VideoManager";
    }
    // Reached by a value cast from outside the enumerators; a real string rather than null keeps
    // the std::string concatenations in the callers valid.
    return "ManagerName(?)";
}

const char* ToString(GAME_SESSION_STATUS status) {
    switch (status) {
        case GAME_SESSION_STATUS::NOT_CONNECTED: return "NOT_CONNECTED";
        case GAME_SESSION_STATUS::CONNECTED: return "CONNECTED";
        case GAME_SESSION_STATUS::RECONNECT: return "RECONNECT";
        case GAME_SESSION_STATUS::KICK: return "KICK";
        case GAME_SESSION_STATUS::DISCONNECTED: return "DISCONNECTED";
        case GAME_SESSION_STATUS::RESTART: return "RESTART";
        case GAME_SESSION_STATUS::LOGOUT: return "LOGOUT";
    }
    return "GAME_SESSION_STATUS(?)";
}

namespace {

// Non-owning pointers into the two registries. Null means "not found yet", and a filled slot is
// valid just as long as its registry entry lives.
struct MainGameCaches {
    TavikGame::ResManager* res = nullptr;
    TavikGame::SceneManager* scene = nullptr;
    TavikGame::WindowManager* window = nullptr;
    TavikGame::PoolManager* pool = nullptr;
    TavikGame::MapManager* map = nullptr;
    TavikGame::TestManager* test = nullptr;
    TavikGame::MapGuideManager* guide = nullptr;
    TavikGame::ProtocolWaitManager* wait = nullptr;
    TavikGame::VideoManager* video = nullptr;
    TavikGame::InitScene* initScene = nullptr;
    TavikGame::LoaderScene* loaderScene = nullptr;
    TavikGame::LoginScene* loginScene = nullptr;
    TavikGame::MainScene* mainScene = nullptr;
    TavikGame::BattleScene* battleScene = nullptr;
};

// A function-local static is built on first use, so an accessor works however early it is called.
// The reference lets Cached and CachedScene write the slot they are given.
MainGameCaches& GameRootCaches() {
    static MainGameCaches caches;
    return caches;
}

// Tolerates a null root, because a scene field may hold no object.
void SetRootActive(Host::Transform* root, bool active) {
    if (root && root->gameObject()) root->gameObject()->SetActive(active);
}

void SetCameraEnabled(Host::Camera* camera, bool enabled) {
    if (camera) camera->SetEnabled(enabled);
}

/// The toolkit's hit tests on scene objects go through this camera.
void SetHitTestCamera(Host::Camera* camera) {
    // The lambda stays in the UIRoot after this call and may outlive the camera, so it holds a
    // weak reference and asks again at each hit test.
    Host::WeakRef<Host::Camera> weak(camera);
    Host::UIRoot::inst().hitTestCamera = [weak](float x, float y, float z) {
        Host::Camera* cam = weak.Get();
        // Without a living camera every point maps to the origin instead of reading a destroyed
        // object.
        if (!cam) return Host::UIPoint{0, 0};
        const glm::vec3 s = cam->WorldToScreenPoint({x, y, z});
        return Host::UIPoint{s.x, s.y};
    };
}

// HasInstance is asked before Instance, so a check made before the script host exists ends there.
bool ScriptHostRunning() {
    if (!Lua::HasInstance()) return false;
    Lua* lua = Lua::Instance();
    return lua && lua->luaState && lua->luaState->IsOpen();
}

} // namespace

MainGame::MainGame() = default;

MainGame::~MainGame() {
    // Compared first, so that a root destroyed late does not unhook a newer one that has already
    // taken over s_self.
    if (s_self == this) s_self = nullptr;
}

MainGame* MainGame::Instance() {
    // Initialize sets s_self as its first step, so code that asks for the root during start-up
    // gets the object under construction and does not go through the singleton lookup again.
    if (s_self) return s_self;
    return ComponentSingletonProperty<MainGame>::Instance();
}

// The map belongs to the program, not to a root object, which is why both Initialize and OnDestroy
// empty it explicitly.
std::map<ManagerName, std::unique_ptr<ManagerBase>>& MainGame::managers() {
    static std::map<ManagerName, std::unique_ptr<ManagerBase>> registry;
    return registry;
}

std::map<SceneName, std::unique_ptr<SceneBase>>& MainGame::scenes() {
    static std::map<SceneName, std::unique_ptr<SceneBase>> registry;
    return registry;
}

// The strict lookup: an unknown key throws, while the named accessors below answer null. The
// registry keeps ownership, so the pointer is good until the entry is replaced or cleared.
ManagerBase* MainGame::GetManager(ManagerName name) {
    auto it = managers().find(name);
    if (it == managers().end())
        throw MainGameMissingKey(std::string("MainGame.GetManager: no manager is registered under the key ") +
                                 TavikGame::ToString(name));
    return it->second.get();
}

SceneBase* MainGame::GetScene(SceneName name) {
    // Uses find because operator[] would insert an empty entry for an unknown key.
    auto it = scenes().find(name);
    if (it == scenes().end())
        throw MainGameMissingKey(std::string("MainGame.GetScene: no scene is registered under the key ") +
                                 TavikGame::ToString(name));
    return it->second.get();
}

// Fills the slot on the first successful lookup. A missing entry or one of another type leaves it
// null, so an accessor called too early in start-up returns null and finds the manager on a later
// call, once it has been added.
template <class T>
T* MainGame::Cached(T*& cache, ManagerName name) {
    if (!cache) {
        auto it = managers().find(name);
        cache = it == managers().end() ? nullptr : dynamic_cast<T*>(it->second.get());
    }
    return cache;
}

// Same scheme as Cached, over the scene registry.
template <class T>
T* MainGame::CachedScene(T*& cache, SceneName name) {
    if (!cache) {
        auto it = scenes().find(name);
        cache = it == scenes().end() ? nullptr : dynamic_cast<T*>(it->second.get());
    }
    return cache;
}

// Within the class the accessor's name hides the manager class of the same name, so the types are
// spelled with TavikGame:: here and in Initialize.
TavikGame::ResManager* MainGame::ResManager() { return Cached(GameRootCaches().res, ManagerName::ResManager); }
TavikGame::SceneManager* MainGame::SceneManager() { return Cached(GameRootCaches().scene, ManagerName::SceneManager); }
TavikGame::WindowManager* MainGame::WindowManager() { return Cached(GameRootCaches().window, ManagerName::WindowManager); }
TavikGame::PoolManager* MainGame::PoolManager() { return Cached(GameRootCaches().pool, ManagerName::PoolManager); }
TavikGame::MapManager* MainGame::MapManager() { return Cached(GameRootCaches().map, ManagerName::MapManager); }
TavikGame::TestManager* MainGame::TestManager() { return Cached(GameRootCaches().test, ManagerName::TestManager); }
TavikGame::MapGuideManager* MainGame::MapGuideManager() {
    return Cached(GameRootCaches().guide, ManagerName::MapGuideManager);
}
TavikGame::ProtocolWaitManager* MainGame::ProtocolWaitManager() {
    return Cached(GameRootCaches().wait, ManagerName::ProtocolWaitManager);
}
TavikGame::VideoManager* MainGame::VideoManager() { return Cached(GameRootCaches().video, ManagerName::VideoManager); }
TavikGame::InitScene* MainGame::InitScene() { return CachedScene(GameRootCaches().initScene, SceneName::InitScene); }
TavikGame::LoaderScene* MainGame::LoaderScene() {
    return CachedScene(GameRootCaches().loaderScene, SceneName::LoaderScene);
}
TavikGame::LoginScene* MainGame::LoginScene() { return CachedScene(GameRootCaches().loginScene, SceneName::LoginScene); }
TavikGame::MainScene* MainGame::MainScene() { return CachedScene(GameRootCaches().mainScene, SceneName::MainScene); }
TavikGame::BattleScene* MainGame::BattleScene() {
    return CachedScene(GameRootCaches().battleScene, SceneName::BattleScene);
}

// Overwrites all slots with a fresh, all-null block. It has to accompany any removal from the
// registries, or an accessor would hand out a pointer to a destroyed object.
void MainGame::ClearCaches() { GameRootCaches() = MainGameCaches{}; }

// Drops the cached pointers before the assignment or erase destroys the old entry. For example,
// after SetManager(ManagerName::MapManager, nullptr) MapManager() returns null and GetManager
// throws for that key.
void MainGame::SetManager(ManagerName name, std::unique_ptr<ManagerBase> manager) {
    ClearCaches();
    if (manager) managers()[name] = std::move(manager);
    else managers().erase(name);
}

// ---- start-up ----------------------------------------------------------------

void MainGame::ReadFields(const Host::SceneFields& fields) {
    // The scene fields refer to game objects while the members hold transforms; an unset reference
    // becomes null, which SetRootActive accepts.
    auto transformRef = [&fields](const char* key) -> Host::Transform* {
        Host::GameObject* go = fields.ObjectRef(key);
        return go ? go->transform() : nullptr;
    };
    mainSceneRoot = transformRef("mainSceneRoot");
    mainCameraRoot = transformRef("mainCameraRoot");
    mainCamera = fields.ComponentRef<Host::Camera>("mainCamera");
    video = fields.ObjectRef("video");
    videoMask = fields.ObjectRef("videoMask");
    videoMedia = fields.ComponentRef<Host::VideoPlayer>("videoMedia");
    titleRoot = transformRef("titleRoot");
    titleOwnRoot = transformRef("titleOwnRoot");
    titleOtherRoot = transformRef("titleOtherRoot");
    titleTroopOwnRoot = transformRef("titleTroopOwnRoot");
    titleTroopOtherRoot = transformRef("titleTroopOtherRoot");
    titleFuncRoot = transformRef("titleFuncRoot");
    troopRoot = transformRef("troopRoot");
    battleSceneRoot = transformRef("battleSceneRoot");
    battleCameraRoot = transformRef("battleCameraRoot");
    battleCamera = fields.ComponentRef<Host::Camera>("battleCamera");
    poolRoot = transformRef("poolRoot");
    autoUnloadAssetDuration = fields.Int("autoUnloadAssetDuration", 300);
}

void MainGame::InitializeSingleton() { Initialize(); }

void MainGame::Initialize() {
    // Set before anything else, so the steps below can already reach this object through
    // Instance(). If AppRun throws, it remains set with no managers made, a state the null checks
    // in Update cover.
    s_self = this;
    m_startupTrace.clear();
    // 1.
    Host::Object::DontDestroyOnLoad(gameObject());
    // 2. A missing AppConfig ends the start-up here, with its error.
    if (VornEngine::App* app = VornEngine::App::Instance()) app->AppRun();
    m_startupTrace.push_back("AppRun");
    // 3. Before the managers' listeners, so these run first.
    TCPSessionService::AddBuiltInListener(TCPSessionServiceBuiltIn::Connected,
                                          TCPSessionServiceBuiltInEventCallabck::Bind(this, &MainGame::OnConnected));
    m_startupTrace.push_back("listen -1");
    TCPSessionService::AddBuiltInListener(TCPSessionServiceBuiltIn::Disconnected,
                                          TCPSessionServiceBuiltInEventCallabck::Bind(this, &MainGame::OnDisconnected));
    m_startupTrace.push_back("listen -2");
    // 4.
    ClearCaches();
    // Both registries are static and may still hold entries from an earlier root; these are
    // destroyed before new ones are made.
    managers().clear();
    scenes().clear();
    // The manager arrives here already initialized, so during its own Initialize it is not yet in
    // the registry and its own accessor returns null.
    auto add = [this](ManagerName name, std::unique_ptr<ManagerBase> manager) {
        managers()[name] = std::move(manager);
        m_startupTrace.push_back(std::string("manager ") + TavikGame::ToString(name));
    };
    // The order decides what an Initialize can reach: WindowManager's finds ResManager and
    // SceneManager through the accessors, but gets null for PoolManager, which is added after it.
    add(ManagerName::ResManager, CreateManager<TavikGame::ResManager>());
    add(ManagerName::SceneManager, CreateManager<TavikGame::SceneManager>());
    add(ManagerName::WindowManager, CreateManager<TavikGame::WindowManager>());
    add(ManagerName::PoolManager, CreateManager<TavikGame::PoolManager>());
    add(ManagerName::MapManager, CreateManager<TavikGame::MapManager>());
    add(ManagerName::TestManager, CreateManager<TavikGame::TestManager>());
    {
        auto wait = CreateManager<TavikGame::ProtocolWaitManager>();
        // The session keeps a raw pointer. Moving the unique_ptr into the registry does not move
        // the object, so the pointer stays valid until OnDestroy withdraws it.
        TCPSession::SetWaitOverlay(wait.get());
        add(ManagerName::ProtocolWaitManager, std::move(wait));
    }
    add(ManagerName::MapGuideManager, CreateManager<TavikGame::MapGuideManager>());
    add(ManagerName::VideoManager, CreateManager<TavikGame::VideoManager>());
    // 5.
    auto addScene = [this](SceneName name, std::unique_ptr<SceneBase> scene) {
        scenes()[name] = std::move(scene);
        m_startupTrace.push_back(std::string("scene ") + TavikGame::ToString(name));
    };
    addScene(SceneName::InitScene, CreateScene<TavikGame::InitScene>(SceneName::InitScene));
    addScene(SceneName::LoaderScene, CreateScene<TavikGame::LoaderScene>(SceneName::LoaderScene));
    addScene(SceneName::LoginScene, CreateScene<TavikGame::LoginScene>(SceneName::LoginScene));
    addScene(SceneName::MainScene, CreateScene<TavikGame::MainScene>(SceneName::MainScene));
    addScene(SceneName::BattleScene, CreateScene<TavikGame::BattleScene>(SceneName::BattleScene));
    // 6.
    TCPSessionService::AddListener(PUSH_KICK, TCPSessionServiceEventCallabck::Bind(this, &MainGame::OnReceivedKick));
    m_startupTrace.push_back("listen 202");
    TCPSessionService::AddListener(PUSH_RELOGIN, TCPSessionServiceEventCallabck::Bind(this, &MainGame::OnReceivedReLogin));
    m_startupTrace.push_back("listen 204");
    // 7.
    if (TavikGame::SceneManager* sceneManager = SceneManager()) sceneManager->Launch();
    // 8. The audio system's start-up, once more.
    if (VornEngine::Core::AudioSystem* audio = VornEngine::Core::AudioSystem::Instance()) audio->InitializeSingleton();
    m_startupTrace.push_back("audio");
}

// ---- frame -------------------------------------------------------------------

void MainGame::Update() {
    // ResManager, SceneManager and WindowManager get no call here. The null checks matter when
    // start-up ended early or a tool removed an entry.
    if (auto* m = PoolManager()) m->OnUpdate();
    if (auto* m = MapManager()) m->OnUpdate();
    if (auto* m = TestManager()) m->OnUpdate();
    if (auto* m = ProtocolWaitManager()) m->OnUpdate();
    if (auto* m = MapGuideManager()) m->OnUpdate();
    if (auto* m = VideoManager()) m->OnUpdate();
    VornEngine::Core::SDKCallback::Pump();
    VornEngine::WindowUI::UIPackageRegistry::OnUpdate();
    m_autoUnloadAssetTime += Host::Time::deltaTime();
    // With the default of 300 and frames of 0.02, this fires about every 15000 frames. The
    // overshoot is dropped by the reset to zero, and a duration of zero or less makes it fire on
    // each frame.
    if (m_autoUnloadAssetTime >= static_cast<float>(autoUnloadAssetDuration)) {
        m_autoUnloadAssetTime = 0.0f;
        ClearMemory();
    }
}

void MainGame::LateUpdate() {
    if (auto* m = MapManager()) m->OnLateUpdate();
}

// ---- clock -------------------------------------------------------------------

std::int64_t MainGame::timestamp() {
    // Unsigned subtraction is well defined when the tick counter wraps. Recorded at 2147483600 and
    // read at -2147483600, it gives 2147483696 - 2147483600 = 96 ticks. The signed cast below
    // limits this to gaps of at most 2147483647 ticks; a longer one would read as negative.
    const std::uint32_t d =
        static_cast<std::uint32_t>(Host::Time::tickCount()) - static_cast<std::uint32_t>(recordTickCount);
    const auto elapsed = static_cast<std::int64_t>(static_cast<std::int32_t>(d));
    // A server time at the ends of the range (a bad reply, a script's stray
    // value) stays there rather than wrapping round.
    std::int64_t now = 0;
    // The sum can overflow only when both terms have the same sign, so the sign of elapsed tells
    // which end was passed. For example, the maximum minus 10 plus 25 returns the maximum.
    if (__builtin_add_overflow(serverTimestamp, elapsed, &now))
        return elapsed > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return now;
}

// The two values form a pair and must be written together. With st 1000000 at tick 5000,
// timestamp() gives 1003000 at tick 8000. Until the first call both are 0 and timestamp() is the
// bare tick count.
void MainGame::SetServerTime(std::int64_t st) {
    serverTimestamp = st;
    recordTickCount = Host::Time::tickCount();
}

// ---- session -----------------------------------------------------------------

void MainGame::SetSessionStatus(GAME_SESSION_STATUS status) {
    // Stored before the script call, so a script that reads the status sees the new one. There is
    // no check for an unchanged value: repeated RECONNECTs notify the scripts each time.
    sessionStatus = status;
    if (Host::RoadTrace::enabled()) Host::RoadTrace::Step("session_status", {{"status", static_cast<int>(status)}});
    Lua::Call("services.system.onSessionStatus");
}

// May be called with nothing pending. Afterwards reconnectPending() is false, and a late
// completion of the stopped action fails the identity check in Reconnect.
void MainGame::CancelReconnect() {
    if (!m_reconnectAction) return;
    m_reconnectAction->Stop();
    m_reconnectAction.reset();
}

void MainGame::Reconnect() {
    SetSessionStatus(GAME_SESSION_STATUS::RECONNECT);
    // One pending reconnect at a time: a new request restarts the delay.
    CancelReconnect();
    auto action = std::make_shared<DelayAction>(SESSION_RECONNECT_INTERVAL);
    // The action stores this callback, so capturing the shared pointer would make the action keep
    // itself alive; a weak one avoids the cycle.
    std::weak_ptr<DelayAction> weak = action;
    action->BindCallback(ActionEvent::Completed, ActionEventCallback<>([this, weak] {
        // The status check below cannot catch a replaced delay, since the status is RECONNECT for
        // the old and the new one alike; comparing the action itself does.
        if (m_reconnectAction != weak.lock()) return;  // cancelled or replaced
        // Cleared before connecting, so a failed attempt finds nothing pending and can schedule
        // the next delay.
        m_reconnectAction.reset();
        // A log-out or kick while the delay ran has ended the reconnecting.
        if (sessionStatus != GAME_SESSION_STATUS::RECONNECT) return;
        // The address is read when the delay ends, so a change to the stored server during the
        // wait takes effect. Success or failure comes back through OnConnected or OnDisconnected.
        TCPSession::Connecte(Cookie::GetServerIP(), Cookie::GetServerPort());
    }));
    // Stored before Start, so that the identity check already holds whenever the completion
    // arrives.
    m_reconnectAction = action;
    action->Start();
}

void MainGame::OnConnected() {
    // A repeated connected event must not log in a second time.
    if (sessionStatus == GAME_SESSION_STATUS::CONNECTED) return;
    // Has to come before SetSessionStatus, which overwrites the RECONNECT tested here. Scripts
    // therefore hear onReconnected first and onSessionStatus after it.
    if (sessionStatus == GAME_SESSION_STATUS::RECONNECT) Lua::Call("services.system.onReconnected");
    SetSessionStatus(GAME_SESSION_STATUS::CONNECTED);
    if (auto* windows = WindowManager()) windows->hide_window("wait_net_window");
    // Runs after a reconnect as well as after a first connect, since a new connection has to be
    // logged in again.
    if (auto* login = LoginScene()) login->LoginGameServer();
}

// The status at the time of the event decides whether the loss is retried, given up or accepted as
// final.
void MainGame::OnDisconnected() {
    switch (sessionStatus) {
        case GAME_SESSION_STATUS::NOT_CONNECTED:
        case GAME_SESSION_STATUS::RECONNECT:
            // Counted from a drop while CONNECTED: that drop starts the first attempt with the
            // counter at 0, the next five failures raise it to 5 and start one attempt each, and
            // the failure of the sixth attempt ends in RESTART.
            if (sessionReconnectTimes < SESSION_RECONNECT_TIMES) {
                ++sessionReconnectTimes;
                Reconnect();
            } else {
                // Session events arrive from the frame update, so one caused by this call meets
                // RESTART and merely hides the wait window.
                if (TCPSession::isConnected()) TCPSession::Disconnecte();
                SetSessionStatus(GAME_SESSION_STATUS::RESTART);
            }
            break;
        case GAME_SESSION_STATUS::CONNECTED:
            // A passing status: Reconnect below replaces it with RECONNECT at once, so the scripts
            // get two notifications in a row.
            SetSessionStatus(GAME_SESSION_STATUS::DISCONNECTED);
            if (auto* windows = WindowManager()) windows->open_window("wait_net_window", 2);
            // Reset before Reconnect, which gives each loss of a working connection the full
            // number of tries.
            sessionReconnectTimes = 0;
            Reconnect();
            break;
        // KICK, RESTART and LOGOUT are meant to last, so a disconnect that follows them starts no
        // reconnect.
        default:
            if (auto* windows = WindowManager()) windows->hide_window("wait_net_window");
            break;
    }
}

// Leaves the connection open and just marks the status. A later disconnect then takes the default
// branch of OnDisconnected, and a reconnect delay still running gives up when it ends.
void MainGame::OnReceivedKick(const SocketPackPtr&) { SetSessionStatus(GAME_SESSION_STATUS::KICK); }

// The status is deliberately left alone: if it is CONNECTED when the disconnect is reported,
// OnDisconnected starts a reconnect and OnConnected logs in again.
void MainGame::OnReceivedReLogin(const SocketPackPtr&) { TCPSession::Disconnecte(); }

void MainGame::OnApplicationPause(bool paused) {
    TavikGame::SceneManager* sceneManager = SceneManager();
    // Pausing matters in the main scene alone; elsewhere neither the time is recorded nor the
    // connection touched.
    if (!sceneManager || !sceneManager->scene || sceneManager->scene->sceneName() != SceneName::MainScene) return;
    if (paused) {
        inBackTimestamp = timestamp();
        return;
    }
    const std::int64_t elapsed = timestamp() - inBackTimestamp;
    // timestamp() is compared in milliseconds: 300 * 1000 = 300000. An absence of 120000 takes the
    // short branches below, one of exactly 300000 already counts as long.
    if (elapsed >= static_cast<std::int64_t>(COM_BACK_TIME) * 1000) {
        if (TCPSession::isConnected()) {
            TCPSession::Disconnecte();
        } else {
            // Forces the branch of OnDisconnected that zeroes the tries and shows the wait window.
            // Left at RESTART, for instance, the status would lead to no reconnect at all.
            sessionStatus = GAME_SESSION_STATUS::CONNECTED;  // without telling the scripts
            OnDisconnected();
        }
    } else if (TCPSession::isConnected()) {
        // The connection survived a short absence, so resetting the map is enough.
        if (auto* map = MapManager()) map->ForeResetMap();
    } else {
        // Here the current status still counts: CONNECTED begins a new series of tries, while
        // RECONNECT uses up one try and restarts the delay.
        OnDisconnected();
    }
}

// ---- scenes, windows, application ---------------------------------------------

void MainGame::OnEnterScene(SceneName name) {
    // Entering one of the two 3D scenes does not switch the other off; that is left to OnExitScene
    // for the scene being left.
    if (name == SceneName::MainScene) {
        SetRootActive(mainSceneRoot, true);
        SetCameraEnabled(mainCamera, true);
        SetHitTestCamera(mainCamera);
    } else if (name == SceneName::BattleScene) {
        SetRootActive(battleSceneRoot, true);
        SetCameraEnabled(battleCamera, true);
        SetHitTestCamera(battleCamera);
    } else {
        // The remaining scenes have no 3D root, so both are switched off whatever was active
        // before. The hit-test camera stays as it was.
        SetRootActive(mainSceneRoot, false);
        SetRootActive(battleSceneRoot, false);
        SetCameraEnabled(mainCamera, false);
        SetCameraEnabled(battleCamera, false);
    }
    currentSceneName = name;
    m_startupTrace.push_back(std::string("enter ") + TavikGame::ToString(name));
    if (Host::RoadTrace::enabled()) {
        // Reads the resulting state back instead of echoing the request, so a root under an
        // inactive parent is traced as inactive.
        auto rootActive = [](Host::Transform* root) { return root && root->gameObject() && root->gameObject()->activeInHierarchy(); };
        auto cameraOn = [](Host::Camera* camera) { return camera && camera->isActiveAndEnabled(); };
        Host::RoadTrace::Step("game_root", {{"scene", TavikGame::ToString(name)},
                                            {"mainRoot", rootActive(mainSceneRoot)},
                                            {"mainCamera", cameraOn(mainCamera)},
                                            {"battleRoot", rootActive(battleSceneRoot)},
                                            {"battleCamera", cameraOn(battleCamera)}});
    }
}

// Undoes just what OnEnterScene switched on for this scene. currentSceneName keeps its value until
// the next scene is entered.
void MainGame::OnExitScene(SceneName name) {
    if (name == SceneName::MainScene) {
        SetRootActive(mainSceneRoot, false);
        SetCameraEnabled(mainCamera, false);
    } else if (name == SceneName::BattleScene) {
        SetRootActive(battleSceneRoot, false);
        SetCameraEnabled(battleCamera, false);
    }
}

// Hides the 3D roots behind a covering window; the cameras keep their enabled state.
void MainGame::FullScreenWindow(bool fullScreen) {
    MainGame* game = Instance();
    if (!game) return;
    if (fullScreen) {
        SetRootActive(game->mainSceneRoot, false);
        SetRootActive(game->battleSceneRoot, false);
    } else if (currentSceneName == SceneName::MainScene) {
        SetRootActive(game->mainSceneRoot, true);
    } else if (currentSceneName == SceneName::BattleScene) {
        SetRootActive(game->battleSceneRoot, true);
    }
}

// OnConnected also logs in after a reconnect, when the main scene may already be showing a map
// from before the loss; that map is reset. In any other scene there is nothing to do.
void MainGame::OnLoginSucceed() {
    TavikGame::SceneManager* sceneManager = SceneManager();
    if (!sceneManager || !sceneManager->scene || sceneManager->scene->sceneName() != SceneName::MainScene) return;
    if (auto* map = MapManager()) map->ForeResetMap();
}

// The callbacks are not stored but bound anew, so object and method must be the same as in
// Initialize. After Quit, OnDestroy calls this again with the listeners already removed.
void MainGame::RemoveSessionListeners() {
    TCPSessionService::RemoveBuiltInListener(TCPSessionServiceBuiltIn::Connected,
                                             TCPSessionServiceBuiltInEventCallabck::Bind(this, &MainGame::OnConnected));
    TCPSessionService::RemoveBuiltInListener(TCPSessionServiceBuiltIn::Disconnected,
                                             TCPSessionServiceBuiltInEventCallabck::Bind(this, &MainGame::OnDisconnected));
}

void MainGame::Quit() {
    // Removed first, so a disconnect during shutdown cannot open the wait window or start a
    // reconnect.
    RemoveSessionListeners();
    GameSDK::Relsease();
    Host::Application::Quit();
}

void MainGame::Logout() {
    if (TCPSession::isConnected()) TCPSession::Disconnecte();
    CancelReconnect();
    // Set in the same call as the disconnect, before the session's frame update can report it, so
    // OnDisconnected sees LOGOUT and does not reconnect.
    SetSessionStatus(GAME_SESSION_STATUS::LOGOUT);
    GameSDK::OnLogout();
    if (auto* sceneManager = SceneManager()) sceneManager->LoadScene(SceneName::LoginScene, LoaderStyle::Normal);
}

void MainGame::ClearMemory() {
    Host::Resources::UnloadUnusedAssets();
    // Before the script host runs there is no script state to collect.
    if (ScriptHostRunning()) Lua::GC();
}

void MainGame::OpenURL(const std::string& url) { Host::Application::OpenURL(url); }

void MainGame::OnDestroy() {
    // The delay's callback and the session listeners hold this object's address, so they go before
    // anything is torn down.
    CancelReconnect();
    RemoveSessionListeners();
    TCPSessionService::RemoveListener(PUSH_KICK, TCPSessionServiceEventCallabck::Bind(this, &MainGame::OnReceivedKick));
    TCPSessionService::RemoveListener(PUSH_RELOGIN,
                                      TCPSessionServiceEventCallabck::Bind(this, &MainGame::OnReceivedReLogin));
    // The registries go with the root that made them (a later root starts afresh).
    if (managers().count(ManagerName::ProtocolWaitManager) &&
        TCPSession::waitOverlay() ==
            static_cast<VornEngine::Core::IProtocolWaitOverlay*>(ProtocolWaitManager()))
        TCPSession::SetWaitOverlay(nullptr);
    // Must follow the overlay check above, whose ProtocolWaitManager() call may fill a slot again.
    ClearCaches();
    // Scenes are destroyed while the managers still exist, the reverse of the order in which they
    // were made.
    scenes().clear();
    managers().clear();
    // Cleared last, so Instance() still answers with this root while scenes and managers are being
    // destroyed.
    if (s_self == this) s_self = nullptr;
}

} // namespace TavikGame
