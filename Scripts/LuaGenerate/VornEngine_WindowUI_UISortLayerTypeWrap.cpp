/*
 * Publishes the UI sort layers as a script enum. Values come from the C++ enumerators, so the
 * order of the lines here sets nothing; a new layer needs its own line before scripts can name it.
 */
#include "Core/WindowUI/UISortLayerType.h"
#include "Scripts/LuaGenerate/LuaShellWraps.h"

void VornEngine_WindowUI_UISortLayerTypeWrap::Register(Host::Lua::LuaState& L) {
    using E = VornEngine::WindowUI::UISortLayerType;
    auto e = L.BeginEnum<E>("UISortLayerType");
    e.Value("Scene", E::Scene);
    e.Value("SceneTop", E::SceneTop);
    e.Value("WindowBottom", E::WindowBottom);
    e.Value("MainWindow", E::MainWindow);
    e.Value("MainTop", E::MainTop);
    e.Value("Window", E::Window);
    e.Value("WindowTop", E::WindowTop);
    e.Value("Popup", E::Popup);
    e.Value("Guide", E::Guide);
    e.Value("Notification", E::Notification);
    e.Value("Network", E::Network);
    e.Value("Loader", E::Loader);
    e.Value("Forward", E::Forward);
    e.End();
}
