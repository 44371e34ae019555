#pragma once
// Version numbers of the application and of the data set: large.middle.small
// plus a resource part that counts data-only releases.
#include "Core/Config/Config.h"

#include <optional>
#include <string>
#include <string_view>

namespace VornEngine::Core {

class VersionConfig : public ConfigObject {
public:
    int large = 0;
    int middle = 0;
    int small = 0;
    int resource = 0;

    VersionConfig() = default;
    VersionConfig(int large, int middle, int small, int resource = 0)
        : large(large), middle(middle), small(small), resource(resource) {}

    /// "large.middle.small".
    std::string ToVersionString() const;
    /// "large.middle.small.resource".
    std::string ToResourceString() const;

    /// Parses "1.2.3" or "1.2.3.4" (parts after the fourth are ignored); none
    /// when there are fewer than three parts or one of the first four is not
    /// an integer (blanks around a part and a sign are allowed).
    static std::optional<VersionConfig> ToObject(std::string_view versionStr);
    /// 1, -1 or 0 comparing large, then middle, then small; resource is ignored.
    static int CompareVersion(const VersionConfig& ac, const VersionConfig& bc);
    /// 1, -1 or 0 comparing resource alone.
    static int CompareResourceVersion(const VersionConfig& ac, const VersionConfig& bc);

    bool operator==(const VersionConfig& other) const {
        return large == other.large && middle == other.middle && small == other.small && resource == other.resource;
    }

    void FromJson(const nlohmann::json& object, const std::string& where) override;
    nlohmann::json ToJson() const override;
};

} // namespace VornEngine::Core
