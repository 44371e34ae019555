/*
 * Loads a bundle, and optionally one asset in it, for a caller that holds a pooled loader.
 * Allocate takes a loader from the pool and Init binds it to the shared records from ResCache;
 * LoadSync or LoadAsync then reports to the listener, and Unload gives the records back and
 * returns the loader to the pool. The asynchronous path is a chain: the bundle's notification
 * starts the asset load, and the asset's notification reaches the listener.
 */
#include "Core/Res/AssetBundleLoader.h"

#include "Core/Pool/ObjectPool.h"
#include "Core/Res/AssetBundleDB.h"
#include "Core/Res/ResCache.h"
#include "host/TypeName.h"

HOST_TYPE_NAME(VornEngine::Core::AssetBundleLoader, "VornEngine.Core.AssetBundleLoader");

namespace VornEngine::Core {

AssetBundleLoader::AssetBundleLoader() = default;

std::shared_ptr<AssetBundleLoader> AssetBundleLoader::Allocate(const std::string& resPath,
                                                               ResNotificationListener listener) {
    std::optional<AssetBundleMappingData> data = AssetBundleDB::GetMappingData(resPath);
    // Thrown before a loader is taken from the pool, so a bad path costs no pooled item.
    if (!data) throw ResMappingError("assetbundle mapping data not exist:" + resPath);
    return Allocate(data->bundleName, data->assetName, std::move(listener));
}

std::shared_ptr<AssetBundleLoader> AssetBundleLoader::Allocate(const std::string& bundleName,
                                                               const std::string& assetName,
                                                               ResNotificationListener listener) {
    std::shared_ptr<AssetBundleLoader> loader = ObjectPool<AssetBundleLoader>::Instance()->Allocate();
    loader->Init(bundleName, assetName, std::move(listener));
    return loader;
}

void AssetBundleLoader::Init(const std::string& bundleName, const std::string& assetName,
                             ResNotificationListener listener) {
    m_only = assetName.empty();
    m_bundleRes = ResCache::Get<BundleRes>(*ResData::AllocateBundle(bundleName), true);
    // The generation is noted with the record, so that Unload passes Release the value read here
    // and not whatever the record has by then.
    m_bundleLife = m_bundleRes ? m_bundleRes->generation() : 0;
    m_assetRes.reset();
    if (!m_only) m_assetRes = ResCache::Get<AssetRes>(*ResData::AllocateAsset(assetName, bundleName), true);
    m_assetLife = m_assetRes ? m_assetRes->generation() : 0;
    m_listener = std::move(listener);
}

// Bound anew on each call, so removing a notification relies on two bindings of the same object
// and member being equal. The weak binding keeps a waiting record from holding the loader alive.
ResNotificationListener AssetBundleLoader::OwnListener() {
    return ResNotificationListener::BindWeak(shared_from_this(), &AssetBundleLoader::OnReceiveNotification);
}

bool AssetBundleLoader::LoadSync() {
    const bool bundleLoaded = m_bundleRes && m_bundleRes->LoadSync();
    // The asset is tried even when the bundle failed; it then fails at once.
    const bool assetLoaded = m_only || (m_assetRes && m_assetRes->LoadSync());
    const bool loaded = bundleLoaded && assetLoaded;
    // For a bundle-only loader the record passed here is null, while the asynchronous path passes
    // the bundle record.
    NotifyListener(loaded, m_assetRes.get());
    return loaded;
}

void AssetBundleLoader::LoadAsync() {
    if (!m_bundleRes) {
        // No record to load (the loader was unloaded, or no engine runs).
        NotifyListener(false, nullptr);
        return;
    }
    // The local pointer keeps the record alive until LoadAsync returns, even if a listener called
    // meanwhile unloads this loader and clears the member. Registering before the load means a
    // notification sent during the call is not missed.
    std::shared_ptr<BundleRes> bundle = m_bundleRes;
    bundle->AddNotification(OwnListener());
    bundle->LoadAsync();
}

void AssetBundleLoader::OnReceiveNotification(bool ready, Res* res) {
    // Only this loader's own records count: a notification already under way
    // when the loader was unloaded (and perhaps allocated again) is not for it.
    if (!res || (res != m_bundleRes.get() && res != m_assetRes.get())) return;
    switch (res->type()) {
    case ResType::Asset:
        // Removed before the listener runs, since the listener may unload this loader or start
        // another load.
        res->RemoveNotification(OwnListener());
        NotifyListener(ready, res);
        break;
    case ResType::Bundle:
        res->RemoveNotification(OwnListener());
        if (m_only) {
            NotifyListener(ready, res);
        } else if (m_assetRes) {
            // Also when the bundle failed: the asset record then fails at once and reports not ready.
            std::shared_ptr<AssetRes> asset = m_assetRes;
            asset->AddNotification(OwnListener());
            asset->LoadAsync();
        }
        break;
    default:
        break;
    }
}

void AssetBundleLoader::Unload() {
    const ResNotificationListener own = OwnListener();
    if (m_bundleRes) {
        // Moving the record out empties the member first, so a notification arriving during the
        // release fails the record check in OnReceiveNotification.
        std::shared_ptr<BundleRes> bundle = std::move(m_bundleRes);
        bundle->RemoveNotification(own);
        bundle->Release(m_bundleLife);
    }
    if (m_assetRes) {
        std::shared_ptr<AssetRes> asset = std::move(m_assetRes);
        asset->RemoveNotification(own);
        asset->Release(m_assetLife);
    }
    m_listener = nullptr;
    // Comes last, because from here on the pool may hand this loader to another caller. Repeating
    // Unload while the loader waits in the pool has no further effect: both records are empty and
    // the pool refuses a recycled item.
    Recycle();
}

void AssetBundleLoader::Recycle() { ObjectPool<AssetBundleLoader>::Instance()->Recycle(shared_from_this()); }

} // namespace VornEngine::Core
