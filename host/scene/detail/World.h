#pragma once
// Private: the scene system's state and the operations behind the public
// scene, component, routine and frame-loop APIs. Main thread only.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/scene/Component.h"
#include "host/scene/GameObject.h"
#include "host/scene/Routine.h"
#include "host/scene/Scene.h"
#include "host/scene/Transform.h"

namespace Host::detail {

struct SceneRecord {
    int handle = 0;
    std::string name;
    std::string path;
    int buildIndex = -1;
    bool loaded = true;
    std::vector<GameObject*> roots;
};

struct CoroutineState {
    WeakRef<ScriptBehaviour> owner;
    const ScriptBehaviour* ownerIdentity = nullptr;  // for stop-by-owner after the owner is gone
    std::vector<std::unique_ptr<Routine>> stack;      // [0] the started routine, back() the innermost
    YieldInstruction wait;
    int waitFrame = 0;
    double target = 0.0;
    long long serial = 0;
    bool running = false;
    bool finished = false;
    bool stopped = false;
};

enum class Phase { Start, FixedUpdate, Update, LateUpdate, GUI, Gizmos };
enum class RoutinePass { Fixed, AfterUpdate, EndOfFrame };

class World {
public:
    static World& Get();

    /// Fresh state: everything destroyed without hooks, a kept-objects scene
    /// and an empty start-up scene ("Untitled", active).
    void Reset();
    /// Destroys every object with hooks (engine shutdown), then releases them.
    void Shutdown();

    // ---- objects ----
    GameObject* NewObject(std::string name, bool building);
    Component* Attach(GameObject* go, std::unique_ptr<Component> component, int executionOrder);
    void SyncActivation(GameObject* go);
    void SyncComponent(Component* c);
    void SetEnabled(Behaviour* b, bool enabled);
    void Reparent(Transform* t, Transform* parent, bool worldPositionStays);
    void Destroy(Object* o, float delay);
    void DestroyNow(Object* o);
    void KeepAcrossLoads(Object* o);
    GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays,
                            const glm::vec3* position, const glm::quat* rotation, CloneContext* contextOut);
    std::vector<Component*> SearchComponents(bool includeInactive) const;
    GameObject* FindByName(std::string_view name) const;
    std::vector<GameObject*> FindByTag(std::string_view tag) const;
    SceneRecord* SceneOf(const GameObject* go);
    static std::string PathOf(const GameObject* go);
    void ProcessTimedDestroys();
    void ProcessPendingDestroys();
    void FreeDead();

    // ---- frame ----
    void RunStartPhase();
    void RunPhase(Phase phase);
    void BroadcastPause(bool paused);
    void BroadcastFocus(bool focused);
    void BroadcastQuit();

    // ---- routines ----
    Coroutine StartRoutine(ScriptBehaviour* owner, Routine routine);
    void StopRoutine(CoroutineState& state);
    void StopRoutinesOf(const ScriptBehaviour* owner);
    void ResumeRoutines(RoutinePass pass);
    long long fixedSerial = 0;
    long long endSerial = 0;

    // ---- scenes ----
    SceneRecord* Record(int handle);
    Scene LoadSceneText(const std::string& text, int buildIndex, const std::string& path, const std::string& name,
                        LoadSceneMode mode);
    void UpdateAsyncLoads();
    std::string Dump() const;

    std::map<int, SceneRecord> scenes;  // by handle, loaded or not
    std::vector<int> loadedOrder;       // loaded scenes (not the kept one) in load order
    int keptScene = 0;
    int activeScene = 0;
    int nextSceneHandle = 1;
    std::vector<BuildScene> buildScenes;
    std::vector<std::shared_ptr<SceneLoadOperation>> asyncLoads;
    int asyncLoadFrames = 1;
    std::vector<float> asyncLoadProgress;
    std::vector<std::pair<int, SceneManager::SceneLoadedCallback>> sceneLoadedCallbacks;
    int nextCallbackId = 1;

    /// Runs one hook, logging an exception with the object's path and the component's type.
    template <class F>
    static void CallHook(const Component* c, const char* hook, F&& fn);
    static void LogHookException(const Component* c, const char* hook, const char* what);

private:
    struct TimedDestroy {
        WeakRef<Object> target;
        double due;
    };

    void AddRoot(GameObject* go, int sceneHandle);
    void RemoveRoot(GameObject* go);
    void SyncTree(GameObject* go, bool parentActive);
    void MarkDestroyed(GameObject* go);
    void DestroyObjectNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void StepRoutine(CoroutineState& state);
    void SetWait(CoroutineState& state, YieldInstruction y);
    void LogRoutineException(const CoroutineState& state, const char* what);
    void RemoveBehaviour(ScriptBehaviour* b);
    GameObject* CloneTree(const GameObject* src, CloneContext& ctx,
                          std::vector<std::pair<const Component*, Component*>>& pairs);
    void FinishBuild(GameObject* root);
    static void ClearBuilding(GameObject* go);
    static void CollectTree(GameObject* go, std::vector<GameObject*>& out);

    std::map<int, std::unique_ptr<GameObject>> m_objects;  // live objects by instance id (creation order)
    std::vector<std::unique_ptr<GameObject>> m_deadObjects;
    std::vector<WeakRef<GameObject>> m_compact;  // objects holding destroyed components
    std::vector<WeakRef<Object>> m_pendingDestroy;
    std::vector<TimedDestroy> m_timedDestroys;
    std::vector<ScriptBehaviour*> m_behaviours;  // sorted by (slot, creation sequence)
    long long m_nextSequence = 0;
    std::vector<std::shared_ptr<CoroutineState>> m_routines;
};

template <class F>
void World::CallHook(const Component* c, const char* hook, F&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        LogHookException(c, hook, e.what());
    } catch (...) {
        LogHookException(c, hook, "unknown exception");
    }
}

} // namespace Host::detail
