/*
 * Keeps the build records of the platforms and maps them to and from JSON. Lookups by platform go
 * through Platform, which can also create a missing record: the increments and OnInitialize ask
 * for that, GetVersion does not. Changes stay in memory until the caller writes the record out.
 */
#include "Core/Config/BuildConfig.h"

#include "Core/Config/ConfigJson.h"

HOST_TYPE_NAME(VornEngine::Core::BuildConfig, "VornEngine.Core.BuildConfig");

namespace VornEngine::Core {

template <class Record, class Field>
void BuildPlatformInfoFields(Record& r, Field&& field) {
    field("bundleVersionCode", r.bundleVersionCode);
    field("version", r.version);
    field("aotBuild", r.aotBuild);
}

// The iOS and Windows records inherit this mapping; Android overrides it to add its own keys.
void BuildPlatformInfo::FromJson(const nlohmann::json& object, const std::string& where) {
    BuildPlatformInfoFields(*this, ConfigJson::FieldReader{object, where});
}

nlohmann::json BuildPlatformInfo::ToJson() const {
    ConfigJson::FieldWriter writer;
    BuildPlatformInfoFields(*this, writer);
    return std::move(writer.json);
}

template <class Record, class Field>
void AndroidBuildPlatformInfoFields(Record& r, Field&& field) {
    // The shared members go through the base list first. The same field object is passed on by
    // reference, so a writer collects both sets in one flat JSON object.
    BuildPlatformInfoFields(r, field);
    field("appBundle", r.appBundle);
    field("obb", r.obb);
    field("keystoreName", r.keystoreName);
    field("keyaliasName", r.keyaliasName);
}

void AndroidBuildPlatformInfo::FromJson(const nlohmann::json& object, const std::string& where) {
    AndroidBuildPlatformInfoFields(*this, ConfigJson::FieldReader{object, where});
}

nlohmann::json AndroidBuildPlatformInfo::ToJson() const {
    ConfigJson::FieldWriter writer;
    AndroidBuildPlatformInfoFields(*this, writer);
    return std::move(writer.json);
}

void BuildConfig::InitPlatformVersion(BuildPlatformInfo& info) {
    if (!info.version)
        info.version = VersionConfig{};
}

// The pointer refers into the optional member and is usable only while that optional holds its
// record. With create false nothing is changed, and a missing record gives null.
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
    // Reached for a number outside the enumeration, such as a cast 7; the callers take null as
    // nothing to do.
    return nullptr;
}

void BuildConfig::AutoIncrementBundleVersionCode(BuildPlatformType platform) {
    if (BuildPlatformInfo* info = Platform(platform, true))
        info->bundleVersionCode += 1;
}

void BuildConfig::AutoIncrementResourceVersion(BuildPlatformType platform) {
    if (BuildPlatformInfo* info = Platform(platform, true)) {
        // Platform gives a version only to a record it creates. One read from JSON can lack it, so
        // it is filled in here before the dereference below.
        InitPlatformVersion(*info);
        info->version->resource += 1;
    }
}

std::optional<VersionConfig> BuildConfig::GetVersion(BuildPlatformType platform) const {
    // The cast lets this const method share Platform; create is false, so no record is emplaced
    // and the object stays unmodified.
    auto* info = const_cast<BuildConfig*>(this)->Platform(platform, false);
    return info ? info->version : std::nullopt;
}

// Called for the creation alone, so the returned pointers are dropped. A record that is present
// without a version stays without one.
void BuildConfig::OnInitialize() {
    Platform(BuildPlatformType::Android, true);
    Platform(BuildPlatformType::iOS, true);
    Platform(BuildPlatformType::Windows, true);
}

template <class Record, class Field>
void BuildConfigFields(Record& r, Field&& field) {
    field("cleanBuild", r.cleanBuild);
    field("android", r.android);
    field("ios", r.ios);
    field("windows", r.windows);
    field("sourceVersion", r.sourceVersion);
    field("fixVersion", r.fixVersion);
}

void BuildConfig::FromJson(const nlohmann::json& object, const std::string& where) {
    BuildConfigFields(*this, ConfigJson::FieldReader{object, where});
}

nlohmann::json BuildConfig::ToJson() const {
    ConfigJson::FieldWriter writer;
    BuildConfigFields(*this, writer);
    return std::move(writer.json);
}

} // namespace VornEngine::Core
