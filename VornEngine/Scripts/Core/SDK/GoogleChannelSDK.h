#pragma once
// Sign-in through Play Games. Initialisation configures and activates the
// client and succeeds at once; a login reports the player who is already
// signed in, or shows the sign-in dialog (never silently). A cancelled dialog
// comes back as a failure with the service's text: there is no cancel outcome.
#include <memory>

#include "Core/SDK/SDKChannel.h"
#include "host/platform/PlayGames.h"

namespace VornEngine::Core {

class GoogleChannelSDK : public SDKChannel {
public:
    /// Uses the Play Games client of Host::PlatformServices.
    explicit GoogleChannelSDK(SDKChannelInfo info);
    GoogleChannelSDK(SDKChannelInfo info, std::shared_ptr<Host::IPlayGamesClient> client);

protected:
    void OnInitialize() override;
    void OnLogin() override;
    void OnLogout() override;
    void OnDispose() override;

private:
    std::shared_ptr<Host::IPlayGamesClient> m_client;
};

} // namespace VornEngine::Core
