/*
 * Turns JSON scene descriptions into live objects and answers the Scene and SceneManager calls
 * from the World's scene records. A load first parses the entire text into plain descriptor
 * structs, so a malformed description is rejected before the World changes. LoadSceneText then
 * registers the scene, unloads the earlier ones in Single mode, builds the object trees, fills
 * component fields, activates the roots and finally notifies behaviours and callbacks.
 * Asynchronous loads only count down in UpdateAsyncLoads and then take the same synchronous path.
 */
#include "host/scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "host/JsonRead.h"
#include "host/Log.h"
#include "host/RoadTrace.h"
#include "host/scene/ComponentFactory.h"
#include "host/scene/Layers.h"
#include "host/scene/SceneFields.h"
#include "host/scene/detail/World.h"

namespace Host {

namespace {

using nlohmann::json;

struct ComponentDesc {
    std::string type;
    bool enabled = true;
    // Starts as an empty object, so a component given by type name alone still goes through
    // ReadFields, just with nothing in it.
    json fields = json::object();
};

struct ObjectDesc {
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    glm::vec3 position{0.0f};
    glm::vec3 euler{0.0f};
    glm::vec3 scale{1.0f};
    std::vector<ComponentDesc> components;
    std::vector<ObjectDesc> children;
};

struct SceneDesc {
    std::string name;
    std::vector<ObjectDesc> objects;
};

// Reads the description; on failure `error` names the place ("objects[1].children[0]: ...").
class DescReader {
public:
    explicit DescReader(std::string label) : m_label(std::move(label)) {}

    // A known member of the wrong type fails the entire read, while an unknown member only logs a
    // warning. On failure `out` may be partly filled and must be dropped.
    bool Read(std::string_view text, SceneDesc& out, std::string& error) {
        // The nesting limit also bounds the recursion over "children" below
        // (two levels a generation) and the length of the places it names.
        if (JsonRead::TooDeepAt(text)) return Fail(error, "", "not valid JSON: " + JsonRead::DepthError());
        json doc = JsonRead::Parse(text, false);
        if (doc.is_discarded()) return Fail(error, "", "not valid JSON");
        if (!doc.is_object()) return Fail(error, "", "a scene description must be a JSON object");
        for (auto& [key, v] : doc.items())
            if (key != "name" && key != "objects") Unknown("", key);
        if (auto it = doc.find("name"); it != doc.end()) {
            if (!it->is_string()) return Fail(error, "name", "must be a string");
            out.name = it->get<std::string>();
        }
        if (auto it = doc.find("objects"); it != doc.end()) {
            if (!it->is_array()) return Fail(error, "objects", "must be an array");
            for (size_t i = 0; i < it->size(); ++i) {
                ObjectDesc od;
                if (!ReadObject((*it)[i], "objects[" + std::to_string(i) + "]", od, error)) return false;
                out.objects.push_back(std::move(od));
            }
        }
        return true;
    }

private:
    bool Fail(std::string& error, const std::string& where, const std::string& what) {
        error = where.empty() ? what : where + ": " + what;
        return false;
    }

    void Unknown(const std::string& where, const std::string& key) {
        Debug::LogWarning("Scene '" + m_label + "': " + (where.empty() ? "" : where + ": ") + "unknown member '" + key +
                          "' ignored");
    }

    // Writes as it goes: [1, 2, "x"] has already set x and y when it returns false. That does no
    // harm here because the caller then abandons the description.
    static bool ReadVec3(const json& v, glm::vec3& out) {
        if (!v.is_array() || v.size() != 3) return false;
        for (int i = 0; i < 3; ++i) {
            if (!v[static_cast<size_t>(i)].is_number()) return false;
            out[i] = v[static_cast<size_t>(i)].get<float>();
        }
        return true;
    }

