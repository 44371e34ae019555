/*
 * Starts the base loads in numbered rounds and counts their results. Both listeners report to
 * OnLoaded, which lowers m_pending on either outcome and raises m_baseResLoadCount only on
 * success. If one of the two fails, the round ends with a count of 1 and nothing pending, so
 * another InitializeBaseRes call starts over.
 */
#include "Scripts/Manager/ResManager.h"

#include <string>

#include "Core/Res/AssetBundleLoader.h"
#include "Core/WindowUI/UIPackageRegistry.h"
#include "host/Log.h"
#include "host/TypeName.h"
#include "host/bundle/Assets.h"

HOST_TYPE_NAME(TavikGame::ResManager, "TavikGame.ResManager");

namespace TavikGame {

using VornEngine::Core::AssetBundleLoader;
using VornEngine::Core::Res;
using VornEngine::Core::ResNotificationListener;

void ResManager::InitializeBaseRes() {
    if (baseResLoaded() || loading()) return;
    m_baseResLoadCount = 0;
    // Each listener captures this number by value, so a late completion can be told from those of
    // the current round.
    const int round = ++m_round;
    // Set before the loads start, so that even a completion arriving during LoadAsync finds it in
    // place. It has to equal the number of loaders started below.
    m_pending = 2;
    for (const auto& old : m_loaders) old->Unload();
    m_loaders.clear();

    auto shader = AssetBundleLoader::Allocate(SHADER_BUNDLE, SHADER_ASSET, ResNotificationListener([this, round](bool ready, Res* res) {
        if (ready && round == m_round) {
            auto collection = res ? res->GetAsset<Host::ShaderVariantCollection>() : nullptr;
            if (collection) {
                collection->WarmUp();
            } else {
                // A bundle that arrives without a usable collection is reported as a failed load.
                ready = false;
            }
        }
        OnLoaded(round, ready, SHADER_BUNDLE, SHADER_ASSET);
    }));
    auto terrain = AssetBundleLoader::Allocate(TERRAIN_BUNDLE, "", ResNotificationListener([this, round](bool ready, Res*) {
        OnLoaded(round, ready, TERRAIN_BUNDLE, "");
    }));
    m_loaders = {shader, terrain};
    shader->LoadAsync();
    terrain->LoadAsync();
    if (!m_mapPackageTaken) {
        m_mapPackageTaken = true;
        VornEngine::WindowUI::UIPackageRegistry::Add(MAP_PACKAGE);
    }
}

void ResManager::OnLoaded(int round, bool ready, const char* bundle, const char* asset) {
    if (round != m_round) return;  // a completion of an earlier round
    if (m_pending > 0) --m_pending;
    if (ready) {
        ++m_baseResLoadCount;
        return;
    }
    std::string what = std::string("base resource failed to load: bundle \"") + bundle + "\"";
    if (*asset) what += std::string(", asset \"") + asset + "\"";
    Host::Debug::LogError(what);
}

} // namespace TavikGame
