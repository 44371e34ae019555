#pragma once
// The Play Games sign-in client as the sign-in channel uses it, and its
// scripted stand-in (see Scripted.h for the common machinery).
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "host/platform/Scripted.h"

namespace Host {

/// A signed-in player as the client reports it: id, e-mail and user name
/// (the local player) or user id, e-mail and display name (the platform).
struct PlayGamesUser {
    std::string id;
    std::string email;
    std::string name;
    friend bool operator==(const PlayGamesUser&, const PlayGamesUser&) = default;
};

/// A client configuration; the channel only ever builds the default one.
struct PlayGamesConfiguration {
    bool isDefault = true;
};

class IPlayGamesClient {
public:
    virtual ~IPlayGamesClient() = default;
    virtual void SetDebugLog(bool enabled) = 0;
    virtual PlayGamesConfiguration BuildDefaultConfiguration() = 0;
    virtual void InitializeInstance(const PlayGamesConfiguration& configuration) = 0;
    /// Makes the platform the active social platform.
    virtual void Activate() = 0;
    virtual bool IsAuthenticated() = 0;
    /// Shows the sign-in dialog unless `silent`; the callback gets the success
    /// flag and the service's message text, on whatever thread the client uses.
    virtual void Authenticate(bool silent, std::function<void(bool success, const std::string& message)> callback) = 0;
    virtual void SignOut() = 0;
    virtual PlayGamesUser LocalUser() = 0;
    virtual PlayGamesUser PlatformUser() = 0;
};

class ScriptedPlayGames : public IPlayGamesClient, public std::enable_shared_from_this<ScriptedPlayGames> {
public:
    struct AuthOutcome {
        bool ok = false;
        std::string message;
        Delivery delivery;
    };
    /// Text of the fallback outcome when nothing is scripted.
    static constexpr const char* NOT_AVAILABLE = "Play Games is not available on this device";

    ScriptedPlayGames();

    void SetDebugLog(bool enabled) override;
    PlayGamesConfiguration BuildDefaultConfiguration() override;
    void InitializeInstance(const PlayGamesConfiguration& configuration) override;
    void Activate() override;
    bool IsAuthenticated() override;
    /// Takes the next outcome; an Ok outcome marks the player authenticated
    /// before the callback runs.
    void Authenticate(bool silent, std::function<void(bool, const std::string&)> callback) override;
    /// Records the call and marks the player signed out.
    void SignOut() override;
    PlayGamesUser LocalUser() override;
    PlayGamesUser PlatformUser() override;

    // ---- script and record ----
    void SetAuthenticated(bool authenticated);
    void SetLocalUser(PlayGamesUser user);
    void SetPlatformUser(PlayGamesUser user);
    OutcomeQueue<AuthOutcome>& authOutcomes() { return m_auth; }
    CallLog& calls() { return m_calls; }
    DeliveryRunner& runner() { return m_runner; }

    /// {"authenticated": bool, "localUser": {"id","email","name"},
    ///  "platformUser": {...}, "authenticate": [{"ok", "message", "delivery"}],
    ///  "fallback": {...}, "logCalls": bool}. Throws PlatformConfigError.
    void ApplyJson(const nlohmann::json& config, const std::string& where = "playGames");

private:
    mutable std::mutex m_mutex;
    bool m_authenticated = false;
    PlayGamesUser m_localUser;
    PlayGamesUser m_platformUser;
    OutcomeQueue<AuthOutcome> m_auth;
    CallLog m_calls{"PlayGames"};
    DeliveryRunner m_runner;
};

} // namespace Host