    bool ReadObject(const json& j, const std::string& where, ObjectDesc& od, std::string& error) {
        if (!j.is_object()) return Fail(error, where, "an object entry must be a JSON object");
        // Looked up before the loop because it is the one required member; the loop then skips it.
        // Members left out keep the defaults of ObjectDesc.
        auto name = j.find("name");
        if (name == j.end() || !name->is_string()) return Fail(error, where, "\"name\" (a string) is required");
        od.name = name->get<std::string>();
        for (auto& [key, v] : j.items()) {
            const std::string at = where + "." + key;
            if (key == "name") continue;
            if (key == "tag") {
                if (!v.is_string()) return Fail(error, at, "must be a string");
                od.tag = v.get<std::string>();
            } else if (key == "layer") {
                if (v.is_string()) {
                    // Names are resolved while the description is read, so a project must Define
                    // its layers before loading a scene that uses them.
                    od.layer = LayerMask::NameToLayer(v.get<std::string>());
                    if (od.layer < 0) return Fail(error, at, "unknown layer '" + v.get<std::string>() + "'");
                } else if (int layer = -1; v.is_number_integer() && JsonRead::ToInteger(v, layer) && layer >= 0 &&
                                           layer < LayerMask::LAYER_COUNT) {
                    od.layer = layer;
                } else {
                    return Fail(error, at, "must be a layer name or a number from 0 to 31");
                }
            } else if (key == "active") {
                if (!v.is_boolean()) return Fail(error, at, "must be true or false");
                od.active = v.get<bool>();
            } else if (key == "position" || key == "rotation" || key == "scale") {
                glm::vec3& dst = key == "position" ? od.position : key == "rotation" ? od.euler : od.scale;
                if (!ReadVec3(v, dst)) return Fail(error, at, "must be an array of 3 numbers");
            } else if (key == "components") {
                if (!v.is_array()) return Fail(error, at, "must be an array");
                for (size_t i = 0; i < v.size(); ++i) {
                    const std::string cat = at + "[" + std::to_string(i) + "]";
                    ComponentDesc cd;
                    const json& c = v[i];
                    if (c.is_string()) {
                        cd.type = c.get<std::string>();
                    } else if (c.is_object()) {
                        auto type = c.find("type");
                        if (type == c.end() || !type->is_string())
                            return Fail(error, cat, "\"type\" (a string) is required");
                        cd.type = type->get<std::string>();
                        if (auto en = c.find("enabled"); en != c.end()) {
                            if (!en->is_boolean()) return Fail(error, cat + ".enabled", "must be true or false");
                            cd.enabled = en->get<bool>();
                        }
                        if (auto f = c.find("fields"); f != c.end()) {
                            if (!f->is_object()) return Fail(error, cat + ".fields", "must be an object");
                            // Copied because the parsed document is gone once Read returns, while
                            // the fields are needed later, when the components exist.
                            cd.fields = *f;
                        }
                        for (auto& [ck, cv] : c.items())
                            if (ck != "type" && ck != "enabled" && ck != "fields") Unknown(cat, ck);
                    } else {
                        return Fail(error, cat, "a component is a type name or an object with \"type\"");
                    }
                    if (cd.type.empty()) return Fail(error, cat, "the component type is empty");
                    od.components.push_back(std::move(cd));
                }
            } else if (key == "children") {
                if (!v.is_array()) return Fail(error, at, "must be an array");
                for (size_t i = 0; i < v.size(); ++i) {
                    ObjectDesc child;
                    if (!ReadObject(v[i], at + "[" + std::to_string(i) + "]", child, error)) return false;
                    od.children.push_back(std::move(child));
                }
            } else {
                Unknown(where, key);
            }
        }
        return true;
    }

    std::string m_label;
};

// A component waiting for its ReadFields call. The handle is weak because hooks of other
// components may destroy this one first. `fields` points into the SceneDesc, which must therefore
// stay alive and unchanged until those calls are done.
struct BuiltComponent {
    WeakRef<Component> component;
    const json* fields;
    std::string context;
};

// Reads the bytes unchanged, without newline translation. An empty file counts as success and
// gives an empty string; false means the file could not be opened or the stream broke.
bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return !in.bad();
}

std::string Stem(const std::string& path) { return std::filesystem::path(path).stem().string(); }

// Invalid JSON, a document that is not an object and a missing or non-string name all give an
// empty string, which lets BuildSceneName fall back to the file's stem.
std::string InlineName(const std::string& description) {
    json doc = JsonRead::Parse(description, false);
    if (doc.is_object())
        if (auto it = doc.find("name"); it != doc.end() && it->is_string()) return it->get<std::string>();
    return {};
}

// The name a build scene loads under: its given name, else the description's
// "name", else the file's stem.
std::string BuildSceneName(const BuildScene& b) {
    if (!b.name.empty()) return b.name;
    if (b.path.empty()) return InlineName(b.description);
    // Without a given name the file is read and parsed on every call, so the answer follows the
    // file's present content. An unreadable file falls back to its stem, for example
    // "levels/Intro.json" to "Intro".
    std::string text;
    std::string name = ReadFile(b.path, text) ? InlineName(text) : std::string();
    return name.empty() ? Stem(b.path) : name;
}

} // namespace

