#pragma once
// The requests that tie the account id to the player's social sign-ins:
// the bound channels, binding the signed-in channel, cancelling the account
// through it, and signing in with it (which yields that account's id).
// Frame-routine transport with the retry rule (PortalRequest.h); each attempt
// opens "wait_net_window" (argument 1) and every outcome hides it again, also
// before a retry, so it is open exactly while an attempt is in flight.
//
// A status other than "1" reports the reply's errorCode ("" when it has
// none), without a retry. Make them with std::make_shared. Main thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Core/SDK/SDKCallbackInfo.h"
#include "Scripts/Portal/PortalRequest.h"

namespace TavikGame {

/// Base of the four: the wait window and the shared reading of the reply.
class AccountRequest : public RetryingPortalRequest {
protected:
    void OpenWait() override { PortalRequest::OpenNetWait(); }
    void HideWait() override { PortalRequest::HideNetWait(); }
};

class AccountBoundListRequest : public AccountRequest {
public:
    using Callback =
        std::function<void(bool ok, const std::optional<std::vector<std::string>>& list, const std::string& error)>;
    struct Data {
        std::string errorCode, stats;
        std::optional<std::vector<std::string>> spTypeList;
        static Data Read(const nlohmann::json& object);
    };

    explicit AccountBoundListRequest(Callback callback) : m_callback(std::move(callback)) {}
    /// peltaId, platform, channel, packageId to URL_AccountBoundList.
    void Request() { Attempt(); }
    void RequestSucceed(const std::string& text) override;
    Callback m_callback;

protected:
    std::string Url() const override;
    PortalFields Fields() const override;
    void GiveUp(const std::string& error) override;
};

/// Bind, cancellation and SDK login: made with the channel's sign-in record.
class AccountSignInRequest : public AccountRequest {
public:
    using Callback = std::function<void(bool ok, const std::string& result)>;
    struct Data {
        std::string stats, errorCode, peltaId;
        static Data Read(const nlohmann::json& object);
    };

    AccountSignInRequest(const VornEngine::Core::LoginCallbackInfo& info, Callback callback)
        : m_callback(std::move(callback)), m_info(info) {}
    void Request() { Attempt(); }
    void RequestSucceed(const std::string& text) override;

    Callback m_callback;
    VornEngine::Core::LoginCallbackInfo m_info;

protected:
    /// The channel's name ("Google", "Apple", "Facebook").
    std::string SpUserType() const;
    /// The account's fields that the bind and the cancellation send: peltaId,
    /// spUserType, spUserId, email, platform, channel, packageId.
    PortalFields AccountFields() const;
    /// The result of a success (the SDK login's id; "" for the others).
    virtual std::string Success(const Data& data) const { (void)data; return {}; }
    void GiveUp(const std::string& error) override;
};

class AccountBoundRequest : public AccountSignInRequest {
public:
    using AccountSignInRequest::AccountSignInRequest;

protected:
    /// peltaId, spUserType, spUserId, email, platform, channel, packageId to URL_AccountBound.
    std::string Url() const override;
    PortalFields Fields() const override;
};

class AccountCancellationRequest : public AccountSignInRequest {
public:
    using AccountSignInRequest::AccountSignInRequest;

protected:
    /// The bind's fields to URL_AccountCancellation.
    std::string Url() const override;
    PortalFields Fields() const override;
};

class AccountSDKLoginRequest : public AccountSignInRequest {
public:
    using AccountSignInRequest::AccountSignInRequest;

protected:
    /// spUserType, spUserId, appId, device, platform, channel, packageId to URL_AccountSDKLogin.
    std::string Url() const override;
    PortalFields Fields() const override;
    std::string Success(const Data& data) const override { return data.peltaId; }
};

} // namespace TavikGame
