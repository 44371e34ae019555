/*
 * Builds each path from the current data path at every call; the search folders carry no trailing
 * slash, which LuaLoader::ToPackagePath adds.
 */
#include "Core/Lua/LuaConfig.h"

#include "host/Application.h"

namespace VornEngine::Core {

std::vector<std::string> LuaConfig::luaDirectorys() {
    const std::string& data = Host::Application::dataPath();
    // RUNTIME_SCRIPT_FOLDER begins with its own slash, so it is appended directly.
    return {data + RUNTIME_SCRIPT_FOLDER, data + "/VornEngine/Scripts/Core/Lua/Libs", data + "/LuaScripts"};
}

std::string LuaConfig::luaGenerateDirectory() { return Host::Application::dataPath() + "/Scripts/LuaGenerate/"; }

std::string LuaConfig::luaGenerateBaseDirectory() {
    return Host::Application::dataPath() + "/VornEngine/Runtime/BaseType/";
}

std::string LuaConfig::luaApiGenerateDirectory() { return Host::Application::dataPath() + "/LuaScripts/"; }

} // namespace VornEngine::Core
