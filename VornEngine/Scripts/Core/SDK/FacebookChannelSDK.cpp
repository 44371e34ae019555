/*
 * Signs the player in through the Facebook client and turns its asynchronous answers into
 * SDKChannel outcomes. Start-up ends in OnInitComplete whether or not the client was already
 * running. A login passes from the permission request to OnHandleResult and then to a profile
 * request, whose reply becomes the LoginCallbackInfo. The callbacks that lead back into the
 * channel hold a weak pointer, so an answer that arrives after the channel is gone is dropped.
 */
#include "Core/SDK/FacebookChannelSDK.h"

#include <nlohmann/json.hpp>

#include "host/Log.h"
#include "host/platform/PlatformServices.h"
#include "host/JsonRead.h"

namespace VornEngine::Core {

namespace {

// A string is returned without JSON quotes; dump() alone would add them. Other types become their
// JSON text, so an id sent as the number 42 and one sent as "42" both give 42.
std::string TextOf(const nlohmann::json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

} // namespace

FacebookChannelSDK::FacebookChannelSDK(SDKChannelInfo info)
    : FacebookChannelSDK(std::move(info), Host::PlatformServices::Facebook()) {}

// The client must not be null: the methods below call it without a check.
FacebookChannelSDK::FacebookChannelSDK(SDKChannelInfo info, std::shared_ptr<Host::IFacebookClient> client)
    : SDKChannel(std::move(info)), m_client(std::move(client)) {}

void FacebookChannelSDK::OnHideApp(bool isGameShown) { (void)isGameShown; }

void FacebookChannelSDK::OnInitialize() {
    if (m_client->IsInitialized()) {
        OnInitComplete();
        return;
    }
    std::weak_ptr<FacebookChannelSDK> self = WeakSelf<FacebookChannelSDK>();
    m_client->Init(
        [self] {
            if (auto channel = self.lock()) channel->OnInitComplete();
        },
        &FacebookChannelSDK::OnHideApp);
}

// Success is reported last, so a login that follows it starts from a logged-out client.
void FacebookChannelSDK::OnInitComplete() {
    m_client->LogOut();
    m_client->ActivateApp();
    OnInitializeSucceed();
}

void FacebookChannelSDK::OnLogin() {
    m_client->LogOut();  // a login never reuses an earlier one
    if (!m_client->IsInitialized()) {
        OnLoginError(NOT_INITIALIZED);
        return;
    }
    // A client that still reports a login after the log-out skips the permission request and goes
    // straight to the profile.
    if (m_client->IsLoggedIn()) {
        LoginSucceedRequestUserInfo();
        return;
    }
    std::weak_ptr<FacebookChannelSDK> self = WeakSelf<FacebookChannelSDK>();
    m_client->LogInWithReadPermissions({"public_profile", "email", "user_friends"},
                                       [self](const Host::FacebookLoginResult& result) {
                                           if (auto channel = self.lock()) channel->OnHandleResult(result);
                                       });
}

void FacebookChannelSDK::OnHandleResult(const Host::FacebookLoginResult& result) {
    // The order of the checks decides the outcome: a result with both an error text and the
    // cancelled flag is reported as an error, not as a cancel.
    if (!result.error.empty()) {
        OnLoginError(result.error);
        return;
    }
    if (result.cancelled) {
        OnLoginCancel();
        return;
    }
    if (result.rawResult.empty()) {
        OnLoginError(EMPTY_RESPONSE);
        return;
    }
    LoginSucceedRequestUserInfo();
}

void FacebookChannelSDK::LoginSucceedRequestUserInfo() {
    std::weak_ptr<FacebookChannelSDK> self = WeakSelf<FacebookChannelSDK>();
    m_client->GraphApi(PROFILE_PATH, Host::FacebookHttpMethod::GET, [self](const Host::FacebookGraphResult& result) {
        if (auto channel = self.lock()) channel->OnLoginSucceedRequestUserInfoResult(result);
    });
}

void FacebookChannelSDK::OnLoginSucceedRequestUserInfoResult(const Host::FacebookGraphResult& result) {
    // An empty body counts as a failed request, and the client's own error text is passed on.
    if (result.rawResult.empty()) {
        OnLoginError(result.error);
        return;
    }
    nlohmann::json profile = Host::JsonRead::Parse(result.rawResult, false);
    if (!profile.is_object()) {
        // The reply's text is not written: it would carry the player's e-mail.
        Host::Debug::LogError("[FacebookChannelSDK] the profile reply is not a JSON object");
        OnLoginError(INVALID_PROFILE);
        return;
    }
    auto info = std::make_shared<LoginCallbackInfo>(channelName());
    // An absent or null member leaves its field as constructed and does not fail the login:
    // {"id":"42","name":null} sets only userId.
    if (auto it = profile.find("id"); it != profile.end() && !it->is_null()) info->userId = TextOf(*it);
    if (auto it = profile.find("email"); it != profile.end() && !it->is_null()) info->email = TextOf(*it);
    if (auto it = profile.find("name"); it != profile.end() && !it->is_null()) info->userName = TextOf(*it);
    OnLoginSucceed(std::move(info));
}

void FacebookChannelSDK::OnLogout() {
    if (m_client->IsLoggedIn() || m_client->IsInitialized()) m_client->LogOut();
}

void FacebookChannelSDK::OnDispose() { OnLogout(); }

} // namespace VornEngine::Core
