/*
 * Owns the scene objects and drives their life: creation, cloning, activation, frame hooks,
 * routines and destruction. Changes of active or enabled state end in SyncComponent, which
 * compares the wanted state with the one last delivered and calls a hook only on a difference.
 * Destroying runs the hooks, clears the pointer behind weak references and parks the memory until
 * FreeDead, so pointers still held up the call stack stay readable. Since hooks may change the
 * tree and the lists, the loops that call them walk snapshots or indices and test the state again.
 */
#include "host/scene/detail/World.h"

#include <algorithm>

#include "host/Log.h"
#include "host/Time.h"
#include "host/detail/ApplicationControl.h"
#include "host/detail/TimeControl.h"
#include "host/scene/ComponentFactory.h"

namespace Host::detail {

namespace {

// Deferred destroys may queue more destroys from their hooks; bound the rounds
// per frame so a hook that keeps doing so cannot hang the frame.
constexpr int MAX_DESTROY_ROUNDS = 64;
// Start hooks may add and enable more behaviours; same bound for the Start phase.
constexpr int MAX_START_PASSES = 16;

std::string TypeText(const Component* c) { return c ? std::string(c->TypeName()) : std::string("<none>"); }

// Takes one entry (children and roots are listed once each) out of a list,
// looking from the back: what leaves is most often what came last (a pool
// takes back the instance it parked last), so that stays cheap for long lists.
template <class T>
void EraseFromBack(std::vector<T*>& list, const T* entry) {
    auto it = std::find(list.rbegin(), list.rend(), entry);
    // A reverse iterator's base() is one place after its element, hence the step: for B in [A, B,
    // C], it.base() is C and next(it).base() is B.
    if (it != list.rend()) list.erase(std::next(it).base());
}

} // namespace

World& World::Get() {
    static World* world = [] {
        auto* w = new World();  // never destroyed: objects may be touched during static teardown
        w->Reset();
        ApplicationControl::SetLifecycleListeners([](bool paused) { World::Get().BroadcastPause(paused); },
                                                  [](bool focused) { World::Get().BroadcastFocus(focused); });
        return w;
    }();
    return *world;
}

// ---------------------------------------------------------------- lifetime

void World::Reset() {
    for (auto& sp : std::vector(m_routines)) StopRoutine(*sp);
    m_routines.clear();
    // Weak references are cleared for all objects before any is freed, so a destructor run by the
    // clear below finds null and not a half-destroyed neighbour.
    for (auto& [id, go] : m_objects) {
        for (auto& c : go->m_components) c->m_life->object = nullptr;
        go->m_life->object = nullptr;
    }
    m_objects.clear();
    m_deadObjects.clear();
    m_compact.clear();
    m_pendingDestroy.clear();
    m_timedDestroys.clear();
    m_behaviours.clear();
    asyncLoads.clear();
    sceneLoadedCallbacks.clear();
    asyncLoadFrames = 1;
    asyncLoadProgress.clear();
    fixedSerial = 0;
    endSerial = 0;

    scenes.clear();
    loadedOrder.clear();
    nextSceneHandle = 1;
    SceneRecord kept;
    kept.handle = nextSceneHandle++;
    kept.name = "DontDestroyOnLoad";
    keptScene = kept.handle;
    scenes[kept.handle] = kept;
    SceneRecord untitled;
    untitled.handle = nextSceneHandle++;
    untitled.name = "Untitled";
    activeScene = untitled.handle;
    scenes[untitled.handle] = untitled;
    loadedOrder.push_back(untitled.handle);
}

// Unlike Reset, runs the destroy hooks: first the loaded scenes in load order, then the kept
// scene, then whatever is still registered, such as objects made by those hooks.
void World::Shutdown() {
    std::vector<int> handles = loadedOrder;
    handles.push_back(keptScene);
    for (int h : handles) {
        SceneRecord* r = Record(h);
        if (!r) continue;
        for (GameObject* root : std::vector(r->roots))
            if (Object::IsAlive(root)) DestroyObjectNow(root);
    }
    // Ids are gathered first because DestroyObjectNow erases from m_objects, which would break a
    // direct loop. One call can take a whole subtree, so each id is looked up again.
    std::vector<int> left;
    for (auto& [id, go] : m_objects) left.push_back(id);
    for (int id : left) {
        auto it = m_objects.find(id);
        if (it != m_objects.end() && Object::IsAlive(it->second.get())) DestroyObjectNow(it->second.get());
    }
    FreeDead();
    Reset();
}

// ---------------------------------------------------------------- objects

GameObject* World::NewObject(std::string name, bool building) {
    auto go = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    auto t = std::unique_ptr<Transform>(new Transform());
    t->m_gameObject = go.get();
    // Marked as awoken so that SyncComponent does not call Awake on a Transform.
    t->m_awoken = true;
    go->m_components.push_back(std::move(t));
    go->m_building = building;
    GameObject* raw = go.get();
    m_objects.emplace(raw->GetInstanceID(), std::move(go));
    if (!building) {
        AddRoot(raw, activeScene);
        raw->m_activeDelivered = true;
    }
    return raw;
}

std::string World::PathOf(const GameObject* go) {
    if (!go) return "<no object>";
    std::vector<const std::string*> names;
    for (const Transform* t = go->transform(); t; t = t->parent()) names.push_back(&t->gameObject()->name());
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += **it;
    }
    return path;
}

