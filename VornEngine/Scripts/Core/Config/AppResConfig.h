#pragma once
// The data set on the device ("config/AppResConfig.json"): its version and the
// files that it must contain.
#include "Core/Config/Config.h"
#include "Core/Config/HotfixConfig.h"
#include "Core/Config/VersionConfig.h"

#include <optional>
#include <string>
#include <vector>

namespace VornEngine::Core {

class AppResConfig : public ConfigObject {
public:
    std::optional<VersionConfig> version;
    std::optional<std::vector<HotfixConfig::FileInfo>> fileInfos;

    void FromJson(const nlohmann::json& object, const std::string& where) override;
    nlohmann::json ToJson() const override;
};

} // namespace VornEngine::Core
