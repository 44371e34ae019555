#pragma once
// Facebook login. Initialisation initialises the client (or finds it
// initialised), logs out and reports the app's activation. A login always logs
// the current user out first, then logs in with the read permissions
// "public_profile", "email", "user_friends" and requests the profile
// "/me?fields=email,id,name", whose "id", "email" and "name" fill the record.
#include <memory>
#include <string>

#include "Core/SDK/SDKChannel.h"
#include "host/platform/Facebook.h"

namespace VornEngine::Core {

class FacebookChannelSDK : public SDKChannel {
public:
    static constexpr const char* EMPTY_RESPONSE = "Empty Response";
    /// The login found the client not initialised (it would otherwise end without any callback).
    static constexpr const char* NOT_INITIALIZED = "Facebook is not initialized";
    /// A profile reply that is not a JSON object.
    static constexpr const char* INVALID_PROFILE = "Invalid Response";
    static constexpr const char* PROFILE_PATH = "/me?fields=email,id,name";

    /// Uses the Facebook client of Host::PlatformServices.
    explicit FacebookChannelSDK(SDKChannelInfo info);
    FacebookChannelSDK(SDKChannelInfo info, std::shared_ptr<Host::IFacebookClient> client);

    /// The hide callback given to the client; does nothing.
    static void OnHideApp(bool isGameShown);

protected:
    void OnInitialize() override;
    void OnLogin() override;
    void OnLogout() override;
    void OnDispose() override;

private:
    void OnInitComplete();
    void OnHandleResult(const Host::FacebookLoginResult& result);
    void LoginSucceedRequestUserInfo();
    void OnLoginSucceedRequestUserInfoResult(const Host::FacebookGraphResult& result);

    std::shared_ptr<Host::IFacebookClient> m_client;
};

} // namespace VornEngine::Core