SceneRecord* World::Record(int handle) {
    auto it = scenes.find(handle);
    return it == scenes.end() ? nullptr : &it->second;
}

// Goes through the topmost ancestor because m_scene is kept up to date for roots only; a child's
// own value may be left from an earlier time as a root.
SceneRecord* World::SceneOf(const GameObject* go) {
    if (!go) return nullptr;
    const Transform* root = go->transform()->root();
    return Record(root->gameObject()->m_scene);
}

// Falls back from the requested scene to the active one and then to the kept one when a scene is
// missing or not loaded. The object is appended, so it becomes the last root.
void World::AddRoot(GameObject* go, int sceneHandle) {
    SceneRecord* r = Record(sceneHandle);
    if (!r || !r->loaded) r = Record(activeScene);
    if (!r || !r->loaded) r = Record(keptScene);
    r->roots.push_back(go);
    go->m_scene = r->handle;
}

void World::RemoveRoot(GameObject* go) {
    SceneRecord* r = Record(go->m_scene);
    if (!r) return;
    EraseFromBack(r->roots, go);
}

// Takes ownership and, unless the object is being built, syncs at once: on an active object Awake
// and OnEnable have run by the time this returns. A null component is treated as a request for a
// second Transform and yields the existing one.
Component* World::Attach(GameObject* go, std::unique_ptr<Component> component, int executionOrder) {
    if (!component) {
        Debug::LogError("AddComponent: '" + PathOf(go) + "' already has a Transform; a scene object has exactly one");
        return go->transform();
    }
    if (!Object::IsAlive(go) || go->m_dying) {
        Debug::LogError("AddComponent: cannot add " + TypeText(component.get()) + " to '" + PathOf(go) +
                        "', which is destroyed");
        return nullptr;
    }
    Component* raw = component.get();
    raw->m_gameObject = go;
    if (auto* sb = dynamic_cast<ScriptBehaviour*>(raw)) {
        sb->m_executionOrder = executionOrder;
        sb->m_sequence = ++m_nextSequence;
        auto before = [](const ScriptBehaviour* a, const ScriptBehaviour* b) {
            return a->m_executionOrder != b->m_executionOrder ? a->m_executionOrder < b->m_executionOrder
                                                              : a->m_sequence < b->m_sequence;
        };
        // Keeps m_behaviours sorted by execution order, then by age. The new sequence number is
        // the highest, so with orders [-10, 0, 5] another 0 lands between the old 0 and the 5.
        m_behaviours.insert(std::upper_bound(m_behaviours.begin(), m_behaviours.end(), sb, before), sb);
    }
    go->m_components.push_back(std::move(component));
    if (!go->m_building) SyncComponent(raw);
    return raw;
}

void World::RemoveBehaviour(ScriptBehaviour* b) {
    auto it = std::find(m_behaviours.begin(), m_behaviours.end(), b);
    if (it != m_behaviours.end()) m_behaviours.erase(it);
}

// Brings one component's hooks in line with its state. Awake waits until the object is first
// active and runs once; OnEnable and OnDisable alternate, tracked by m_enableDelivered. Calling it
// again without a change does nothing. The flags are set before the hook, so a hook that gets back
// here does not trigger itself a second time.
void World::SyncComponent(Component* c) {
    GameObject* go = c->m_gameObject;
    if (!go || go->m_building || c->IsDestroyed() || go->IsDestroyed()) return;
    bool active = go->activeInHierarchy();
    if (active && !c->m_awoken) {
        c->m_awoken = true;
        CallHook(c, "Awake", [&] { c->Awake(); });
        if (c->IsDestroyed()) return;
        // Awake may have switched its own object off; with the old value OnEnable would still
        // follow.
        active = go->activeInHierarchy();
    }
    auto* b = dynamic_cast<Behaviour*>(c);
    if (!b) return;
    bool want = active && b->m_enabled && b->m_awoken && !go->m_dying;
    if (want && !b->m_enableDelivered) {
        b->m_enableDelivered = true;
        CallHook(b, "OnEnable", [&] { b->OnEnable(); });
    } else if (!want && b->m_enableDelivered) {
        b->m_enableDelivered = false;
        CallHook(b, "OnDisable", [&] { b->OnDisable(); });
    }
}

void World::SyncActivation(GameObject* go) {
    if (!go || go->m_building || go->IsDestroyed()) return;
    Transform* p = go->transform()->parent();
    SyncTree(go, !p || p->gameObject()->activeInHierarchy());
}

