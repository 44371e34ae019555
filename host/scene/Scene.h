#pragma once
// Scenes and scene loading by build index.
//
// A scene description is a small JSON document:
//
//   { "name": "Launch",
//     "objects": [
//       { "name": "Main Camera", "tag": "MainCamera", "layer": "Default", "active": true,
//         "position": [0, 1, -10], "rotation": [0, 0, 0], "scale": [1, 1, 1],
//         "components": [ "Camera",
//                         { "type": "Launch", "enabled": true, "fields": { "text": { "ref": "Canvas/Label" } } } ],
//         "children": [ ... ] } ] }
//
// Every member but "name" of an object is optional; "rotation" holds local
// Euler angles in degrees (Transform.h), positions are local. A component is
// a ComponentFactory name, as a string or as an object with "type" and
// optional "enabled" and "fields" (read by the component's ReadFields; a
// reference {"ref": "Root/Child"} names an object of the same scene by path).
// The render components read theirs too (meshes, materials, lines, world
// panels: host/render/Renderer.h), so a scene file can hold what is drawn.
//
// Loading (LoadScene, and the activation of LoadSceneAsync), in this order:
//   1. the description is read and checked; a bad one is logged as an error
//      and nothing changes (the current scenes stay);
//   2. Single mode: every loaded scene is unloaded; its objects are destroyed
//      at once (OnDisable, OnDestroy). Kept objects (DontDestroyOnLoad) stay;
//   3. the objects and components of the new scene are built, fields read,
//      then Awake / OnEnable run object by object in description order;
//   4. the new scene becomes the active scene;
//   5. OnSceneLoaded on every live behaviour, then the scene-loaded callbacks.
// A component type the factory does not know is logged and left out.
// Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/AsyncOperation.h"

namespace Host {

class GameObject;
namespace detail {
class World;
}

/// Handle to a scene; stays valid (and reads as not loaded) after the scene is unloaded.
class Scene {
public:
    /// An invalid handle (what failed loads return).
    Scene() = default;
    /// False for a default-constructed handle.
    bool IsValid() const { return m_handle != 0; }
    /// True while the scene is loaded (the kept-objects scene always is).
    bool isLoaded() const;
    /// Scene name ("DontDestroyOnLoad" for the kept-objects scene).
    std::string name() const;
    /// Index in the build list; -1 for scenes not from it (the start-up scene,
    /// the kept-objects scene).
    int buildIndex() const;
    /// Path of the description file ("" for inline descriptions).
    std::string path() const;
    /// The root objects in sibling order (empty once unloaded).
    std::vector<GameObject*> GetRootGameObjects() const;
    /// Number of root objects (0 once unloaded).
    int rootCount() const;
    /// Identity of the scene within this run (0 for an invalid handle).
    int handle() const { return m_handle; }
    /// Same scene.
    friend bool operator==(const Scene& a, const Scene& b) { return a.m_handle == b.m_handle; }

private:
    friend class SceneManager;
    friend class GameObject;
    friend class SceneFields;
    friend class detail::World;
    explicit Scene(int handle) : m_handle(handle) {}
    int m_handle = 0;
};

enum class LoadSceneMode { Single, Additive };

/// One entry of the build list: a description file, or an inline description.
struct BuildScene {
    /// Description file; read when the scene is loaded.
    std::string path;
    /// Inline description, used when `path` is empty.
    std::string description;
    /// Name the scene loads under; empty: the description's "name", else the file's stem.
    std::string name;

