#pragma once
// Asset bundles: one file of named assets in the project's own format
// (docs/bundle-format.md). A bundle stays loaded, and listed in the registry of
// loaded bundles, until Unload is called. Two bundles of the same name cannot be
// loaded at the same time.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/AsyncOperation.h"
#include "host/bundle/AssetBundleManifest.h"
#include "host/bundle/Assets.h"
#include "host/bundle/BundleFormat.h"
#include "host/bundle/Asset.h"

namespace Host {

class AssetBundle;

/// A bundle load in progress; assetBundle() is set (or stays null on failure)
/// before the operation is done.
class AssetBundleCreateRequest : public AsyncOperation {
public:
    /// The loaded bundle, null while loading and after a failed load. Main thread.
    const std::shared_ptr<AssetBundle>& assetBundle() const { return m_bundle; }

private:
    friend class AssetBundle;
    void Finish(std::shared_ptr<AssetBundle> bundle);
    std::shared_ptr<AssetBundle> m_bundle;
};

/// An asset load in progress; asset() is set (or stays null) before done.
class AssetBundleRequest : public AsyncOperation {
public:
    /// The loaded asset, null while loading, when missing or on failure. Main thread.
    const std::shared_ptr<Asset>& asset() const { return m_asset; }
    template <class T>
    std::shared_ptr<T> GetAsset() const { return std::dynamic_pointer_cast<T>(m_asset); }

private:
    friend class AssetBundle;
    void Finish(std::shared_ptr<Asset> asset);
    std::shared_ptr<Asset> m_asset;
};

class AssetBundle : public detail::AssetOwner, public std::enable_shared_from_this<AssetBundle> {
public:
    /// The fixed bundle file extension: none. A bundle file's name is its bundle name.
    static constexpr const char* FILE_EXTENSION = BundleFormat::FILE_EXTENSION;

    /// Reads and opens a bundle file. Null, with a logged error naming the file
    /// and the reason, when it is missing, damaged or already loaded. Main thread.
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path);
    /// The same on the background loader; the bundle is registered and the
    /// operation completed on the main thread (at the next MainThread::Drain
    /// after the read; OnCompleted callbacks run at the drain after that). Main thread.
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path);
    /// Opens a bundle from bytes in memory. source names the bytes in log lines
    /// and source() (e.g. the file they were read from). Main thread.
    static std::shared_ptr<AssetBundle> LoadFromMemory(std::vector<std::uint8_t> bytes,
                                                       const std::string& source = "<memory>");
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromMemoryAsync(std::vector<std::uint8_t> bytes,
                                                                         const std::string& source = "<memory>");

    /// Every loaded bundle, in loading order. Any thread.
    static std::vector<std::shared_ptr<AssetBundle>> GetAllLoadedAssetBundles();
    /// The loaded bundle of that name, or null. Any thread.
    static std::shared_ptr<AssetBundle> FindLoaded(const std::string& bundleName);
    /// Unloads every loaded bundle. Main thread.
    static void UnloadAllAssetBundles(bool unloadAllObjects);

    ~AssetBundle() override;

    /// The bundle's name as stored in the file (e.g. "ui/wait", "Android").
    const std::string& name() const { return m_name; }
    /// Where it was loaded from: the file path, or "<memory>".
    const std::string& source() const { return m_source; }
    /// Direct dependency bundle names as stored in the file.
    const std::vector<std::string>& dependencies() const { return m_dependencies; }
    /// False after Unload. Main thread.
    bool isLoaded() const { return m_loaded; }

    /// Asset names in table-of-contents order (empty after Unload).
    std::vector<std::string> GetAllAssetNames() const;
    /// True when LoadAsset(name) would find an entry.
    bool Contains(const std::string& name) const;
    /// Kind of a named asset; none when missing.
    std::optional<AssetKind> GetAssetKind(const std::string& name) const;

    /// Loads a named asset: an exact name match first, otherwise the first
    /// entry whose name matches ignoring ASCII case. The same object is returned
    /// while it stays loaded. Null when missing (silently) or when its data
    /// cannot be decoded (with a logged error). Main thread.
    std::shared_ptr<Asset> LoadAsset(const std::string& name);
    template <class T>
    std::shared_ptr<T> LoadAsset(const std::string& name) { return std::dynamic_pointer_cast<T>(LoadAsset(name)); }
    /// LoadAsset<TextAsset>.
    std::shared_ptr<TextAsset> LoadTextAsset(const std::string& name) { return LoadAsset<TextAsset>(name); }
    /// Decodes on the background loader; completes on the main thread. Main thread.
    std::shared_ptr<AssetBundleRequest> LoadAssetAsync(const std::string& name);
    /// Every asset of the bundle, in table-of-contents order (failed ones left out).
    std::vector<std::shared_ptr<Asset>> LoadAllAssets();

    /// Unloads the bundle: drops its data and removes it from the registry.
    /// With true, every asset loaded from it is destroyed as well (isValid()
    /// false); with false they stay valid. Idempotent. Main thread.
    void Unload(bool unloadAllLoadedObjects);

    /// Destroys the loaded assets that nobody but this bundle holds; returns
    /// how many. Main thread.
    int UnloadUnusedAssets();

    /// The manifest of a loaded manifest bundle ("AssetBundleManifest"), or null.
    std::shared_ptr<AssetBundleManifest> LoadManifest() { return LoadAsset<AssetBundleManifest>(AssetBundleManifest::ASSET_NAME); }

    // detail::AssetOwner
    void Forget(const Asset* obj) override;

    AssetBundle(std::string source, std::shared_ptr<const std::vector<std::uint8_t>> data, BundleFormat::Contents contents);

private:
    const BundleFormat::Entry* FindEntry(const std::string& name) const;
    std::shared_ptr<Asset> Adopt(const std::string& entryName, std::shared_ptr<Asset> obj);
    static std::shared_ptr<AssetBundle> Register(std::shared_ptr<AssetBundle> bundle);

    std::string m_name;
    std::string m_source;
    std::vector<std::string> m_dependencies;
    std::shared_ptr<const std::vector<std::uint8_t>> m_data;  // immutable; shared with background decodes
    std::vector<BundleFormat::Entry> m_entries;
    std::unordered_map<std::string, std::size_t> m_index;      // exact name -> entry
    std::unordered_map<std::string, std::shared_ptr<Asset>> m_loadedAssets;  // entry name -> object
    bool m_loaded = true;
};

} // namespace Host