// Syncs an object before its children, so a parent's Awake and OnEnable come before those of its
// children. `parentActive` is the state of the level above.
void World::SyncTree(GameObject* go, bool parentActive) {
    if (go->IsDestroyed() || go->m_building) return;
    bool active = parentActive && go->m_activeSelf;
    // Routines stop when the object goes inactive, and before OnDisable. Disabling only the
    // behaviour goes through SetEnabled and leaves its routines running.
    if (!active && go->m_activeDelivered) {
        for (auto& c : go->m_components)
            if (auto* sb = dynamic_cast<ScriptBehaviour*>(c.get())) StopRoutinesOf(sb);
    }
    go->m_activeDelivered = active;
    // Hooks may add components; index so that added ones are synced too.
    for (size_t i = 0; i < go->m_components.size(); ++i) SyncComponent(go->m_components[i].get());
    if (go->IsDestroyed()) return;
    Transform* t = go->transform();
    // Read afresh because the hooks above may have changed the active state.
    bool nowActive = go->activeInHierarchy();
    for (Transform* child : std::vector(t->m_children))
        if (child->m_parent == t) SyncTree(child->gameObject(), nowActive);
}

void World::SetEnabled(Behaviour* b, bool enabled) {
    if (b->m_enabled == enabled || b->IsDestroyed()) return;
    b->m_enabled = enabled;
    SyncComponent(b);
}

// Moves a tree to a new parent or to the roots, where it becomes the last sibling. A move to the
// parent it already has is ignored, so sibling order stays. The IsChildOf test also covers
// `parent` being `t` itself and keeps the tree free of cycles, which the walks up to the root need
// in order to end.
void World::Reparent(Transform* t, Transform* parent, bool worldPositionStays) {
    if (!Object::IsAlive(t) || parent == t->m_parent) return;
    GameObject* go = t->gameObject();
    if (parent && (!Object::IsAlive(parent) || parent->IsChildOf(t))) {
        Debug::LogError("SetParent: cannot put '" + PathOf(go) + "' under '" +
                        (Object::IsAlive(parent) ? PathOf(parent->gameObject()) : std::string("<destroyed>")) +
                        "': the new parent is destroyed, the object itself or one of its descendants");
        return;
    }
    // World placement and scene are read before unlinking, since both are found by walking up the
    // old parents.
    glm::vec3 worldPos = t->position();
    glm::quat worldRot = t->rotation();
    glm::vec3 worldScale = t->lossyScale();
    SceneRecord* scene = SceneOf(go);
    int sceneHandle = scene ? scene->handle : activeScene;

    if (t->m_parent) {
        EraseFromBack(t->m_parent->m_children, t);
    } else {
        RemoveRoot(go);
    }
    t->m_parent = parent;
    if (parent) parent->m_children.push_back(t);
    else AddRoot(go, sceneHandle);

    if (worldPositionStays) {
        if (parent) {
            t->m_localPosition = glm::vec3(parent->worldToLocalMatrix() * glm::vec4(worldPos, 1.0f));
            t->m_localRotation = glm::normalize(glm::inverse(parent->rotation()) * worldRot);
            glm::vec3 ps = parent->lossyScale();
            // Divides out the parent's scale: world scale 1 under a parent of scale 2 becomes
            // local 0.5. On an axis where the parent's scale is 0 the world scale is taken over,
            // avoiding a division by zero.
            for (int i = 0; i < 3; ++i) t->m_localScale[i] = ps[i] != 0.0f ? worldScale[i] / ps[i] : worldScale[i];
        } else {
            t->m_localPosition = worldPos;
            t->m_localRotation = worldRot;
            t->m_localScale = worldScale;
        }
    }
    bool building = go->m_building || (parent && parent->gameObject()->m_building);
    if (!building) SyncActivation(go);
}

// Accepts an object or one of its components and moves the whole tree it belongs to, because only
// roots are assigned to a scene.
void World::KeepAcrossLoads(Object* o) {
    GameObject* go = dynamic_cast<GameObject*>(o);
    if (!go)
        if (auto* c = dynamic_cast<Component*>(o)) go = c->gameObject();
    if (!Object::IsAlive(go)) return;
    GameObject* root = go->transform()->root()->gameObject();
    if (root->m_scene == keptScene) return;
    RemoveRoot(root);
    AddRoot(root, keptScene);
}

// Without `includeInactive`, leaves out inactive objects and disabled behaviours. Each call scans
// all objects, so its cost grows with the world and not with the result.
std::vector<Component*> World::SearchComponents(bool includeInactive) const {
    std::vector<Component*> out;
    for (const auto& [id, go] : m_objects) {
        if (go->m_building || go->IsDestroyed()) continue;
        if (!includeInactive && !go->activeInHierarchy()) continue;
        for (const auto& c : go->m_components) {
            if (c->IsDestroyed()) continue;
            if (!includeInactive)
                if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->m_enabled) continue;
            out.push_back(c.get());
        }
    }
    return out;
}

