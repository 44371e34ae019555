/*
 * Exposes asset bundles to Lua: statics to open and find them, methods and read-only properties on
 * a bundle. Opening by path is the one call with a check of its own in front, which limits scripts
 * to the data folders; the others pass straight on to the host class.
 */
#include "Scripts/LuaGenerate/LuaEngineWraps.h"

#include "Core/Utils/OutsideName.h"
#include "host/Application.h"
#include "host/Log.h"
#include "host/bundle/Asset.h"
#include "host/bundle/AssetBundle.h"

using Host::Lua::AsMethod;

namespace {
// Scripts come with downloaded data: a bundle file they name is opened only
// when it lies below the data root, the raw data folder or the application
// data folder.
bool ScriptMayOpenBundle(const std::string& path) {
    // One matching folder is enough. A folder whose path is empty is skipped and never serves as a
    // root.
    for (const std::string* folder : {&Host::Application::persistentDataPath(), &Host::Application::streamingAssetsPath(),
                                      &Host::Application::dataPath()})
        if (!folder->empty() && VornEngine::OutsideName::IsBelow(*folder, path)) return true;
    return false;
}
} // namespace

void Host_AssetBundleWrap::Register(Host::Lua::LuaState& L) {
    using Host::AssetBundle;
    auto c = L.BeginClass<AssetBundle>("AssetBundle");
    c.Static("LoadFromFile", [](const std::string& path) -> std::shared_ptr<AssetBundle> {
        // Comes before the host call, so a refused path is never opened; the script gets a null
        // bundle and the log names the path, passed through Printable because it is script text.
        if (!ScriptMayOpenBundle(path)) {
            Host::Debug::LogError("AssetBundle.LoadFromFile: '" + VornEngine::OutsideName::Printable(path) +
                                  "' is outside the data folders; not opened");
            return nullptr;
        }
        return AssetBundle::LoadFromFile(path);
    });
    c.Static("FindLoaded", [](const std::string& name) { return AssetBundle::FindLoaded(name); });
    c.Static("GetAllLoadedAssetBundles", [] { return AssetBundle::GetAllLoadedAssetBundles(); });
    c.Method("GetAllAssetNames", &AssetBundle::GetAllAssetNames);
    c.Method("Contains", AsMethod([](AssetBundle* b, const std::string& name) { return b->Contains(name); }));
    c.Method("LoadAsset", AsMethod([](AssetBundle* b, const std::string& name) { return b->LoadAsset(name); }));
    c.Method("Unload", &AssetBundle::Unload);
    c.ToString();
    c.PropRO("name", [](AssetBundle* b) { return b->name(); });
    c.PropRO("isLoaded", &AssetBundle::isLoaded);
    c.End();
}