// ---------------------------------------------------------------- World: scene loading

namespace detail {

namespace {

// Builds one object, then its children recursively, so `built` lists a parent's components before
// those of its children. The caller attaches the returned root to a scene; objects below it are
// reached through their parent.
GameObject* BuildObject(World& w, const ObjectDesc& od, Transform* parent, const std::string& sceneName,
                        std::vector<BuiltComponent>& built) {
    GameObject* g = w.NewObject(od.name, true);
    g->SetTag(od.tag);
    g->SetLayer(od.layer);
    g->SetActive(od.active);  // no hooks yet: the tree is still being built
    Transform* t = g->transform();
    // Placement is given in local values, so a child's position in the description is relative to
    // its parent.
    t->SetLocalPosition(od.position);
    t->SetLocalEulerAngles(od.euler);
    t->SetLocalScale(od.scale);
    if (parent) t->SetParent(parent, false);
    for (const ComponentDesc& cd : od.components) {
        // Passed by address so that Create can replace the default with the order that belongs to
        // the type.
        int order = ExecutionOrder::Default;
        std::unique_ptr<Component> c = ComponentFactory::Create(cd.type, &order);
        // An unknown type costs only that component; the object, its other components and its
        // children are still built.
        if (!c) {
            Debug::LogError("Scene '" + sceneName + "': unknown component type '" + cd.type + "' on '" +
                            World::PathOf(g) + "'; left out");
            continue;
        }
        // Done before Attach, so the component is already disabled when it joins the object. For a
        // component that is not a Behaviour, "enabled": false has no effect.
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !cd.enabled) b->SetEnabled(false);
        Component* raw = w.Attach(g, std::move(c), order);
        if (!raw) continue;
        // The address stays valid because `od` is const here and the description is not changed
        // during the build.
        built.push_back({WeakRef<Component>(raw), &cd.fields,
                         "Scene '" + sceneName + "', object '" + World::PathOf(g) + "', component " +
                             std::string(raw->TypeName())});
    }
    for (const ObjectDesc& child : od.children) BuildObject(w, child, t, sceneName, built);
    return g;
}

} // namespace

