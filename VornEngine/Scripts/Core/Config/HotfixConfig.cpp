/*
 * Maps the hotfix record and its file entries to and from JSON through one field list per type,
 * shared by FromJson and ToJson, after which OnInitialize supplies a missing version.
 */
#include "Core/Config/HotfixConfig.h"

#include "Core/Config/ConfigJson.h"

HOST_TYPE_NAME(VornEngine::Core::HotfixConfig, "VornEngine.Core.HotfixConfig");

namespace VornEngine::Core {

template <class Record, class Field>
void HotfixConfigFileInfoFields(Record& r, Field&& field) {
    field("path", r.path);
    field("hash", r.hash);
    field("version", r.version);
    field("size", r.size);
}

void HotfixConfig::FileInfo::FromJson(const nlohmann::json& object, const std::string& where) {
    HotfixConfigFileInfoFields(*this, ConfigJson::FieldReader{object, where});
}

nlohmann::json HotfixConfig::FileInfo::ToJson() const {
    ConfigJson::FieldWriter writer;
    HotfixConfigFileInfoFields(*this, writer);
    // A member of a local is not moved implicitly on return, so std::move saves a copy of the JSON
    // value.
    return std::move(writer.json);
}

template <class Record, class Field>
void HotfixConfigFields(Record& r, Field&& field) {
    field("version", r.version);
    field("fileInfos", r.fileInfos);
    field("hotfix", r.hotfix);
    field("hotfixFileSize", r.hotfixFileSize);
    field("hotfixFileCount", r.hotfixFileCount);
}

void HotfixConfig::FromJson(const nlohmann::json& object, const std::string& where) {
    HotfixConfigFields(*this, ConfigJson::FieldReader{object, where});
}

nlohmann::json HotfixConfig::ToJson() const {
    ConfigJson::FieldWriter writer;
    HotfixConfigFields(*this, writer);
    return std::move(writer.json);
}

void HotfixConfig::OnInitialize() {
    if (!version)
        version = VersionConfig{};
}

} // namespace VornEngine::Core
