#pragma once
// The five logical scenes. InitScene (InitScene.h) and LoginScene
// (LoginScene.h) have files of their own.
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
#include "Scripts/Scene/InitScene.h"
#include "Scripts/Scene/LoginScene.h"
#include "Scripts/Scene/SceneBase.h"

namespace TavikGame {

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
