/*
 * Applies the shared singleton registration to App, giving AppWrap the base type it names in
 * BeginClass.
 */
#include "Scripts/LuaGenerate/VornEngine_ComponentSingleton_VornEngine_AppWrap.h"

#include "Core/App/App.h"
#include "Scripts/LuaGenerate/LuaComponentSingleton.h"

void VornEngine_ComponentSingleton_VornEngine_AppWrap::Register(Host::Lua::LuaState& L) {
    TavikGame::LuaGenerate::RegisterComponentSingletonBase<VornEngine::App>(
        L, "ComponentSingleton_VornEngine_App");
}