GameObject* World::FindByName(std::string_view name) const {
    for (const auto& [id, go] : m_objects)
        if (!go->m_building && !go->IsDestroyed() && go->m_name == name && go->activeInHierarchy()) return go.get();
    return nullptr;
}

std::vector<GameObject*> World::FindByTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& [id, go] : m_objects)
        if (!go->m_building && !go->IsDestroyed() && go->m_tag == tag && go->activeInHierarchy()) out.push_back(go.get());
    return out;
}

// ---------------------------------------------------------------- destroy

void World::Destroy(Object* o, float delay) {
    if (!Object::IsAlive(o)) return;
    if (auto* t = dynamic_cast<Transform*>(o)) {
        Debug::LogError("Destroy: the Transform of '" + PathOf(t->gameObject()) +
                        "' cannot be destroyed; destroy its GameObject instead");
        return;
    }
    if (delay > 0.0f) {
        m_timedDestroys.push_back({WeakRef<Object>(o), TimeControl::FrameTime() + delay});
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(o)) {
        // A second request for the same target is dropped while the first is queued.
        if (go->m_pendingDestroy) return;
        go->m_pendingDestroy = true;
    } else if (auto* c = dynamic_cast<Component*>(o)) {
        if (c->m_pendingDestroy) return;
        c->m_pendingDestroy = true;
    }
    m_pendingDestroy.push_back(WeakRef<Object>(o));
}

void World::DestroyNow(Object* o) {
    if (!Object::IsAlive(o)) return;
    if (auto* go = dynamic_cast<GameObject*>(o)) {
        DestroyObjectNow(go);
    } else if (auto* t = dynamic_cast<Transform*>(o)) {
        Debug::LogError("DestroyImmediate: the Transform of '" + PathOf(t->gameObject()) +
                        "' cannot be destroyed; destroy its GameObject instead");
    } else if (auto* c = dynamic_cast<Component*>(o)) {
        DestroyComponentNow(c);
    }
}

// Lists the tree parent first; DestroyObjectNow runs its hooks in that order.
void World::CollectTree(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (Transform* child : go->transform()->m_children) CollectTree(child->gameObject(), out);
}

