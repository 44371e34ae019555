/*
 * Publishes the window states to scripts with values from the C++ enum. Hided is the exact
 * spelling scripts must use.
 */
#include "Core/WindowUI/UIWindowState.h"
#include "Scripts/LuaGenerate/LuaShellWraps.h"

void VornEngine_WindowUI_UIWindowStateWrap::Register(Host::Lua::LuaState& L) {
    using E = VornEngine::WindowUI::UIWindowState;
    auto e = L.BeginEnum<E>("UIWindowState");
    e.Value("Init", E::Init);
    e.Value("Loading", E::Loading);
    e.Value("Showing", E::Showing);
    e.Value("Hided", E::Hided);
    e.Value("Dispose", E::Dispose);
    e.End();
}
