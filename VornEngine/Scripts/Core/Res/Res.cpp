#include "Core/Res/Res.h"

#include "Core/Res/ResCache.h"
#include "host/Log.h"
#include "host/Resources.h"
#include "host/TypeName.h"

HOST_TYPE_NAME(VornEngine::Core::Res, "VornEngine.Core.Res");

namespace VornEngine::Core {

namespace {

// What the run queue holds for one queued load: the record and the life the
// load belongs to, so a load queued in an earlier life of a pooled record is
// recognised when it finally runs.
class PendingLoad final : public IRunAsyncObject {
public:
    PendingLoad(std::shared_ptr<Res> record, std::uint64_t generation, Host::Routine (*run)(Res&, IRunAsync*, std::uint64_t))
        : m_record(std::move(record)), m_generation(generation), m_run(run) {}
    Host::Routine AsyncRun(IRunAsync* runner) override { return m_run(*m_record, runner, m_generation); }

private:
    std::shared_ptr<Res> m_record;
    std::uint64_t m_generation;
    Host::Routine (*m_run)(Res&, IRunAsync*, std::uint64_t);
};

} // namespace

// Gives PendingLoad access to the protected RunLoad without widening the class's interface.
struct ResRunAccess {
    static Host::Routine Run(Res& record, IRunAsync* runner, std::uint64_t generation) {
        return record.RunLoad(runner, generation);
    }
};

void Res::Release() {
    --m_refCount;
    if (m_refCount > 0 || m_zeroReached || m_isRecycled) return;
    m_zeroReached = true;
    // Leaving the cache may drop the last owner other than this call.
    std::shared_ptr<Res> keepAlive = shared_from_this();
    OnZeroRef();
}

void Res::Release(std::uint64_t life) {
    if (life != m_generation || m_isRecycled) {
        Host::Debug::LogWarning("[Res] a release from an earlier life is ignored: the record has been recycled since" +
                                (m_isRecycled ? std::string() : " and now holds '" + m_bundleName +
                                                                    (m_assetName.empty() ? "" : "/" + m_assetName) + "'"));
        return;
    }
    Release();
}

void Res::AddNotification(const ResNotificationListener& listener) {
    if (!listener) return;
    m_notificationListener.Add(listener);
}

void Res::RemoveNotification(const ResNotificationListener& listener) {
    if (!listener) return;
    m_notificationListener.Remove(listener);
}

void Res::Notification(bool ready) {
    if (m_notificationListener.IsNull()) return;
    // A listener may unload the last loader of this record while the rest still run.
    std::shared_ptr<Res> keepAlive = shared_from_this();
    const Host::CallbackChain<void(bool, Res*)> snapshot = m_notificationListener;
    snapshot.Invoke(ready, this);
}

void Res::BeginLife(const ResData& data) {
    m_assetName = data.m_assetName;
    m_bundleName = data.m_bundleName;
    m_type = data.m_type;
    m_state = ResState::Waiting;
    m_asset.reset();
    m_assetBundle.reset();
    m_refCount = 0;
    m_notificationListener.Clear();
    m_zeroReached = false;
    ++m_generation;
}

void Res::StartAssetLoad(const std::function<bool()>& prepare) {
    if (m_state == ResState::Ready) {
        Notification(true);
        return;
    }
    if (m_state == ResState::Loading) return;
    if (prepare()) {
        m_state = ResState::Loading;
        if (PushToRunAsync()) return;
    }
    m_state = ResState::Failed;
    Notification(false);
}

bool Res::ContinueQueuedAssetLoad(IRunAsync* runner, std::uint64_t generation) {
    if (!IsCurrentLife(generation)) {
        runner->OnRunAsync();
        return false;
    }
    if (m_state == ResState::Ready && m_asset) {
        runner->OnRunAsync();
        Notification(true);
        return false;
    }
    return true;
}

bool Res::PushToRunAsync() {
    RunAsync* queue = RunAsync::Instance();
    if (!queue) return false;
    queue->Push(std::make_shared<PendingLoad>(shared_from_this(), m_generation, &ResRunAccess::Run));
    return true;
}

ResData Res::KeyData() const {
    ResData data;
    data.Init(m_assetName, m_bundleName, m_type);
    return data;
}

void Res::RemoveFromCache() { ResCache::RemoveIfSame(KeyData(), this); }

void Res::UnloadSingleAsset(const std::shared_ptr<Host::Asset>& asset) {
    if (!asset || asset->isTemplate() || !asset->isValid()) return;
    Host::Resources::UnloadAsset(asset);
}

void Res::DiscardStaleAsset(const std::shared_ptr<Host::Asset>& loaded) const {
    if (!loaded) return;
    // The host hands out one object per loaded asset, so a newer record of the
    // same key may be holding exactly this object.
    if (std::shared_ptr<Res> live = ResCache::Peek(KeyData()); live && live->asset() == loaded) return;
    UnloadSingleAsset(loaded);
}

} // namespace VornEngine::Core
