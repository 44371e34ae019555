#pragma once
// The five logical scenes. InitScene and LoginScene carry here only what the
// game root and the scene switch call; the start-up and login steps are
// theirs to add.
//
// LoaderScene: the loading screen between scenes ("loader_window").
//   Load()              base Load, then open_window("loader_window")
//   OnExitScene()       destory_window("loader_window")
//   UpdateProgress(v)   call_window("loader_window", "set_loader_value", v)
//   ExecuteTask(name)   remembers the target; a frame routine that, from the
//                       next frame, waits for the end of that frame, opens
//                       "main_window" for MainScene, and ends a frame later
//   IsTaskCompleted()   true for any target but MainScene; for MainScene once
//                       the map description and the base resources are loaded
// MainScene::OnEnterScene runs MapManager::Run.
// Main thread only.
#include "Core/Routine/FrameRoutine.h"
#include "Scripts/Scene/SceneBase.h"

namespace TavikGame {

class InitScene : public SceneBase {
public:
    void OnEnterScene() override {}
    void OnExitScene() override {}
};

class LoaderScene : public SceneBase {
public:
    void Load() override;
    void OnExitScene() override;
    void UpdateProgress(int value);
    void ExecuteTask(SceneName name);
    bool IsTaskCompleted() const;

    SceneName m_taskSceneName = SceneName::LaunchScene;

private:
    Host::Routine TaskRoutine(SceneName name);
};

class LoginScene : public SceneBase {
public:
    /// Entering the login scene starts a fresh session: NOT_CONNECTED.
    void OnEnterScene() override;
    void OnExitScene() override {}
    /// The scripts' game login: "services.login.login".
    void LoginGameServer();
};

class MainScene : public SceneBase {
public:
    void OnInitialize() override {}
    void OnEnterScene() override;
};

class BattleScene : public SceneBase {
public:
    void OnEnterScene() override {}
};

} // namespace TavikGame
