#pragma once
// The manifest asset ("AssetBundleManifest", kind Manifest) of the manifest
// bundle: every bundle of a build with its direct and full transitive
// dependencies.
#include <map>
#include <string>
#include <vector>

#include "host/bundle/Asset.h"

namespace Host {

class AssetBundleManifest : public Asset {
public:
    /// Name of the manifest asset inside the manifest bundle.
    static constexpr const char* ASSET_NAME = "AssetBundleManifest";

    struct Entry {
        std::vector<std::string> dependencies;     // direct, in declared order
        std::vector<std::string> allDependencies;  // transitive; each bundle after its own dependencies
    };

    AssetBundleManifest(std::string name, std::map<std::string, Entry> bundles);

    /// Every bundle of the build, sorted by name.
    std::vector<std::string> GetAllAssetBundles() const;
    /// The full transitive dependency list of a bundle, ordered so that every
    /// bundle comes after the bundles it depends on; empty for an unknown bundle.
    std::vector<std::string> GetAllDependencies(const std::string& bundleName) const;
    /// The direct dependencies of a bundle; empty for an unknown bundle.
    std::vector<std::string> GetDirectDependencies(const std::string& bundleName) const;
    bool HasBundle(const std::string& bundleName) const { return m_bundles.count(bundleName) != 0; }
    const std::map<std::string, Entry>& entries() const { return m_bundles; }

protected:
    void OnDestroy() override { m_bundles.clear(); }

private:
    std::map<std::string, Entry> m_bundles;
};

} // namespace Host
