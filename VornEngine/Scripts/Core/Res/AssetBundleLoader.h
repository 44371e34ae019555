#pragma once
// Loads a bundle (with its dependencies) and, optionally, one asset in it.
//
//     auto loader = AssetBundleLoader::Allocate("Assets/Prefabs/Tree.prefab");   // through the bundle mapping
//     if (loader->LoadSync()) use(loader->assetRes()->GetAsset<Host::ObjectTemplate>());
//     loader->Unload();
//
//     auto ui = AssetBundleLoader::Allocate("ui/main", "", ResNotificationListener(
//         [](bool ready, Res* bundle) { ... }));                               // the bundle alone
//     ui->LoadAsync();
//
// Asynchronously, for a loader with an asset: the bundle's dependencies
// (each after its own), then the bundle file, then the asset, then the
// caller's listener, once, with the asset record. A bundle-only loader hands
// its listener the bundle record when loading asynchronously and no record
// when loading synchronously.
//
// Main thread only.
#include <memory>
#include <stdexcept>
#include <string>

#include "Core/Res/AssetRes.h"
#include "Core/Res/BundleRes.h"
#include "Core/Res/ResLoader.h"

namespace VornEngine::Core {

/// A resource path that the bundle mapping does not know.
class ResMappingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AssetBundleLoader final : public ResLoader, public std::enable_shared_from_this<AssetBundleLoader> {
public:
    AssetBundleLoader();

    /// A loader for a resource path, mapped through AssetBundleDB. A path the
    /// mapping does not know has been logged ("assetbundle mapping data not
    /// exist:" + path) and throws ResMappingError with that text.
    static std::shared_ptr<AssetBundleLoader> Allocate(const std::string& resPath,
                                                       ResNotificationListener listener = nullptr);
    /// A loader for a bundle and an asset in it; an empty asset name covers
    /// the bundle alone.
    static std::shared_ptr<AssetBundleLoader> Allocate(const std::string& bundleName, const std::string& assetName,
                                                       ResNotificationListener listener);

    /// Takes the references: the bundle record (created when missing) and,
    /// unless the asset name is empty, the asset record; keeps the listener.
    void Init(const std::string& bundleName, const std::string& assetName, ResNotificationListener listener);

    /// Bundle, then asset (also when the bundle failed); the listener gets
    /// (both loaded, the asset record or none); returns both loaded.
    bool LoadSync() override;
    /// Listens to the bundle record and starts its load.
    void LoadAsync() override;
    /// Lets go of both records, drops the listener and returns to the pool.
    void Unload() override;
    void OnReceiveNotification(bool ready, Res* res) override;

    const std::shared_ptr<BundleRes>& bundleRes() const { return m_bundleRes; }
    const std::shared_ptr<AssetRes>& assetRes() const { return m_assetRes; }
    /// True when the loader covers the bundle alone.
    bool only() const { return m_only; }

    void Recycle() override;

private:
    ResNotificationListener OwnListener();

    std::shared_ptr<BundleRes> m_bundleRes;
    std::shared_ptr<AssetRes> m_assetRes;
    // The lives of the two records when this loader took its references.
    std::uint64_t m_bundleLife = 0;
    std::uint64_t m_assetLife = 0;
    bool m_only = true;
};

} // namespace VornEngine::Core
