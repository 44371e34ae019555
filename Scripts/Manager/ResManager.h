#pragma once
// Loads the base resources the world map needs before it can be entered:
// the shader variant collection "ShaderVariants.shadervariants" of bundle
// "shader/shader" (warmed up once loaded) and the whole bundle
// "map/terrain/terrain"; and takes one reference to the UI package "map".
//
// InitializeBaseRes: nothing once both are loaded, nor while a round of
// loads is still under way (a new round would reset the count under the
// running loads). Otherwise a new round from a count of 0; completions of an
// earlier round count for nothing. The "map" reference is taken once and
// kept. A load that fails adds nothing and is logged as an error naming its
// bundle and asset; baseResLoaded then stays false until the next call.
// Main thread only.
#include <memory>
#include <vector>

#include "Scripts/Manager/ManagerBase.h"

namespace VornEngine::Core {
class AssetBundleLoader;
}

namespace TavikGame {

class ResManager : public ManagerBase {
public:
    static constexpr const char* SHADER_BUNDLE = "shader/shader";
    static constexpr const char* SHADER_ASSET = "ShaderVariants.shadervariants";
    static constexpr const char* TERRAIN_BUNDLE = "map/terrain/terrain";
    static constexpr const char* MAP_PACKAGE = "map";

    int m_baseResMaxCount = 2;
    int m_baseResLoadCount = 0;
    bool baseResLoaded() const { return m_baseResLoadCount == m_baseResMaxCount; }

    void InitializeBaseRes();

    /// True while loads of the current round have not all reported.
    bool loading() const { return m_pending > 0; }
    /// The loaders of the base resources (kept for the life of the process).
    const std::vector<std::shared_ptr<VornEngine::Core::AssetBundleLoader>>& loaders() const { return m_loaders; }

private:
    void OnLoaded(int round, bool ready, const char* bundle, const char* asset);

    int m_round = 0;
    int m_pending = 0;
    bool m_mapPackageTaken = false;
    std::vector<std::shared_ptr<VornEngine::Core::AssetBundleLoader>> m_loaders;
};

} // namespace TavikGame
