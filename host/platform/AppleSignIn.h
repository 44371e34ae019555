#pragma once
// The Sign in with Apple client and its scripted stand-in (see Scripted.h).
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "host/platform/Scripted.h"

namespace Host {

/// What a sign-in reports: an error text, or the user's id, e-mail and display name.
struct AppleSignInResult {
    std::string error;
    std::string userId;
    std::string email;
    std::string displayName;
};

class IAppleSignIn {
public:
    virtual ~IAppleSignIn() = default;
    virtual void Login(std::function<void(const AppleSignInResult&)> callback) = 0;
};

class ScriptedAppleSignIn : public IAppleSignIn {
public:
    struct Outcome {
        AppleSignInResult result;
        Delivery delivery;
    };
    static constexpr const char* NOT_AVAILABLE = "Sign in with Apple is not available on this device";

    ScriptedAppleSignIn();
    void Login(std::function<void(const AppleSignInResult&)> callback) override;

    OutcomeQueue<Outcome>& outcomes() { return m_outcomes; }
    CallLog& calls() { return m_calls; }
    DeliveryRunner& runner() { return m_runner; }

    /// {"login": [{"error", "userId", "email", "displayName", "delivery"}],
    ///  "fallback": {...}, "logCalls": bool}. Throws PlatformConfigError.
    void ApplyJson(const nlohmann::json& config, const std::string& where = "apple");

private:
    OutcomeQueue<Outcome> m_outcomes;
    CallLog m_calls{"AppleSignIn"};
    DeliveryRunner m_runner;
};

} // namespace Host
