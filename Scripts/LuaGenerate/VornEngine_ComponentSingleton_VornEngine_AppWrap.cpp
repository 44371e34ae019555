#include "Scripts/LuaGenerate/VornEngine_ComponentSingleton_VornEngine_AppWrap.h"

#include "Core/App/App.h"

void VornEngine_ComponentSingleton_VornEngine_AppWrap::Register(Host::Lua::LuaState& L) {
    using Base = VornEngine::ComponentSingleton<VornEngine::App>;
    auto c = L.BeginClass<Base, Host::ScriptBehaviour>("ComponentSingleton_VornEngine_App");
    c.Method("InitializeSingleton", &Base::InitializeSingleton);
    c.Static("HasInstance", &Base::HasInstance);
    c.Method("Dispose", &Base::Dispose);
    c.Eq();
    c.ToString();
    c.StaticPropRO("Instance", [] { return VornEngine::App::Instance(); });
    c.End();
}
