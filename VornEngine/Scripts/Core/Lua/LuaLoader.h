#pragma once
// The script loader with the client's set-up (see Host::Lua::LuaFileLoader
// for how a module name is looked up).
//
// Initialize():
//   - run model Develop: folder mode; each folder of LuaConfig::luaDirectorys()
//     becomes a search pattern, in order; a missing folder throws the script
//     exception "lua path not exists: {folder}, configer it in VornEngine LuaConfig";
//   - any other run model: bundle mode; every file with the bundle file
//     extension directly inside <bundle root>/lua is added (AddBundle
//     "lua/" + its name), in name order. Without that folder the listing's
//     own error leaves Initialize.
// AddBundle(name): opens <bundle root>/<name in lower case> when that file
// exists and registers it under name without "lua/" and the extension, in
// lower case ("lua/lua_ui_main" -> "lua_ui_main"). A missing file or a failed
// open is skipped without a message of its own (the packer writes lower-case
// names). The bundles are read whole and opened once; the loader unloads them
// when it is destroyed.
// Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "host/lua/LuaFileLoader.h"

namespace VornEngine::Core {

class LuaLoader : public Host::Lua::LuaFileLoader {
public:
    LuaLoader();
    ~LuaLoader() override;

    /// Sets the loader up for the current run model (AppSettings::runModel).
    void Initialize();
    /// Opens one script bundle and registers it (see above).
    void AddBundle(const std::string& bundleName);
    /// A folder as a search pattern: '\' becomes '/', a '/' is added when
    /// missing, then "?.lua" ("C:\game\x" -> "C:/game/x/?.lua").
    static std::string ToPackagePath(const std::string& path);
    /// The binding runtime's lookup, unchanged.
    std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& fileName) override;

private:
    std::vector<std::shared_ptr<Host::AssetBundle>> m_opened;
};

} // namespace VornEngine::Core
