/*
 * Switches scenes, either within one call or through a loader scene that shows progress. LoadScene
 * exits the old scene, records the new one, then completes the switch itself or starts
 * LoaderRoutine, which brings up the loader scene and hands over to LoadRoutine. Each switch takes
 * a number from the shared m_generation, by which a waiting routine notices that a later switch
 * has begun. isDone turns false when a switch starts and true once the target has been entered.
 */
#include "Scripts/Manager/SceneManager.h"

#include <algorithm>

#include "Core/Routine/FrameRoutine.h"
#include "Scripts/MainGame.h"
#include "Scripts/Scene/Scenes.h"
#include "host/Random.h"
#include "host/TypeName.h"
#include "host/scene/Scene.h"

HOST_TYPE_NAME(TavikGame::SceneManager, "TavikGame.SceneManager");

namespace TavikGame {

void SceneManager::Launch() {
    loaderScene = MainGame::LoaderScene();
    scene = MainGame::InitScene();
    if (scene) scene->EnterScene();
    isDone = true;
}

void SceneManager::LoadScene(SceneName sceneName, LoaderStyle style) {
    // A request for the current scene changes nothing, isDone included.
    if (scene && scene->sceneName() == sceneName) return;
    isDone = false;
    SceneBase* target = MainGame::GetScene(sceneName);
    if (scene) scene->ExitScene();
    scene = target;
    // Raised for both styles, so an immediate switch also outdates a routine still under way: one
    // holding 4 then reads 5.
    const int mine = ++*m_generation;
    if (style == LoaderStyle::None) {
        target->Load();
        if (loaderScene) loaderScene->ExecuteTask(sceneName);
        Host::SceneManager::LoadScene(LOADER_BUILD_INDEX);
        target->EnterScene();
        isDone = true;
        return;
    }
    VornEngine::Core::FrameRoutineFactory::CreateAndStart(LoaderRoutine(sceneName, m_generation, mine), nullptr);
}

Host::Routine SceneManager::LoaderRoutine(SceneName sceneName, std::shared_ptr<int> generation, int mine) {
    if (loaderScene) loaderScene->Load();
    co_yield Host::WaitForEndOfFrame{};
    auto load = Host::SceneManager::LoadSceneAsync(LOADER_BUILD_INDEX);
    co_yield std::static_pointer_cast<Host::AsyncOperation>(load);
    co_yield Host::WaitForSeconds(0.05f);
    if (loaderScene) loaderScene->EnterScene();
    if (loaderScene) loaderScene->ExecuteTask(sceneName);
    VornEngine::Core::FrameRoutineFactory::CreateAndStart(LoadRoutine(sceneName, generation, mine), nullptr);
}

Host::Routine SceneManager::LoadRoutine(SceneName sceneName, std::shared_ptr<int> generation, int mine) {
    SceneBase* target = MainGame::GetScene(sceneName);
    target->Load();
    auto load = Host::SceneManager::LoadSceneAsync(static_cast<int>(sceneName));
    // Holds the new scene back until the displayed progress has reached 100.
    load->SetAllowSceneActivation(false);
    int displayed = 0;
    while (load->progress() < 0.9f && !load->failed()) {
        const int percent = static_cast<int>(load->progress() * 100.0f);
        // Gives each percent its own end-of-frame wait, so a jump from 10 to 35 is displayed over
        // 25 of them.
        while (displayed < percent) {
            ++displayed;
            if (loaderScene) loaderScene->UpdateProgress(displayed);
            co_yield Host::WaitForEndOfFrame{};
        }
        // Yields even when there is no new percent to show; otherwise the outer loop would spin
        // without letting the load advance.
        co_yield nullptr;
    }
    while (displayed < 100) {
        // Fills the rest in random steps, capped so that the last one cannot overshoot: 96 plus 7
        // gives 100.
        displayed = std::min(displayed + Host::Random::Range(1, 10), 100);
        if (loaderScene) loaderScene->UpdateProgress(displayed);
        co_yield Host::WaitForEndOfFrame{};
    }
    load->SetAllowSceneActivation(true);
    co_yield Host::WaitForEndOfFrame{};
    while (!isDone) {
        // A later switch owns isDone from here on.
        if (*generation != mine) co_return;
        // The target is entered only after the loader scene's task has finished, or straight away
        // when there is no loader scene.
        if (!loaderScene || loaderScene->IsTaskCompleted()) {
            if (loaderScene) loaderScene->ExitScene();
            target->EnterScene();
            // Set last, so code that polls isDone finds the target already entered.
            isDone = true;
            break;
        }
        co_yield nullptr;
    }
}

} // namespace TavikGame
