#pragma once
// The login scene: the script window "login_window" (and
// "server_list_window") wired to the portal requests, the base resources and
// the map data started while the player chooses, and the game-server session.
//
// OnEnterScene, in order:
//   1. KochavaSend("Login_Start")  2. session status NOT_CONNECTED
//   3. open "point_effect_window", then "login_window"
//   4. Release: ConnectePortalServer(); other run models: login_window "init_dev"
//   5. ResManager::InitializeBaseRes  6. MapDescription::ThreadInitialize
//   7. ProtocolWaitManager::AddWhiteList
//
// Every request callback first hides "wait_login_window", then:
//   account id   fail -> login_window "set_login_error"(error)
//                ok   -> KochavaSend("Login_PortalService"); PullHomeServer
//   home server  fail -> "set_login_error"(error)
//                ok   -> KochavaSend("Login_PullHomeServer"); "init_home_server"(reply)
//   detail       ok   -> login_window "handle_server_detail"(reply); fail -> "set_login_error"
//   server list  ok   -> server_list_window "handle_server_list"(reply); fail -> "set_login_error"
// The replies are passed on unparsed.
//
// ConnecteGameServer: KochavaSend("Login_ConnecteGameServer"); open
// "wait_net_window" with 1; a frame routine that, from the next frame, waits
// for the end of that frame and connects the session to the stored server
// (Cookie) unless it is connected already, then ends a frame later. While
// connected the window is left to the scripts.
//
// Main thread only.
#include <string>

#include "Core/Routine/FrameRoutine.h"
#include "Scripts/Scene/SceneBase.h"

namespace TavikGame {

class LoginScene : public SceneBase {
public:
    void OnEnterScene() override;
    /// The script function "services.login.release".
    void OnExitScene() override;

    /// After a sign-in channel switched accounts: "login_window" again, then
    /// the portal (Release) or "init_dev".
    void SwitchAccount();
    /// login_window "init_portal_server", then the account-id service.
    void ConnectePortalServer();
    /// The detail of one server.
    void PullHomeServerDetail(const std::string& serverKey);
    /// The server list of one tag.
    void PullServerList(int tagType);
    /// Connects the game-server session at the end of the next frame.
    void ConnecteGameServer();
    /// The scripts' game login: "services.login.login".
    void LoginGameServer();

    // ---- the request callbacks (shared, nothing held between requests) ----
    static void OnPortalService(bool ok, const std::string& error);
    static void OnPullHomeServer(bool ok, const std::string& reply, const std::string& error);
    static void OnPullHomeServerDetail(bool ok, const std::string& reply, const std::string& error);
    static void OnPullServerList(bool ok, const std::string& reply, const std::string& error);

private:
    static void HideLoginWait();
    static void SetLoginError(const std::string& error);
    static Host::Routine ConnectRoutine();
};

} // namespace TavikGame
