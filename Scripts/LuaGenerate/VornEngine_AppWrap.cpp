/*
 * Exposes App to scripts through bound methods and read-only statics. Those statics are lambdas,
 * so a read gives the current value rather than the one at registration.
 */
#include "Scripts/LuaGenerate/VornEngine_AppWrap.h"

#include "Core/App/App.h"

void VornEngine_AppWrap::Register(Host::Lua::LuaState& L) {
    using VornEngine::App;
    auto c = L.BeginClass<App, VornEngine::ComponentSingleton<App>>("App");
    c.Method("AppRun", &App::AppRun);
    c.Method("AppQuit", &App::AppQuit);
    // The cast fixes which BindCallback signature is bound.
    c.Method("BindCallback",
             static_cast<void (App::*)(VornEngine::AppBehaviour, VornEngine::AppBehaviourCallback<>)>(&App::BindCallback));
    c.Eq();
    c.ToString();
    c.StaticPropRO("runModel", [] { return App::runModel; });
    c.StaticPropRO("logEnabled", [] { return App::logEnabled; });
    // Testing channel first avoids dereferencing an unset one; package follows the same rule.
    c.StaticPropRO("channel", []() -> const char* { return App::channel ? App::channel->c_str() : nullptr; });
    c.StaticPropRO("package", []() -> const char* { return App::package ? App::package->c_str() : nullptr; });
    c.End();
}
