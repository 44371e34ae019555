#pragma once
// The platform services' built-in configuration (resource "Config/SDKConfig"):
// for each platform section the channels of the login, pay and DNA service.
// Only the android section is used, on every platform.
//
//   {"android": {"login": {"channels": [{"index": 0, "channelName": 1, "className": "GoogleChannelSDK"}]},
//                "pay": {...}, "dna": {...}},
//    "develop": {...}, "iOS": {...}}
//
// `index` and `className` are carried and never read; `channelName` is a
// ChannelName number. After the text is mapped, OnInitialize completes the
// tree, so every platform has its three services and every service a
// (possibly empty) channel list.
#include "Core/Config/Config.h"
#include "Core/Config/ChannelName.h"

#include <optional>
#include <string>
#include <vector>

namespace VornEngine::Core {

class SDKChannelInfo {
public:
    int index = 0;
    ChannelName channelName = ChannelName::Tavik;
    std::string className;

    void FromJson(const nlohmann::json& object, const std::string& where);
    nlohmann::json ToJson() const;
    bool operator==(const SDKChannelInfo&) const = default;
};

class SDKServiceInfo {
public:
    std::optional<std::vector<SDKChannelInfo>> channels;

    void FromJson(const nlohmann::json& object, const std::string& where);
    nlohmann::json ToJson() const;
    /// An absent list becomes an empty one.
    void Complete();
};

class SDKPlatformInfo {
public:
    std::optional<SDKServiceInfo> login;
    std::optional<SDKServiceInfo> pay;
    std::optional<SDKServiceInfo> dna;

    void FromJson(const nlohmann::json& object, const std::string& where);
    nlohmann::json ToJson() const;
    /// Creates absent services and completes each.
    void Complete();
};

class SDKConfig : public ConfigObject {
public:
    std::optional<SDKPlatformInfo> develop;
    std::optional<SDKPlatformInfo> android;
    std::optional<SDKPlatformInfo> iOS;

    void FromJson(const nlohmann::json& object, const std::string& where) override;
    nlohmann::json ToJson() const override;

protected:
    void OnInitialize() override;
};

} // namespace VornEngine::Core
