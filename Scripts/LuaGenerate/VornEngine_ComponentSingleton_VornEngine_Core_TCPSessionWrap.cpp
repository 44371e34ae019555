/*
 * Applies the shared singleton registration to TCPSession, giving TCPSessionWrap the base type it
 * names in BeginClass.
 */
#include "Core/Net/TCPSession.h"
#include "Scripts/LuaGenerate/LuaComponentSingleton.h"
#include "Scripts/LuaGenerate/LuaWraps.h"

void VornEngine_ComponentSingleton_VornEngine_Core_TCPSessionWrap::Register(Host::Lua::LuaState& L) {
    TavikGame::LuaGenerate::RegisterComponentSingletonBase<VornEngine::Core::TCPSession>(
        L, "ComponentSingleton_VornEngine_Core_TCPSession");
}