// Destroys a whole tree in fixed steps: mark all as dying, all OnDisable, stop routines, all
// OnDestroy, unlink, mark destroyed. In OnDestroy the other objects of the tree can thus still be
// reached through weak references, though already disabled.
void World::DestroyObjectNow(GameObject* go) {
    if (go->IsDestroyed() || go->m_dying) return;
    std::vector<GameObject*> tree;
    CollectTree(go, tree);
    // Marking the whole tree before the first hook makes nested destroy calls on its members
    // return at once, refuses new components and keeps SyncComponent from enabling anything again.
    for (GameObject* g : tree) g->m_dying = true;
    // Disable hooks first (the tree is going away as a whole), parent first.
    for (GameObject* g : tree) {
        for (size_t i = 0; i < g->m_components.size(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(g->m_components[i].get());
            if (b && b->m_enableDelivered && !b->IsDestroyed()) {
                b->m_enableDelivered = false;
                CallHook(b, "OnDisable", [&] { b->OnDisable(); });
            }
        }
    }
    for (GameObject* g : tree)
        for (auto& c : g->m_components)
            if (auto* sb = dynamic_cast<ScriptBehaviour*>(c.get())) StopRoutinesOf(sb);
    for (GameObject* g : tree) {
        for (size_t i = 0; i < g->m_components.size(); ++i) {
            Component* c = g->m_components[i].get();
            // OnDestroy is only for components that had Awake; one on an object that was never
            // active goes without either.
            if (c->m_awoken && !c->m_destroyHookDone && !c->IsDestroyed()) {
                c->m_destroyHookDone = true;
                CallHook(c, "OnDestroy", [&] { c->OnDestroy(); });
            }
        }
    }
    Transform* t = go->transform();
    if (t->m_parent) {
        EraseFromBack(t->m_parent->m_children, t);
        t->m_parent = nullptr;
    } else {
        RemoveRoot(go);
    }
    // Hooks may have hung new children under the tree; they go with it.
    tree.clear();
    CollectTree(go, tree);
    for (GameObject* g : tree) MarkDestroyed(g);
}

// The point after which weak references to the object and its components give null. Ownership
// moves to m_deadObjects instead of being released, because hooks and loops up the stack may still
// hold the raw pointer.
void World::MarkDestroyed(GameObject* g) {
    if (g->IsDestroyed()) return;
    g->m_dying = true;
    for (auto& c : g->m_components) {
        if (auto* sb = dynamic_cast<ScriptBehaviour*>(c.get())) {
            StopRoutinesOf(sb);
            RemoveBehaviour(sb);
        }
        c->m_life->object = nullptr;
    }
    g->m_life->object = nullptr;
    g->m_activeDelivered = false;
    auto it = m_objects.find(g->GetInstanceID());
    if (it != m_objects.end()) {
        m_deadObjects.push_back(std::move(it->second));
        m_objects.erase(it);
    }
}

void World::DestroyComponentNow(Component* c) {
    if (c->IsDestroyed()) return;
    if (auto* b = dynamic_cast<Behaviour*>(c); b && b->m_enableDelivered) {
        b->m_enableDelivered = false;
        CallHook(b, "OnDisable", [&] { b->OnDisable(); });
    }
    auto* sb = dynamic_cast<ScriptBehaviour*>(c);
    if (sb) StopRoutinesOf(sb);
    if (c->m_awoken && !c->m_destroyHookDone) {
        c->m_destroyHookDone = true;
        CallHook(c, "OnDestroy", [&] { c->OnDestroy(); });
    }
    // OnDestroy may have destroyed the object that owns this component, in which case the rest is
    // already done.
    if (c->IsDestroyed()) return;
    if (sb) {
        // Stopped a second time because OnDestroy may have started new routines.
        StopRoutinesOf(sb);
        RemoveBehaviour(sb);
    }
    c->m_life->object = nullptr;
    // The component stays in its object's list until FreeDead; erasing it here would shift entries
    // under a loop that is walking them by index.
    if (c->m_gameObject) m_compact.push_back(WeakRef<GameObject>(c->m_gameObject));
}

void World::ProcessTimedDestroys() {
    if (m_timedDestroys.empty()) return;
    double now = TimeControl::FrameTime();
    std::vector<Object*> due;
    std::vector<TimedDestroy> keep;
    for (auto& td : m_timedDestroys) {
        Object* o = td.target.Get();
        // A target destroyed by other means before its time drops out of the list.
        if (!o) continue;
        if (now >= td.due) due.push_back(o);
        else keep.push_back(td);
    }
    m_timedDestroys = std::move(keep);
    // Only queues, so no hook runs in this loop and the raw pointers in `due` stay valid.
    for (Object* o : due) Destroy(o, 0.0f);
}

// Each round takes the queue as it stands and lets hooks fill a new one, so a destroy asked for in
// OnDestroy is handled in the next round of the same call.
void World::ProcessPendingDestroys() {
    for (int round = 0; round < MAX_DESTROY_ROUNDS && !m_pendingDestroy.empty(); ++round) {
        auto batch = std::move(m_pendingDestroy);
        m_pendingDestroy.clear();
        for (auto& w : batch)
            if (Object* o = w.Get()) DestroyNow(o);
    }
    if (!m_pendingDestroy.empty())
        Debug::LogWarning("Destroy: destroy hooks kept asking for more destroys; the rest waits for the next frame");
}

// Releases the memory of what was destroyed earlier. It must not run while a hook or a loop over
// objects or behaviours is on the stack, since those may still hold pointers to dead entries.
void World::FreeDead() {
    for (auto& w : m_compact) {
        if (GameObject* g = w.Get()) {
            auto& comps = g->m_components;
            // Starts at slot 1 because the Transform stays in slot 0. If the object itself has
            // died, its weak reference is null and its components are released with it.
            comps.erase(std::remove_if(comps.begin() + 1, comps.end(), [](const auto& c) { return c->IsDestroyed(); }),
                        comps.end());
        }
    }
    m_compact.clear();
    // Destructors may create or destroy objects; release in rounds.
    while (!m_deadObjects.empty()) {
        auto dead = std::move(m_deadObjects);
        m_deadObjects.clear();
        dead.clear();
    }
}

// ---------------------------------------------------------------- instantiate

GameObject* World::CloneTree(const GameObject* src, CloneContext& ctx,
                             std::vector<std::pair<const Component*, Component*>>& pairs) {
    GameObject* g = NewObject(src->m_name, true);
    g->m_tag = src->m_tag;
    g->m_layer = src->m_layer;
    g->m_activeSelf = src->m_activeSelf;
    Transform* gt = g->transform();
    const Transform* st = src->transform();
    gt->m_localPosition = st->m_localPosition;
    gt->m_localRotation = st->m_localRotation;
    gt->m_localScale = st->m_localScale;
    ctx.Add(src, g);
    ctx.Add(st, gt);
    // Slot 0 is the Transform, which NewObject has already made and which was copied field by
    // field above.
    for (size_t i = 1; i < src->m_components.size(); ++i) {
        const Component* c = src->m_components[i].get();
        if (c->IsDestroyed()) continue;
        std::unique_ptr<Component> copy = c->CloneComponent();
        if (!copy) {
            Debug::LogError("Instantiate: the component " + TypeText(c) + " on '" + PathOf(src) +
                            "' cannot be cloned (not copyable and no factory registration); the clone goes without it");
            continue;
        }
        int order = ExecutionOrder::Default;
        if (auto* sb = dynamic_cast<const ScriptBehaviour*>(c)) order = sb->m_executionOrder;
        Component* cc = Attach(g, std::move(copy), order);
        ctx.Add(c, cc);
        pairs.emplace_back(c, cc);
    }
    for (const Transform* child : st->m_children) {
        GameObject* cg = CloneTree(child->gameObject(), ctx, pairs);
        Transform* ct = cg->transform();
        // Linked directly and not through SetParent, which would work out world placement and
        // touch scene roots; the local values copied above are already right.
        ct->m_parent = gt;
        gt->m_children.push_back(ct);
    }
    return g;
}

void World::ClearBuilding(GameObject* go) {
    go->m_building = false;
    for (Transform* child : go->transform()->m_children) ClearBuilding(child->gameObject());
}

// The flag has to be cleared in the whole tree first: SyncTree turns back at an object that is
// still building, which would leave that branch asleep.
void World::FinishBuild(GameObject* root) {
    ClearBuilding(root);
    SyncActivation(root);
}

// Clones the tree, places it, lets components fix their references, then wakes it. A given
// position or rotation counts as a world value even under a parent, and the one not given comes
// from the original. Returns null when a hook destroyed the clone while it woke.
GameObject* World::Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays,
                               const glm::vec3* position, const glm::quat* rotation, CloneContext* contextOut) {
    if (!Object::IsAlive(original)) {
        Debug::LogError("Instantiate: the original is null or destroyed");
        return nullptr;
    }
    if (parent && !Object::IsAlive(parent)) {
        Debug::LogError("Instantiate: the parent of the clone of '" + PathOf(original) + "' is destroyed");
        return nullptr;
    }
    const Transform* ot = original->transform();
    glm::vec3 worldPos = position ? *position : ot->position();
    glm::quat worldRot = rotation ? *rotation : ot->rotation();
    glm::vec3 worldScale = ot->lossyScale();

    CloneContext ctx;
    std::vector<std::pair<const Component*, Component*>> pairs;
    // Cloned before being linked to `parent`, so a parent inside the original tree does not make
    // the copy contain itself.
    GameObject* clone = CloneTree(original, ctx, pairs);
    clone->m_name = original->m_name + "(Clone)";
    Transform* ct = clone->transform();
    bool keepWorld = position || rotation || !parent || worldPositionStays;
    if (parent) {
        ct->m_parent = parent;
        parent->m_children.push_back(ct);
    } else {
        AddRoot(clone, activeScene);
    }
    if (keepWorld) {
        if (parent) {
            ct->m_localPosition = glm::vec3(parent->worldToLocalMatrix() * glm::vec4(worldPos, 1.0f));
            ct->m_localRotation = glm::normalize(glm::inverse(parent->rotation()) * worldRot);
            // A given position keeps the copied local scale, otherwise the world scale is kept.
            // For an original of local scale 1 under a parent of scale 2, a root clone gets scale
            // 1 in the first case and 2 in the second.
            if (!position) {
                glm::vec3 ps = parent->lossyScale();
                for (int i = 0; i < 3; ++i) ct->m_localScale[i] = ps[i] != 0.0f ? worldScale[i] / ps[i] : worldScale[i];
            }
        } else {
            ct->m_localPosition = worldPos;
            ct->m_localRotation = worldRot;
            if (!position) ct->m_localScale = worldScale;
        }
    }
    // Runs once every copy exists and is in `ctx`, but before any Awake, so references within the
    // tree can be moved to the copies in time.
    for (auto& pair : pairs) {
        const Component* orig = pair.first;
        Component* copy = pair.second;
        if (Object::IsAlive(copy)) CallHook(copy, "OnAfterClone", [&] { copy->OnAfterClone(*orig, ctx); });
    }
    FinishBuild(clone);
    if (contextOut) *contextOut = std::move(ctx);
    return Object::IsAlive(clone) ? clone : nullptr;
}

