#pragma once
// Authoring-tool record: where each named configuration lives. Not read by
// the client at run time.
#include "Core/Config/Config.h"

#include <map>
#include <string>

namespace VornEngine::Core {

enum class ConfigAddress {
    Editor = 0,
    Resource = 1,
    Data = 2,
};

class BaseConfig : public ConfigObject {
public:
    std::map<std::string, ConfigAddress> map;

    void FromJson(const nlohmann::json& object, const std::string& where) override;
    nlohmann::json ToJson() const override;
};

} // namespace VornEngine::Core
