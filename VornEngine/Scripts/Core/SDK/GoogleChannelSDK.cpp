/*
 * Signs the player in through the Play Games client and reports the result as SDKChannel outcomes.
 * Initialisation must configure the instance before activating it. A login either answers at once
 * from an existing session or waits for the Authenticate callback, and both ways build their
 * record with LoginInfoOf.
 */
#include "Core/SDK/GoogleChannelSDK.h"

#include "Core/Log/Logger.h"
#include "host/platform/PlatformServices.h"

namespace VornEngine::Core {

GoogleChannelSDK::GoogleChannelSDK(SDKChannelInfo info)
    : GoogleChannelSDK(std::move(info), Host::PlatformServices::PlayGames()) {}

GoogleChannelSDK::GoogleChannelSDK(SDKChannelInfo info, std::shared_ptr<Host::IPlayGamesClient> client)
    : SDKChannel(std::move(info)), m_client(std::move(client)) {}

void GoogleChannelSDK::OnInitialize() {
    m_client->SetDebugLog(Logger::logEnabled());
    const Host::PlayGamesConfiguration configuration = m_client->BuildDefaultConfiguration();
    m_client->InitializeInstance(configuration);
    m_client->Activate();
    OnInitializeSucceed();
}

namespace {
// The sign-in record of a signed-in user.
std::shared_ptr<LoginCallbackInfo> LoginInfoOf(ChannelName channel, const Host::PlayGamesUser& user) {
    auto info = std::make_shared<LoginCallbackInfo>(channel);
    info->userId = user.id;
    info->email = user.email;
    info->userName = user.name;
    return info;
}
} // namespace

void GoogleChannelSDK::OnLogin() {
    // With a session in place OnLoginSucceed runs inside this call, so a caller must be ready for
    // the answer before OnLogin returns.
    if (m_client->IsAuthenticated()) {
        OnLoginSucceed(LoginInfoOf(channelName(), m_client->LocalUser()));
        return;
    }
    std::weak_ptr<GoogleChannelSDK> self = WeakSelf<GoogleChannelSDK>();
    m_client->Authenticate(false, [self](bool success, const std::string& message) {
        // The locked pointer keeps the channel alive until the outcome has been reported.
        auto channel = self.lock();
        if (!channel) return;
        if (!success) {
            channel->OnLoginError(message);
            return;
        }
        channel->OnLoginSucceed(LoginInfoOf(channel->channelName(), channel->m_client->PlatformUser()));
    });
}

void GoogleChannelSDK::OnLogout() {
    if (m_client->IsAuthenticated()) m_client->SignOut();
}

void GoogleChannelSDK::OnDispose() { OnLogout(); }

} // namespace VornEngine::Core