// Returns an invalid Scene when the text cannot be read; at that point no handle has been used and
// no scene unloaded. Hooks and callbacks run inside this call, so they may see the World between
// steps, and the order of those steps matters.
Scene World::LoadSceneText(const std::string& text, int buildIndex, const std::string& path, const std::string& name,
                           LoadSceneMode mode) {
    std::string label = !path.empty() ? path : !name.empty() ? name : std::string("<inline>");
    SceneDesc desc;
    std::string error;
    if (!DescReader(label).Read(text, desc, error)) {
        Debug::LogError("Scene '" + label + "' could not be loaded: " + error);
        return {};
    }
    SceneRecord rec;
    rec.handle = nextSceneHandle++;
    // The first non-empty source wins. A build scene without a name of its own, whose file
    // levels/Intro.json says "name": "Menu", is called "Menu"; without that member it is "Intro".
    rec.name = !name.empty()       ? name
               : !desc.name.empty() ? desc.name
               : !path.empty()      ? Stem(path)
                                    : std::string("Scene");
    rec.path = path;
    rec.buildIndex = buildIndex;
    rec.loaded = true;
    // Copied out because `rec` is moved into the map a few lines below and must not be read
    // afterwards.
    const int handle = rec.handle;
    const std::string sceneName = rec.name;
    if (RoadTrace::enabled()) RoadTrace::Step("build_scene", {{"index", buildIndex}, {"name", sceneName}});
    scenes[handle] = std::move(rec);
    const int previousActive = activeScene;
    // Objects made by the unload's destroy hooks land in the new scene.
    activeScene = handle;

    if (mode == LoadSceneMode::Single) {
        // The list is copied and emptied before anything is destroyed, so a destroy hook that asks
        // for sceneCount gets 0, not the scenes being torn down. The new scene joins the list only
        // after the unload.
        std::vector<int> old = loadedOrder;
        loadedOrder.clear();
        for (int h : old) {
            SceneRecord* r = Record(h);
            if (!r) continue;
            // Iterates over a copy because DestroyNow takes objects out of their scene. The alive
            // check covers a root that was destroyed by the hooks of an earlier one.
            for (GameObject* root : std::vector(r->roots))
                if (Object::IsAlive(root)) DestroyNow(root);
            // The record itself stays in the map, so an old Scene handle still answers its name
            // and path but reports that it is not loaded.
            r->roots.clear();
            r->loaded = false;
        }
    }
    loadedOrder.push_back(handle);

    // Collected over all roots first, so that ReadFields runs when every described object exists,
    // including those that come later in the text.
    std::vector<BuiltComponent> built;
    std::vector<GameObject*> roots;
    for (const ObjectDesc& od : desc.objects) {
        GameObject* root = BuildObject(*this, od, nullptr, sceneName, built);
        AddRoot(root, handle);
        roots.push_back(root);
    }
    Scene scene(handle);
    for (BuiltComponent& b : built) {
        Component* c = b.component.Get();
        // The ReadFields call of an earlier component may have destroyed this one.
        if (!c) continue;
        SceneFields fields(*b.fields, b.context, scene);
        CallHook(c, "ReadFields", [&] { c->ReadFields(fields); });
    }
    // Every root leaves the building state before the first is activated, so hooks started by one
    // root do not meet another that is still under construction.
    for (GameObject* root : roots) ClearBuilding(root);
    for (GameObject* root : roots)
        if (Object::IsAlive(root)) SyncActivation(root);

    // An additive load hands the active role back to the scene that had it. If there was none, or
    // it is no longer loaded, the new scene stays active.
    if (mode == LoadSceneMode::Additive && Record(previousActive) && Record(previousActive)->loaded)
        activeScene = previousActive;

    // Behaviours of scenes loaded earlier are told as well, not just those of the new one. The
    // copy lets a handler create or destroy behaviours without disturbing the loop.
    for (ScriptBehaviour* b : std::vector(m_behaviours))
        if (Object::IsAlive(b) && b->m_enableDelivered) CallHook(b, "OnSceneLoaded", [&] { b->OnSceneLoaded(scene); });
    // Also a copy, so a callback may add or remove callbacks. One removed by an earlier callback
    // still runs for this load, and one added now waits for the next.
    for (auto& [id, cb] : std::vector(sceneLoadedCallbacks)) {
        // Exceptions are caught per callback, so one that fails does not keep the others from
        // running or the scene from being returned.
        try {
            cb(scene, mode);
        } catch (const std::exception& e) {
            Debug::LogException(std::string("Scene-loaded callback for '") + sceneName + "': " + e.what());
        } catch (...) {
            Debug::LogException("Scene-loaded callback for '" + sceneName + "': unknown exception");
        }
    }
    return scene;
}

// Advances each pending load by one step per call. With 3 frames and no script, the first three
// calls report 0.3, 0.6 and 0.9, and the fourth loads the scene if activation is allowed.
void World::UpdateAsyncLoads() {
    // Loops over a copy because finished loads are erased below and scene hooks may queue new
    // ones. `op` refers to the copy, so it also stays valid through the erase.
    for (auto& op : std::vector(asyncLoads)) {
        if (op->m_framesLeft > 0) {
            op->m_framesLeft -= 1;
            const int done = op->m_framesTotal - op->m_framesLeft;
            if (op->m_script.empty())
                op->SetProgress(0.9f * static_cast<float>(done) / static_cast<float>(op->m_framesTotal));
            else
                op->SetProgress(op->m_script[static_cast<size_t>(done - 1)]);
            continue;
        }
        // A script of 0.2, 0.5 reports those values in two calls, 0.9 in the third, and loads in
        // the fourth. A script that already ended at 0.9 skips the extra step.
        if (!op->m_script.empty() && op->progress() < 0.9f) {
            op->SetProgress(0.9f);  // a scripted list that ended below 0.9: loaded now
            continue;
        }
        // A load that may not activate yet stays queued at its last progress and is looked at
        // again on the next call.
        if (!op->m_allowActivation) continue;
        // Taken off the queue before loading, so a hook that leads back into this method cannot
        // load the same scene twice.
        asyncLoads.erase(std::remove(asyncLoads.begin(), asyncLoads.end(), op), asyncLoads.end());
        Scene s = SceneManager::LoadScene(op->m_buildIndex, op->m_mode);
        // LoadScene checks the index again, as the build list may have changed since the request.
        // A failed load is still completed, so a routine waiting on it resumes.
        op->m_failed = !s.IsValid();
        op->Complete();
    }
}

