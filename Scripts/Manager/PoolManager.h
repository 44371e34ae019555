#pragma once
// Instance pools: one pool per scene-object template, keyed by the template's
// resource path (the pool id).
//
//     GameObject* tree = MainGame::PoolManager()->Spawn("Art/Map/tree.prefab", nullptr, position, rotation);
//     if (tree) ...                                   // none when the template could not be loaded
//     MainGame::PoolManager()->Despawn(tree);         // parked at y = -1000 under the game root's poolRoot
//
// The first Spawn of an id loads the template synchronously through the
// bundle mapping and keeps one bundle loader for it; later spawns reuse the
// idle instances of its pool, last parked first. Once a second of frame time
// (and on the first frame) the manager sweeps: a pool whose instances are all
// back is freed with its bundle reference; every other pool destroys half of
// its idle instances (at least one). The pool never activates or
// deactivates an instance: a parked one is only out of sight, and the draw
// list marks objects that far down as pooled.
//
// A despawn of an instance that is already idle in its pool is ignored with a
// warning, so two spawns never hand out one object. Main thread only.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "Scripts/Manager/ManagerBase.h"
#include "host/scene/Component.h"
#include "host/scene/Object.h"

namespace Host {
class GameObject;
class ObjectTemplate;
class Transform;
}

namespace VornEngine::Core {
class AssetBundleLoader;
}

namespace TavikGame {

/// Added to every instance a pool makes: the pool it belongs to.
class PO : public Host::Component {
    HOST_COMPONENT(PO, "TavikGame.PO")

    /// The pool id (the template's resource path).
    std::string pid;
    /// True while the instance is idle on its pool's stack.
    bool idle = false;
};

/// The instances of one template.
class Pool {
public:
    /// The height a despawned instance is parked at (x and z kept).
    static constexpr float PARK_Y = -1000.0f;

    Pool(std::string pid, std::shared_ptr<Host::ObjectTemplate> prefab);
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    std::string m_pid;
    std::shared_ptr<Host::ObjectTemplate> m_prefab;
    /// The idle instances; the last one parked is reused first.
    std::vector<Host::WeakRef<PO>> m_stacks;
    /// Instances handed out and not yet returned.
    int m_balance = 0;

    /// At least one instance idle and none handed out.
    bool isEmpty() const { return !m_stacks.empty() && m_balance < 1; }

    /// An instance under `parent` (none: the pool root) at a world position
    /// and rotation: the top idle one, or a new one made from the template.
    /// None only when the template is no longer valid (logged).
    Host::GameObject* Spawn(Host::Transform* parent, const glm::vec3& position, const glm::quat& rotation);
    /// Parks the instance at y = -1000 under the pool root and makes it idle;
    /// ignored (with a warning) when it is idle already.
    void Despawn(PO* po);
    /// Destroys every idle instance; m_balance = 0.
    void Release();
    /// Destroys the top half of the idle instances (rounded down), one when
    /// only one is idle.
    void AutoFree();

private:
    void DestroyTop(std::size_t count);
};

class PoolManager : public ManagerBase {
public:
    /// Seconds of frame time between two sweeps.
    static constexpr float FREE_TIME = 1.0f;

    PoolManager();
    /// Gives back the bundle references of every pool id.
    ~PoolManager() override;

    /// An instance of the template at resource path `pid`, from its pool or
    /// from the template loaded now; none when it cannot be loaded or is not
    /// a scene-object template (logged; the next call tries again).
    Host::GameObject* Spawn(const std::string& pid, Host::Transform* parent, const glm::vec3& position,
                            const glm::quat& rotation);
    /// The component T of the spawned object; none when nothing was spawned.
    template <class T>
    T* Spawn(const std::string& pid, Host::Transform* parent, const glm::vec3& position, const glm::quat& rotation);
    /// Back to its pool when it carries a PO naming a known pool, otherwise
    /// destroyed (at the end of the frame).
    void Despawn(Host::GameObject* object);

    /// The sweep (see the top of this file).
    void OnUpdate() override;

    /// The parent of idle instances: the game root's poolRoot; without a game
    /// root (a tool, a benchmark), an object of the pools' own.
    static Host::Transform* PoolRoot();

    /// Pool id -> pool.
    std::unordered_map<std::string, std::unique_ptr<Pool>> pools;
    /// Pool id -> the bundle loader of its template (one reference per id).
    std::unordered_map<std::string, std::shared_ptr<VornEngine::Core::AssetBundleLoader>> bundleLoaders;
    /// Scratch of one sweep: the ids of the pools to free.
    std::vector<std::string> emptyPools;
    /// Seconds until the next sweep; 0 at first, so the first frame sweeps.
    float _freeTime = 0.0f;

    /// Adds the pool of a template already loaded (Spawn's own step once the
    /// template is in; a tool or a benchmark may hand one in directly). A
    /// pool already there for `pid` is kept and returned.
    Pool& AddPool(const std::string& pid, std::shared_ptr<Host::ObjectTemplate> prefab);

    /// The pool ids in the order their pools were made (the sweep's order).
    const std::vector<std::string>& poolOrder() const { return m_poolOrder; }

private:
    std::vector<std::string> m_poolOrder;
};

template <class T>
T* PoolManager::Spawn(const std::string& pid, Host::Transform* parent, const glm::vec3& position,
                      const glm::quat& rotation) {
    Host::GameObject* object = Spawn(pid, parent, position, rotation);
    return object ? object->GetComponent<T>() : nullptr;
}

} // namespace TavikGame
