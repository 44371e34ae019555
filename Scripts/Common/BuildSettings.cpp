#include "Scripts/Common/BuildSettings.h"

#include "Core/Config/ConfigJson.h"
#include "host/Log.h"

HOST_TYPE_NAME(TavikGame::BuildSettings, "TavikGame.BuildSettings");

namespace TavikGame {

namespace {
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
    return std::move(writer.json);
}

BuildSettings BuildSettings::Current() {
    try {
        return VornEngine::Core::Config::ReadResourceDirectory<BuildSettings>();
    } catch (const VornEngine::Core::ConfigError& e) {
        Host::Debug::LogError(std::string("BuildSettings: ") + e.what());
        return BuildSettings{};
    }
}

} // namespace TavikGame