// ---------------------------------------------------------------- frame

void World::LogHookException(const Component* c, const char* hook, const char* what) {
    GameObject* go = c ? c->gameObject() : nullptr;
    Debug::LogException(std::string(hook) + " of " + TypeText(c) + " on '" + PathOf(go) + "': " + what,
                        "at " + PathOf(go) + " (" + TypeText(c) + "." + hook + ")");
}

// Calls Start once for each enabled behaviour that has not had it. Passes repeat because a Start
// may add or enable others; the loop ends with a pass that finds none, and what is left after the
// last pass waits for the next call.
void World::RunStartPhase() {
    for (int pass = 0; pass < MAX_START_PASSES; ++pass) {
        bool any = false;
        for (ScriptBehaviour* b : std::vector(m_behaviours)) {
            if (!Object::IsAlive(b) || b->m_started || !b->m_enableDelivered) continue;
            b->m_started = true;
            any = true;
            CallHook(b, "Start", [&] { b->Start(); });
        }
        if (!any) break;
    }
}

// Runs one frame hook in execution order. A behaviour enabled in the middle of a frame is skipped
// until RunStartPhase has started it, so Update does not come before Start.
void World::RunPhase(Phase phase) {
    for (ScriptBehaviour* b : std::vector(m_behaviours)) {
        if (!Object::IsAlive(b) || !b->m_enableDelivered || !b->m_started) continue;
        switch (phase) {
        case Phase::Start: break;
        case Phase::FixedUpdate: CallHook(b, "FixedUpdate", [&] { b->FixedUpdate(); }); break;
        case Phase::Update: CallHook(b, "Update", [&] { b->Update(); }); break;
        case Phase::LateUpdate: CallHook(b, "LateUpdate", [&] { b->LateUpdate(); }); break;
        case Phase::GUI: CallHook(b, "OnGUI", [&] { b->OnGUI(); }); break;
        case Phase::Gizmos: CallHook(b, "OnDrawGizmos", [&] { b->OnDrawGizmos(); }); break;
        }
    }
}

