#pragma once
// Synchronous loads of text assets from asset bundles, for the table reader
// and the localization runtime. A loader is bound to one bundle and,
// optionally, one asset in it; LoadSync loads both, and Unload releases what
// the loader holds.
//
// Loaders come from a backend. Until the resource system installs its own
// (SetBackend), a stand-in works on the host's bundles directly: it resolves
// resource paths through the bundle mapping file "<bundle root>/<platform>.json",
// loads bundle files (and their dependencies) from the bundle root, borrows a
// bundle that is already loaded, and on Unload unloads only the bundles it
// loaded itself.
//
// Main thread.
#include <memory>
#include <stdexcept>
#include <string>

#include "host/bundle/Assets.h"

namespace VornEngine::Core {

/// A resource path the bundle mapping does not know, or a loader that cannot
/// serve the request.
class BundleTextLoaderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class BundleTextLoader {
public:
    virtual ~BundleTextLoader() = default;

    /// Loads the bundle (with its dependencies) and then the asset, when the
    /// loader names one. True when everything loaded.
    virtual bool LoadSync() = 0;
    /// The loader's own asset as text; none when it names no asset, did not
    /// load, or is not a text asset.
    virtual std::shared_ptr<Host::TextAsset> textAsset() const = 0;
    /// Another asset of the loaded bundle as text; none when the bundle is not
    /// loaded, has no such asset, or the asset is not text.
    virtual std::shared_ptr<Host::TextAsset> LoadTextAsset(const std::string& assetName) = 0;
    /// Releases the bundle and asset references. Idempotent.
    virtual void Unload() = 0;

    /// Makes loaders. The resource system plugs its AssetBundleLoader in here.
    class Backend {
    public:
        virtual ~Backend() = default;
        /// By resource path through the bundle mapping; an unknown path is
        /// logged "assetbundle mapping data not exist:" + path and throws
        /// BundleTextLoaderError.
        virtual std::unique_ptr<BundleTextLoader> Allocate(const std::string& resPath) = 0;
        /// For a bundle and an asset in it; an empty asset name covers the bundle only.
        virtual std::unique_ptr<BundleTextLoader> Allocate(const std::string& bundleName,
                                                           const std::string& assetName) = 0;
    };

    /// Loaders from the backend in use.
    static std::unique_ptr<BundleTextLoader> Allocate(const std::string& resPath);
    static std::unique_ptr<BundleTextLoader> Allocate(const std::string& bundleName, const std::string& assetName);

    /// Puts a backend in use; null restores the host-bundle stand-in.
    static void SetBackend(std::shared_ptr<Backend> backend);
    /// The stand-in over the host's bundles (see the file comment).
    static std::shared_ptr<Backend> HostBackend();

    /// Name of the bundle mapping file under the bundle root: the platform's
    /// name followed by ".json" ("Android.json").
    static std::string MappingFileName();
};

/// Unloads a loader when the scope ends, on every path.
class BundleTextLoaderGuard {
public:
    explicit BundleTextLoaderGuard(BundleTextLoader* loader) : m_loader(loader) {}
    ~BundleTextLoaderGuard() {
        if (m_loader) m_loader->Unload();
    }
    BundleTextLoaderGuard(const BundleTextLoaderGuard&) = delete;
    BundleTextLoaderGuard& operator=(const BundleTextLoaderGuard&) = delete;

private:
    BundleTextLoader* m_loader;
};

} // namespace VornEngine::Core
