#pragma once
// The two ways to make a loader. Main thread only.
#include <memory>
#include <string>

#include "Core/Res/AssetBundleLoader.h"
#include "Core/Res/ResourceLoader.h"

namespace VornEngine::Core {

class ResLoaderFactory {
public:
    ResLoaderFactory() = delete;
    /// AssetBundleLoader::Allocate(bundleName, assetName, listener).
    static std::shared_ptr<AssetBundleLoader> CreateAssetBundleLoader(const std::string& bundleName,
                                                                      const std::string& assetName,
                                                                      ResNotificationListener listener);
    /// ResourceLoader::Allocate(assetName, listener).
    static std::shared_ptr<ResourceLoader> CreateResourceLoader(const std::string& assetName,
                                                                ResNotificationListener listener);
};

} // namespace VornEngine::Core
