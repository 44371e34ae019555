#pragma once
// Sign in with Apple. Initialisation succeeds at once; a login asks the
// client held in m_appleSignIn, which exists from the channel's creation on.
#include <memory>

#include "Core/SDK/SDKChannel.h"
#include "host/platform/AppleSignIn.h"

namespace VornEngine::Core {

class AppleChannelSDK : public SDKChannel {
public:
    /// Uses the Sign in with Apple client of Host::PlatformServices.
    explicit AppleChannelSDK(SDKChannelInfo info);
    AppleChannelSDK(SDKChannelInfo info, std::shared_ptr<Host::IAppleSignIn> client);

protected:
    void OnInitialize() override;
    void OnLogin() override;
    void OnLogout() override;

private:
    std::shared_ptr<Host::IAppleSignIn> m_appleSignIn;
};

} // namespace VornEngine::Core
