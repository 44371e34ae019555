/*
 * Publishes the scene names to scripts as enumeration values, the type that LoadScene,
 * MainGame.GetScene and SceneBase.sceneName work with.
 */
#include "Scripts/LuaGenerate/LuaShellWraps.h"
#include "Scripts/Scene/SceneName.h"

void TavikGame_SceneNameWrap::Register(Host::Lua::LuaState& L) {
    using E = TavikGame::SceneName;
    auto e = L.BeginEnum<E>("SceneName");
    e.Value("LaunchScene", E::LaunchScene);
    e.Value("InitScene", E::InitScene);
    e.Value("LoaderScene", E::LoaderScene);
    e.Value("LoginScene", E::LoginScene);
    e.Value("MainScene", E::MainScene);
    e.Value("BattleScene", E::BattleScene);
    e.End();
}
