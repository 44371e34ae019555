/*
 * Exposes the scene life cycle and its current name and state to scripts, as the base that
 * LoginScene builds on.
 */
#include "Scripts/LuaGenerate/LuaShellWraps.h"
#include "Scripts/Scene/SceneBase.h"

void TavikGame_SceneBaseWrap::Register(Host::Lua::LuaState& L) {
    using TavikGame::SceneBase;
    using TavikGame::SceneName;
    using Host::Lua::AsMethod;
    auto c = L.BeginClass<SceneBase, VornEngine::Core::LogUser>("SceneBase");
    // The lambdas fix the script signature and drop any result, so these four methods return
    // nothing to scripts.
    c.Method("Initialize", AsMethod([](SceneBase* s, SceneName name) { s->Initialize(name); }));
    c.Method("Load", AsMethod([](SceneBase* s) { s->Load(); }));
    c.Method("EnterScene", AsMethod([](SceneBase* s) { s->EnterScene(); }));
    c.Method("ExitScene", AsMethod([](SceneBase* s) { s->ExitScene(); }));
    c.ToString();
    c.PropRO("sceneName", [](SceneBase* s) { return s->sceneName(); });
    c.PropRO("sceneState", [](SceneBase* s) { return s->sceneState; });
    c.End();
}
