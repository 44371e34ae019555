#pragma once
// The resource system's loaders behind BundleTextLoader, the synchronous
// text loading of the table reader and the localization runtime. Installed
// while the resource cache exists (ResCache does it), so those text assets
// come through the same reference-counted records as every other user's and
// a shared bundle is loaded once.
//
// Main thread only.
#include <memory>

#include "Core/Res/BundleTextLoader.h"

namespace VornEngine::Core {

class ResBundleTextBackend final : public BundleTextLoader::Backend {
public:
    /// By resource path through AssetBundleDB's mapping; an unknown path is
    /// logged there and throws BundleTextLoaderError.
    std::unique_ptr<BundleTextLoader> Allocate(const std::string& resPath) override;
    /// An AssetBundleLoader for the bundle and (unless empty) the asset.
    std::unique_ptr<BundleTextLoader> Allocate(const std::string& bundleName, const std::string& assetName) override;

    /// Puts this backend in use (again and again: idempotent).
    static void Install();
    /// Restores the host-bundle stand-in when this backend is the one in use.
    static void Uninstall();
    /// True while installed.
    static bool installed();
};

} // namespace VornEngine::Core
