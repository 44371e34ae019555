/*
 * Registers LogUser as a script class with just a string conversion and no factory.
 */
#include "Scripts/LuaGenerate/VornEngine_Core_LogUserWrap.h"

#include "Core/Log/LogUser.h"

void VornEngine_Core_LogUserWrap::Register(Host::Lua::LuaState& L) {
    auto c = L.BeginClass<VornEngine::Core::LogUser>("LogUser");
    c.ToString();
    c.End();
}