// Writes one line per object in depth-first order, indented two spaces a level with roots at level
// 1. A disabled component on a root gives, for example, "  Door [active] layer=5 :
// Hinge(disabled)". Layer 0 and the tag "Untagged" are left out.
std::string World::Dump() const {
    std::string out;
    // Held in a std::function so that the lambda can call itself for the children.
    std::function<void(const GameObject*, int)> dumpObject = [&](const GameObject* g, int depth) {
        out.append(static_cast<size_t>(depth) * 2, ' ');
        out += g->name();
        // Tells an object that is switched off itself from one that is only inactive because of an
        // ancestor.
        if (!g->activeSelf()) out += " [inactive]";
        else if (!g->activeInHierarchy()) out += " [inactive-parent]";
        else out += " [active]";
        if (g->layer() != 0) out += " layer=" + std::to_string(g->layer());
        if (g->tag() != "Untagged") out += " tag=" + g->tag();
        bool first = true;
        for (Component* c : g->GetAllComponents()) {
            if (dynamic_cast<Transform*>(c)) continue;
            out += first ? " : " : ", ";
            first = false;
            out += c->TypeName();
            if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->enabled()) out += "(disabled)";
        }
        out += '\n';
        Transform* t = g->transform();
        for (int i = 0; i < t->childCount(); ++i) dumpObject(t->GetChild(i)->gameObject(), depth + 1);
    };
    auto dumpScene = [&](const SceneRecord& r) {
        out += "Scene \"" + r.name + "\"";
        // Scenes loaded from text carry index -1 and get no build number.
        if (r.buildIndex >= 0) out += " (build " + std::to_string(r.buildIndex) + ")";
        out += '\n';
        for (const GameObject* root : r.roots) dumpObject(root, 1);
    };
    for (int h : loadedOrder)
        if (auto it = scenes.find(h); it != scenes.end()) dumpScene(it->second);
    // The kept scene is printed last, and only when it holds objects.
    if (auto it = scenes.find(keptScene); it != scenes.end() && !it->second.roots.empty()) dumpScene(it->second);
    return out;
}

} // namespace detail

// ---------------------------------------------------------------- Scene

bool Scene::isLoaded() const {
    auto* r = detail::World::Get().Record(m_handle);
    return r && r->loaded;
}

// Still answers after an unload, because the record is kept; only a handle without a record gives
// an empty string.
std::string Scene::name() const {
    auto* r = detail::World::Get().Record(m_handle);
    return r ? r->name : std::string();
}

int Scene::buildIndex() const {
    auto* r = detail::World::Get().Record(m_handle);
    return r ? r->buildIndex : -1;
}

std::string Scene::path() const {
    auto* r = detail::World::Get().Record(m_handle);
    return r ? r->path : std::string();
}

// Returns a copy, so the caller may destroy or move roots while looping over it. An unloaded scene
// gives an empty list.
std::vector<GameObject*> Scene::GetRootGameObjects() const {
    auto* r = detail::World::Get().Record(m_handle);
    return r && r->loaded ? r->roots : std::vector<GameObject*>();
}

int Scene::rootCount() const { return static_cast<int>(GetRootGameObjects().size()); }

// ---------------------------------------------------------------- SceneManager

void SceneManager::SetBuildScenes(std::vector<BuildScene> scenes) { detail::World::Get().buildScenes = std::move(scenes); }

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(detail::World::Get().buildScenes.size()); }

Scene SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    auto& w = detail::World::Get();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(w.buildScenes.size())) {
        Debug::LogError("LoadScene: build index " + std::to_string(buildIndex) + " is out of range (the build list has " +
                        std::to_string(w.buildScenes.size()) + " scenes)");
        return {};
    }
    // Copied because hooks run during the load may call SetBuildScenes and replace the list while
    // this entry is still in use.
    BuildScene b = w.buildScenes[static_cast<size_t>(buildIndex)];
    std::string text = b.description;
    // With a path set, the file's text replaces the inline description, and an unreadable file
    // fails the load without falling back to it.
    if (!b.path.empty() && !ReadFile(b.path, text)) {
        Debug::LogError("LoadScene: could not read the scene file '" + b.path + "' (build index " +
                        std::to_string(buildIndex) + ")");
        return {};
    }
    return w.LoadSceneText(text, buildIndex, b.path, b.name, mode);
}

