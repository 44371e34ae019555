/*
 * Reuses scene objects instead of destroying them after each use. The registry finds a container
 * by pool name and forwards to it; the container clones its template, stamps the clone's mark with
 * the pool name, and stacks that mark while the object waits inactive under the holder. On return,
 * the stamped name leads the instance back to its container. Template, holder and stacked
 * instances are held weakly, so scene code may destroy them at any time and the container has to
 * check each one before use.
 */
#include "Core/Pool/SceneObjectPool.h"

#include <algorithm>

#include "host/Log.h"
#include "host/TypeName.h"
#include "host/scene/Transform.h"

namespace VornEngine::Core {

HOST_TYPE_NAME(SceneObjectPool, "VornEngine.Core.SceneObjectPool");
using SceneObjectPoolSingletonBase = ComponentSingleton<SceneObjectPool>;
HOST_TYPE_NAME(SceneObjectPoolSingletonBase, "VornEngine.ComponentSingleton`1[VornEngine.Core.SceneObjectPool]");
HOST_TYPE_NAME(SceneObjectPoolContainer, "VornEngine.Core.SceneObjectPoolContainer");

PooledSceneObject::PooledSceneObject() = default;
// A copied mark takes over both fields as they stand, so a clone can start with the template's
// pool name and free flag until MakeInstance sets them again.
PooledSceneObject::PooledSceneObject(const PooledSceneObject& other)
    : Host::Behaviour(other), poolName(other.poolName), isFree(other.isFree) {}

// ---- container -------------------------------------------------------------

SceneObjectPoolContainer::SceneObjectPoolContainer(std::string poolName, Host::GameObject* poolTemplate, int maxCount,
                                                   int initCount, Host::GameObject* holder)
    : m_poolName(std::move(poolName)), m_maxCount(maxCount), m_template(poolTemplate), m_root(holder) {
    // With maxCount 8 an initCount of 20 becomes 8, so the loop does not make instances that
    // Recycle would destroy at once. With maxCount 0 all 20 are made.
    if (maxCount > 0 && initCount > maxCount) initCount = maxCount;
    for (int i = 0; i < initCount; ++i) {
        PooledSceneObject* instance = MakeInstance(nullptr);
        // A missing template fails every time, so stopping here logs the error once rather than
        // initCount times.
        if (!instance) break;
        Recycle(instance);
    }
}

PooledSceneObject* SceneObjectPoolContainer::MakeInstance(Host::Transform* parent) {
    Host::GameObject* original = m_template.Get();
    if (!original) {
        Host::Debug::LogError("[SceneObjectPool] the template of pool '" + m_poolName + "' no longer exists");
        return nullptr;
    }
    Host::GameObject* clone = Host::Object::Instantiate(original, parent, false);
    if (!clone) return nullptr;
    // A template that carries the mark hands its copy down; otherwise the clone gets one.
    PooledSceneObject* mark = clone->GetComponent<PooledSceneObject>();
    if (!mark) mark = clone->AddComponent<PooledSceneObject>();
    if (!mark) return nullptr;
    // A mark copied from the template may say free; left so, Recycle would refuse the instance.
    mark->isFree = false;
    mark->poolName = m_poolName;
    return mark;
}

void SceneObjectPoolContainer::DropDestroyed() {
    std::erase_if(m_stacks, [](const Host::WeakRef<PooledSceneObject>& w) { return !w; });
}

int SceneObjectPoolContainer::count() const {
    // Counts live entries without removing dead ones, so the result can be lower than
    // m_stacks.size().
    return static_cast<int>(std::count_if(m_stacks.begin(), m_stacks.end(), [](const auto& w) { return static_cast<bool>(w); }));
}

void SceneObjectPoolContainer::SetMaxCount(int value) {
    m_maxCount = value;
    // Dead entries must not count towards the limit: with 5 entries, 2 of them destroyed, a limit
    // of 3 destroys nothing.
    DropDestroyed();
    if (value <= 0) return;
    while (static_cast<int>(m_stacks.size()) > value) {
        // Surplus is taken from the top, so the most recently returned instances go first.
        PooledSceneObject* surplus = m_stacks.back().Get();
        m_stacks.pop_back();
        if (surplus) Host::Object::Destroy(surplus->gameObject());
    }
}

PooledSceneObject* SceneObjectPoolContainer::Allocate(Host::Transform* parent) {
    // An instance destroyed by someone else while it waited is skipped.
    while (!m_stacks.empty()) {
        PooledSceneObject* pgo = m_stacks.back().Get();
        m_stacks.pop_back();
        if (!pgo) continue;
        // The instance is placed under its new parent while still inactive, and activated only
        // then.
        pgo->transform()->SetParent(parent, false);
        pgo->gameObject()->SetActive(true);
        pgo->isFree = false;
        return pgo;
    }
    return MakeInstance(parent);
}

bool SceneObjectPoolContainer::Recycle(PooledSceneObject* pgo) {
    // The alive test comes first because isFree may only be read from an existing object.
    if (!Host::Object::IsAlive(pgo) || pgo->isFree) return false;
    DropDestroyed();
    if (m_maxCount > 0 && static_cast<int>(m_stacks.size()) >= m_maxCount) {
        // The surplus instance leaves its parent before it is destroyed, and its mark stays not
        // free because no pool holds it.
        pgo->transform()->SetParent(nullptr, true);
        Host::Object::Destroy(pgo->gameObject());
        return false;
    }
    pgo->gameObject()->SetActive(false);
    m_stacks.emplace_back(pgo);
    pgo->isFree = true;
    // If the holder was destroyed, the instance is still kept, but without a parent.
    Host::GameObject* holder = m_root.Get();
    pgo->transform()->SetParent(holder ? holder->transform() : nullptr, false);
    return true;
}

// ---- pool registry ---------------------------------------------------------

SceneObjectPool::SceneObjectPool() = default;
SceneObjectPool::~SceneObjectPool() = default;

void SceneObjectPool::CreatePool(const std::string& poolName, Host::GameObject* poolTemplate, int maxCount,
                                 int initCount) {
    // For a known name the other arguments are ignored: a different template or limit does not
    // change the existing pool.
    if (m_poolDic.count(poolName)) return;
    Host::GameObject* holder = Host::GameObject::Create(poolName);
    holder->transform()->SetParent(transform(), true);
    // The container makes its first instances before it is in the map. That works because its
    // constructor calls its own Recycle, not the registry's, which would find no pool of that name
    // yet.
    m_poolDic.emplace(poolName,
                      std::make_unique<SceneObjectPoolContainer>(poolName, poolTemplate, maxCount, initCount, holder));
}

SceneObjectPoolContainer* SceneObjectPool::GetPool(const std::string& poolName) {
    auto it = m_poolDic.find(poolName);
    return it == m_poolDic.end() ? nullptr : it->second.get();
}

PooledSceneObject* SceneObjectPool::Allocate(const std::string& poolName, Host::Transform* parent) {
    SceneObjectPoolContainer* container = GetPool(poolName);
    if (!container) {
        Host::Debug::LogError("[SceneObjectPool] Allocate: there is no pool named '" + poolName +
                              "'; create the pool first with CreatePool");
        return nullptr;
    }
    return container->Allocate(parent);
}

bool SceneObjectPool::Recycle(PooledSceneObject* pgo) {
    if (!Host::Object::IsAlive(pgo)) return false;
    // The name in the mark alone decides the pool, and the container does not compare it with its
    // own, so code that changes poolName sends the instance to another pool.
    SceneObjectPoolContainer* container = GetPool(pgo->poolName);
    if (!container) {
        Host::Debug::LogError("[SceneObjectPool] Recycle: there is no pool named '" + pgo->poolName +
                              "'; create the pool first with CreatePool");
        return false;
    }
    return container->Recycle(pgo);
}

} // namespace VornEngine::Core
