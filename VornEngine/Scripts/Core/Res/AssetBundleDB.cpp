/*
 * Answers two questions for bundle loading: which bundle and asset a resource path stands for, and
 * which bundles a bundle depends on. Both lookups first run Initialize, which fills the shared
 * static state on the first call and returns at once afterwards. The manifest and the mapping are
 * read independently, so one can serve lookups when the other failed.
 */
#include "Core/Res/AssetBundleDB.h"

#include <nlohmann/json.hpp>

#include "Core/Utils/AppUtils.h"
#include "Core/Utils/FilePathUtils.h"
#include "Core/Utils/PlatformUtils.h"
#include "host/Log.h"
#include "host/JsonRead.h"

namespace VornEngine::Core {

namespace {

// The search goes on from the cut, so text joined by a removal is not matched if it begins before
// that point: removing ".png" from ".p.pngng" leaves ".png". The part must not be empty, since an
// empty one would match at the same place forever.
void RemoveAll(std::string& text, const std::string& part) {
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
}

} // namespace

void AssetBundleDB::Initialize() {
    if (initialized) return;
    // Set first: a failure below is not retried for the rest of the process.
    initialized = true;

    const std::string root = AppUtils::BundleRootDirectory();
    const std::string platform = PlatformUtils::PlatformId();

    // The host logs why a bundle file cannot be opened.
    manifestBundle = Host::AssetBundle::LoadFromFile(FilePathUtils::Combine(root, platform));
    if (manifestBundle) {
        manifest = manifestBundle->LoadManifest();
        if (!manifest)
            Host::Debug::LogError("AssetBundleDB: manifest bundle '" + manifestBundle->source() + "' holds no " +
                                  Host::AssetBundleManifest::ASSET_NAME);
    }

    const std::string mappingPath = FilePathUtils::Combine(root, platform + ".json");
    bool read = false;
    const std::string text = FilePathUtils::FileReadAllText(mappingPath, read);
    // The flag, not the text, tells failure: an empty file that was read goes on to the parser.
    if (!read) {
        Host::Debug::LogError("AssetBundleDB: bundle mapping '" + mappingPath + "' cannot be read");
        return;
    }
    std::string error;
    std::vector<std::string> skipped;
    // Parsed into a local map, so the shared mapping is replaced only after the whole text was
    // accepted.
    std::unordered_map<std::string, AssetBundleMappingData> parsed;
    if (!ParseMapping(text, parsed, error, &skipped)) {
        Host::Debug::LogError("AssetBundleDB: bundle mapping '" + mappingPath + "' is not valid: " + error);
        return;
    }
    for (const std::string& key : skipped)
        Host::Debug::LogError("AssetBundleDB: bundle mapping '" + mappingPath + "': entry '" + key +
                              "' is not an object with a string bundleName");
    mapping = std::move(parsed);
}

bool AssetBundleDB::ParseMapping(const std::string& text, std::unordered_map<std::string, AssetBundleMappingData>& out,
                                 std::string& error, std::vector<std::string>* skipped) {
    out.clear();
    nlohmann::json document = Host::JsonRead::Parse(text, false);
    // Malformed text shows up here as a discarded value, which must be ruled out before the
    // document is used as an object.
    if (document.is_discarded()) {
        error = "malformed JSON";
        return false;
    }
    if (!document.is_object()) {
        error = std::string("expected a JSON object, found ") + document.type_name();
        return false;
    }
    for (auto it = document.begin(); it != document.end(); ++it) {
        const nlohmann::json& value = it.value();
        // For a value that is not an object, end() is only a placeholder; the is_object() test
        // below stops before the iterator is compared or read.
        const auto bundle = value.is_object() ? value.find("bundleName") : value.end();
        bool ok = value.is_object() && bundle != value.end() && bundle->is_string();
        AssetBundleMappingData data;
        if (ok) {
            data.bundleName = bundle->get<std::string>();
            // An absent or null assetName leaves the name empty, meaning the bundle alone. Any
            // other type rejects the whole member: {"bundleName": "ui", "assetName": 5} is
            // skipped, not kept as "ui".
            if (auto asset = value.find("assetName"); asset != value.end() && !asset->is_null()) {
                if (asset->is_string()) data.assetName = asset->get<std::string>();
                else ok = false;
            }
        }
        if (!ok) {
            if (skipped) skipped->push_back(it.key());
            continue;
        }
        out.emplace(it.key(), std::move(data));
    }
    return true;
}

std::vector<std::string> AssetBundleDB::GetDependencies(const std::string& bundleName) {
    Initialize();
    if (!manifest) return {};
    return manifest->GetAllDependencies(bundleName);
}

std::string AssetBundleDB::StripMappingNoise(const std::string& resPath) {
    std::string key = resPath;
    // "Assets/UI/Icon.png" becomes "UI/Icon". Matching is case-sensitive and not tied to the end
    // of the path, so "Fx.pngs/Hit.prefab" becomes "Fxs/Hit".
    for (const char* part : {"Assets/", ".png", ".prefab", ".mp3", ".ogg", ".wav"}) RemoveAll(key, part);
    return key;
}

std::optional<AssetBundleMappingData> AssetBundleDB::GetMappingData(const std::string& resPath) {
    Initialize();
    if (auto it = mapping.find(resPath); it != mapping.end()) return it->second;
    // Only the requested path is stripped, not the keys of the file: an entry stored as
    // "Assets/UI/Icon.png" is found by that exact path but not by "UI/Icon".
    if (auto it = mapping.find(StripMappingNoise(resPath)); it != mapping.end()) return it->second;
    Host::Debug::LogError("assetbundle mapping data not exist:" + resPath);
    return std::nullopt;
}

void AssetBundleDB::Reset() {
    // Unloaded explicitly, because resetting the pointer gives up only this class's share of the
    // bundle.
    if (manifestBundle) manifestBundle->Unload(true);
    manifestBundle.reset();
    manifest.reset();
    mapping.clear();
    initialized = false;
}

} // namespace VornEngine::Core