// The first match in build order wins when two scenes share a name. The comparison is exact and
// case-sensitive.
Scene SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    auto& w = detail::World::Get();
    for (size_t i = 0; i < w.buildScenes.size(); ++i)
        if (BuildSceneName(w.buildScenes[i]) == name) return LoadScene(static_cast<int>(i), mode);
    Debug::LogError("LoadScene: no build scene is named '" + std::string(name) + "'");
    return {};
}

// With no path or given name, the scene takes the description's "name", or "Scene" when that is
// missing.
Scene SceneManager::LoadSceneFromText(std::string_view description, LoadSceneMode mode) {
    return detail::World::Get().LoadSceneText(std::string(description), -1, {}, {}, mode);
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    auto& w = detail::World::Get();
    auto op = std::make_shared<SceneLoadOperation>();
    op->m_buildIndex = buildIndex;
    op->m_mode = mode;
    // The script is copied, so later SetAsyncLoadProgress calls do not affect this load. When it
    // is not empty its length sets the frame count: 4 values take 4 frames, whatever
    // SetAsyncLoadFrames says.
    op->m_script = w.asyncLoadProgress;
    op->m_framesTotal = op->m_framesLeft =
        op->m_script.empty() ? std::max(1, w.asyncLoadFrames) : static_cast<int>(op->m_script.size());
    if (buildIndex < 0 || buildIndex >= static_cast<int>(w.buildScenes.size())) {
        Debug::LogError("LoadSceneAsync: build index " + std::to_string(buildIndex) +
                        " is out of range (the build list has " + std::to_string(w.buildScenes.size()) + " scenes)");
        // A bad index gives an operation that is already completed and marked failed, not null, so
        // callers can wait on the result either way.
        op->m_failed = true;
        op->Complete();
        return op;
    }
    w.asyncLoads.push_back(op);
    return op;
}

void SceneManager::SetAsyncLoadFrames(int frames) { detail::World::Get().asyncLoadFrames = std::max(1, frames); }

void SceneManager::SetAsyncLoadProgress(std::vector<float> perFrame) {
    // NaN is tested first because the comparisons in clamp would let it through. The cap turns 1.0
    // into 0.9, so a script cannot report a load as finished before the scene exists.
    for (float& p : perFrame) p = std::isnan(p) ? 0.0f : std::clamp(p, 0.0f, 0.9f);
    detail::World::Get().asyncLoadProgress = std::move(perFrame);
}

Scene SceneManager::GetActiveScene() { return Scene(detail::World::Get().activeScene); }

bool SceneManager::SetActiveScene(const Scene& scene) {
    auto& w = detail::World::Get();
    auto* r = w.Record(scene.handle());
    // The kept scene is refused too, even though it has a record, so it cannot be made active
    // here.
    if (!r || !r->loaded || r->handle == w.keptScene) {
        Debug::LogError("SetActiveScene: the scene '" + scene.name() + "' is not loaded");
        return false;
    }
    w.activeScene = r->handle;
    return true;
}

int SceneManager::sceneCount() { return static_cast<int>(detail::World::Get().loadedOrder.size()); }

// The index counts loaded scenes in load order and is unrelated to the build index.
Scene SceneManager::GetSceneAt(int index) {
    auto& w = detail::World::Get();
    if (index < 0 || index >= static_cast<int>(w.loadedOrder.size())) return {};
    return Scene(w.loadedOrder[static_cast<size_t>(index)]);
}

Scene SceneManager::GetDontDestroyOnLoadScene() { return Scene(detail::World::Get().keptScene); }

int SceneManager::AddSceneLoaded(SceneLoadedCallback callback) {
    auto& w = detail::World::Get();
    int id = w.nextCallbackId++;
    w.sceneLoadedCallbacks.emplace_back(id, std::move(callback));
    return id;
}

// An id that is unknown or already removed changes nothing.
void SceneManager::RemoveSceneLoaded(int id) {
    auto& cbs = detail::World::Get().sceneLoadedCallbacks;
    cbs.erase(std::remove_if(cbs.begin(), cbs.end(), [id](const auto& p) { return p.first == id; }), cbs.end());
}

std::string SceneManager::DumpHierarchy() { return detail::World::Get().Dump(); }

} // namespace Host
