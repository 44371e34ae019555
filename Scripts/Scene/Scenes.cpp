/*
 * Covers the wait between scenes with a loading window and starts the map when the main scene is
 * entered. ExecuteTask records the target and opens its window from a routine, while
 * IsTaskCompleted is a plain query to be asked repeatedly until the data is ready.
 */
#include "Scripts/Scene/Scenes.h"

#include "Core/Lua/Lua.h"
#include "Scripts/MainGame.h"
#include "Scripts/Manager/ResManager.h"
#include "Scripts/Manager/WindowManager.h"
#include "Scripts/Map/MapDescription.h"
#include "Scripts/Map/MapManager.h"
#include "host/TypeName.h"

HOST_TYPE_NAME(TavikGame::LoaderScene, "TavikGame.LoaderScene");
HOST_TYPE_NAME(TavikGame::MainScene, "TavikGame.MainScene");
HOST_TYPE_NAME(TavikGame::BattleScene, "TavikGame.BattleScene");

namespace TavikGame {

void LoaderScene::Load() {
    SceneBase::Load();
    if (WindowManager* windows = MainGame::WindowManager()) windows->open_window("loader_window");
}

void LoaderScene::OnExitScene() {
    if (WindowManager* windows = MainGame::WindowManager()) windows->destory_window("loader_window");
}

void LoaderScene::UpdateProgress(int value) {
    if (WindowManager* windows = MainGame::WindowManager()) windows->call_window("loader_window", "set_loader_value", value);
}

Host::Routine LoaderScene::TaskRoutine(SceneName name) {
    co_yield Host::WaitForEndOfFrame{};
    if (name == SceneName::MainScene)
        if (WindowManager* windows = MainGame::WindowManager()) windows->open_window("main_window");
    co_yield nullptr;
}

void LoaderScene::ExecuteTask(SceneName name) {
    // Set before the routine starts because IsTaskCompleted judges by this field; the routine
    // works from its own copy of the name.
    m_taskSceneName = name;
    VornEngine::Core::FrameRoutineFactory::CreateAndStart(TaskRoutine(name), nullptr);
}

bool LoaderScene::IsTaskCompleted() const {
    if (m_taskSceneName != SceneName::MainScene) return true;
    ResManager* res = MainGame::ResManager();
    // A missing resource manager counts as not ready. The answer does not depend on whether
    // TaskRoutine has finished.
    return MapDescription::initialized() && res && res->baseResLoaded();
}

void MainScene::OnEnterScene() {
    if (MapManager* map = MainGame::MapManager()) map->Run();
}

} // namespace TavikGame
