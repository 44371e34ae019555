/*
 * Fills the inherited file loader with places to look, either folder patterns or opened bundles,
 * depending on the run model. Initialize sets beZip and then adds each place; the lookup itself
 * stays with the base class. m_opened holds the bundles so that the destructor can unload them.
 */
#include "Core/Lua/LuaLoader.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "Core/Config/AppSettings.h"
#include "Core/Lua/LuaConfig.h"
#include "Core/Utils/AppUtils.h"
#include "host/Files.h"
#include "host/Format.h"
#include "host/LetterCase.h"
#include "host/bundle/AssetBundle.h"
#include "host/lua/LuaCommon.h"

namespace VornEngine::Core {

namespace {

std::string RemoveAll(std::string text, const std::string& what) {
    // An empty search text matches at every position and erases nothing, so the loop below would
    // not end.
    if (what.empty()) return text;
    for (std::size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos)) text.erase(pos, what.size());
    return text;
}

bool EndsWith(const std::string& text, const std::string& tail) {
    // The size test comes first because the unsigned subtraction would wrap for a text shorter
    // than the tail.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

LuaLoader::LuaLoader() = default;

LuaLoader::~LuaLoader() {
    for (const auto& bundle : m_opened)
        if (bundle) bundle->Unload(false);
}

void LuaLoader::Initialize() {
    beZip = AppSettings::runModel != AppRunModel::Develop;
    if (beZip) {
        std::string folder = AppUtils::BundleRootDirectory() + "/lua";
        const std::string extension = Host::AssetBundle::FILE_EXTENSION;
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (!entry.is_regular_file()) continue;
            std::string name = entry.path().filename().string();
            if (EndsWith(name, extension)) names.push_back(name);
        }
        // Directory iteration has no defined order; sorting makes the order of adding the same on
        // every machine.
        std::sort(names.begin(), names.end());
        for (const auto& name : names) AddBundle("lua/" + name);
        return;
    }
    for (const std::string& folder : LuaConfig::luaDirectorys()) {
        std::error_code ec;
        // With the error code, a folder that cannot be queried counts as missing and gives the
        // script exception below, not a filesystem_error.
        if (!std::filesystem::is_directory(folder, ec))
            throw Host::Lua::LuaException(
                Host::Format("lua path not exists: {0}, configer it in VornEngine LuaConfig", folder));
        AddSearchPath(ToPackagePath(folder));
    }
}

void LuaLoader::AddBundle(const std::string& bundleName) {
    std::string file = AppUtils::BundleRootDirectory() + "/" + Host::LetterCase::ToLower(bundleName);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return;
    std::optional<std::string> bytes = Host::Files::ReadAllBytes(file);
    if (!bytes) return;
    auto bundle = Host::AssetBundle::LoadFromMemory(std::vector<std::uint8_t>(bytes->begin(), bytes->end()), file);
    if (!bundle) return;
    // The prefix and extension are matched by exact case, so they are removed before the key is
    // lowered.
    std::string key = RemoveAll(bundleName, "lua/");
    key = Host::LetterCase::ToLower(RemoveAll(key, Host::AssetBundle::FILE_EXTENSION));
    // Registered before the move on the next line, which leaves this pointer empty.
    AddSearchBundle(key, bundle);
    m_opened.push_back(std::move(bundle));
}

std::string LuaLoader::ToPackagePath(const std::string& path) {
    std::string text;
    text.reserve(256);
    text = path;
    std::replace(text.begin(), text.end(), '\\', '/');
    // "C:/x" and "C:/x/" both become "C:/x/?.lua"; an empty path becomes "/?.lua".
    if (text.empty() || text.back() != '/') text += '/';
    text += "?.lua";
    return text;
}

std::optional<std::vector<std::uint8_t>> LuaLoader::ReadFile(const std::string& fileName) {
    return Host::Lua::LuaFileLoader::ReadFile(fileName);
}

} // namespace VornEngine::Core
