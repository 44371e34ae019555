#include "Scripts/MainGame.h"

#include "Core/App/App.h"
#include "Core/WindowUI/UIPackageRegistry.h"
#include "Scripts/Manager/WindowManager.h"
#include "host/TypeName.h"

HOST_TYPE_NAME(TavikGame::MainGame, "TavikGame.MainGame");

namespace TavikGame {

MainGame::MainGame() = default;

void MainGame::InitializeSingleton() {
    if (VornEngine::App* app = VornEngine::App::Instance()) app->AppRun();
}

TavikGame::WindowManager* MainGame::WindowManager() {
    static TavikGame::WindowManager windowManager;
    return &windowManager;
}

void MainGame::Update() { VornEngine::WindowUI::UIPackageRegistry::OnUpdate(); }

} // namespace TavikGame
