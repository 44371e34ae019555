/*
 * Publishes the two built-in session events, Connected and Disconnected, as script enum values
 * taken from the C++ type.
 */
#include "Core/Net/TCPSessionService.h"
#include "Scripts/LuaGenerate/LuaWraps.h"

void VornEngine_Core_TCPSessionServiceBuiltInWrap::Register(Host::Lua::LuaState& L) {
    using E = VornEngine::Core::TCPSessionServiceBuiltIn;
    auto e = L.BeginEnum<E>("TCPSessionServiceBuiltIn");
    e.Value("Connected", E::Connected);
    e.Value("Disconnected", E::Disconnected);
    e.End();
}
