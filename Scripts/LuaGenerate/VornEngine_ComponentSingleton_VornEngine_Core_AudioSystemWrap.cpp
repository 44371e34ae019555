/*
 * Applies the shared singleton registration to AudioSystem, giving AudioSystemWrap the base type
 * it names in BeginClass.
 */
#include "Core/Audio/AudioSystem.h"
#include "Scripts/LuaGenerate/LuaComponentSingleton.h"
#include "Scripts/LuaGenerate/LuaWraps.h"

void VornEngine_ComponentSingleton_VornEngine_Core_AudioSystemWrap::Register(Host::Lua::LuaState& L) {
    TavikGame::LuaGenerate::RegisterComponentSingletonBase<VornEngine::Core::AudioSystem>(
        L, "ComponentSingleton_VornEngine_Core_AudioSystem");
}