// Needs only an enabled behaviour, not a started one, so this hook can arrive before Start.
void World::BroadcastPause(bool paused) {
    for (ScriptBehaviour* b : std::vector(m_behaviours))
        if (Object::IsAlive(b) && b->m_enableDelivered)
            CallHook(b, "OnApplicationPause", [&] { b->OnApplicationPause(paused); });
}

void World::BroadcastFocus(bool focused) {
    for (ScriptBehaviour* b : std::vector(m_behaviours))
        if (Object::IsAlive(b) && b->m_enableDelivered)
            CallHook(b, "OnApplicationFocus", [&] { b->OnApplicationFocus(focused); });
}

void World::BroadcastQuit() {
    for (ScriptBehaviour* b : std::vector(m_behaviours))
        if (Object::IsAlive(b) && b->m_enableDelivered) CallHook(b, "OnApplicationQuit", [&] { b->OnApplicationQuit(); });
}

// ---------------------------------------------------------------- routines

Coroutine World::StartRoutine(ScriptBehaviour* owner, Routine routine) {
    if (!routine) return {};
    GameObject* go = owner->gameObject();
    if (!Object::IsAlive(owner) || !go) {
        Debug::LogError("StartCoroutine: " + TypeText(owner) + " is destroyed; the routine was not started");
        return {};
    }
    if (!go->activeInHierarchy()) {
        Debug::LogError("StartCoroutine: the routine of " + TypeText(owner) + " on '" + PathOf(go) +
                        "' was not started: the object is inactive");
        return {};
    }
    auto state = std::make_shared<CoroutineState>();
    state->owner = owner;
    // A plain pointer used only for comparison in StopRoutinesOf; `owner` is the weak reference
    // that tells whether the component still lives.
    state->ownerIdentity = owner;
    state->stack.push_back(std::make_unique<Routine>(std::move(routine)));
    m_routines.push_back(state);
    StepRoutine(*state);
    return Coroutine(state);
}

void World::LogRoutineException(const CoroutineState& state, const char* what) {
    ScriptBehaviour* owner = state.owner.Get();
    if (owner) {
        Debug::LogException("Routine of " + TypeText(owner) + " on '" + PathOf(owner->gameObject()) + "': " + what,
                            "at " + PathOf(owner->gameObject()) + " (" + TypeText(owner) + " routine)");
    } else {
        Debug::LogException(std::string("Routine of a destroyed component: ") + what);
    }
}

// Runs a routine until it has to wait, ends or is stopped. `stack` holds the nested routines,
// innermost last: when A yields B, the stack is [A, B] and B runs at once; when B ends it is
// popped and A goes on in the same step. An exception ends the whole stack, so an outer routine
// cannot catch what a nested one throws.
void World::StepRoutine(CoroutineState& st) {
    if (st.finished || st.stopped || st.running) return;
    if (!Object::IsAlive(st.owner.Get())) {
        StopRoutine(st);
        return;
    }
    st.running = true;
    while (!st.stack.empty()) {
        Routine* top = st.stack.back().get();
        bool more = false;
        try {
            more = top->MoveNext();
        } catch (const std::exception& e) {
            LogRoutineException(st, e.what());
            st.finished = true;
            break;
        } catch (...) {
            LogRoutineException(st, "unknown exception");
            st.finished = true;
            break;
        }
        // The routine may have stopped itself, or destroyed its owner, inside MoveNext; what it
        // yielded no longer counts.
        if (st.stopped) break;
        if (!more) {
            st.stack.pop_back();
            if (st.stack.empty()) st.finished = true;
            continue;  // the caller of a nested routine goes on at once
        }
        YieldInstruction y = top->TakeCurrent();
        if (y.kind() == YieldInstruction::Kind::Nested) {
            std::unique_ptr<Routine> child = y.TakeNested();
            // An empty or finished nested routine is dropped, and the outer one continues without
            // a wait.
            if (child && *child && !child->Done()) st.stack.push_back(std::move(child));
            continue;  // a nested routine runs at once, to its first yield
        }
        SetWait(st, std::move(y));
        break;
    }
    st.running = false;
    if (st.finished || st.stopped) {
        // Moved out first, so code run by the frames' destructors finds an empty stack, and a
        // StopRoutine call from there returns at once.
        auto frames = std::move(st.stack);
        st.stack.clear();
        while (!frames.empty()) frames.pop_back();  // innermost first
        st.wait = YieldInstruction();
    }
}

