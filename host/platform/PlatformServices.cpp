/*
 * Holds one process-wide set of platform services and lets callers fetch, replace or rebuild them.
 * g_mutex guards g_services and g_ready; the first getter or setter fills the set with defaults,
 * unless a reset or configuration has already done so. A JSON file is read, parsed and built into
 * a complete new set before the lock is taken, and then swapped in, so a rejected document leaves
 * the current services alone. Replaced services are let go after the lock is released.
 */
#include "host/platform/PlatformServices.h"

#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "host/Files.h"
#include "host/Log.h"
#include "host/JsonRead.h"

namespace Host {

namespace {

struct Services {
    std::shared_ptr<IPlayGamesClient> playGames;
    std::shared_ptr<IFacebookClient> facebook;
    std::shared_ptr<IAppleSignIn> apple;
    std::shared_ptr<IAttributionTracker> tracker;
    std::shared_ptr<IMessagingService> messaging;
    std::shared_ptr<ICrashReportLog> crashLog;
    std::shared_ptr<IStoreService> store;
};

std::mutex g_mutex;
Services g_services;
bool g_ready = false;

// Builds the configured stand-ins; throws PlatformConfigError.
Services Build(const nlohmann::json& document) {
    // Unknown section names are refused here, so a misspelt "playgames" is an error and not a
    // silently unconfigured service.
    PlatformJson::ExpectObject(document, {"playGames", "facebook", "apple", "tracker", "messaging", "store"}, "document");
    auto playGames = std::make_shared<ScriptedPlayGames>();
    auto facebook = std::make_shared<ScriptedFacebook>();
    auto apple = std::make_shared<ScriptedAppleSignIn>();
    auto tracker = std::make_shared<ScriptedAttributionTracker>();
    auto messaging = std::make_shared<ScriptedMessaging>();
    auto store = std::make_shared<ScriptedStore>();
    // The contains checks are required: operator[] on a const json object has no defined result
    // for a missing key.
    if (document.contains("playGames")) playGames->ApplyJson(document["playGames"]);
    if (document.contains("facebook")) facebook->ApplyJson(document["facebook"]);
    if (document.contains("apple")) apple->ApplyJson(document["apple"]);
    if (document.contains("tracker")) tracker->ApplyJson(document["tracker"]);
    if (document.contains("messaging")) messaging->ApplyJson(document["messaging"]);
    if (document.contains("store")) store->ApplyJson(document["store"]);
    // The order must match the members of Services. The crash log has no section, so each build
    // brings an empty one.
    return {playGames, facebook, apple, tracker, messaging, std::make_shared<RecordingCrashReportLog>(), store};
}

// Every stand-in unscripted.
Services Defaults() { return Build(nlohmann::json::object()); }

// The configured stand-ins, or nothing with the fault logged.
std::optional<Services> BuildLogged(const nlohmann::json& document, const std::string& source) {
    try {
        // Configuration faults turn into an empty result; other exceptions pass through to the
        // caller.
        return Build(document);
    } catch (const PlatformConfigError& e) {
        Debug::LogError("[PlatformServices] " + source + ": " + e.what());
        return std::nullopt;
    }
}

std::optional<nlohmann::json> ReadDocument(const std::filesystem::path& file) {
    const std::optional<std::string> text = Files::ReadAllText(file);
    if (!text) {
        Debug::LogError("[PlatformServices] cannot read the stand-in configuration \"" + file.string() + "\"");
        return std::nullopt;
    }
    try {
        return Host::JsonRead::Parse(*text);
    } catch (const nlohmann::json::exception& e) {
        Debug::LogError("[PlatformServices] the stand-in configuration \"" + file.string() + "\" is not valid JSON: " +
                        e.what());
        return std::nullopt;
    }
}

// Caller holds g_mutex.
void EnsureReady() {
    if (g_ready) return;
    g_ready = true;
    g_services = Defaults();
}

template <class P>
P Get(P Services::*member) {
    // The shared pointer is copied under the lock, because Set may be exchanging the same member
    // on another thread.
    std::lock_guard lock(g_mutex);
    EnsureReady();
    return g_services.*member;
}

// The replaced service is let go outside the lock: its destructor may join
// delivery threads that ask for services themselves.
template <class P>
void Set(P Services::*member, P value) {
    // Must stay declared before the guard: locals die in reverse order, so the mutex is unlocked
    // before old drops its reference.
    P old;
    std::lock_guard lock(g_mutex);
    // Without this, a service set before the first Get would be overwritten when that Get filled
    // in the defaults.
    EnsureReady();
    old = std::exchange(g_services.*member, std::move(value));
}

} // namespace

std::shared_ptr<IPlayGamesClient> PlatformServices::PlayGames() { return Get(&Services::playGames); }
std::shared_ptr<IFacebookClient> PlatformServices::Facebook() { return Get(&Services::facebook); }
std::shared_ptr<IAppleSignIn> PlatformServices::AppleSignIn() { return Get(&Services::apple); }
std::shared_ptr<IAttributionTracker> PlatformServices::AttributionTracker() { return Get(&Services::tracker); }
std::shared_ptr<IMessagingService> PlatformServices::Messaging() { return Get(&Services::messaging); }
std::shared_ptr<ICrashReportLog> PlatformServices::CrashReportLog() { return Get(&Services::crashLog); }
std::shared_ptr<IStoreService> PlatformServices::Store() { return Get(&Services::store); }

// A null pointer is stored like any other, and the matching getter then returns null until the
// service is set again or the set is rebuilt.
void PlatformServices::SetPlayGames(std::shared_ptr<IPlayGamesClient> s) { Set(&Services::playGames, std::move(s)); }
void PlatformServices::SetFacebook(std::shared_ptr<IFacebookClient> s) { Set(&Services::facebook, std::move(s)); }
void PlatformServices::SetAppleSignIn(std::shared_ptr<IAppleSignIn> s) { Set(&Services::apple, std::move(s)); }
void PlatformServices::SetAttributionTracker(std::shared_ptr<IAttributionTracker> s) {
    Set(&Services::tracker, std::move(s));
}
void PlatformServices::SetMessaging(std::shared_ptr<IMessagingService> s) { Set(&Services::messaging, std::move(s)); }
void PlatformServices::SetCrashReportLog(std::shared_ptr<ICrashReportLog> s) { Set(&Services::crashLog, std::move(s)); }
void PlatformServices::SetStore(std::shared_ptr<IStoreService> s) { Set(&Services::store, std::move(s)); }

void PlatformServices::ResetToDefaults() {
    // Built before locking; after the swap old holds the previous services and, being declared
    // ahead of the guard, releases them once the mutex is free.
    Services old = Defaults();
    std::lock_guard lock(g_mutex);
    g_ready = true;
    std::swap(old, g_services);
}

bool PlatformServices::Configure(const nlohmann::json& document, const std::string& source) {
    std::optional<Services> built = BuildLogged(document, source);
    if (!built) return false;
    std::lock_guard lock(g_mutex);
    g_ready = true;
    // The optional now owns the previous set, which goes when it leaves scope, after the guard.
    std::swap(*built, g_services);
    return true;
}

bool PlatformServices::ConfigureFromFile(const std::filesystem::path& file) {
    auto document = ReadDocument(file);
    if (!document) return false;
    // A rejected document has already been logged by BuildLogged, so this returns false without a
    // second message.
    if (!Configure(*document, "\"" + file.string() + "\"")) return false;
    Debug::Log("[PlatformServices] stand-ins configured from \"" + file.string() + "\"");
    return true;
}

} // namespace Host
