/*
 * Holds a scene object and its renderers through weak references, and builds a panel's component
 * from a package. The panel's setters store their value and pass it on if a component exists;
 * CreateUI applies the stored values to a new one, so they may be called in either order.
 */
#include "host/ui/UISceneContent.h"

#include "host/Log.h"
#include "host/LogFormat.h"
#include "host/render/Renderer.h"
#include "host/scene/GameObject.h"
#include "host/ui/UIPackage.h"

namespace Host {

GameObject* UISceneObjectWrapper::wrapTarget() const { return m_target.Get(); }

void UISceneObjectWrapper::SetWrapTarget(GameObject* target, bool cloneMaterials) {
    m_target = target;
    m_cloned = cloneMaterials;
    // Runs last because it reads both the target and the clone flag set above.
    CacheRenderers();
}

void UISceneObjectWrapper::CacheRenderers() {
    m_renderers.clear();
    GameObject* go = m_target.Get();
    if (!go) return;
    for (Renderer* r : go->GetComponentsInChildren<Renderer>(true)) {
        if (m_cloned) r->material();  // makes the renderer's own copy
        m_renderers.emplace_back(r);
    }
}

int UISceneObjectWrapper::rendererCount() const {
    int n = 0;
    // Entries whose renderer is gone yield null and are not counted.
    for (const auto& r : m_renderers)
        if (r.Get()) ++n;
    return n;
}

void UISceneObjectWrapper::Dispose() {
    m_disposed = true;
    m_renderers.clear();
    m_target = nullptr;
}

bool UIPanel3D::CreateUI() {
    m_ui = std::dynamic_pointer_cast<UIComponent>(UIPackage::CreateObject(packageName, componentName));
    // Null covers both a failed creation and an object that is not a component.
    if (!m_ui) {
        Debug::LogErrorFormat("UI panel '{0}': cannot create '{1}' of '{2}'", name(), componentName, packageName);
        return false;
    }
    m_ui->setSortingOrder(m_sortingOrder);
    m_ui->touchable = m_touchable;
    return true;
}

void UIPanel3D::SetSortingOrder(int order, bool apply) {
    (void)apply;
    m_sortingOrder = order;
    if (m_ui) m_ui->setSortingOrder(order);
}

void UIPanel3D::setTouchable(bool t) {
    m_touchable = t;
    if (m_ui) m_ui->touchable = t;
}

void UIPanel3D::OnDestroy() {
    if (m_ui) m_ui->Dispose();
    m_ui.reset();
}

} // namespace Host
