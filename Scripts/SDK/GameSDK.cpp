#include "Scripts/SDK/GameSDK.h"

#include <nlohmann/json.hpp>

#include "host/RoadTrace.h"

#include "Core/Config/ChannelName.h"
#include "Core/SDK/KochavaChannelSDK.h"
#include "Core/SDK/SDK.h"
#include "Core/SDK/SDKService.h"
#include "host/TypeName.h"

HOST_TYPE_NAME(TavikGame::GameSDK, "TavikGame.GameSDK");

namespace TavikGame {

using VornEngine::Core::ChannelName;
using VornEngine::Core::SDK;

namespace {
SDK* RunningSDK() { return SDK::HasInstance() ? SDK::Instance() : nullptr; }
} // namespace

void GameSDK::Initialize() {}

void GameSDK::Relsease() { ++s_releaseCount; }

void GameSDK::OnLogout() {}

void GameSDK::OnLoginSucceed() {}

void GameSDK::OnEnterScene(SceneName sceneName) {
    if (s_enterSceneHook) s_enterSceneHook(sceneName);
    SDK* sdk = RunningSDK();
    if (!sdk) return;
    if (sceneName == SceneName::InitScene) {
        if (auto* dna = sdk->dnaService()) dna->InitChannel(ChannelName::Kochava);
    } else if (sceneName == SceneName::MainScene) {
        if (auto* pay = sdk->payService()) pay->InitChannel(ChannelName::Purchasing);
    }
}

void GameSDK::KochavaSend(const std::string& eventName) {
    if (Host::RoadTrace::enabled()) Host::RoadTrace::Step("attribution", {{"event", eventName}});
    SDK* sdk = RunningSDK();
    if (!sdk) return;
    if (auto* dna = sdk->dnaService()) dna->Send(ChannelName::Kochava, eventName);
}

void GameSDK::KochavaSendLink(const std::string& peltaId) {
    SDK* sdk = RunningSDK();
    if (!sdk || !sdk->dnaService()) return;
    auto channel = sdk->dnaService()->GetChannel(ChannelName::Kochava);
    if (auto* kochava = dynamic_cast<VornEngine::Core::KochavaChannelSDK*>(channel.get())) kochava->SetPeltaId(peltaId);
}

} // namespace TavikGame
