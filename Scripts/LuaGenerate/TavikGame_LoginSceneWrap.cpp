/*
 * Exposes the login scene's server connection, list, login and account switching steps to scripts,
 * on top of SceneBase.
 */
#include "Scripts/LuaGenerate/LuaShellWraps.h"
#include "Scripts/Scene/LoginScene.h"

void TavikGame_LoginSceneWrap::Register(Host::Lua::LuaState& L) {
    using TavikGame::LoginScene;
    auto c = L.BeginClass<LoginScene, TavikGame::SceneBase>("LoginScene");
    c.Method("ConnectePortalServer", &LoginScene::ConnectePortalServer);
    c.Method("PullHomeServerDetail", &LoginScene::PullHomeServerDetail);
    c.Method("PullServerList", &LoginScene::PullServerList);
    c.Method("ConnecteGameServer", &LoginScene::ConnecteGameServer);
    c.Method("LoginGameServer", &LoginScene::LoginGameServer);
    c.Method("SwitchAccount", &LoginScene::SwitchAccount);
    // An object made here is shared with the script, while the game root's own login scene is only
    // borrowed.
    c.Factories([] { return std::make_shared<LoginScene>(); });
    c.ToString();
    c.End();
}
