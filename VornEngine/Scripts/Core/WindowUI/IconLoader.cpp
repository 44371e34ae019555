/*
 * Shows pooled icons through the toolkit's loader widget: LoadExternal takes one reference from
 * IconPool, and FreeExternal or the destructor gives it back, with a non-null m_iconEntity marking
 * that a reference is held.
 */
#include "Core/WindowUI/IconLoader.h"

#include "Core/WindowUI/IconPool.h"
#include "host/TypeName.h"

HOST_TYPE_NAME(VornEngine::WindowUI::IconLoader, "VornEngine.WindowUI.IconLoader");

namespace VornEngine::WindowUI {

IconLoader::IconLoader() = default;

IconLoader::~IconLoader() {
    // A loader dropped while showing an icon still gives its reference back.
    if (m_iconEntity) IconPool::Unload(url());
}

void IconLoader::LoadExternal() {
    if (url().empty()) return;
    // Loading again while an entity is held must not count a second reference.
    if (!m_iconEntity) m_iconEntity = IconPool::Load(url());
    if (m_iconEntity->texture) OnExternalLoadSuccess(m_iconEntity->texture);
    else OnExternalLoadFailed();
}

void IconLoader::FreeExternal(std::shared_ptr<Host::Texture2D> texture) {
    (void)texture;
    if (!m_iconEntity) return;
    IconPool::Unload(url());
    m_iconEntity.reset();
}

} // namespace VornEngine::WindowUI
