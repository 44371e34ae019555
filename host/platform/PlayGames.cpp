/*
 * Acts out a Play Games sign-in from a script. Authenticate takes the next outcome from m_auth and
 * lets m_runner deliver it, while the authenticated flag and the two users are plain values under
 * m_mutex that the setters or ApplyJson fill in. Interface calls are recorded in m_calls before
 * they do their work. Signing in or out changes the flag and leaves the users as set.
 */
#include "host/platform/PlayGames.h"

namespace Host {

namespace {

PlayGamesUser UserOf(const nlohmann::json& object, const std::string& where) {
    PlatformJson::ExpectObject(object, {"id", "email", "name"}, where);
    return {PlatformJson::Text(object, "id", "", where), PlatformJson::Text(object, "email", "", where),
            PlatformJson::Text(object, "name", "", where)};
}

ScriptedPlayGames::AuthOutcome AuthOf(const nlohmann::json& object, const std::string& where) {
    PlatformJson::ExpectObject(object, {"ok", "message", "delivery"}, where);
    // An empty object is a valid entry: a failure with no message text, delivered inline.
    return {PlatformJson::Bool(object, "ok", false, where), PlatformJson::Text(object, "message", "", where),
            PlatformJson::DeliveryOf(object, "delivery", Delivery::Inline(), where)};
}

} // namespace

ScriptedPlayGames::ScriptedPlayGames() : m_auth(AuthOutcome{false, NOT_AVAILABLE, Delivery::Inline()}) {}

void ScriptedPlayGames::SetDebugLog(bool enabled) { m_calls.Record("setDebugLog", {PlatformArg::Bool(enabled)}); }

PlayGamesConfiguration ScriptedPlayGames::BuildDefaultConfiguration() {
    m_calls.Record("buildDefaultConfiguration");
    return {};
}

void ScriptedPlayGames::InitializeInstance(const PlayGamesConfiguration& configuration) {
    m_calls.Record("initialize", {configuration.isDefault ? "default" : "custom"});
}

void ScriptedPlayGames::Activate() { m_calls.Record("activate"); }

bool ScriptedPlayGames::IsAuthenticated() {
    m_calls.Record("isAuthenticated");
    std::lock_guard lock(m_mutex);
    return m_authenticated;
}

void ScriptedPlayGames::Authenticate(bool silent, std::function<void(bool, const std::string&)> callback) {
    m_calls.Record("authenticate", {PlatformArg::Bool(silent)});
    // The outcome is taken now and not at delivery, so a delay does not change which outcome a
    // request gets. The silent flag is recorded but does not affect the choice.
    AuthOutcome outcome = m_auth.Next();
    std::weak_ptr<ScriptedPlayGames> self = weak_from_this();
    m_runner.Run(outcome.delivery, [self, outcome, callback = std::move(callback)] {
        if (auto me = self.lock(); me && outcome.ok) me->SetAuthenticated(true);
        if (callback) callback(outcome.ok, outcome.message);
    });
}

void ScriptedPlayGames::SignOut() {
    m_calls.Record("signOut");
    SetAuthenticated(false);
}

// Gives the scripted user even when nobody is authenticated; an unset user has empty fields.
PlayGamesUser ScriptedPlayGames::LocalUser() {
    m_calls.Record("localUser");
    std::lock_guard lock(m_mutex);
    return m_localUser;
}

PlayGamesUser ScriptedPlayGames::PlatformUser() {
    m_calls.Record("platformUser");
    std::lock_guard lock(m_mutex);
    return m_platformUser;
}

void ScriptedPlayGames::SetAuthenticated(bool authenticated) {
    std::lock_guard lock(m_mutex);
    m_authenticated = authenticated;
}

void ScriptedPlayGames::SetLocalUser(PlayGamesUser user) {
    std::lock_guard lock(m_mutex);
    m_localUser = std::move(user);
}

void ScriptedPlayGames::SetPlatformUser(PlayGamesUser user) {
    std::lock_guard lock(m_mutex);
    m_platformUser = std::move(user);
}

void ScriptedPlayGames::ApplyJson(const nlohmann::json& config, const std::string& where) {
    PlatformJson::ExpectObject(config,
                               {"authenticated", "localUser", "platformUser", "authenticate", "fallback", "logCalls"}, where);
    const bool authenticated = PlatformJson::Bool(config, "authenticated", false, where);
    PlayGamesUser local, platform;
    if (config.contains("localUser")) local = UserOf(config["localUser"], where + ".localUser");
    if (config.contains("platformUser")) platform = UserOf(config["platformUser"], where + ".platformUser");
    std::vector<AuthOutcome> outcomes;
    const auto items = PlatformJson::Objects(config, "authenticate", where);
    for (std::size_t i = 0; i < items.size(); ++i)
        outcomes.push_back(AuthOf(items[i], where + ".authenticate[" + std::to_string(i) + "]"));
    std::optional<AuthOutcome> fallback;
    if (config.contains("fallback")) fallback = AuthOf(config["fallback"], where + ".fallback");
    const bool log = PlatformJson::Bool(config, "logCalls", false, where);
    // Everything read: apply.
    SetAuthenticated(authenticated);
    // Users missing from the configuration are stored as empty, replacing earlier ones.
    SetLocalUser(local);
    SetPlatformUser(platform);
    m_auth.Set(std::move(outcomes));
    // Unlike the other members, an absent fallback keeps the one already in place, at first the
    // not-available failure.
    if (fallback) m_auth.SetFallback(*fallback);
    m_calls.SetLogEnabled(log);
}

} // namespace Host
