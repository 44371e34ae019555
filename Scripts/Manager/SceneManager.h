#pragma once
// Holds the current logical scene and switches scenes: at once (None), or
// through the loader scene with its progress window (Normal).
//
// LoadScene(target, style):
//   isDone = false; nothing more for the current scene (isDone stays false
//   only while a switch runs: a request for the current scene leaves isDone
//   as it was); ExitScene of the current scene; scene = the target;
//   None: target.Load(), loaderScene.ExecuteTask(target), the loader's engine
//         scene (build 2) loaded synchronously, target.EnterScene(), isDone;
//   Normal: the loader routine, then ExecuteTask and the load routine:
//     loader routine: loaderScene.Load(); end of frame; build scene 2 loaded
//       asynchronously and awaited; 0.05 s; loaderScene.EnterScene()
//     load routine: target.Load(); the target's build scene loaded with its
//       activation held; while the load is below 0.9 the displayed percent
//       climbs by 1 per frame up to the load's own percent; then steps of a
//       random 1..9 up to exactly 100; activation allowed, end of frame; then
//       once per frame, when loaderScene.IsTaskCompleted(): loaderScene
//       ExitScene, target EnterScene, isDone = true.
// A Normal switch still running is not refused. Main thread only.
#include <memory>

#include "Scripts/Manager/ManagerBase.h"
#include "Scripts/Scene/SceneName.h"
#include "Scripts/Scene/SceneState.h"
#include "host/scene/Routine.h"

namespace TavikGame {

class SceneBase;
class LoaderScene;

class SceneManager : public ManagerBase {
public:
    SceneBase* scene = nullptr;
    LoaderScene* loaderScene = nullptr;
    bool isDone = false;

    /// Enters InitScene at once (no engine scene is loaded); isDone = true.
    void Launch();
    void LoadScene(SceneName sceneName, LoaderStyle style = LoaderStyle::Normal);

    /// The build index the loader's engine scene has.
    static constexpr int LOADER_BUILD_INDEX = 2;

private:
    Host::Routine LoaderRoutine(SceneName sceneName, std::shared_ptr<int> generation, int mine);
    Host::Routine LoadRoutine(SceneName sceneName, std::shared_ptr<int> generation, int mine);
    std::shared_ptr<int> m_generation = std::make_shared<int>(0);
};

} // namespace TavikGame
