/*
 * Loads one named asset out of a bundle that another record has already loaded. Both load paths go
 * through SearchAssetBundle: LoadSync then reads the asset on the spot, while LoadAsync queues
 * RunLoad, which awaits the host's request. When the last reference goes, OnZeroRef gives the
 * bundle record back and returns this one to the pool.
 */
#include "Core/Res/AssetRes.h"

#include "Core/Pool/ObjectPool.h"
#include "Core/Res/ResCache.h"
#include "host/TypeName.h"

HOST_TYPE_NAME(VornEngine::Core::AssetRes, "VornEngine.Core.AssetRes");

namespace VornEngine::Core {

AssetRes::AssetRes() = default;

std::shared_ptr<AssetRes> AssetRes::Allocate(const ResData& data) {
    std::shared_ptr<AssetRes> record = ObjectPool<AssetRes>::Instance()->Allocate();
    record->Init(data);
    return record;
}

void AssetRes::Init(const ResData& data) {
    BeginLife(data);
    m_request.reset();
    m_bundleRes.reset();
}

bool AssetRes::SearchAssetBundle() {
    if (m_assetBundle) return true;
    // One lookup per life: each successful lookup takes a reference, which
    // this record gives back once, when it reaches zero.
    if (!m_bundleRes) {
        m_bundleRes = ResCache::Get<BundleRes>(*ResData::AllocateBundle(m_bundleName), false);
        m_bundleLife = m_bundleRes ? m_bundleRes->generation() : 0;
    }
    // A cached record whose bundle is not loaded gives null here; the reference stays, so a later
    // attempt only asks for the bundle again.
    if (m_bundleRes) m_assetBundle = m_bundleRes->assetBundle();
    return m_assetBundle != nullptr;
}

bool AssetRes::LoadSync() {
    if (m_state == ResState::Ready) return true;
    if (!SearchAssetBundle()) {
        m_state = ResState::Failed;
        return false;
    }
    m_state = ResState::Loading;
    m_asset = m_assetBundle->LoadAsset(m_assetName);
    // No listener is called here; a load still queued finds the record Ready and notifies when it
    // runs.
    m_state = m_asset ? ResState::Ready : ResState::Failed;
    return m_asset != nullptr;
}

void AssetRes::LoadAsync() {
    StartAssetLoad([this] { return SearchAssetBundle(); });
}

Host::Routine AssetRes::RunLoad(IRunAsync* runner, std::uint64_t life) {
    if (!ContinueQueuedAssetLoad(runner, life)) co_return;
    std::shared_ptr<Host::AssetBundle> bundle = m_assetBundle;
    if (!bundle || !bundle->isLoaded()) {
        m_state = ResState::Failed;
        runner->OnRunAsync();
        Notification(false);
        co_return;
    }

    std::shared_ptr<Host::AssetBundleRequest> request = bundle->LoadAssetAsync(m_assetName);
    m_request = request;
    co_await request;
    FinishAssetLoad(runner, life, m_request, request);
}

void AssetRes::OnZeroRef() {
    UnloadSingleAsset(m_asset);
    if (m_bundleRes) {
        // The asset goes first, while its bundle is still held. Moving the member out empties it
        // before Release, which may unload the bundle.
        std::shared_ptr<BundleRes> bundleRes = std::move(m_bundleRes);
        bundleRes->Release(m_bundleLife);
    }
    m_request.reset();
    m_asset.reset();
    m_assetBundle.reset();
    Recycle();
}

void AssetRes::Recycle() {
    // The cache key is built from the current names, so this must precede the pool handing the
    // record to a new Init.
    RemoveFromCache();
    m_notificationListener.Clear();
    ObjectPool<AssetRes>::Instance()->Recycle(std::static_pointer_cast<AssetRes>(shared_from_this()));
}

} // namespace VornEngine::Core
