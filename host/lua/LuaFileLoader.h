#pragma once
// The binding runtime's script-file loader: how `require`, DoFile and the
// base scripts find a script by module name.
//
// Folder mode (beZip false): a trailing ".lua" is dropped from the name; each
// search pattern in order, with "?" replaced by the name (folders separated by
// '/', dots kept as they are), is tried; the first existing file is read whole.
// Bundle mode (beZip true): for a name with folders ("ui/main/login") the
// bundle key is "lua_" + the folder part in lower case with '/' replaced by
// '_' ("lua_ui_main") and the asset is the last name + ".lua.bytes"
// ("login.lua.bytes"; ".lua" is not added twice); a name without folders is
// read from the bundle "lua". The asset is unloaded after reading. A key that
// is not registered means the module is not found.
// Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Host {
class AssetBundle;
}

namespace Host::Lua {

class LuaFileLoader {
public:
    LuaFileLoader();
    virtual ~LuaFileLoader();
    LuaFileLoader(const LuaFileLoader&) = delete;
    LuaFileLoader& operator=(const LuaFileLoader&) = delete;

    /// Bundle mode (true) or folder mode (false).
    bool beZip = false;

    /// Appends a search pattern ("C:/game/LuaScripts/?.lua").
    void AddSearchPath(const std::string& pattern);
    /// Removes every search pattern.
    void ClearSearchPaths();
    const std::vector<std::string>& searchPaths() const { return m_searchPaths; }
    /// Registers an opened bundle under a key ("lua_ui_main"); a later bundle
    /// under the same key replaces the earlier one.
    void AddSearchBundle(const std::string& key, std::shared_ptr<AssetBundle> bundle);
    /// The bundle under a key, or null.
    std::shared_ptr<AssetBundle> FindSearchBundle(const std::string& key) const;
    const std::map<std::string, std::shared_ptr<AssetBundle>>& searchBundles() const { return m_searchBundles; }

    /// The script's bytes, or none when the module is not found (see above).
    virtual std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& fileName);

    /// The folder-mode file a module name resolves to, or "" when none exists.
    std::string FindFile(const std::string& fileName) const;
    /// The bundle key and asset name a module name reads from in bundle mode.
    static void BundleLocation(const std::string& fileName, std::string& bundleKey, std::string& assetName);

protected:
    std::optional<std::vector<std::uint8_t>> ReadFromFolders(const std::string& fileName) const;
    std::optional<std::vector<std::uint8_t>> ReadFromBundles(const std::string& fileName);

    std::vector<std::string> m_searchPaths;
    std::map<std::string, std::shared_ptr<AssetBundle>> m_searchBundles;
};

} // namespace Host::Lua
