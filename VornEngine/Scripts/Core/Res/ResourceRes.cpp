/*
 * Fills a record from the host's built-in resources, at once or through a queued request, and
 * returns it to its pool when the last reference goes. RunLoad carries the number of the life that
 * asked across its waits and hands it to the base class with the request, since a pooled record
 * can begin another life meanwhile.
 */
#include "Core/Res/ResourceRes.h"

#include "Core/Pool/ObjectPool.h"
#include "host/TypeName.h"

HOST_TYPE_NAME(VornEngine::Core::ResourceRes, "VornEngine.Core.ResourceRes");

namespace VornEngine::Core {

ResourceRes::ResourceRes() = default;

std::shared_ptr<ResourceRes> ResourceRes::Allocate(const ResData& data) {
    std::shared_ptr<ResourceRes> record = ObjectPool<ResourceRes>::Instance()->Allocate();
    record->Init(data);
    return record;
}

void ResourceRes::Init(const ResData& data) {
    BeginLife(data);
    m_request.reset();
}

bool ResourceRes::LoadSync() {
    m_state = ResState::Loading;
    m_asset = Host::Resources::Load(m_assetName);
    m_state = m_asset ? ResState::Ready : ResState::Failed;
    return m_asset != nullptr;
}

void ResourceRes::LoadAsync() {
    StartAssetLoad([] { return true; });
}

Host::Routine ResourceRes::RunLoad(IRunAsync* runner, std::uint64_t life) {
    if (!ContinueQueuedAssetLoad(runner, life)) co_return;
    std::shared_ptr<Host::ResourceRequest> request = Host::Resources::LoadAsync(m_assetName);
    // The local copy keeps the request alive through the wait even if OnZeroRef or Init resets
    // m_request.
    m_request = request;
    co_await request;
    FinishAssetLoad(runner, life, m_request, request);
}

void ResourceRes::OnZeroRef() {
    // Must come before the reset below, which empties the pointer this call needs.
    UnloadSingleAsset(m_asset);
    m_request.reset();
    m_asset.reset();
    Recycle();
}

void ResourceRes::Recycle() {
    RemoveFromCache();
    m_notificationListener.Clear();
    ObjectPool<ResourceRes>::Instance()->Recycle(std::static_pointer_cast<ResourceRes>(shared_from_this()));
}

} // namespace VornEngine::Core
