/*
 * Answers each sign-in from a script: a call is recorded, takes the next outcome from the queue,
 * and its result reaches the callback through the runner as that outcome's delivery says. JSON
 * configuration fills the same queue.
 */
#include "host/platform/AppleSignIn.h"

namespace Host {

namespace {

ScriptedAppleSignIn::Outcome OutcomeOf(const nlohmann::json& object, const std::string& where) {
    PlatformJson::ExpectObject(object, {"error", "userId", "email", "displayName", "delivery"}, where);
    ScriptedAppleSignIn::Outcome outcome;
    outcome.result.error = PlatformJson::Text(object, "error", "", where);
    outcome.result.userId = PlatformJson::Text(object, "userId", "", where);
    outcome.result.email = PlatformJson::Text(object, "email", "", where);
    outcome.result.displayName = PlatformJson::Text(object, "displayName", "", where);
    outcome.delivery = PlatformJson::DeliveryOf(object, "delivery", Delivery::Inline(), where);
    return outcome;
}

} // namespace

// The queue starts from an outcome that fails with NOT_AVAILABLE and leaves the user fields empty.
ScriptedAppleSignIn::ScriptedAppleSignIn() : m_outcomes(Outcome{{NOT_AVAILABLE, "", "", ""}, Delivery::Inline()}) {}

void ScriptedAppleSignIn::Login(std::function<void(const AppleSignInResult&)> callback) {
    m_calls.Record("login");
    Outcome outcome = m_outcomes.Next();
    // The lambda owns its result and callback, because a delayed delivery runs after this call has
    // returned.
    m_runner.Run(outcome.delivery, [result = outcome.result, callback = std::move(callback)] {
        if (callback) callback(result);
    });
}

void ScriptedAppleSignIn::ApplyJson(const nlohmann::json& config, const std::string& where) {
    PlatformJson::ExpectObject(config, {"login", "fallback", "logCalls"}, where);
    std::vector<Outcome> outcomes;
    const auto items = PlatformJson::Objects(config, "login", where);
    for (std::size_t i = 0; i < items.size(); ++i)
        outcomes.push_back(OutcomeOf(items[i], where + ".login[" + std::to_string(i) + "]"));
    std::optional<Outcome> fallback;
    if (config.contains("fallback")) fallback = OutcomeOf(config["fallback"], where + ".fallback");
    const bool log = PlatformJson::Bool(config, "logCalls", false, where);
    // Nothing is stored until all parsing is done, so a bad entry throws with the old script
    // intact. Without "fallback" the earlier fallback stays.
    m_outcomes.Set(std::move(outcomes));
    if (fallback) m_outcomes.SetFallback(*fallback);
    m_calls.SetLogEnabled(log);
}

} // namespace Host
