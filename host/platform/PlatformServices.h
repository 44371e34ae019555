#pragma once
// Where the client finds its outside platform services. On this host every
// one is a scripted stand-in (see Scripted.h); tests install their own, and
// the program that runs the client chooses the stand-ins' outcomes with a
// JSON file through ConfigureFromFile (the runner's --platform-standins
// option; the format is described in host/platform/README.md). Nothing else
// configures them: no environment or other outside setting is read, so a
// process's surroundings cannot script successful sign-ins into it.
// A file that cannot be read or does not fit logs one error and changes
// nothing.
//
// Threads: any; the getters hand out shared pointers that stay valid for the
// holder when the service is replaced.
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "host/platform/AppleSignIn.h"
#include "host/platform/AttributionTracker.h"
#include "host/platform/Facebook.h"
#include "host/platform/Messaging.h"
#include "host/platform/PlayGames.h"
#include "host/platform/Store.h"

namespace Host {

class PlatformServices {
public:
    static std::shared_ptr<IPlayGamesClient> PlayGames();
    static std::shared_ptr<IFacebookClient> Facebook();
    static std::shared_ptr<IAppleSignIn> AppleSignIn();
    static std::shared_ptr<IAttributionTracker> AttributionTracker();
    static std::shared_ptr<IMessagingService> Messaging();
    static std::shared_ptr<ICrashReportLog> CrashReportLog();
    static std::shared_ptr<IStoreService> Store();

    static void SetPlayGames(std::shared_ptr<IPlayGamesClient> service);
    static void SetFacebook(std::shared_ptr<IFacebookClient> service);
    static void SetAppleSignIn(std::shared_ptr<IAppleSignIn> service);
    static void SetAttributionTracker(std::shared_ptr<IAttributionTracker> service);
    static void SetMessaging(std::shared_ptr<IMessagingService> service);
    static void SetCrashReportLog(std::shared_ptr<ICrashReportLog> service);
    static void SetStore(std::shared_ptr<IStoreService> service);

    /// Fresh stand-ins with their defaults: nobody signed in, every sign-in
    /// answers inline with a "not available" error, no attribution, the
    /// dependencies available, no token, and a store that cannot start
    /// ("PurchasingUnavailable").
    static void ResetToDefaults();

    /// Fresh stand-ins configured by the document's sections ("playGames",
    /// "facebook", "apple", "tracker", "messaging", "store"); a missing section gives
    /// that service's defaults. All or nothing: on a fault the services stay
    /// as they were, the error is logged and false returned.
    static bool Configure(const nlohmann::json& document, const std::string& source = "configuration");
    /// Configure from a JSON file.
    static bool ConfigureFromFile(const std::filesystem::path& file);
};

} // namespace Host
