/*
 * Connects the login script windows to the portal requests and the game-server session. Entering
 * the scene or switching accounts opens the login window, then branches on the run model: Release
 * goes through the portal, the others let the script set itself up. In the portal path each
 * success starts the next step, account id and then home server, and a failure stops the chain
 * with its error in the login window. The scene object stores nothing of its own: the request
 * callbacks are static and look up the window manager when a reply arrives.
 */
#include "Scripts/Scene/LoginScene.h"

#include <memory>

#include "Core/App/App.h"
#include "Core/Lua/Lua.h"
#include "Core/Net/TCPSession.h"
#include "Scripts/Cookie.h"
#include "Scripts/MainGame.h"
#include "Scripts/Manager/ProtocolWaitManager.h"
#include "Scripts/Manager/ResManager.h"
#include "Scripts/Manager/WindowManager.h"
#include "Scripts/Map/MapDescription.h"
#include "Scripts/Portal/AccountIdRequests.h"
#include "Scripts/Portal/ServerRequests.h"
#include "Scripts/SDK/GameSDK.h"
#include "host/TypeName.h"

HOST_TYPE_NAME(TavikGame::LoginScene, "TavikGame.LoginScene");

namespace TavikGame {

namespace {

constexpr const char* LOGIN_WINDOW = "login_window";
constexpr const char* SERVER_LIST_WINDOW = "server_list_window";

bool IsReleaseRunModel() { return VornEngine::App::runModel == VornEngine::AppRunModel::Release; }

} // namespace

// The login window has to be opened before either branch, because both the portal path and
// "init_dev" call a function of that window. A null manager skips only its own step and the others
// still run.
void LoginScene::OnEnterScene() {
    GameSDK::KochavaSend("Login_Start");
    if (MainGame* game = MainGame::Instance()) game->SetSessionStatus(GAME_SESSION_STATUS::NOT_CONNECTED);
    WindowManager* windows = MainGame::WindowManager();
    if (windows) {
        windows->open_window("point_effect_window");
        windows->open_window(LOGIN_WINDOW);
    }
    if (IsReleaseRunModel()) ConnectePortalServer();
    else if (windows) windows->call_window(LOGIN_WINDOW, "init_dev");
    // LoaderScene::IsTaskCompleted checks both this load and the map description started next
    // before it reports MainScene as ready, so starting them here lets them progress while the
    // player is still logging in.
    if (TavikGame::ResManager* res = MainGame::ResManager()) res->InitializeBaseRes();
    MapDescription::ThreadInitialize();
    if (TavikGame::ProtocolWaitManager* wait = MainGame::ProtocolWaitManager()) wait->AddWhiteList();
}

void LoginScene::OnExitScene() { VornEngine::Core::Lua::Call("services.login.release"); }

// Repeats only the window and portal part of OnEnterScene; the session status, base resources and
// map data are left as they are.
void LoginScene::SwitchAccount() {
    WindowManager* windows = MainGame::WindowManager();
    if (windows) windows->open_window(LOGIN_WINDOW);
    if (IsReleaseRunModel()) ConnectePortalServer();
    else if (windows) windows->call_window(LOGIN_WINDOW, "init_dev");
}

void LoginScene::ConnectePortalServer() {
    if (WindowManager* windows = MainGame::WindowManager()) windows->call_window(LOGIN_WINDOW, "init_portal_server");
    // Only a temporary shared_ptr is made here, so the scene has no handle with which to cancel or
    // query the request. Its outcome comes back through OnPortalService alone.
    std::make_shared<PortalService>(&LoginScene::OnPortalService)->Start();
}

void LoginScene::PullHomeServerDetail(const std::string& serverKey) {
    // The class needs its namespace here, since inside this member function the plain name finds
    // the method instead.
    std::make_shared<TavikGame::PullHomeServerDetail>(&LoginScene::OnPullHomeServerDetail)->Request(serverKey);
}

void LoginScene::PullServerList(int tagType) {
    std::make_shared<TavikGame::PullServerList>(&LoginScene::OnPullServerList)->Request(tagType);
}

Host::Routine LoginScene::ConnectRoutine() {
    // Everything below runs when the routine resumes, so both the connected check and the Cookie
    // address are read at that moment, not when ConnecteGameServer was called.
    co_yield Host::WaitForEndOfFrame{};
    // The session ignores a connect while connected; the window opened for it
    // is then the scripts' to close.
    if (!VornEngine::Core::TCPSession::isConnected())
        VornEngine::Core::TCPSession::Connecte(Cookie::GetServerIP(), Cookie::GetServerPort());
    co_yield nullptr;
}

void LoginScene::ConnecteGameServer() {
    GameSDK::KochavaSend("Login_ConnecteGameServer");
    // Opened at once while the connect is left to the routine, so the wait window is requested
    // before any connection attempt begins.
    if (WindowManager* windows = MainGame::WindowManager()) windows->open_window("wait_net_window", 1);
    VornEngine::Core::FrameRoutineFactory::CreateAndStart(ConnectRoutine(), nullptr);
}

void LoginScene::LoginGameServer() { VornEngine::Core::Lua::Call("services.login.login"); }

void LoginScene::HideLoginWait() {
    if (WindowManager* windows = MainGame::WindowManager()) windows->hide_window("wait_login_window");
}

void LoginScene::SetLoginError(const std::string& error) {
    if (WindowManager* windows = MainGame::WindowManager()) windows->call_window(LOGIN_WINDOW, "set_login_error", error);
}

void LoginScene::OnPortalService(bool ok, const std::string& error) {
    HideLoginWait();
    if (!ok) {
        SetLoginError(error);
        return;
    }
    GameSDK::KochavaSend("Login_PortalService");
    // This is the only place that asks for the home server, so a failed account id means
    // ConnectePortalServer has to run again before that step can be reached.
    std::make_shared<PullHomeServer>(&LoginScene::OnPullHomeServer)->Request();
}

void LoginScene::OnPullHomeServer(bool ok, const std::string& reply, const std::string& error) {
    HideLoginWait();
    if (!ok) {
        SetLoginError(error);
        return;
    }
    GameSDK::KochavaSend("Login_PullHomeServer");
    if (WindowManager* windows = MainGame::WindowManager()) windows->call_window(LOGIN_WINDOW, "init_home_server", reply);
}

void LoginScene::OnPullHomeServerDetail(bool ok, const std::string& reply, const std::string& error) {
    HideLoginWait();
    if (!ok) {
        SetLoginError(error);
        return;
    }
    if (WindowManager* windows = MainGame::WindowManager()) windows->call_window(LOGIN_WINDOW, "handle_server_detail", reply);
}

void LoginScene::OnPullServerList(bool ok, const std::string& reply, const std::string& error) {
    HideLoginWait();
    // The two outcomes go to different windows: an error is shown in the login window, while a
    // good reply goes to the server list window.
    if (!ok) {
        SetLoginError(error);
        return;
    }
    if (WindowManager* windows = MainGame::WindowManager())
        windows->call_window(SERVER_LIST_WINDOW, "handle_server_list", reply);
}

} // namespace TavikGame
