/*
 * Wraps a shared texture and reports a size of 0 when it is missing or invalid.
 */
#include "host/ui/UITexture.h"

#include "host/Resources.h"
#include "host/bundle/Assets.h"

namespace Host {

UITexture::UITexture(std::shared_ptr<Texture2D> native) : m_native(std::move(native)) {}

bool UITexture::isValid() const { return m_native && m_native->isValid(); }
int UITexture::width() const { return isValid() ? m_native->width() : 0; }
int UITexture::height() const { return isValid() ? m_native->height() : 0; }

void UITexture::Unload(bool destroyResource) {
    // Taking the pointer out first leaves the wrapper empty while UnloadAsset runs.
    auto native = std::move(m_native);
    m_native.reset();
    if (destroyResource && native) Resources::UnloadAsset(native);
}

} // namespace Host
