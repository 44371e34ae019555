/*
 * Hands out pooled instances by template path and takes them back. A spawn uses the id's pool if
 * there is one; otherwise it loads the template through a bundle loader and makes the pool. A
 * despawn finds its pool through the id stored in the instance's PO component. Each pool pairs a
 * stack of idle instances with a count of those handed out, and the timed sweep uses both to
 * choose between freeing the pool and thinning it. pools and m_poolOrder must hold the same ids,
 * because the sweep looks up each ordered id with at().
 */
#include "Scripts/Manager/PoolManager.h"

#include <algorithm>

#include "Core/Res/AssetBundleLoader.h"
#include "Scripts/MainGame.h"
#include "host/Log.h"
#include "host/Time.h"
#include "host/bundle/Assets.h"
#include "host/scene/GameObject.h"
#include "host/scene/TemplateInstance.h"
#include "host/scene/Transform.h"

namespace TavikGame {

namespace {

// The pools' own parent of idle instances when there is no game root.
Host::WeakRef<Host::GameObject>& OwnPoolRoot() {
    // Held weakly: once the object is destroyed the reference tests false, and PoolRoot makes a
    // new one.
    static Host::WeakRef<Host::GameObject> root;
    return root;
}

} // namespace

// ---- Pool ----------------------------------------------------------------------

Pool::Pool(std::string pid, std::shared_ptr<Host::ObjectTemplate> prefab)
    : m_pid(std::move(pid)), m_prefab(std::move(prefab)) {}

Host::GameObject* Pool::Spawn(Host::Transform* parent, const glm::vec3& position, const glm::quat& rotation) {
    if (!parent) parent = PoolManager::PoolRoot();
    // An idle instance destroyed by someone else is passed over.
    while (!m_stacks.empty() && !m_stacks.back()) m_stacks.pop_back();
    // The top entry, if there is one, is now alive; entries further down may still refer to
    // destroyed instances.
    if (!m_stacks.empty()) {
        PO* po = m_stacks.back().Get();
        m_stacks.pop_back();
        // Cleared on the way out, or the next Despawn would take the instance for one already
        // returned and ignore it.
        po->idle = false;
        // The local scale goes along unchanged (as a fresh instance's is the
        // template's); position and rotation are set in world space.
        Host::Transform* t = po->transform();
        t->SetParent(parent, false);
        // Has to follow SetParent: with false the local values are kept, so the change of parent
        // can move the object in the world and would spoil a pose set earlier.
        t->SetPositionAndRotation(position, rotation);
        ++m_balance;
        return po->gameObject();
    }
    // Reached only when no live idle instance is left, so a pool can go on reusing its instances
    // after its template has become invalid.
    if (!m_prefab || !m_prefab->isValid()) {
        Host::Debug::LogError("PoolManager: the template of pool '" + m_pid + "' is no longer loaded");
        return nullptr;
    }
    Host::GameObject* go = Host::TemplateInstance::Instantiate(*m_prefab, parent, position, rotation);
    PO* po = go->GetComponent<PO>();
    // A template may bring a PO of its own; that one is used, and its fields are overwritten
    // below.
    if (!po) po = go->AddComponent<PO>();
    po->pid = m_pid;
    po->idle = false;
    // Counted only once an instance exists, so a failed spawn leaves the balance as it was.
    ++m_balance;
    return go;
}

void Pool::Despawn(PO* po) {
    // A second pass through here would also lower m_balance twice for one spawn, and isEmpty could
    // then report true while other instances are still in use.
    if (po->idle) {
        Host::Debug::LogWarning("PoolManager: '" + po->gameObject()->name() + "' is already idle in pool '" + m_pid +
                                "'; the second despawn is ignored");
        return;
    }
    Host::Transform* t = po->transform();
    // Read before the change of parent, which keeps local values and may shift the world position.
    // An instance at (12, 3, 40) is parked at (12, -1000, 40).
    glm::vec3 at = t->position();
    at.y = PARK_Y;
    t->SetParent(PoolManager::PoolRoot(), false);
    t->SetPosition(at);
    po->idle = true;
    m_stacks.emplace_back(po);
    --m_balance;
}

// Pops up to count entries from the top of the stack. An entry whose instance is already gone uses
// up one of the count, so fewer objects may be destroyed than asked for. m_balance stays as it is,
// since idle instances were subtracted when they were despawned.
void Pool::DestroyTop(std::size_t count) {
    for (std::size_t i = 0; i < count && !m_stacks.empty(); ++i) {
        PO* po = m_stacks.back().Get();
        m_stacks.pop_back();
        if (!po) continue;
        // Destroyed at once, which also takes it off the pool root (a
        // deferred destroy would have to detach it first).
        Host::Object::DestroyImmediate(po->gameObject());
    }
}

// Instances still handed out are not on the stack, so they survive this; resetting the balance
// only forgets them.
void Pool::Release() {
    DestroyTop(m_stacks.size());
    m_balance = 0;
}

void Pool::AutoFree() {
    const std::size_t n = m_stacks.size();
    // A single idle instance needs its own case, since 1 / 2 is 0 and it would never go. With none
    // returned in between, 5 idle instances shrink to 3, 2, 1 and then 0 over four sweeps.
    DestroyTop(n > 1 ? n / 2 : n);
}

// ---- PoolManager ---------------------------------------------------------------

PoolManager::PoolManager() = default;
// A manager that goes (one replaced by a tool or a test; the game root's own
// lives as long as the process) gives back the bundle references it holds.
// Its instances stay with the scene they are in.
PoolManager::~PoolManager() {
    for (auto& [id, loader] : bundleLoaders)
        if (loader) loader->Unload();
    bundleLoaders.clear();
}

Host::Transform* PoolManager::PoolRoot() {
    // Looked up on every call, so a game root that appears later takes over from the pools' own
    // object. Instances parked before that are not moved.
    if (MainGame* game = MainGame::Current(); game && game->poolRoot) return game->poolRoot;
    Host::WeakRef<Host::GameObject>& own = OwnPoolRoot();
    if (!own) {
        Host::GameObject* root = Host::GameObject::Create("PoolRoot");
        Host::Object::DontDestroyOnLoad(root);
        own = Host::WeakRef<Host::GameObject>(root);
    }
    return own->transform();
}

Host::GameObject* PoolManager::Spawn(const std::string& pid, Host::Transform* parent, const glm::vec3& position,
                                     const glm::quat& rotation) {
    if (auto it = pools.find(pid); it != pools.end()) return it->second->Spawn(parent, position, rotation);

    std::shared_ptr<VornEngine::Core::AssetBundleLoader> loader;
    // A loader can be present without a pool when an earlier spawn failed after allocating it. It
    // is used again, which keeps one loader per id.
    if (auto it = bundleLoaders.find(pid); it != bundleLoaders.end()) {
        loader = it->second;
    } else {
        try {
            loader = VornEngine::Core::AssetBundleLoader::Allocate(pid);
        } catch (const VornEngine::Core::ResMappingError&) {
            return nullptr;  // logged by the mapping
        }
        // Stored before the load is tried, so that after a failure the next spawn can retry with
        // it and the destructor can still unload it.
        bundleLoaders.emplace(pid, loader);
    }
    if (!loader->LoadSync()) {
        Host::Debug::LogError("PoolManager: the template of pool '" + pid + "' could not be loaded");
        return nullptr;
    }
    std::shared_ptr<Host::ObjectTemplate> prefab =
        loader->assetRes() ? loader->assetRes()->GetAsset<Host::ObjectTemplate>() : nullptr;
    if (!prefab) {
        Host::Debug::LogError("PoolManager: the asset of pool '" + pid + "' is not a scene-object template");
        return nullptr;
    }
    return AddPool(pid, std::move(prefab)).Spawn(parent, position, rotation);
}

Pool& PoolManager::AddPool(const std::string& pid, std::shared_ptr<Host::ObjectTemplate> prefab) {
    // Inserts an empty pointer and fills it only when the id is new, so each id enters m_poolOrder
    // once. For a known id the given prefab is not used.
    auto [it, added] = pools.try_emplace(pid);
    if (added) {
        it->second = std::make_unique<Pool>(pid, std::move(prefab));
        m_poolOrder.push_back(pid);
    }
    return *it->second;
}

void PoolManager::Despawn(Host::GameObject* object) {
    if (!Host::Object::IsAlive(object)) return;
    if (PO* po = object->GetComponent<PO>()) {
        if (auto it = pools.find(po->pid); it != pools.end()) {
            it->second->Despawn(po);
            return;
        }
    }
    Host::Object::Destroy(object);
}

void PoolManager::OnUpdate() {
    _freeTime -= Host::Time::deltaTime();
    if (_freeTime > 0.0f) return;
    for (const std::string& id : m_poolOrder) {
        Pool& pool = *pools.at(id);
        // Only collected here: freeing a pool erases from m_poolOrder, which would invalidate this
        // loop. A pool with everything handed out and nothing idle goes to AutoFree, which then
        // does nothing.
        if (pool.isEmpty()) emptyPools.push_back(id);
        else pool.AutoFree();
    }
    // The ids were collected in creation order, so walking backwards frees the youngest pool
    // first.
    for (auto it = emptyPools.rbegin(); it != emptyPools.rend(); ++it) {
        // Refers into emptyPools rather than to a map key or an m_poolOrder element, so it stays
        // valid through the erasures below.
        const std::string& id = *it;
        // A pool added directly through AddPool may have no loader, hence the lookup instead of an
        // assumed entry.
        if (auto loader = bundleLoaders.find(id); loader != bundleLoaders.end()) {
            std::shared_ptr<VornEngine::Core::AssetBundleLoader> held = std::move(loader->second);
            bundleLoaders.erase(loader);
            held->Unload();
        }
        if (auto pool = pools.find(id); pool != pools.end()) {
            std::unique_ptr<Pool> freed = std::move(pool->second);
            pools.erase(pool);
            freed->Release();
        }
        if (auto at = std::find(m_poolOrder.begin(), m_poolOrder.end(), id); at != m_poolOrder.end()) m_poolOrder.erase(at);
    }
    emptyPools.clear();
    // Set afresh rather than added to, so overshoot is not carried over: if a 0.3 s frame takes
    // the timer from 0.1 to -0.2, the next sweep is still a full second away.
    _freeTime = FREE_TIME;
}

} // namespace TavikGame
