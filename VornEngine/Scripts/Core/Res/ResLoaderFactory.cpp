/*
 * Forwards to the loaders' own Allocate functions and moves the listener along, adding no state of
 * its own.
 */
#include "Core/Res/ResLoaderFactory.h"

namespace VornEngine::Core {

std::shared_ptr<AssetBundleLoader> ResLoaderFactory::CreateAssetBundleLoader(const std::string& bundleName,
                                                                             const std::string& assetName,
                                                                             ResNotificationListener listener) {
    return AssetBundleLoader::Allocate(bundleName, assetName, std::move(listener));
}

std::shared_ptr<ResourceLoader> ResLoaderFactory::CreateResourceLoader(const std::string& assetName,
                                                                       ResNotificationListener listener) {
    // The loader takes its record reference during this call, so even one that is never loaded has
    // to be given back with Unload.
    return ResourceLoader::Allocate(assetName, std::move(listener));
}

} // namespace VornEngine::Core
