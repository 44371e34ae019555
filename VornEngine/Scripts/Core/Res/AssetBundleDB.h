#pragma once
// The bundle database: the manifest bundle "<bundle root>/Android" (every
// bundle's full dependency list) and the bundle mapping file
// "<bundle root>/Android.json" (resource path -> bundle and asset).
//
// Both are read once per process, on the first GetDependencies or
// GetMappingData; the manifest bundle then stays loaded. When either is
// missing or unreadable the failure is logged once and the database works
// without it: no dependencies, or no mapping.
//
// Mapping file: one JSON object; each member maps a resource path (compared
// exactly) to {"bundleName": "...", "assetName": "..."} (asset name empty or
// absent: the bundle alone). A member that is not of that shape is logged
// and left out; the other members are kept.
//
// Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/bundle/AssetBundle.h"
#include "host/bundle/AssetBundleManifest.h"

namespace VornEngine::Core {

/// Where a resource path lives.
struct AssetBundleMappingData {
    std::string bundleName;
    std::string assetName;
};

class AssetBundleDB {
public:
    AssetBundleDB() = delete;

    /// True once initialization was attempted.
    inline static bool initialized = false;
    /// The manifest bundle, kept loaded for the life of the process (none when it failed to load).
    inline static std::shared_ptr<Host::AssetBundle> manifestBundle;
    /// The manifest taken out of it (none when it failed to load).
    inline static std::shared_ptr<Host::AssetBundleManifest> manifest;
    /// Resource path -> location; empty until initialization.
    inline static std::unordered_map<std::string, AssetBundleMappingData> mapping;

    /// Reads the manifest bundle and the mapping file (once; later calls do nothing).
    static void Initialize();

    /// The manifest's full dependency list of the bundle, each bundle after
    /// its own dependencies; empty for an unknown bundle or without manifest.
    static std::vector<std::string> GetDependencies(const std::string& bundleName);

    /// The mapping of a resource path: the path as given; otherwise the path
    /// with every "Assets/", ".png", ".prefab", ".mp3", ".ogg" and ".wav"
    /// removed (in that order, wherever they stand); otherwise none, with the
    /// error "assetbundle mapping data not exist:" + path logged.
    static std::optional<AssetBundleMappingData> GetMappingData(const std::string& resPath);

    /// The second lookup key of GetMappingData.
    static std::string StripMappingNoise(const std::string& resPath);

    /// Parses mapping text into `out` (cleared first). False, with `error`
    /// set, when the text is not a JSON object; bad members are skipped and
    /// named in `skipped`.
    static bool ParseMapping(const std::string& text, std::unordered_map<std::string, AssetBundleMappingData>& out,
                             std::string& error, std::vector<std::string>* skipped = nullptr);

    /// Forgets everything and unloads the manifest bundle, so the next lookup
    /// reads the files again (tests and tools; the client initializes once).
    static void Reset();
};

} // namespace VornEngine::Core
