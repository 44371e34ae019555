#include "Scripts/Scene/InitScene.h"

#include "host/TypeName.h"

HOST_TYPE_NAME(TavikGame::InitScene, "TavikGame.InitScene");

namespace TavikGame {

const char* ToString(InitBoxType type) {
    switch (type) {
        case InitBoxType::PullConfig: return "PullConfig";
        case InitBoxType::VersionCheck: return "VersionCheck";
        case InitBoxType::ForeUpdate: return "ForeUpdate";
        case InitBoxType::PullHotfixConfig: return "PullHotfixConfig";
        case InitBoxType::HotfixFailed: return "HotfixFailed";
    }
    return "InitBoxType(?)";
}

InitWindow::InitWindow() = default;
InitWindow::~InitWindow() = default;
InitWindow* InitWindow::Wait(bool) { return this; }
InitWindow* InitWindow::Notice(int) { return this; }
InitWindow* InitWindow::Progress(bool, float) { return this; }
InitWindow* InitWindow::Box(InitBoxType, const std::string&, Action, Action) { return this; }
std::function<void()>& InitWindow::quitAction() {
    static std::function<void()> action;
    return action;
}
void InitWindow::OnInit() {}
void InitWindow::OnShown() {}
void InitWindow::OnHide() {}
void InitWindow::BindFields() {}
void InitWindow::OnConfirmClick() {}
void InitWindow::OnCancelClick() {}

void InitSceneHotfixEventCallback::OnCallback(const std::optional<std::string>&) {}
void InitSceneHotfixEventCallback::OnProgress(float) {}

InitScene::InitScene() = default;
InitScene::~InitScene() = default;
void InitScene::OnEnterScene() {}
void InitScene::OnExitScene() {}
void InitScene::OpenWindow() {}
void InitScene::OnPullConfigMain(bool, const std::string&) {}
void InitScene::OnPullConfigTestRelease(bool, const std::string&) {}
void InitScene::OnVersionCheck(bool, bool, const std::string&) {}
void InitScene::OnPullHotfixConfig(bool, const std::string&) {}
void InitScene::StartHotfix() {}

} // namespace TavikGame
