#pragma once
// 3D models inside script windows. A model is a scene object shown in a
// graph placeholder of the window's layout through the toolkit's scene-object
// wrapper (UISceneObjectWrapper), which draws it in UI order.
//
//   UIWindow3DObject  windows -> their sets; keeps the stage camera's far clip
//                     plane deep enough for the set made last
//   UI3DObject        one window's set of models, all at the set's 3D order
//   UIModelHolder     one model: its wrapper, its placeholder and its object
//
// A window's 3D order is (S − L × 1000000) × 1000 + L × 1000000 (S the
// window's sort order when its set is made, L its layer): each window step in
// a layer is Z_AXIS_THICKNESS 3D steps, and a layer's base stays its base
// order. Models sit at z = the 3D order. Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "host/scene/Object.h"

namespace Host {
class GameObject;
class UIGraph;
class UISceneObjectWrapper;
struct UIStageCamera;
} // namespace Host

namespace VornEngine::Core {
class AssetBundleLoader;
}

namespace VornEngine::WindowUI {

class UIWindow;

class UIModelHolder {
public:
    /// Shows an existing object.
    UIModelHolder(std::int32_t sortingOrder, const std::shared_ptr<Host::UIGraph>& holder, Host::GameObject* sceneObject);
    /// Shows an instance of the template at a resource path (a unit cube when
    /// it cannot be loaded); the bundle is held until the model goes.
    UIModelHolder(std::int32_t sortingOrder, const std::shared_ptr<Host::UIGraph>& holder, const std::string& resPath);
    UIModelHolder(const UIModelHolder&) = delete;
    UIModelHolder& operator=(const UIModelHolder&) = delete;

    /// The 3D order given at creation.
    std::int32_t sortingOrder() const { return m_sortingOrder; }
    const std::shared_ptr<Host::UISceneObjectWrapper>& wrapper() const { return m_wrapper; }
    /// The placeholder (null once the layout is gone).
    std::shared_ptr<Host::UIGraph> holder() const { return m_holder.lock(); }
    /// The model shown (null once destroyed).
    Host::GameObject* sceneObject() const { return m_sceneObject.Get(); }
    /// Replaces the reference only: the wrapper keeps showing what it showed
    /// (ReplaceSceneObject changes the model shown).
    void setSceneObject(Host::GameObject* object) { m_sceneObject = object; }

    /// Stored local position: (x, y, sortingOrder) whatever z was given.
    glm::vec3 position() const { return m_position; }
    /// Stores (x, y, sortingOrder) and moves the object to (x, y, z) as given.
    void setPosition(const glm::vec3& position);
    glm::vec3 scale() const { return m_scale; }
    void setScale(const glm::vec3& scale);
    /// Local Euler angles in degrees, as last set.
    glm::vec3 angles() const { return m_angles; }
    void setAngles(const glm::vec3& angles);
    /// False until set.
    bool visible() const { return m_visible; }
    void setVisible(bool visible);

    /// scale = (size, size, size).
    void SetPixelSize(float size);
    /// position = (x, y, sortingOrder).
    void SetXY(float x, float y);
    /// Every particle system of the model but the first found depth first
    /// (the object's own first) scales in local mode and grows by `size`.
    void SetZoomSize(float size);
    /// Destroys the object shown (its bundle stays) and shows `target` at the
    /// stored placement. Showing the object already shown destroys nothing.
    void ReplaceSceneObject(Host::GameObject* target, bool cloneMaterial);
    /// Destroys the object shown, gives its bundle back and shows an instance
    /// loaded from the path (a unit cube when it cannot be loaded) at the
    /// stored placement.
    void ReplaceSceneObject(const std::string& resPath, bool cloneMaterial);
    /// The wrapper collects the object's renderers again.
    void UpdateSceneObject();
    /// Destroys the object at once, gives the bundle back, disposes the wrapper.
    void Dispose();

    /// The loader of the model's bundle, while one is held.
    const std::shared_ptr<Core::AssetBundleLoader>& bundleLoader() const { return m_bundleLoader; }

private:
    void Initialize(Host::GameObject* obj);
    /// An instance of the template at the path, or a unit cube; keeps the loader.
    Host::GameObject* LoadModel(const std::string& resPath);
    void ApplyPlacement(Host::GameObject* obj) const;
    void DestroyObject();
    void ReleaseLoader();

    std::int32_t m_sortingOrder;
    std::shared_ptr<Host::UISceneObjectWrapper> m_wrapper;
    std::weak_ptr<Host::UIGraph> m_holder;
    Host::WeakRef<Host::GameObject> m_sceneObject;
    glm::vec3 m_position{0.0f};
    glm::vec3 m_scale{1.0f};
    glm::vec3 m_angles{0.0f};
    bool m_visible = false;
    std::shared_ptr<Core::AssetBundleLoader> m_bundleLoader;
};

class UI3DObject {
public:
    explicit UI3DObject(std::int32_t sortingOrder) : sortingOrder(sortingOrder) {}
    UI3DObject(const UI3DObject&) = delete;
    UI3DObject& operator=(const UI3DObject&) = delete;

    /// The 3D order of every model of the set.
    const std::int32_t sortingOrder;

    /// A holder of an existing object at the set's order, added to the set.
    std::shared_ptr<UIModelHolder> Create(const std::shared_ptr<Host::UIGraph>& holder, Host::GameObject* sceneObject);
    /// A holder of a model loaded from a resource path, added to the set.
    std::shared_ptr<UIModelHolder> Create(const std::shared_ptr<Host::UIGraph>& holder, const std::string& resPath);
    /// Disposes the holder, then drops it from the set when it is there.
    void Remove(const std::shared_ptr<UIModelHolder>& holder);
    /// Disposes every holder and empties the set.
    void RemoveAll();
    /// The holders, in creation order.
    const std::vector<std::shared_ptr<UIModelHolder>>& wrappers() const { return m_wrappers; }

private:
    std::vector<std::shared_ptr<UIModelHolder>> m_wrappers;
};

class UIWindow3DObject {
public:
    UIWindow3DObject() = delete;

    /// 3D order steps per window sort order step.
    static constexpr std::int32_t Z_AXIS_THICKNESS = 1000;

    /// The window's set; a new one (at the window's 3D order, then
    /// UpdateCameraFar with it) when it has none.
    static std::shared_ptr<UI3DObject> Add(UIWindow& window);
    /// RemoveAll on the window's set, and forgets it.
    static void Remove(UIWindow& window);
    /// The window's set, or null.
    static std::shared_ptr<UI3DObject> Get(const UIWindow& window);
    /// Makes the map if needed.
    static void Sort();
    static bool initialized();
    /// The stage camera's far clip plane = 30 below order 3000, else order / 100
    /// (integer division). Nothing without a stage camera.
    static void UpdateCameraFar(std::int32_t order);
    /// The running toolkit's stage camera.
    static Host::UIStageCamera* uiCamera();

    /// (sortingOrder − layer × 1000000) × 1000 + layer × 1000000, in 32-bit arithmetic.
    static std::int32_t SortOrder3D(std::int32_t layer, std::int32_t sortingOrder);

    /// Drops the window's entry without disposing its models (a window
    /// destroyed without Dispose).
    static void Forget(const UIWindow& window);
};

} // namespace VornEngine::WindowUI
