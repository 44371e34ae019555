/*
 * Exposes scene switching and its progress to scripts, on top of ManagerBase.
 */
#include "Scripts/LuaGenerate/LuaShellWraps.h"
#include "Scripts/Manager/SceneManager.h"
#include "Scripts/Scene/Scenes.h"

void TavikGame_SceneManagerWrap::Register(Host::Lua::LuaState& L) {
    using TavikGame::LoaderStyle;
    using TavikGame::SceneManager;
    using TavikGame::SceneName;
    using Host::Lua::AsMethod;
    using Host::Lua::Defaults;
    auto c = L.BeginClass<SceneManager, TavikGame::ManagerBase>("SceneManager");
    c.Method("Launch", &SceneManager::Launch);
    // The default fills the last parameter: a script call with just a name runs m->LoadScene(name,
    // LoaderStyle::Normal).
    c.Method("LoadScene", AsMethod([](SceneManager* m, SceneName name, LoaderStyle style) { m->LoadScene(name, style); }),
             Defaults(LoaderStyle::Normal));
    c.Factories([] { return std::make_shared<SceneManager>(); });
    c.ToString();
    // Read-only, as are the next two: scripts follow a load here but start one with LoadScene.
    c.PropRO("scene", [](SceneManager* m) { return m->scene; });
    c.PropRO("loaderScene", [](SceneManager* m) { return m->loaderScene; });
    c.PropRO("isDone", [](SceneManager* m) { return m->isDone; });
    c.End();
}
