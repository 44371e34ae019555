#include "Scripts/SDK/GameSDK.h"

#include <memory>

#include "Core/SDK/KochavaChannelSDK.h"
#include "Core/SDK/SDK.h"

namespace TavikGame {

void GameSDK::KochavaSendLink(const std::string& peltaId) {
    using namespace VornEngine::Core;
    SDK* sdk = SDK::Instance();
    if (!sdk || !sdk->dnaService()) return;
    auto channel = std::dynamic_pointer_cast<KochavaChannelSDK>(sdk->dnaService()->GetChannel(ChannelName::Kochava));
    if (channel) channel->SetPeltaId(peltaId);
}

} // namespace TavikGame
