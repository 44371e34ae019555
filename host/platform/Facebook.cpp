/*
 * Simulates the Facebook client from scripted outcomes. Login and Graph API requests each take an
 * outcome from their own queue when called, and the runner later delivers the result to the
 * callback; initialisation follows one fixed script instead of a queue. The initialized and
 * logged-in flags are shared state behind the mutex, and a successful delivery updates its flag
 * before the caller's callback runs, so the callback sees the new state. JSON configuration
 * replaces the flags and scripts together.
 */
#include "host/platform/Facebook.h"

namespace Host {

namespace {

const char* MethodName(FacebookHttpMethod method) {
    switch (method) {
    case FacebookHttpMethod::GET: return "GET";
    case FacebookHttpMethod::POST: return "POST";
    case FacebookHttpMethod::DELETE: return "DELETE";
    }
    return "GET";
}

ScriptedFacebook::LoginOutcome LoginOf(const nlohmann::json& object, const std::string& where) {
    using Kind = ScriptedFacebook::LoginOutcome::Kind;
    PlatformJson::ExpectObject(object, {"result", "error", "raw", "delivery"}, where);
    // A missing "result" counts as "error". An empty object therefore becomes an Error outcome
    // without text, which LogInWithReadPermissions reports with the NOT_AVAILABLE text.
    const std::string result = PlatformJson::Text(object, "result", "error", where);
    ScriptedFacebook::LoginOutcome outcome;
    if (result == "ok") outcome.kind = Kind::Ok;
    else if (result == "error") outcome.kind = Kind::Error;
    else if (result == "cancelled") outcome.kind = Kind::Cancelled;
    else if (result == "emptyRaw") outcome.kind = Kind::EmptyRaw;
    else throw PlatformConfigError(where + ".result: expected \"ok\", \"error\", \"cancelled\" or \"emptyRaw\"");
    outcome.error = PlatformJson::Text(object, "error", "", where);
    outcome.rawResult = PlatformJson::Text(object, "raw", "", where);
    outcome.delivery = PlatformJson::DeliveryOf(object, "delivery", Delivery::Inline(), where);
    return outcome;
}

// Raw text and error are independent here and neither gets a substitute: an empty object yields a
// reply with both empty.
ScriptedFacebook::ProfileOutcome ProfileOf(const nlohmann::json& object, const std::string& where) {
    PlatformJson::ExpectObject(object, {"raw", "error", "delivery"}, where);
    return {PlatformJson::Text(object, "raw", "", where), PlatformJson::Text(object, "error", "", where),
            PlatformJson::DeliveryOf(object, "delivery", Delivery::Inline(), where)};
}

} // namespace

// Both queues start from an inline failure with NOT_AVAILABLE, so an unconfigured client still
// answers its callers.
ScriptedFacebook::ScriptedFacebook()
    : m_login(LoginOutcome{LoginOutcome::Kind::Error, NOT_AVAILABLE, "", Delivery::Inline()}),
      m_profile(ProfileOutcome{"", NOT_AVAILABLE, Delivery::Inline()}) {}

bool ScriptedFacebook::IsInitialized() {
    m_calls.Record("isInitialized");
    std::lock_guard lock(m_mutex);
    return m_initialized;
}

void ScriptedFacebook::Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideApp) {
    m_calls.Record("init");
    (void)onHideApp;  // the stand-in never hides the app
    InitScript script;
    {
        std::lock_guard lock(m_mutex);
        // Init works on a copy, so a later SetInitScript affects the next Init and not a
        // completion already under way.
        script = m_init;
    }
    // The caller then gets no callback at all and the initialized flag keeps its value, which lets
    // a script play a start that hangs.
    if (!script.completes) return;
    std::weak_ptr<ScriptedFacebook> self = weak_from_this();
    m_runner.Run(script.delivery, [self, done = std::move(onInitComplete)] {
        // The flag is set first, so IsInitialized is already true inside the callback. If the
        // client is gone by delivery time, the flag step is skipped but the callback still runs.
        if (auto me = self.lock()) me->SetInitialized(true);
        if (done) done();
    });
}

void ScriptedFacebook::LogOut() {
    m_calls.Record("logOut");
    // Takes effect at once, without passing through the runner.
    SetLoggedIn(false);
}

void ScriptedFacebook::ActivateApp() { m_calls.Record("activateApp"); }

bool ScriptedFacebook::IsLoggedIn() {
    m_calls.Record("isLoggedIn");
    std::lock_guard lock(m_mutex);
    return m_loggedIn;
}

