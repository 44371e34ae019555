/*
 * Moves a scene between its states and calls the hooks that derived scenes override. Each step
 * sets the state before telling anyone else, so the game root, the platform facade and the hook
 * itself see the new value. Initialize must come first, as the later steps pass on the name it
 * stores.
 */
#include "Scripts/Scene/SceneBase.h"

#include <nlohmann/json.hpp>

#include "host/RoadTrace.h"

#include "Scripts/MainGame.h"
#include "Scripts/SDK/GameSDK.h"
#include "host/TypeName.h"

HOST_TYPE_NAME(TavikGame::SceneBase, "TavikGame.SceneBase");

namespace TavikGame {

const char* ToString(SceneName name) {
    switch (name) {
        case SceneName::LaunchScene: return "LaunchScene";
        case SceneName::InitScene: return "InitScene";
        case SceneName::LoaderScene: return "LoaderScene";
        case SceneName::LoginScene: return "LoginScene";
        case SceneName::MainScene: return "MainScene";
        case SceneName::BattleScene: return "BattleScene";
    }
    return "SceneName(?)";
}

void SceneBase::Initialize(SceneName name) {
    m_sceneName = name;
    sceneState = SceneState::Inactive;
    // Marks the log before the hook runs, so that OnInitialize can already log under the scene's
    // name.
    InitializeLogUser(ToString(name), true);
    OnInitialize();
}

void SceneBase::Load() { sceneState = SceneState::Loading; }

void SceneBase::EnterScene() {
    sceneState = SceneState::Active;
    if (Host::RoadTrace::enabled()) Host::RoadTrace::Step("scene", {{"name", ToString(m_sceneName)}});
    if (MainGame* game = MainGame::Instance()) game->OnEnterScene(m_sceneName);
    GameSDK::OnEnterScene(m_sceneName);
    // Last, so a derived scene starts its work after the game root has handled the entry.
    OnEnterScene();
}

void SceneBase::ExitScene() {
    sceneState = SceneState::Inactive;
    if (MainGame* game = MainGame::Instance()) game->OnExitScene(m_sceneName);
    OnExitScene();
}

} // namespace TavikGame
