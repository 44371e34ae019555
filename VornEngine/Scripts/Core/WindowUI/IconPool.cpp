/*
 * Keeps one counted entity per icon name in a map local to a function. IconPool::Load makes a
 * missing entity, whose constructor loads bundle and texture synchronously, and adds a reference
 * on each call. IconPool::Unload releases one, and the entity leaves the map once its count is
 * down to zero.
 */
#include "Core/WindowUI/IconPool.h"

#include "Core/Res/AssetBundleLoader.h"
#include "host/Log.h"
#include "host/bundle/Assets.h"
#include "host/ui/UITexture.h"

namespace VornEngine::WindowUI {

namespace {
std::map<std::string, std::shared_ptr<IconEntity>>& Map() {
    static std::map<std::string, std::shared_ptr<IconEntity>> entities;
    return entities;
}
} // namespace

IconEntity::IconEntity(std::string iconName) : name(std::move(iconName)) {
    try {
        // Reads the member, since the parameter has been moved from.
        m_bundleLoader = Core::AssetBundleLoader::Allocate(name);
    } catch (const Core::ResMappingError&) {
        return;  // logged by the mapping; the icon stays without texture
    }
    if (m_bundleLoader->LoadSync() && m_bundleLoader->assetRes())
        if (auto tex = m_bundleLoader->assetRes()->GetAsset<Host::Texture2D>())
            texture = std::make_shared<Host::UITexture>(std::move(tex));
}

IconEntity::~IconEntity() = default;

void IconEntity::OnZeroRef() {
    // The texture goes before the bundle its asset came from.
    if (texture) texture->Unload(true);
    texture.reset();
    if (m_bundleLoader) m_bundleLoader->Unload();
    m_bundleLoader.reset();
}

std::shared_ptr<IconEntity> IconPool::Load(const std::string& name) {
    auto& m = Map();
    auto it = m.find(name);
    if (it == m.end()) it = m.emplace(name, std::make_shared<IconEntity>(name)).first;
    auto entity = it->second;
    entity->Retain();
    return entity;
}

void IconPool::Unload(const std::string& name) {
    auto& m = Map();
    auto it = m.find(name);
    if (it == m.end()) return;
    // This copy keeps the entity alive through the erase, even when the caller passed the entity's
    // own name by reference.
    auto entity = it->second;
    entity->Release();
    if (entity->refCount() <= 0) m.erase(name);
}

std::shared_ptr<IconEntity> IconPool::Find(const std::string& name) {
    auto it = Map().find(name);
    return it == Map().end() ? nullptr : it->second;
}

const std::map<std::string, std::shared_ptr<IconEntity>>& IconPool::map() { return Map(); }

} // namespace VornEngine::WindowUI
