#pragma once
// Where the scripts live in run model Develop, and where the registration
// tooling writes (all under the host's application data folder).
#include <string>
#include <vector>

namespace VornEngine::Core {

class LuaConfig {
public:
    LuaConfig() = delete;

    /// Scripts are read as text, never as precompiled bytecode.
    static constexpr bool luaByteMode = false;
    /// The binding runtime's own script folder, under the data path.
    static constexpr const char* RUNTIME_SCRIPT_FOLDER = "/VornEngine/Runtime/Lua";

    /// The Develop search folders, in search order: the binding runtime's own
    /// scripts, data path + "/VornEngine/Scripts/Core/Lua/Libs", data path + "/LuaScripts".
    static std::vector<std::string> luaDirectorys();
    /// data path + "/Scripts/LuaGenerate/"
    static std::string luaGenerateDirectory();
    /// The binding runtime's base-type folder: data path + "/VornEngine/Runtime/BaseType/"
    static std::string luaGenerateBaseDirectory();
    /// data path + "/LuaScripts/"
    static std::string luaApiGenerateDirectory();
};

} // namespace VornEngine::Core
