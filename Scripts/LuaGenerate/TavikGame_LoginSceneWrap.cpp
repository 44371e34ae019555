#include "Scripts/LuaGenerate/LuaShellWraps.h"
#include "Scripts/Scene/Scenes.h"

void TavikGame_LoginSceneWrap::Register(Host::Lua::LuaState& L) {
    using TavikGame::LoginScene;
    auto c = L.BeginClass<LoginScene, TavikGame::SceneBase>("LoginScene");
    c.Method("LoginGameServer", &LoginScene::LoginGameServer);
    c.Factories([] { return std::make_shared<LoginScene>(); });
    c.ToString();
    c.End();
}
