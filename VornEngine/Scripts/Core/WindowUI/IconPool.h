#pragma once
// Shared icon textures: one loaded texture per icon resource path, counted
// by the loaders that show it. The first user loads the icon's bundle (the
// resource path is mapped to bundle and asset by the bundle mapping) and
// wraps its 2D texture in a toolkit texture; the last user to let go unloads
// the texture with its asset and gives the bundle back. An icon that cannot
// be loaded is pooled without a texture and forgotten like any other.
// Main thread only.
#include <map>
#include <memory>
#include <string>

#include "Core/Pool/SimpleRef.h"

namespace Host {
class UITexture;
}

namespace VornEngine::Core {
class AssetBundleLoader;
}

namespace VornEngine::WindowUI {

class IconEntity : public Ref::SimpleRef {
public:
    explicit IconEntity(std::string name);
    ~IconEntity() override;
    /// The icon's resource path.
    const std::string name;
    /// Null when the icon could not be loaded (or once unloaded).
    std::shared_ptr<Host::UITexture> texture;

protected:
    void OnZeroRef() override;

private:
    std::shared_ptr<Core::AssetBundleLoader> m_bundleLoader;
};

class IconPool {
public:
    IconPool() = delete;
    /// The entity for the icon (made and loaded when missing), with one reference taken.
    static std::shared_ptr<IconEntity> Load(const std::string& name);
    /// Gives one reference back; at zero the texture and its bundle are unloaded
    /// and the entity forgotten. Nothing for an icon not in the pool.
    static void Unload(const std::string& name);
    static std::shared_ptr<IconEntity> Find(const std::string& name);
    static const std::map<std::string, std::shared_ptr<IconEntity>>& map();
};

} // namespace VornEngine::WindowUI
