#include "Scripts/LuaGenerate/LuaShellWraps.h"
#include "Scripts/MainGame.h"

// The game root's singleton base: no HasInstance (reading Instance makes the
// game root when there is none).
void VornEngine_ComponentSingletonProperty_TavikGame_MainGameWrap::Register(Host::Lua::LuaState& L) {
    using Base = VornEngine::ComponentSingletonProperty<TavikGame::MainGame>;
    auto c = L.BeginClass<Base, Host::ScriptBehaviour>("ComponentSingletonProperty_TavikGame_MainGame");
    c.Method("InitializeSingleton", &Base::InitializeSingleton);
    c.Method("Dispose", &Base::Dispose);
    c.Eq();
    c.ToString();
    c.StaticPropRO("Instance", [] { return TavikGame::MainGame::Instance(); });
    c.End();
}
