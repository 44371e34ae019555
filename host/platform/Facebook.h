#pragma once
// The Facebook client as the sign-in channel uses it (initialisation, login
// with read permissions, the profile request through the Graph API), and its
// scripted stand-in (see Scripted.h).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/platform/Scripted.h"

namespace Host {

/// What a login reports: an error text, the cancelled flag and the raw text.
struct FacebookLoginResult {
    std::string error;
    bool cancelled = false;
    std::string rawResult;
};

/// What a Graph API request reports: the raw reply text and an error text.
struct FacebookGraphResult {
    std::string rawResult;
    std::string error;
};

enum class FacebookHttpMethod { GET, POST, DELETE };

class IFacebookClient {
public:
    virtual ~IFacebookClient() = default;
    virtual bool IsInitialized() = 0;
    /// Initialises the client without an authentication response; the
    /// completion callback runs when it is ready, the hide callback when the
    /// app is hidden or shown.
    virtual void Init(std::function<void()> onInitComplete, std::function<void(bool isShown)> onHideApp) = 0;
    virtual void LogOut() = 0;
    virtual void ActivateApp() = 0;
    virtual bool IsLoggedIn() = 0;
    virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                          std::function<void(const FacebookLoginResult&)> callback) = 0;
    /// A request without form data.
    virtual void GraphApi(const std::string& path, FacebookHttpMethod method,
                          std::function<void(const FacebookGraphResult&)> callback) = 0;
};

class ScriptedFacebook : public IFacebookClient, public std::enable_shared_from_this<ScriptedFacebook> {
public:
    struct InitScript {
        bool completes = true;  // false: the completion callback never comes
        Delivery delivery;
    };
    struct LoginOutcome {
        enum class Kind { Ok, Error, Cancelled, EmptyRaw };
        Kind kind = Kind::Error;
        std::string error;      // Error
        std::string rawResult;  // Ok (a non-empty raw text; "{}" when not given)
        Delivery delivery;
    };
    struct ProfileOutcome {
        std::string rawResult;  // empty: the reply is empty and carries `error`
        std::string error;
        Delivery delivery;
    };
    static constexpr const char* NOT_AVAILABLE = "Facebook login is not available on this device";

    ScriptedFacebook();

    bool IsInitialized() override;
    /// Marks the client initialised when the completion is delivered.
    void Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideApp) override;
    /// Records the call and marks the user logged out.
    void LogOut() override;
    void ActivateApp() override;
    bool IsLoggedIn() override;
    /// An Ok outcome marks the user logged in before the callback runs.
    void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                  std::function<void(const FacebookLoginResult&)> callback) override;
    void GraphApi(const std::string& path, FacebookHttpMethod method,
                  std::function<void(const FacebookGraphResult&)> callback) override;

    // ---- script and record ----
    void SetInitialized(bool initialized);
    void SetLoggedIn(bool loggedIn);
    void SetInitScript(InitScript script);
    OutcomeQueue<LoginOutcome>& loginOutcomes() { return m_login; }
    OutcomeQueue<ProfileOutcome>& profileOutcomes() { return m_profile; }
    CallLog& calls() { return m_calls; }
    DeliveryRunner& runner() { return m_runner; }

    /// {"initialized": bool, "loggedIn": bool, "init": {"completes", "delivery"},
    ///  "login": [{"result": "ok"|"error"|"cancelled"|"emptyRaw", "error", "raw", "delivery"}],
    ///  "loginFallback": {...}, "profile": [{"raw", "error", "delivery"}],
    ///  "profileFallback": {...}, "logCalls": bool}. Throws PlatformConfigError.
    void ApplyJson(const nlohmann::json& config, const std::string& where = "facebook");

private:
    mutable std::mutex m_mutex;
    bool m_initialized = false;
    bool m_loggedIn = false;
    InitScript m_init;
    OutcomeQueue<LoginOutcome> m_login;
    OutcomeQueue<ProfileOutcome> m_profile;
    CallLog m_calls{"Facebook"};
    DeliveryRunner m_runner;
};

} // namespace Host
