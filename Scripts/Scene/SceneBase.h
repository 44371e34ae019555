#pragma once
// The base of the five logical scenes: a log user marked with the scene's
// enumeration name, with its state and the enter / exit steps that tell the
// game root (roots and cameras) and the platform facade.
//
//   Initialize(name)  sceneName = name, Inactive, log mark, OnInitialize()
//   Load()            Loading (virtual)
//   EnterScene()      Active; MainGame::OnEnterScene; GameSDK::OnEnterScene; OnEnterScene()
//   ExitScene()       Inactive; MainGame::OnExitScene; OnExitScene() (virtual)
//
// Main thread only.
#include "Core/Log/LogUser.h"
#include "Scripts/Scene/IScene.h"
#include "Scripts/Scene/SceneState.h"

namespace TavikGame {

class SceneBase : public VornEngine::Core::LogUser, public IScene {
public:
    SceneBase() = default;
    ~SceneBase() override = default;
    SceneBase(const SceneBase&) = delete;
    SceneBase& operator=(const SceneBase&) = delete;

    SceneName sceneName() const { return m_sceneName; }
    SceneState sceneState = SceneState::Inactive;

    void Initialize(SceneName name) final;
    void EnterScene() final;

    virtual void OnInitialize() {}
    void Load() override;
    virtual void OnEnterScene() {}
    void ExitScene() override;
    virtual void OnExitScene() {}

private:
    SceneName m_sceneName = SceneName::LaunchScene;
};

} // namespace TavikGame
