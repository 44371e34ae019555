#pragma once
// The script registration shared by the singleton bases of the components:
// ComponentSingleton<T> under `name` with InitializeSingleton, HasInstance,
// Dispose, __eq, __tostring and the read-only static Instance; its base is the
// engine's script component class.
#include "Core/Singleton/ComponentSingleton.h"
#include "host/lua/LuaState.h"

namespace TavikGame::LuaGenerate {

template <class T>
void RegisterComponentSingletonBase(Host::Lua::LuaState& L, const char* name) {
    using Base = VornEngine::ComponentSingleton<T>;
    auto c = L.BeginClass<Base, Host::ScriptBehaviour>(name);
    c.Method("InitializeSingleton", &Base::InitializeSingleton);
    c.Static("HasInstance", &Base::HasInstance);
    c.Method("Dispose", &Base::Dispose);
    c.Eq();
    c.ToString();
    c.StaticPropRO("Instance", [] { return T::Instance(); });
    c.End();
}

} // namespace TavikGame::LuaGenerate
