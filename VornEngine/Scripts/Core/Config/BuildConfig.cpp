#include "Core/Config/BuildConfig.h"

#include "Core/Config/ConfigJson.h"

HOST_TYPE_NAME(VornEngine::Core::BuildConfig, "VornEngine.Core.BuildConfig");

namespace VornEngine::Core {

void BuildPlatformInfo::FromJson(const nlohmann::json& object, const std::string& where) {
    using ConfigJson::ReadMember;
    ReadMember(object, "bundleVersionCode", bundleVersionCode, where);
    ReadMember(object, "version", version, where);
    ReadMember(object, "aotBuild", aotBuild, where);
}

nlohmann::json BuildPlatformInfo::ToJson() const {
    return {{"bundleVersionCode", bundleVersionCode}, {"version", ConfigJson::WriteValue(version)}, {"aotBuild", aotBuild}};
}

void AndroidBuildPlatformInfo::FromJson(const nlohmann::json& object, const std::string& where) {
    using ConfigJson::ReadMember;
    BuildPlatformInfo::FromJson(object, where);
    ReadMember(object, "appBundle", appBundle, where);
    ReadMember(object, "obb", obb, where);
    ReadMember(object, "keystoreName", keystoreName, where);
    ReadMember(object, "keyaliasName", keyaliasName, where);
}

nlohmann::json AndroidBuildPlatformInfo::ToJson() const {
    nlohmann::json json = BuildPlatformInfo::ToJson();
    json["appBundle"] = appBundle;
    json["obb"] = obb;
    json["keystoreName"] = keystoreName;
    json["keyaliasName"] = keyaliasName;
    return json;
}

void BuildConfig::InitPlatformVersion(BuildPlatformInfo& info) {
    if (!info.version)
        info.version = VersionConfig{};
}

BuildPlatformInfo* BuildConfig::Platform(BuildPlatformType platform, bool create) {
    switch (platform) {
    case BuildPlatformType::Android:
        if (!android && create)
            InitPlatformVersion(android.emplace());
        return android ? &*android : nullptr;
    case BuildPlatformType::iOS:
        if (!ios && create)
            InitPlatformVersion(ios.emplace());
        return ios ? &*ios : nullptr;
    case BuildPlatformType::Windows:
        if (!windows && create)
            InitPlatformVersion(windows.emplace());
        return windows ? &*windows : nullptr;
    }
    return nullptr;
}

void BuildConfig::AutoIncrementBundleVersionCode(BuildPlatformType platform) {
    if (BuildPlatformInfo* info = Platform(platform, true))
        info->bundleVersionCode += 1;
}

void BuildConfig::AutoIncrementResourceVersion(BuildPlatformType platform) {
    if (BuildPlatformInfo* info = Platform(platform, true)) {
        InitPlatformVersion(*info);
        info->version->resource += 1;
    }
}

std::optional<VersionConfig> BuildConfig::GetVersion(BuildPlatformType platform) const {
    auto* info = const_cast<BuildConfig*>(this)->Platform(platform, false);
    return info ? info->version : std::nullopt;
}

void BuildConfig::OnInitialize() {
    Platform(BuildPlatformType::Android, true);
    Platform(BuildPlatformType::iOS, true);
    Platform(BuildPlatformType::Windows, true);
}

void BuildConfig::FromJson(const nlohmann::json& object, const std::string& where) {
    using ConfigJson::ReadMember;
    ReadMember(object, "cleanBuild", cleanBuild, where);
    ReadMember(object, "android", android, where);
    ReadMember(object, "ios", ios, where);
    ReadMember(object, "windows", windows, where);
    ReadMember(object, "sourceVersion", sourceVersion, where);
    ReadMember(object, "fixVersion", fixVersion, where);
}

nlohmann::json BuildConfig::ToJson() const {
    using ConfigJson::WriteValue;
    return {
        {"cleanBuild", cleanBuild},
        {"android", WriteValue(android)},
        {"ios", WriteValue(ios)},
        {"windows", WriteValue(windows)},
        {"sourceVersion", WriteValue(sourceVersion)},
        {"fixVersion", WriteValue(fixVersion)},
    };
}

} // namespace VornEngine::Core
