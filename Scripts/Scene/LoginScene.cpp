#include "Scripts/Scene/LoginScene.h"

#include "Core/Lua/Lua.h"
#include "Scripts/MainGame.h"
#include "host/TypeName.h"

HOST_TYPE_NAME(TavikGame::LoginScene, "TavikGame.LoginScene");

namespace TavikGame {

void LoginScene::OnEnterScene() {
    if (MainGame* game = MainGame::Instance()) game->SetSessionStatus(GAME_SESSION_STATUS::NOT_CONNECTED);
}
void LoginScene::OnExitScene() {}
void LoginScene::SwitchAccount() {}
void LoginScene::ConnectePortalServer() {}
void LoginScene::PullHomeServerDetail(const std::string&) {}
void LoginScene::PullServerList(int) {}
void LoginScene::ConnecteGameServer() {}
void LoginScene::LoginGameServer() { VornEngine::Core::Lua::Call("services.login.login"); }

void LoginScene::OnPortalService(bool, const std::string&) {}
void LoginScene::OnPullHomeServer(bool, const std::string&, const std::string&) {}
void LoginScene::OnPullHomeServerDetail(bool, const std::string&, const std::string&) {}
void LoginScene::OnPullServerList(bool, const std::string&, const std::string&) {}
void LoginScene::HideLoginWait() {}
void LoginScene::SetLoginError(const std::string&) {}
Host::Routine LoginScene::ConnectRoutine() { co_return; }

} // namespace TavikGame
