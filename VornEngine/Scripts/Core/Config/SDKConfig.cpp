/*
 * Maps the tree of platforms, services and channels to and from JSON, with one field list per
 * level used in both directions. FromJson leaves absent branches none. OnInitialize then walks
 * down through the Complete methods and creates them, so code that runs after Initialize can
 * dereference each level without testing it.
 */
#include "Core/Config/SDKConfig.h"

#include "Core/Config/ConfigJson.h"

HOST_TYPE_NAME(VornEngine::Core::SDKConfig, "VornEngine.Core.SDKConfig");

namespace VornEngine::Core {

// Record is deduced const when called from ToJson and non-const from FromJson, so one list serves
// writing and reading.
template <class Record, class Field>
void SDKChannelInfoFields(Record& r, Field&& field) {
    field("index", r.index);
    field("channelName", r.channelName);
    field("className", r.className);
}

void SDKChannelInfo::FromJson(const nlohmann::json& object, const std::string& where) {
    SDKChannelInfoFields(*this, ConfigJson::FieldReader{object, where});
}

nlohmann::json SDKChannelInfo::ToJson() const {
    ConfigJson::FieldWriter writer;
    SDKChannelInfoFields(*this, writer);
    return std::move(writer.json);
}

template <class Record, class Field>
void SDKServiceInfoFields(Record& r, Field&& field) {
    field("channels", r.channels);
}

void SDKServiceInfo::FromJson(const nlohmann::json& object, const std::string& where) {
    SDKServiceInfoFields(*this, ConfigJson::FieldReader{object, where});
}

nlohmann::json SDKServiceInfo::ToJson() const {
    ConfigJson::FieldWriter writer;
    SDKServiceInfoFields(*this, writer);
    return std::move(writer.json);
}

// Only an absent list is replaced; one that was read is kept, even when empty.
void SDKServiceInfo::Complete() {
    if (!channels) channels.emplace();
}

template <class Record, class Field>
void SDKPlatformInfoFields(Record& r, Field&& field) {
    field("login", r.login);
    field("pay", r.pay);
    field("dna", r.dna);
}

void SDKPlatformInfo::FromJson(const nlohmann::json& object, const std::string& where) {
    SDKPlatformInfoFields(*this, ConfigJson::FieldReader{object, where});
}

nlohmann::json SDKPlatformInfo::ToJson() const {
    ConfigJson::FieldWriter writer;
    SDKPlatformInfoFields(*this, writer);
    return std::move(writer.json);
}

void SDKPlatformInfo::Complete() {
    // Pointers to the members are listed, because a list of the optionals themselves would hold
    // copies and the fill would be lost.
    for (std::optional<SDKServiceInfo>* service : {&login, &pay, &dna}) {
        if (!*service) service->emplace();
        (*service)->Complete();
    }
}

template <class Record, class Field>
void SDKConfigFields(Record& r, Field&& field) {
    field("develop", r.develop);
    field("android", r.android);
    field("iOS", r.iOS);
}

void SDKConfig::FromJson(const nlohmann::json& object, const std::string& where) {
    SDKConfigFields(*this, ConfigJson::FieldReader{object, where});
}

nlohmann::json SDKConfig::ToJson() const {
    ConfigJson::FieldWriter writer;
    SDKConfigFields(*this, writer);
    return std::move(writer.json);
}

// An android section holding only pay keeps its pay channels and gains empty login and dna
// services.
void SDKConfig::OnInitialize() {
    for (std::optional<SDKPlatformInfo>* platform : {&develop, &android, &iOS}) {
        if (!*platform) platform->emplace();
        (*platform)->Complete();
    }
}

} // namespace VornEngine::Core
