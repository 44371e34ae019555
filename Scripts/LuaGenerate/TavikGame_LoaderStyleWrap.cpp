/*
 * Publishes the loader styles; SceneManager.LoadScene falls back to Normal when none is given.
 */
#include "Scripts/LuaGenerate/LuaShellWraps.h"
#include "Scripts/Scene/SceneState.h"

void TavikGame_LoaderStyleWrap::Register(Host::Lua::LuaState& L) {
    using E = TavikGame::LoaderStyle;
    auto e = L.BeginEnum<E>("LoaderStyle");
    e.Value("None", E::None);
    e.Value("Normal", E::Normal);
    e.End();
}
