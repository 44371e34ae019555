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

    /// The built-in settings (empty ones when they cannot be read).
    static BuildSettings Current();
};

} // namespace TavikGame
