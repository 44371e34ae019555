#pragma once
// Pools of scene-object instances made from named templates.
//
//     SceneObjectPool::Instance()->CreatePool("hit", hitTemplate, 8, 2);
//     PooledSceneObject* hit = SceneObjectPool::Instance()->Allocate("hit", parent);
//     ...
//     SceneObjectPool::Instance()->Recycle(hit);
//
// Each pool keeps its free instances, inactive, under a holder object named
// after the pool, a child of the SceneObjectPool component's object
// ("VornEngine/SceneObjectPool/<pool name>"). Every instance carries a
// PooledSceneObject that names its pool and says whether it is free.
// Instances keep their local placement when they move between a parent and
// the holder. A return to a full pool destroys the instance; a second return
// of a free instance is refused.
//
// Main thread only.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Core/Singleton/ComponentSingleton.h"
#include "Core/Singleton/ComponentSingletonPath.h"
#include "host/scene/Component.h"
#include "host/scene/GameObject.h"

namespace VornEngine::Core {

/// The mark on each pooled instance.
class PooledSceneObject : public Host::Behaviour {
    HOST_COMPONENT(PooledSceneObject, "VornEngine.Core.PooledSceneObject")

    PooledSceneObject();
    PooledSceneObject(const PooledSceneObject& other);

    /// The pool the instance belongs to.
    std::string poolName;
    /// True while the instance waits in its pool.
    bool isFree = false;
};

class SceneObjectPoolContainer {
public:
    /// Makes min(initCount, maxCount when > 0) instances of the template and
    /// recycles them under `holder`. maxCount 0 or less means no limit.
    SceneObjectPoolContainer(std::string poolName, Host::GameObject* poolTemplate, int maxCount, int initCount,
                             Host::GameObject* holder);

    const std::string& poolName() const { return m_poolName; }
    int maxCount() const { return m_maxCount; }
    /// Stores the limit; a positive limit below the number of free instances
    /// destroys the surplus.
    void SetMaxCount(int value);
    /// Free instances.
    int count() const;
    /// The holder object of the free instances (none once destroyed).
    Host::GameObject* root() const { return m_root.Get(); }

    /// A free instance (moved under `parent`, local placement kept, activated),
    /// or a new instance of the template under `parent`; marked not free.
    /// None, with an error, when the template no longer exists.
    PooledSceneObject* Allocate(Host::Transform* parent);
    /// False for none or a free instance. When maxCount (> 0) instances are
    /// free already, the instance is detached and destroyed: false. Otherwise
    /// it is deactivated, kept, marked free and moved under the holder: true.
    bool Recycle(PooledSceneObject* pgo);

private:
    PooledSceneObject* MakeInstance(Host::Transform* parent);
    void DropDestroyed();

    std::string m_poolName;
    int m_maxCount;
    Host::WeakRef<Host::GameObject> m_template;
    Host::WeakRef<Host::GameObject> m_root;
    std::vector<Host::WeakRef<PooledSceneObject>> m_stacks;  // back() is the top
};

class SceneObjectPool : public ComponentSingleton<SceneObjectPool> {
public:
    static constexpr ComponentSingletonPath componentSingletonPath{"VornEngine/SceneObjectPool"};

    SceneObjectPool();
    ~SceneObjectPool() override;

    /// Creates the pool `poolName` (nothing when it exists already): a holder
    /// object of that name under this component's object, and its container.
    void CreatePool(const std::string& poolName, Host::GameObject* poolTemplate, int maxCount, int initCount);
    /// An instance of the named pool under `parent`; none with an error when
    /// there is no such pool.
    PooledSceneObject* Allocate(const std::string& poolName, Host::Transform* parent);
    /// Hands the instance back to the pool it names; false with an error when
    /// there is no such pool, false for none.
    bool Recycle(PooledSceneObject* pgo);

    /// The named container, or null.
    SceneObjectPoolContainer* GetPool(const std::string& poolName);

private:
    std::map<std::string, std::unique_ptr<SceneObjectPoolContainer>> m_poolDic;
};

} // namespace VornEngine::Core
