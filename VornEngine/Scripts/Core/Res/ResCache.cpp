/*
 * Keeps the shared records in one dictionary on the singleton instance. Only Get touches the
 * count: a hit and a newly made record both leave with one more reference, which the caller has to
 * release. The removals and Peek leave counts alone. The component's start and end also switch the
 * text loading to these records and back.
 */
#include "Core/Res/ResCache.h"

#include "Core/Res/ResBundleTextBackend.h"
#include "Core/Res/ResFactory.h"
#include "host/TypeName.h"

namespace VornEngine::Core {

HOST_TYPE_NAME(ResCache, "VornEngine.Core.ResCache");
using ResCacheSingletonBase = ComponentSingleton<ResCache>;
HOST_TYPE_NAME(ResCacheSingletonBase, "VornEngine.ComponentSingleton`1[VornEngine.Core.ResCache]");

ResCache::ResCache() = default;
ResCache::~ResCache() = default;

void ResCache::InitializeSingleton() {
    // From now on the table reader and the localization runtime load their
    // text assets through these records too, so a bundle that both use is
    // loaded once and counted together.
    ResBundleTextBackend::Install();
}

void ResCache::OnDestroyed() {
    // Runs before the base class ends the singleton, so new text loaders stop being routed here
    // first.
    ResBundleTextBackend::Uninstall();
    ComponentSingleton<ResCache>::OnDestroyed();
}

std::shared_ptr<Res> ResCache::Get(const ResData& data, bool createNew) { return Get(data, createNew, nullptr); }

std::shared_ptr<Res> ResCache::Get(const ResData& data, bool createNew, bool (*accept)(const Res&)) {
    ResCache* cache = Instance();
    if (!cache) return nullptr;
    const Key key = KeyOf(data);
    if (auto it = cache->resDictionary.find(key); it != cache->resDictionary.end()) {
        // Tested before Retain, so a record of the wrong type is refused with its count unchanged.
        if (accept && !accept(*it->second)) return nullptr;
        it->second->Retain();
        return it->second;
    }
    if (!createNew) return nullptr;
    std::shared_ptr<Res> record = ResFactory::Create(data);
    if (!record || (accept && !accept(*record))) return nullptr;
    // A new life starts at count 0 and the dictionary's own pointer is not counted, so the
    // resulting 1 belongs to the caller.
    record->Retain();
    cache->resDictionary.emplace(key, record);
    return record;
}

void ResCache::Remove(const ResData& data) {
    if (!HasInstance()) return;
    Instance()->resDictionary.erase(KeyOf(data));
}

bool ResCache::RemoveIfSame(const ResData& data, const Res* record) {
    if (!HasInstance()) return false;
    ResCache* cache = Instance();
    auto it = cache->resDictionary.find(KeyOf(data));
    if (it == cache->resDictionary.end() || it->second.get() != record) return false;
    cache->resDictionary.erase(it);
    return true;
}

// The returned pointer keeps the object's memory, not its loaded content: other users' releases
// can still unload and recycle the record.
std::shared_ptr<Res> ResCache::Peek(const ResData& data) {
    if (!HasInstance()) return nullptr;
    ResCache* cache = Instance();
    auto it = cache->resDictionary.find(KeyOf(data));
    return it == cache->resDictionary.end() ? nullptr : it->second;
}

std::size_t ResCache::Count() { return HasInstance() ? Instance()->resDictionary.size() : 0; }

} // namespace VornEngine::Core
