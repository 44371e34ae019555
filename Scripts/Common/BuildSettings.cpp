/*
 * Loads the build's settings and hands them out by value. Current() reads either the JSON file
 * chosen with UseFile or the built-in resource, so a change on disk shows at the next call. Both
 * ways end in FromJson, which shares one field list with ToJson.
 */
#include "Scripts/Common/BuildSettings.h"

#include "Core/Config/ConfigJson.h"
#include <fstream>
#include <sstream>

#include "host/Log.h"

HOST_TYPE_NAME(TavikGame::BuildSettings, "TavikGame.BuildSettings");

namespace TavikGame {

namespace {
// The same list reads and writes: Record deduces to const BuildSettings in ToJson, and the field
// functor decides the direction. A setting added here is covered both ways.
template <class Record, class Field>
void BuildSettingsFields(Record& r, Field&& field) {
    field("appId", r.appId);
    field("liveConfigEndpoint", r.liveConfigEndpoint);
    field("devConfigEndpoint", r.devConfigEndpoint);
}
} // namespace

void BuildSettings::FromJson(const nlohmann::json& object, const std::string& where) {
    BuildSettingsFields(*this, VornEngine::Core::ConfigJson::FieldReader{object, where});
}

nlohmann::json BuildSettings::ToJson() const {
    VornEngine::Core::ConfigJson::FieldWriter writer;
    BuildSettingsFields(*this, writer);
    // A member of a local isn't moved implicitly on return, so std::move saves copying the JSON
    // tree.
    return std::move(writer.json);
}

namespace {
// Empty means the built-in resource is in use.
std::string& BuildSettingsFile() {
    static std::string path;
    return path;
}

bool ReadBuildSettingsFile(const std::string& path, BuildSettings& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Host::Debug::LogError("BuildSettings: cannot read the file '" + path + "'");
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        out = VornEngine::Core::Config::Parse<BuildSettings>(text.str());
        return true;
    } catch (const std::exception& e) {
        Host::Debug::LogError("BuildSettings: the file '" + path + "' does not fit: " + e.what());
        return false;
    }
}
} // namespace

bool BuildSettings::UseFile(const std::string& path) {
    if (!path.empty()) {
        // The probe is thrown away; it only proves that the file parses before the path replaces
        // the old one.
        BuildSettings probe;
        if (!ReadBuildSettingsFile(path, probe)) return false;
    }
    BuildSettingsFile() = path;
    return true;
}

BuildSettings BuildSettings::Current() {
    if (!BuildSettingsFile().empty()) {
        BuildSettings settings;
        if (ReadBuildSettingsFile(BuildSettingsFile(), settings)) return settings;
        // A file that has become unreadable since UseFile gives empty settings, without falling
        // back to the resource.
        return BuildSettings{};
    }
    try {
        return VornEngine::Core::Config::ReadResourceDirectory<BuildSettings>();
    } catch (const VornEngine::Core::ConfigError& e) {
        Host::Debug::LogError(std::string("BuildSettings: ") + e.what());
        return BuildSettings{};
    }
}

} // namespace TavikGame