// Notes when to resume. Timed waits store a due time: 0.5 s asked for at frame time 3.0 gives 3.5.
// Fixed and end-of-frame waits store the current serial: noted at 7, they resume once the counter
// has reached 8.
void World::SetWait(CoroutineState& st, YieldInstruction y) {
    using K = YieldInstruction::Kind;
    st.waitFrame = Time::frameCount();
    switch (y.kind()) {
    case K::Seconds: st.target = TimeControl::FrameTime() + y.seconds(); break;
    case K::SecondsRealtime: st.target = Time::realtimeSinceStartupAsDouble() + y.seconds(); break;
    case K::FixedUpdate: st.serial = fixedSerial; break;
    case K::EndOfFrame: st.serial = endSerial; break;
    default: break;
    }
    st.wait = std::move(y);
}

void World::StopRoutine(CoroutineState& st) {
    if (st.finished || st.stopped) {
        // A routine that failed while waiting is finished but still holds its frames, so it passes
        // this test and has them released below.
        if (st.running || st.stack.empty()) return;
    }
    st.stopped = true;
    if (st.running) return;  // the step in progress clears it when it returns
    auto frames = std::move(st.stack);
    st.stack.clear();
    while (!frames.empty()) frames.pop_back();
    st.wait = YieldInstruction();
}

void World::StopRoutinesOf(const ScriptBehaviour* owner) {
    for (auto& sp : std::vector(m_routines))
        if (sp->ownerIdentity == owner && !sp->finished && !sp->stopped) StopRoutine(*sp);
}

// Steps the routines whose wait is over and belongs to this pass. It walks a snapshot in starting
// order; a routine started meanwhile has already taken its first step and waits for a later pass.
void World::ResumeRoutines(RoutinePass pass) {
    using K = YieldInstruction::Kind;
    int frame = Time::frameCount();
    for (auto& sp : std::vector(m_routines)) {
        CoroutineState& st = *sp;
        if (st.finished || st.stopped || st.running) continue;
        if (!Object::IsAlive(st.owner.Get())) {
            StopRoutine(st);
            continue;
        }
        K kind = st.wait.kind();
        bool ready = false;
        switch (pass) {
        case RoutinePass::Fixed: ready = kind == K::FixedUpdate && st.serial < fixedSerial; break;
        case RoutinePass::EndOfFrame: ready = kind == K::EndOfFrame && st.serial < endSerial; break;
        case RoutinePass::AfterUpdate:
            // Frame-based and timed waits last at least until the next frame, even a wait of 0
            // seconds.
            if (frame <= st.waitFrame) break;
            switch (kind) {
            case K::NextFrame: ready = true; break;
            case K::Seconds: ready = TimeControl::FrameTime() >= st.target; break;
            case K::SecondsRealtime: ready = Time::realtimeSinceStartupAsDouble() >= st.target; break;
            case K::Until:
                try {
                    // A missing predicate counts as met. An expected value of false turns the wait
                    // into "as long as the predicate is true".
                    ready = !st.wait.predicate() || st.wait.predicate()() == st.wait.expectedPredicateValue();
                } catch (const std::exception& e) {
                    LogRoutineException(st, e.what());
                    st.finished = true;
                    StopRoutine(st);
                } catch (...) {
                    LogRoutineException(st, "unknown exception");
                    st.finished = true;
                    StopRoutine(st);
                }
                break;
            case K::Operation: ready = !st.wait.operation() || st.wait.operation()->isDone(); break;
            // A routine earlier in the list that ends in this pass releases its waiter in the same
            // pass.
            case K::Coroutine: ready = !st.wait.coroutine().IsRunning(); break;
            default: break;
            }
            break;
        }
        // Tested again because the predicate may have failed or stopped this very routine.
        if (ready && !st.finished && !st.stopped) StepRoutine(st);
    }
    // Ended routines leave the list only here. One that is still inside its step stays until a
    // later pass.
    m_routines.erase(std::remove_if(m_routines.begin(), m_routines.end(),
                                    [](const auto& s) { return (s->finished || s->stopped) && !s->running; }),
                     m_routines.end());
}

} // namespace Host::detail