    /// An entry read from a file / given as text.
    static BuildScene File(std::string path) { return BuildScene{std::move(path), {}, {}}; }
    static BuildScene Inline(std::string description) { return BuildScene{{}, std::move(description), {}}; }
};

/// An asynchronous scene load (LoadSceneAsync). Progress moves from 0 to 0.9
/// over the load frames (or through the values a test scripted with
/// SetAsyncLoadProgress); with allowSceneActivation false it stays at 0.9; the
/// scene is activated at the start of the first frame after that (steps 2 to 5
/// above), then progress is 1 and isDone() true. A failed load ends done with
/// failed() true.
class SceneLoadOperation : public AsyncOperation {
public:
    /// Whether the loaded scene may become active (default true). Main thread.
    bool allowSceneActivation() const { return m_allowActivation; }
    void SetAllowSceneActivation(bool allow) { m_allowActivation = allow; }
    /// The build index being loaded.
    int buildIndex() const { return m_buildIndex; }
    /// True when the load ended without a scene (bad description or index).
    bool failed() const { return m_failed; }

private:
    friend class SceneManager;
    friend class detail::World;
    bool m_allowActivation = true;
    bool m_failed = false;
    int m_buildIndex = -1;
    int m_framesLeft = 1;
    int m_framesTotal = 1;
    std::vector<float> m_script;
    LoadSceneMode m_mode = LoadSceneMode::Single;
};

class SceneManager {
public:
    using SceneLoadedCallback = std::function<void(const Scene&, LoadSceneMode)>;

    /// Sets the build list (index -> description). Set by the runner and tests.
    static void SetBuildScenes(std::vector<BuildScene> scenes);
    /// Number of entries in the build list.
    static int sceneCountInBuildSettings();

    /// Loads build scene `buildIndex` synchronously (steps above); returns the
    /// new scene, or an invalid Scene with an error logged (bad index or description).
    static Scene LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    /// Loads the build scene with this name (see BuildScene::name).
    static Scene LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    /// Loads a description given as text (not from the build list; buildIndex -1).
    static Scene LoadSceneFromText(std::string_view description, LoadSceneMode mode = LoadSceneMode::Single);
    /// Starts an asynchronous load of build scene `buildIndex` (see SceneLoadOperation).
    static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(int buildIndex,
                                                              LoadSceneMode mode = LoadSceneMode::Single);
    /// How many frames an asynchronous load takes to reach 0.9 (default 1; tests
    /// raise it to see progress move).
    static void SetAsyncLoadFrames(int frames);
    /// Test hook: the progress later asynchronous loads report, one value per
    /// frame (each clamped into 0..0.9), in place of the even climb of
    /// SetAsyncLoadFrames. A load whose list ends below 0.9 reports 0.9 on the
    /// frame after its last value. An empty list goes back to the even climb.
    static void SetAsyncLoadProgress(std::vector<float> perFrame);

    /// The scene new objects go into.
    static Scene GetActiveScene();
    /// Makes a loaded scene the active one; false with an error otherwise.
    static bool SetActiveScene(const Scene& scene);
    /// Loaded scenes, in load order (the kept-objects scene not counted).
    static int sceneCount();
    /// Loaded scene by load-order index (invalid when out of range).
    static Scene GetSceneAt(int index);
    /// The scene that holds the kept objects.
    static Scene GetDontDestroyOnLoadScene();

    /// Registers a scene-loaded callback; returns an id for RemoveSceneLoaded.
    static int AddSceneLoaded(SceneLoadedCallback callback);
    /// Removes a callback; unknown ids are ignored.
    static void RemoveSceneLoaded(int id);

    /// Text dump of every loaded scene and the kept objects, one object per
    /// line, indented two spaces per level, children in sibling order:
    ///   Scene "Launch" (build 0)
    ///     Main Camera [active] tag=MainCamera
    ///     Launch [active] : TavikGame.DemoTicker
    ///       Panel [inactive] layer=5 : Host.Sample(disabled), Host.Other
    ///   Scene "DontDestroyOnLoad"
    ///     VornEngine [active]
    /// Markers: [active]; [inactive] (own flag off); [inactive-parent] (own
    /// flag on, an ancestor off). Then layer=N and tag=T when not the default,
    /// then " : " and the components other than the Transform, in order, by
    /// full type name, "(disabled)" after a disabled behaviour. Scenes in load
    /// order; "(build N)" only for build scenes; an empty kept-objects scene is
    /// left out.
    static std::string DumpHierarchy();
};

} // namespace Host
