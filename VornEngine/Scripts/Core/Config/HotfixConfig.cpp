#include "Core/Config/HotfixConfig.h"

#include "Core/Config/ConfigJson.h"

HOST_TYPE_NAME(VornEngine::Core::HotfixConfig, "VornEngine.Core.HotfixConfig");

namespace VornEngine::Core {

void HotfixConfig::FileInfo::FromJson(const nlohmann::json& object, const std::string& where) {
    using ConfigJson::ReadMember;
    ReadMember(object, "path", path, where);
    ReadMember(object, "hash", hash, where);
    ReadMember(object, "version", version, where);
    ReadMember(object, "size", size, where);
}

nlohmann::json HotfixConfig::FileInfo::ToJson() const {
    return {{"path", path}, {"hash", hash}, {"version", version}, {"size", size}};
}

void HotfixConfig::FromJson(const nlohmann::json& object, const std::string& where) {
    using ConfigJson::ReadMember;
    ReadMember(object, "version", version, where);
    ReadMember(object, "fileInfos", fileInfos, where);
    ReadMember(object, "hotfix", hotfix, where);
    ReadMember(object, "hotfixFileSize", hotfixFileSize, where);
    ReadMember(object, "hotfixFileCount", hotfixFileCount, where);
}

nlohmann::json HotfixConfig::ToJson() const {
    using ConfigJson::WriteValue;
    return {
        {"version", WriteValue(version)},
        {"fileInfos", WriteValue(fileInfos)},
        {"hotfix", hotfix},
        {"hotfixFileSize", hotfixFileSize},
        {"hotfixFileCount", hotfixFileCount},
    };
}

void HotfixConfig::OnInitialize() {
    if (!version)
        version = VersionConfig{};
}

} // namespace VornEngine::Core
