/*
 * Turns a script's module name into the bytes of that script. ReadFile picks one of two routes by
 * beZip on each call: the folder route resolves the name through the search patterns, while the
 * bundle route computes a key and an asset name and looks the key up among the registered bundles.
 * Both routes answer nullopt when nothing is found, so patterns or bundles must be added before
 * the read that needs them.
 */
#include "host/lua/LuaFileLoader.h"

#include "host/LetterCase.h"
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/Log.h"
#include "host/Resources.h"
#include "host/bundle/AssetBundle.h"

namespace Host::Lua {

namespace {

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
    if (what.empty()) return text;
    // The search resumes behind the inserted text, so a replacement that itself contains `what` is
    // not expanded again and the loop ends.
    for (std::size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + with.size()))
        text.replace(pos, what.size(), with);
    return text;
}

} // namespace

LuaFileLoader::LuaFileLoader() = default;
LuaFileLoader::~LuaFileLoader() = default;

void LuaFileLoader::AddSearchPath(const std::string& pattern) { m_searchPaths.push_back(pattern); }

void LuaFileLoader::ClearSearchPaths() { m_searchPaths.clear(); }

void LuaFileLoader::AddSearchBundle(const std::string& key, std::shared_ptr<AssetBundle> bundle) {
    m_searchBundles[key] = std::move(bundle);
}

std::shared_ptr<AssetBundle> LuaFileLoader::FindSearchBundle(const std::string& key) const {
    auto it = m_searchBundles.find(key);
    return it == m_searchBundles.end() ? nullptr : it->second;
}

std::optional<std::vector<std::uint8_t>> LuaFileLoader::ReadFile(const std::string& fileName) {
    return beZip ? ReadFromBundles(fileName) : ReadFromFolders(fileName);
}

std::string LuaFileLoader::FindFile(const std::string& fileName) const {
    std::string name = fileName;
    // The pattern supplies the suffix: with "scripts/?.lua", the name "ui/login.lua" becomes
    // "ui/login" and then "scripts/ui/login.lua", not "scripts/ui/login.lua.lua".
    if (EndsWith(name, ".lua")) name.resize(name.size() - 4);
    for (const std::string& pattern : m_searchPaths) {
        std::string path = ReplaceAll(pattern, "?", name);
        std::error_code ec;
        // The error_code form makes a failed file query count as no match instead of throwing, so
        // the next pattern is still tried.
        if (std::filesystem::is_regular_file(path, ec)) return path;
    }
    return {};
}

std::optional<std::vector<std::uint8_t>> LuaFileLoader::ReadFromFolders(const std::string& fileName) const {
    std::string path = FindFile(fileName);
    if (path.empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Host::Debug::LogError("Lua file " + path + " cannot be read");
        return std::nullopt;
    }
    // An empty file gives an empty vector, which differs from the nullopt of a missing one.
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void LuaFileLoader::BundleLocation(const std::string& fileName, std::string& bundleKey, std::string& assetName) {
    std::size_t slash = fileName.rfind('/');
    std::string last = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    if (slash == std::string::npos) {
        bundleKey = "lua";
    } else {
        // Only the folder part is lowered; the asset name keeps its case, so "UI/Main/Login" gives
        // "lua_ui_main" and "Login.lua.bytes".
        std::string folder = LetterCase::ToLower(fileName.substr(0, slash));
        std::replace(folder.begin(), folder.end(), '/', '_');
        bundleKey = "lua_" + folder;
    }
    assetName = EndsWith(last, ".lua") ? last + ".bytes" : last + ".lua.bytes";
}

std::optional<std::vector<std::uint8_t>> LuaFileLoader::ReadFromBundles(const std::string& fileName) {
    std::string key, asset;
    BundleLocation(fileName, key, asset);
    std::shared_ptr<AssetBundle> bundle = FindSearchBundle(key);
    if (!bundle) return std::nullopt;
    std::shared_ptr<TextAsset> text = bundle->LoadTextAsset(asset);
    if (!text) return std::nullopt;
    // Copied before the unload, so the returned bytes do not depend on the asset.
    std::vector<std::uint8_t> bytes = text->bytes();
    Host::Resources::UnloadAsset(text);
    return bytes;
}

} // namespace Host::Lua
