#pragma once
// The build's own settings, from the built-in resource "Config/BuildSettings":
// the application identifier (32 lower-case hexadecimal digits) and the live
// and development configuration endpoints (scheme and host, e.g.
// "https://config.example.net"), which the remote configuration document is
// fetched from.
//
//     { "appId": "0123456789abcdef0123456789abcdef",
//       "liveConfigEndpoint": "https://...", "devConfigEndpoint": "https://..." }
//
// Read anew on every Current(); a missing or unreadable resource gives empty
// settings with the reason logged. Main thread.
#include <string>

#include "Core/Config/Config.h"

namespace TavikGame {

class BuildSettings : public VornEngine::Core::ConfigObject {
public:
    std::string appId;
    std::string liveConfigEndpoint;
    std::string devConfigEndpoint;

    void FromJson(const nlohmann::json& object, const std::string& where) override;
    nlohmann::json ToJson() const override;

    /// The built-in settings (empty ones when they cannot be read), or those
    /// of the file set with UseFile.
    static BuildSettings Current();
    /// Reads the settings from this JSON file instead of the built-in
    /// resource from now on ("" goes back to the resource); the runner's
    /// --build-settings. False, with the reason logged, for a file that cannot
    /// be read or does not fit the record (nothing changes then).
    static bool UseFile(const std::string& path);
};

} // namespace TavikGame
