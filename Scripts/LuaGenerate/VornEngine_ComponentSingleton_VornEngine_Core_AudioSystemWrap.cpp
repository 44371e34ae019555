#include "Core/Audio/AudioSystem.h"
#include "Scripts/LuaGenerate/LuaWraps.h"

void VornEngine_ComponentSingleton_VornEngine_Core_AudioSystemWrap::Register(Host::Lua::LuaState& L) {
    using Base = VornEngine::ComponentSingleton<VornEngine::Core::AudioSystem>;
    auto c = L.BeginClass<Base, Host::ScriptBehaviour>("ComponentSingleton_VornEngine_Core_AudioSystem");
    c.Method("InitializeSingleton", &Base::InitializeSingleton);
    c.Static("HasInstance", &Base::HasInstance);
    c.Method("Dispose", &Base::Dispose);
    c.Eq();
    c.ToString();
    c.StaticPropRO("Instance", [] { return VornEngine::Core::AudioSystem::Instance(); });
    c.End();
}
