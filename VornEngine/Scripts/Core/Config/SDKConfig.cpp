#include "Core/Config/SDKConfig.h"

#include "Core/Config/ConfigJson.h"

HOST_TYPE_NAME(VornEngine::Core::SDKConfig, "VornEngine.Core.SDKConfig");

namespace VornEngine::Core {

void SDKChannelInfo::FromJson(const nlohmann::json& object, const std::string& where) {
    using ConfigJson::ReadMember;
    ReadMember(object, "index", index, where);
    ReadMember(object, "channelName", channelName, where);
    ReadMember(object, "className", className, where);
}

nlohmann::json SDKChannelInfo::ToJson() const {
    return {{"index", index}, {"channelName", static_cast<int>(channelName)}, {"className", className}};
}

void SDKServiceInfo::FromJson(const nlohmann::json& object, const std::string& where) {
    ConfigJson::ReadMember(object, "channels", channels, where);
}

nlohmann::json SDKServiceInfo::ToJson() const { return {{"channels", ConfigJson::WriteValue(channels)}}; }

void SDKServiceInfo::Complete() {
    if (!channels) channels.emplace();
}

void SDKPlatformInfo::FromJson(const nlohmann::json& object, const std::string& where) {
    using ConfigJson::ReadMember;
    ReadMember(object, "login", login, where);
    ReadMember(object, "pay", pay, where);
    ReadMember(object, "dna", dna, where);
}

nlohmann::json SDKPlatformInfo::ToJson() const {
    using ConfigJson::WriteValue;
    return {{"login", WriteValue(login)}, {"pay", WriteValue(pay)}, {"dna", WriteValue(dna)}};
}

void SDKPlatformInfo::Complete() {
    for (std::optional<SDKServiceInfo>* service : {&login, &pay, &dna}) {
        if (!*service) service->emplace();
        (*service)->Complete();
    }
}

void SDKConfig::FromJson(const nlohmann::json& object, const std::string& where) {
    using ConfigJson::ReadMember;
    ReadMember(object, "develop", develop, where);
    ReadMember(object, "android", android, where);
    ReadMember(object, "iOS", iOS, where);
}

nlohmann::json SDKConfig::ToJson() const {
    using ConfigJson::WriteValue;
    return {{"develop", WriteValue(develop)}, {"android", WriteValue(android)}, {"iOS", WriteValue(iOS)}};
}

void SDKConfig::OnInitialize() {
    for (std::optional<SDKPlatformInfo>* platform : {&develop, &android, &iOS}) {
        if (!*platform) platform->emplace();
        (*platform)->Complete();
    }
}

} // namespace VornEngine::Core
