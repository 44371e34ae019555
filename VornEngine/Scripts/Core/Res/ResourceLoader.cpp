/*
 * Holds one reference on a built-in resource's record from Init to Unload and relays load results
 * to the caller's listener. A synchronous load reports directly; an asynchronous one registers
 * with the record and unregisters when the result arrives.
 */
#include "Core/Res/ResourceLoader.h"

#include "Core/Pool/ObjectPool.h"
#include "Core/Res/ResCache.h"
#include "host/TypeName.h"

HOST_TYPE_NAME(VornEngine::Core::ResourceLoader, "VornEngine.Core.ResourceLoader");

namespace VornEngine::Core {

ResourceLoader::ResourceLoader() = default;

std::shared_ptr<ResourceLoader> ResourceLoader::Allocate(const std::string& assetName, ResNotificationListener listener) {
    std::shared_ptr<ResourceLoader> loader = ObjectPool<ResourceLoader>::Instance()->Allocate();
    loader->Init(assetName, std::move(listener));
    return loader;
}

void ResourceLoader::Init(const std::string& assetName, ResNotificationListener listener) {
    m_mainRes = ResCache::Get<ResourceRes>(*ResData::AllocateResource(assetName), true);
    m_mainLife = m_mainRes ? m_mainRes->generation() : 0;
    m_listener = std::move(listener);
}

ResNotificationListener ResourceLoader::OwnListener() {
    // The binding is weak, so a record does not keep its listeners' loaders alive. Each call
    // builds a new binding that equals the earlier ones by target and method, which is how the
    // removals find it.
    return ResNotificationListener::BindWeak(shared_from_this(), &ResourceLoader::OnReceiveNotification);
}

bool ResourceLoader::LoadSync() {
    const bool loaded = m_mainRes && m_mainRes->LoadSync();
    NotifyListener(loaded, m_mainRes.get());
    return loaded;
}

void ResourceLoader::LoadAsync() {
    if (!m_mainRes) {
        NotifyListener(false, nullptr);
        return;
    }
    // The local copy keeps the record alive: a Ready record notifies inside LoadAsync, and the
    // caller's listener may unload this loader, emptying m_mainRes. For the same reason the
    // listener is added before the load starts.
    std::shared_ptr<ResourceRes> record = m_mainRes;
    record->AddNotification(OwnListener());
    record->LoadAsync();
}

void ResourceLoader::OnReceiveNotification(bool ready, Res* res) {
    if (!res || res != m_mainRes.get()) return;
    // Removed before the caller is told, so a load started from inside the listener keeps its own
    // registration.
    res->RemoveNotification(OwnListener());
    NotifyListener(ready, res);
}

void ResourceLoader::Unload() {
    if (m_mainRes) {
        std::shared_ptr<ResourceRes> record = std::move(m_mainRes);
        record->RemoveNotification(OwnListener());
        record->Release(m_mainLife);
    }
    m_listener = nullptr;
    Recycle();
}

void ResourceLoader::Recycle() { ObjectPool<ResourceLoader>::Instance()->Recycle(shared_from_this()); }

} // namespace VornEngine::Core