void ScriptedFacebook::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                                std::function<void(const FacebookLoginResult&)> callback) {
    std::vector<PlatformArg> args;
    for (const std::string& p : permissions) args.emplace_back(p);
    m_calls.Record("logInWithReadPermissions", std::move(args));
    // The outcome is taken at the call, not at delivery, so different delays do not change which
    // login gets which outcome. The permissions are recorded but do not influence it.
    LoginOutcome outcome = m_login.Next();
    FacebookLoginResult result;
    switch (outcome.kind) {
    // An Ok result never has an empty raw text: "{}" stands in for a missing one, which keeps it
    // distinct from EmptyRaw.
    case LoginOutcome::Kind::Ok: result.rawResult = outcome.rawResult.empty() ? "{}" : outcome.rawResult; break;
    case LoginOutcome::Kind::Error:
        result.error = outcome.error.empty() ? std::string(NOT_AVAILABLE) : outcome.error;
        result.rawResult = "{}";
        break;
    case LoginOutcome::Kind::Cancelled:
        result.cancelled = true;
        result.rawResult = "{\"cancelled\":true}";
        break;
    // Leaves every field at its default: no error, not cancelled, and an empty raw text.
    case LoginOutcome::Kind::EmptyRaw: break;
    }
    const bool ok = outcome.kind == LoginOutcome::Kind::Ok;
    // The weak pointer lets a delayed login outlive the client. As in Init, the callback runs
    // either way, but the logged-in flag changes only for an Ok outcome on a living client.
    std::weak_ptr<ScriptedFacebook> self = weak_from_this();
    m_runner.Run(outcome.delivery, [self, ok, result, callback = std::move(callback)] {
        if (auto me = self.lock(); me && ok) me->SetLoggedIn(true);
        if (callback) callback(result);
    });
}

void ScriptedFacebook::GraphApi(const std::string& path, FacebookHttpMethod method,
                                std::function<void(const FacebookGraphResult&)> callback) {
    m_calls.Record("graphApi", {path, MethodName(method)});
    // Path and method do not select the reply; requests draw on the profile outcomes in call
    // order.
    ProfileOutcome outcome = m_profile.Next();
    FacebookGraphResult result{outcome.rawResult, outcome.error};
    m_runner.Run(outcome.delivery, [result, callback = std::move(callback)] {
        if (callback) callback(result);
    });
}

void ScriptedFacebook::SetInitialized(bool initialized) {
    std::lock_guard lock(m_mutex);
    m_initialized = initialized;
}

void ScriptedFacebook::SetLoggedIn(bool loggedIn) {
    std::lock_guard lock(m_mutex);
    m_loggedIn = loggedIn;
}

void ScriptedFacebook::SetInitScript(InitScript script) {
    std::lock_guard lock(m_mutex);
    m_init = script;
}

// Reads the whole configuration into locals first, so a bad entry anywhere throws before the
// running script has changed.
void ScriptedFacebook::ApplyJson(const nlohmann::json& config, const std::string& where) {
    PlatformJson::ExpectObject(
        config, {"initialized", "loggedIn", "init", "login", "loginFallback", "profile", "profileFallback", "logCalls"},
        where);
    const bool initialized = PlatformJson::Bool(config, "initialized", false, where);
    const bool loggedIn = PlatformJson::Bool(config, "loggedIn", false, where);
    // Without an "init" object these defaults apply, so initialisation completes.
    InitScript init;
    if (config.contains("init")) {
        const std::string w = where + ".init";
        PlatformJson::ExpectObject(config["init"], {"completes", "delivery"}, w);
        init.completes = PlatformJson::Bool(config["init"], "completes", true, w);
        init.delivery = PlatformJson::DeliveryOf(config["init"], "delivery", Delivery::Inline(), w);
    }
    std::vector<LoginOutcome> logins;
    const auto loginItems = PlatformJson::Objects(config, "login", where);
    for (std::size_t i = 0; i < loginItems.size(); ++i)
        logins.push_back(LoginOf(loginItems[i], where + ".login[" + std::to_string(i) + "]"));
    std::vector<ProfileOutcome> profiles;
    const auto profileItems = PlatformJson::Objects(config, "profile", where);
    for (std::size_t i = 0; i < profileItems.size(); ++i)
        profiles.push_back(ProfileOf(profileItems[i], where + ".profile[" + std::to_string(i) + "]"));
    std::optional<LoginOutcome> loginFallback;
    if (config.contains("loginFallback")) loginFallback = LoginOf(config["loginFallback"], where + ".loginFallback");
    std::optional<ProfileOutcome> profileFallback;
    if (config.contains("profileFallback"))
        profileFallback = ProfileOf(config["profileFallback"], where + ".profileFallback");
    const bool log = PlatformJson::Bool(config, "logCalls", false, where);
    // Each setter locks m_mutex itself, so this method must not hold it. Flags missing from the
    // configuration were read as false and reset the state here.
    SetInitialized(initialized);
    SetLoggedIn(loggedIn);
    SetInitScript(init);
    m_login.Set(std::move(logins));
    m_profile.Set(std::move(profiles));
    // Fallbacks are replaced only when given; an earlier one survives a configuration that leaves
    // it out, while the two outcome lists are always replaced, even by empty ones.
    if (loginFallback) m_login.SetFallback(*loginFallback);
    if (profileFallback) m_profile.SetFallback(*profileFallback);
    m_calls.SetLogEnabled(log);
}

} // namespace Host
