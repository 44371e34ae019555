#include "Core/Res/BundleRes.h"

#include <algorithm>

#include "Core/Pool/ObjectPool.h"
#include "Core/Res/AssetBundleDB.h"
#include "Core/Res/ResCache.h"
#include "Core/Utils/AppUtils.h"
#include "Core/Utils/FilePathUtils.h"
#include "host/Log.h"
#include "host/TypeName.h"

HOST_TYPE_NAME(VornEngine::Core::BundleRes, "VornEngine.Core.BundleRes");

namespace VornEngine::Core {

BundleRes::BundleRes() = default;

std::shared_ptr<BundleRes> BundleRes::Allocate(const ResData& data) {
    std::shared_ptr<BundleRes> record = ObjectPool<BundleRes>::Instance()->Allocate();
    record->Init(data);
    return record;
}

void BundleRes::Init(const ResData& data) {
    BeginLife(data);
    m_request.reset();
    m_dependencies.clear();
    m_dependencyLives.clear();
    m_dependWaitCount = 0;
    m_inSyncLoad = false;
}

std::string BundleRes::FilePath() const { return FilePathUtils::Combine(AppUtils::BundleRootDirectory(), m_bundleName); }

ResNotificationListener BundleRes::DependencyListener() {
    return ResNotificationListener::BindWeak(std::static_pointer_cast<BundleRes>(shared_from_this()),
                                             &BundleRes::OnReceiveNotification);
}

bool BundleRes::FindDependencies() {
    const std::vector<std::string> names = AssetBundleDB::GetDependencies(m_bundleName);
    std::vector<std::shared_ptr<BundleRes>> fresh;
    std::vector<std::uint64_t> freshLives;
    fresh.reserve(names.size());
    freshLives.reserve(names.size());
    for (const std::string& name : names) {
        std::shared_ptr<BundleRes> dependency = ResCache::Get<BundleRes>(*ResData::AllocateBundle(name), true);
        if (!dependency) continue;
        if (dependency.get() == this) {
            // A damaged manifest naming the bundle among its own dependencies:
            // waiting for itself would never end.
            Host::Debug::LogError("BundleRes: bundle '" + m_bundleName + "' is listed among its own dependencies");
            dependency->Release();
            continue;
        }
        freshLives.push_back(dependency->generation());
        fresh.push_back(std::move(dependency));
    }
    // The new references are taken before the earlier attempt's are given
    // back, so a shared dependency never drops to zero in between.
    std::vector<std::shared_ptr<BundleRes>> earlier = std::move(m_dependencies);
    std::vector<std::uint64_t> earlierLives = std::move(m_dependencyLives);
    m_dependencies = std::move(fresh);
    m_dependencyLives = std::move(freshLives);
    ReleaseDependencies(earlier, earlierLives);
    return !m_dependencies.empty();
}

void BundleRes::ReleaseDependencies(std::vector<std::shared_ptr<BundleRes>>& dependencies,
                                    std::vector<std::uint64_t>& lives) {
    if (dependencies.empty()) return;
    const ResNotificationListener listener = DependencyListener();
    for (std::size_t i = 0; i < dependencies.size(); ++i) {
        dependencies[i]->RemoveNotification(listener);
        if (i < lives.size()) dependencies[i]->Release(lives[i]);
        else dependencies[i]->Release();
    }
    dependencies.clear();
    lives.clear();
}

bool BundleRes::LoadSync() {
    if (m_state == ResState::Ready) return true;
    if (m_inSyncLoad) {
        Host::Debug::LogError("BundleRes: dependency cycle through bundle '" + m_bundleName + "'");
        return false;
    }
    // An asynchronous load under way keeps its dependency list (it is waiting
    // for their notifications); the file is then loaded here and that load
    // finds the bundle already in place when it resumes.
    const bool asyncRunning = m_state == ResState::Loading;
    const std::uint64_t life = generation();
    m_inSyncLoad = true;
    m_state = ResState::Loading;

    bool dependenciesLoaded = true;
    if (asyncRunning ? !m_dependencies.empty() : FindDependencies()) {
        const std::vector<std::shared_ptr<BundleRes>> dependencies = m_dependencies;
        for (const std::shared_ptr<BundleRes>& dependency : dependencies)
            dependenciesLoaded = dependency->LoadSync() && dependenciesLoaded;
    }
    if (!IsCurrentLife(life)) return false;  // let go of while its dependencies loaded
    m_inSyncLoad = false;
    if (!dependenciesLoaded) {
        m_state = ResState::Failed;
        return false;
    }

    std::shared_ptr<Host::AssetBundle> bundle;
    if (m_request && m_request->isDone() && m_request->assetBundle()) bundle = m_request->assetBundle();
    else bundle = Host::AssetBundle::LoadFromFile(FilePath());
    m_assetBundle = bundle;
    m_state = bundle ? ResState::Ready : ResState::Failed;
    return bundle != nullptr;
}

void BundleRes::LoadAsync() {
    if (m_state == ResState::Ready) {
        Notification(true);
        return;
    }
    if (m_state == ResState::Loading) return;

    m_state = ResState::Loading;
    if (!FindDependencies()) {
        if (!PushToRunAsync()) {
            m_state = ResState::Failed;
            Notification(false);
        }
        return;
    }
    m_dependWaitCount = static_cast<std::int32_t>(m_dependencies.size());
    const std::uint64_t life = generation();
    const ResNotificationListener listener = DependencyListener();
    // Dependencies that are Ready already notify inside this loop; the loop
    // still visits every one of them.
    const std::vector<std::shared_ptr<BundleRes>> dependencies = m_dependencies;
    for (const std::shared_ptr<BundleRes>& dependency : dependencies) {
        if (!IsCurrentLife(life)) return;  // let go of by a listener meanwhile
        dependency->AddNotification(listener);
        dependency->LoadAsync();
    }
}

void BundleRes::OnReceiveNotification(bool ready, Res* res) {
    // A dependency's failure does not stop this bundle's own file from loading.
    (void)ready;
    if (!res) return;
    res->RemoveNotification(DependencyListener());
    // A notification already under way when this record was let go of (and
    // perhaps handed out again) comes from a bundle this life does not wait for.
    const bool waitedFor = std::any_of(m_dependencies.begin(), m_dependencies.end(),
                                       [res](const std::shared_ptr<BundleRes>& d) { return d.get() == res; });
    if (!waitedFor || m_state != ResState::Loading || m_dependWaitCount <= 0) return;
    m_dependWaitCount -= 1;
    // Each dependency notifies once per attempt (its listener is removed
    // right here), so the count passes zero exactly once.
    if (m_dependWaitCount != 0) return;
    if (!PushToRunAsync()) {
        m_state = ResState::Failed;
        Notification(false);
    }
}

Host::Routine BundleRes::RunLoad(IRunAsync* runner, std::uint64_t life) {
    if (!IsCurrentLife(life)) {
        runner->OnRunAsync();
        co_return;
    }
    if (m_assetBundle) {
        // Loaded synchronously while this load waited in the queue.
        m_state = ResState::Ready;
        runner->OnRunAsync();
        Notification(true);
        co_return;
    }

    std::shared_ptr<Host::AssetBundleCreateRequest> request = Host::AssetBundle::LoadFromFileAsync(FilePath());
    m_request = request;
    co_await request;
    std::shared_ptr<Host::AssetBundle> bundle = request->assetBundle();

    if (!IsCurrentLife(life)) {
        // The record was let go of (and perhaps handed out again) meanwhile:
        // the file this load opened belongs to nobody.
        if (bundle) bundle->Unload(true);
        runner->OnRunAsync();
        co_return;
    }

    if (m_request == request) m_request.reset();
    bool ready = false;
    if (m_assetBundle) {
        // A synchronous load got there first; keep that one.
        if (bundle && bundle != m_assetBundle) bundle->Unload(true);
        ready = true;
    } else if (bundle) {
        m_assetBundle = bundle;
        ready = true;
    }
    m_state = ready ? ResState::Ready : ResState::Failed;
    runner->OnRunAsync();
    Notification(ready);
}

void BundleRes::OnZeroRef() {
    std::vector<std::shared_ptr<BundleRes>> dependencies = std::move(m_dependencies);
    std::vector<std::uint64_t> lives = std::move(m_dependencyLives);
    ReleaseDependencies(dependencies, lives);
    if (m_assetBundle) m_assetBundle->Unload(true);
    m_request.reset();
    m_asset.reset();
    m_assetBundle.reset();
    m_dependWaitCount = 0;
    m_inSyncLoad = false;
    Recycle();
}

void BundleRes::Recycle() {
    RemoveFromCache();
    m_notificationListener.Clear();
    ObjectPool<BundleRes>::Instance()->Recycle(std::static_pointer_cast<BundleRes>(shared_from_this()));
}

} // namespace VornEngine::Core
