/*
 * Gives scripts the game root: methods on the instance for session, scene and shutdown control,
 * static functions for lookups and server time, and the scene nodes and cameras as variables.
 * Managers and scenes come out as pointers that scripts borrow, since the root owns them. The
 * manager, scene and host headers are included because the members bound here use those types.
 */
#include "Scripts/LuaGenerate/LuaShellWraps.h"
#include "Scripts/MainGame.h"
#include "Scripts/Manager/SceneManager.h"
#include "Scripts/Scene/Scenes.h"
#include "host/render/Camera.h"
#include "host/media/VideoPlayer.h"
#include "host/scene/GameObject.h"
#include "host/scene/Transform.h"

// The game root: a component (no New; __eq), its managers and scenes through
// the static accessors. The start-up's Initialize runs from
// InitializeSingleton and is not for scripts.
void TavikGame_MainGameWrap::Register(Host::Lua::LuaState& L) {
    using TavikGame::GAME_SESSION_STATUS;
    using TavikGame::MainGame;
    using TavikGame::ManagerBase;
    using TavikGame::ManagerName;
    using TavikGame::SceneBase;
    using TavikGame::SceneName;
    // Names the singleton property type as the base, which is how scripts reach the members
    // registered for it.
    auto c = L.BeginClass<MainGame, VornEngine::ComponentSingletonProperty<MainGame>>("MainGame");
    c.Method("InitializeSingleton", &MainGame::InitializeSingleton);
    c.Method("Quit", &MainGame::Quit);
    c.Method("Logout", &MainGame::Logout);
    c.Static("FullScreenWindow", &MainGame::FullScreenWindow);
    c.Static("SetServerTime", &MainGame::SetServerTime);
    c.Static("OnLoginSucceed", &MainGame::OnLoginSucceed);
    c.Method("SetSessionStatus", &MainGame::SetSessionStatus);
    c.Method("OnEnterScene", &MainGame::OnEnterScene);
    c.Method("OnExitScene", &MainGame::OnExitScene);
    // The cast fixes the signature to bind: lookup by ManagerName, returning the base pointer.
    // GetScene below does the same with SceneName.
    c.Static("GetManager", static_cast<ManagerBase* (*)(ManagerName)>(&MainGame::GetManager));
    c.Static("GetScene", static_cast<SceneBase* (*)(SceneName)>(&MainGame::GetScene));
    c.Method("ClearMemory", &MainGame::ClearMemory);
    c.Method("OpenURL", &MainGame::OpenURL);
    c.Eq();
    c.ToString();
    c.Var("mainSceneRoot", &MainGame::mainSceneRoot);
    c.Var("mainCameraRoot", &MainGame::mainCameraRoot);
    c.Var("mainCamera", &MainGame::mainCamera);
    c.Var("video", &MainGame::video);
    c.Var("videoMask", &MainGame::videoMask);
    c.Var("titleRoot", &MainGame::titleRoot);
    c.Var("titleOwnRoot", &MainGame::titleOwnRoot);
    c.Var("titleOtherRoot", &MainGame::titleOtherRoot);
    c.Var("titleTroopOwnRoot", &MainGame::titleTroopOwnRoot);
    c.Var("titleTroopOtherRoot", &MainGame::titleTroopOtherRoot);
    c.Var("titleFuncRoot", &MainGame::titleFuncRoot);
    c.Var("troopRoot", &MainGame::troopRoot);
    c.Var("battleSceneRoot", &MainGame::battleSceneRoot);
    c.Var("battleCameraRoot", &MainGame::battleCameraRoot);
    c.Var("battleCamera", &MainGame::battleCamera);
    c.Var("poolRoot", &MainGame::poolRoot);
    // Static, so there is one value for the whole process; the nodes above belong to the MainGame
    // instance.
    c.StaticVar("currentSceneName", &MainGame::currentSceneName);
    c.Var("autoUnloadAssetDuration", &MainGame::autoUnloadAssetDuration);
    c.StaticVar("serverTimestamp", &MainGame::serverTimestamp);
    c.StaticVar("recordTickCount", &MainGame::recordTickCount);
    // Calls the accessor on each read, so a script gets the value of that moment and not one taken
    // at registration.
    c.StaticPropRO("timestamp", [] { return MainGame::timestamp(); });
    // Read-only: scripts change the status through SetSessionStatus, so that its code runs on each
    // change.
    c.PlainPropRO("sessionStatus", [](MainGame* g) { return g->sessionStatus; });
    // This accessor and the next return the concrete classes, so scripts reach SceneManager and
    // LoginScene members without going through GetManager or GetScene.
    c.StaticPropRO("SceneManager", [] { return MainGame::SceneManager(); });
    c.StaticPropRO("LoginScene", [] { return MainGame::LoginScene(); });
    c.End();
}
