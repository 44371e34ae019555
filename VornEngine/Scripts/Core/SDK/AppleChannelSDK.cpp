/*
 * Turns the sign-in client's answer into the channel's login success or error. OnLogin starts the
 * request and its callback reports the outcome later or at once, as the client chooses.
 */
#include "Core/SDK/AppleChannelSDK.h"

#include "host/platform/PlatformServices.h"

namespace VornEngine::Core {

AppleChannelSDK::AppleChannelSDK(SDKChannelInfo info)
    : AppleChannelSDK(std::move(info), Host::PlatformServices::AppleSignIn()) {}

AppleChannelSDK::AppleChannelSDK(SDKChannelInfo info, std::shared_ptr<Host::IAppleSignIn> client)
    : SDKChannel(std::move(info)), m_appleSignIn(std::move(client)) {}

void AppleChannelSDK::OnInitialize() { OnInitializeSucceed(); }

void AppleChannelSDK::OnLogin() {
    // A weak reference lets the channel be destroyed while a login is pending; the late answer is
    // then dropped.
    std::weak_ptr<AppleChannelSDK> self = WeakSelf<AppleChannelSDK>();
    m_appleSignIn->Login([self](const Host::AppleSignInResult& result) {
        auto channel = self.lock();
        if (!channel) return;
        // A non-empty error text alone marks failure; the user fields are then not read.
        if (!result.error.empty()) {
            channel->OnLoginError(result.error);
            return;
        }
        auto info = std::make_shared<LoginCallbackInfo>(channel->channelName());
        info->userId = result.userId;
        info->email = result.email;
        info->userName = result.displayName;
        channel->OnLoginSucceed(std::move(info));
    });
}

void AppleChannelSDK::OnLogout() {}

} // namespace VornEngine::Core
