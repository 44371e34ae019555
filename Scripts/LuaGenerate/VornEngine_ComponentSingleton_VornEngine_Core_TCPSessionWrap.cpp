#include "Core/Net/TCPSession.h"
#include "Scripts/LuaGenerate/LuaWraps.h"

void VornEngine_ComponentSingleton_VornEngine_Core_TCPSessionWrap::Register(Host::Lua::LuaState& L) {
    using Base = VornEngine::ComponentSingleton<VornEngine::Core::TCPSession>;
    auto c = L.BeginClass<Base, Host::ScriptBehaviour>("ComponentSingleton_VornEngine_Core_TCPSession");
    c.Method("InitializeSingleton", &Base::InitializeSingleton);
    c.Static("HasInstance", &Base::HasInstance);
    c.Method("Dispose", &Base::Dispose);
    c.Eq();
    c.ToString();
    c.StaticPropRO("Instance", [] { return VornEngine::Core::TCPSession::Instance(); });
    c.End();
}
