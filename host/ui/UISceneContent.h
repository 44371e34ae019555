#pragma once
// Scene content in the UI: a wrapper that lets a graph placeholder show a 3D
// scene object among UI objects (drawn in UI order), and a world-space panel
// that shows a UI component on a scene object. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "host/scene/Component.h"
#include "host/scene/Object.h"
#include "host/ui/UIObject.h"

namespace Host {

class GameObject;
class Renderer;

/// Wraps a scene object so that a UIGraph can hold it as its native content.
class UISceneObjectWrapper {
public:
    UISceneObjectWrapper() = default;
    explicit UISceneObjectWrapper(GameObject* target, bool cloneMaterials = false) { SetWrapTarget(target, cloneMaterials); }

    GameObject* wrapTarget() const;
    /// Changes the target; with cloneMaterials every renderer gets its own
    /// material copy, so UI tinting leaves the shared materials alone.
    void SetWrapTarget(GameObject* target, bool cloneMaterials);
    /// Collects the renderers under the target again (after children changed).
    void CacheRenderers();
    int rendererCount() const;
    bool materialsCloned() const { return m_cloned; }

    bool visible = true;
    void Dispose();
    bool isDisposed() const { return m_disposed; }

private:
    WeakRef<GameObject> m_target;
    std::vector<WeakRef<Renderer>> m_renderers;
    bool m_cloned = false;
    bool m_disposed = false;
};

/// Shows a package component in world space on its scene object. The panel's
/// component is a root of its own: it has children and controllers, and its
/// sort order takes effect at once.
class UIPanel3D : public ScriptBehaviour {
public:
    std::string_view TypeName() const override { return "Host.UI.UIPanel3D"; }

    std::string packageName;
    std::string componentName;
    /// Creates the component (again); false with a logged error when it cannot be made.
    bool CreateUI();
    UIComponent* ui() const { return m_ui.get(); }

    int sortingOrder() const { return m_sortingOrder; }
    /// Applies at once to the panel's component (apply is accepted for the script API).
    void SetSortingOrder(int order, bool apply = true);
    /// Whether touches reach the panel's component.
    bool touchable() const { return m_ui ? m_ui->touchable : m_touchable; }
    void setTouchable(bool t);

protected:
    void OnDestroy() override;

private:
    std::shared_ptr<UIComponent> m_ui;
    int m_sortingOrder = 0;
    bool m_touchable = true;
};

} // namespace Host
