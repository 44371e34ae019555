#pragma once
// The built-in application configuration (resource "Config/AppConfig"),
// fixed at build time.
#include "Core/Config/AppRunModel.h"
#include "Core/Config/Config.h"
#include "Core/Config/VersionConfig.h"

#include <optional>
#include <string>
#include <vector>

namespace VornEngine::Core {

class AppConfig : public ConfigObject {
public:
    AppRunModel runModel = AppRunModel::Develop;
    bool enableLog = false;
    /// Take the device language instead of `language`.
    bool useSystemLanguage = false;
    /// Languages in the host's system-language numbering.
    int language = 0;
    int defaultLanguage = 0;
    std::vector<int> supportedLanuages;
    /// Kept for the build tools; the client does not read them.
    int resolutionWidth = 0;
    int resolutionHeight = 0;
    /// Number of entries in the packaged data set (unpack progress).
    int compressFileTotalCount = 0;
    /// Version of the packaged build; filled with 0.0.0.0 when the text has none.
    std::optional<VersionConfig> version;
    std::optional<std::string> channel;
    std::optional<std::string> package;

    void FromJson(const nlohmann::json& object, const std::string& where) override;
    nlohmann::json ToJson() const override;

protected:
    void OnInitialize() override;
};

} // namespace VornEngine::Core
