#pragma once
// Authoring-tool records of the build: per-platform bundle version codes and
// versions. Not read by the client at run time. The signing key store and key
// alias passwords are deliberately not part of the record: they come from the
// build machine's secrets, never from a file in the project.
#include "Core/Config/Config.h"
#include "Core/Config/VersionConfig.h"

#include <optional>
#include <string>

namespace VornEngine::Core {

enum class BuildPlatformType {
    Android = 0,
    iOS = 1,
    Windows = 2,
};

class BuildPlatformInfo {
public:
    virtual ~BuildPlatformInfo() = default;

    int bundleVersionCode = 0;
    std::optional<VersionConfig> version;
    /// Build the scripts ahead of time into native code.
    bool aotBuild = false;

    virtual void FromJson(const nlohmann::json& object, const std::string& where);
    virtual nlohmann::json ToJson() const;
};

class IOSBuildPlatformInfo : public BuildPlatformInfo {};

class WindowsBuildPlatformInfo : public BuildPlatformInfo {};

class AndroidBuildPlatformInfo : public BuildPlatformInfo {
public:
    bool appBundle = false;
    bool obb = false;
    std::string keystoreName;
    std::string keyaliasName;

    void FromJson(const nlohmann::json& object, const std::string& where) override;
    nlohmann::json ToJson() const override;
};

class BuildConfig : public ConfigObject {
public:
    bool cleanBuild = false;
    std::optional<AndroidBuildPlatformInfo> android;
    std::optional<IOSBuildPlatformInfo> ios;
    std::optional<WindowsBuildPlatformInfo> windows;
    std::optional<VersionConfig> sourceVersion;
    std::optional<VersionConfig> fixVersion;

    /// Gives the platform record a new version when it has none.
    void InitPlatformVersion(BuildPlatformInfo& info);
    /// Adds 1 to the platform's bundle version code (creating a missing
    /// platform record first); any other value changes nothing.
    void AutoIncrementBundleVersionCode(BuildPlatformType platform);
    /// Adds 1 to the resource part of the platform's version (creating a
    /// missing record or version first); any other value changes nothing.
    void AutoIncrementResourceVersion(BuildPlatformType platform);
    /// The platform's version; none for another value or a missing record.
    std::optional<VersionConfig> GetVersion(BuildPlatformType platform) const;

    void FromJson(const nlohmann::json& object, const std::string& where) override;
    nlohmann::json ToJson() const override;

protected:
    /// Creates missing android, ios and windows records, in that order, each
    /// with a new version; records that were present are left as they are.
    void OnInitialize() override;

private:
    BuildPlatformInfo* Platform(BuildPlatformType platform, bool create);
};

} // namespace VornEngine::Core
