/*
 * Swaps the shown texture when the url changes: package urls are resolved at once, other urls go
 * through LoadExternal, which reports back through the OnExternalLoad methods. setUrl drops the
 * old content and flags first, so a new url starts without a texture. Setting the current url
 * again does nothing, even after a failed load.
 */
#include "host/ui/UILoader.h"

#include "host/Log.h"
#include "host/LogFormat.h"
#include "host/ui/UIPackage.h"
#include "host/ui/UIPackageNode.h"
#include "host/ui/UITexture.h"

namespace Host {

void UILoader::setUrl(const std::string& newUrl) {
    if (newUrl == m_url) return;
    // m_external stays set after a failed external load, so an override of FreeExternal has to
    // accept null.
    if (m_external) FreeExternal(std::move(m_texture));
    m_texture.reset();
    m_uiTexture.reset();
    m_external = false;
    m_failed = false;
    m_url = newUrl;
    if (m_url.empty()) return;
    if (m_url.rfind(UIPackage::URL_PREFIX, 0) == 0) {
        auto* item = UIPackage::GetItemByURL(m_url);
        if (item && item->type == UIPackageItem::Type::Image) m_texture = item->owner->GetTexture(*item);
        if (!m_texture) {
            m_failed = true;
            Debug::LogWarningFormat("UI loader '{0}': cannot show '{1}'", name, m_url);
        }
        return;
    }
    m_external = true;
    LoadExternal();
}

// Without an override, every external url ends as a failed load.
void UILoader::LoadExternal() { OnExternalLoadFailed(); }
void UILoader::FreeExternal(std::shared_ptr<Texture2D> texture) { (void)texture; }

void UILoader::OnExternalLoadSuccess(std::shared_ptr<Texture2D> texture) {
    m_texture = std::move(texture);
    m_failed = false;
}

void UILoader::OnExternalLoadSuccess(std::shared_ptr<UITexture> texture) {
    if (!texture || !texture->nativeTexture()) return OnExternalLoadFailed();
    m_texture = texture->nativeTexture();
    m_uiTexture = std::move(texture);
    m_failed = false;
}

void UILoader::OnExternalLoadFailed() {
    m_texture.reset();
    m_uiTexture.reset();
    m_failed = true;
}

bool UILoader::ReadProperties(const UIPackageNode& node) {
    if (!UIObject::ReadProperties(node)) return false;
    if (node.json.contains("url")) setUrl(node.json.value("url", ""));
    return true;
}

} // namespace Host
