#pragma once
// The platform services: each owns a table of channels, one per outside
// service, built from its SDKConfig section. LoginService signs in,
// PayService buys, DNAService sends attribution and analytics events.
//
// A channel is created by its service's Initialize and nowhere else; a name
// listed under two services gives two independent channels. A name that
// gives no channel class, or that is listed twice in one service (the later
// entry is skipped, with a warning), adds nothing to the table.
//
// Main thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Core/Config/SDKConfig.h"
#include "Core/SDK/SDKCallbackInfo.h"
#include "Core/SDK/SDKChannel.h"

namespace VornEngine::Core {

class SDKService {
public:
    /// Makes the channel object of a configuration entry.
    using ChannelFactory = std::function<std::shared_ptr<SDKChannel>(const SDKChannelInfo& info)>;

    SDKService() = default;
    virtual ~SDKService() = default;
    SDKService(const SDKService&) = delete;
    SDKService& operator=(const SDKService&) = delete;

    /// Builds the channel table in list order, then OnInitialize.
    void Initialize(const SDKServiceInfo& info);
    /// The channel of that name; null before Initialize or when there is none.
    std::shared_ptr<SDKChannel> GetChannel(ChannelName channelName) const;
    /// Starts the named channel's initialisation (SDKChannel::Initialize's rule).
    void InitChannel(ChannelName channelName);
    /// OnUpdate of every channel in configuration order, then the service's own.
    void Update();
    /// Dispose of every channel in table order, then OnDispose. The table stays.
    void Dispose();

    /// The configuration it was initialised from.
    const std::optional<SDKServiceInfo>& serviceInfo() const { return m_serviceInfo; }
    /// The names in configuration order (also those that made no channel);
    /// none before Initialize.
    const std::optional<std::vector<ChannelName>>& channelNames() const { return m_channelNames; }
    /// The channels in table order; empty before Initialize.
    std::vector<std::shared_ptr<SDKChannel>> Channels() const;

    /// The channel object for `info.channelName`: Tavik, Google, Apple,
    /// Facebook and Kochava by their classes, any other name through a
    /// factory registered with SetChannelFactory (the store channel comes
    /// this way); null when there is none.
    static std::shared_ptr<SDKChannel> CreateChannel(const SDKChannelInfo& info);
    /// Registers (or with an empty factory removes) the class of a channel
    /// name; a registration replaces the built-in class of that name.
    static void SetChannelFactory(ChannelName channelName, ChannelFactory factory);

protected:
    virtual void OnInitialize() {}
    virtual void OnDispose() {}
    virtual void OnUpdate() {}

private:
    std::optional<SDKServiceInfo> m_serviceInfo;
    std::optional<std::vector<std::pair<ChannelName, std::shared_ptr<SDKChannel>>>> m_channelDict;
    std::optional<std::vector<ChannelName>> m_channelNames;
};

class LoginService : public SDKService {
public:
    /// Login / Logout of the named channel; nothing when there is none.
    void Login(ChannelName channelName);
    void Logout(ChannelName channelName);
    /// Broadcast `info` as a LOGIN callback.
    void OnLogin(std::shared_ptr<LoginCallbackInfo> info);
    void OnLogout(std::shared_ptr<LoginCallbackInfo> info);
};

class PayService : public SDKService {
public:
    /// Purchase(item) of the named channel; nothing when there is none.
    void Purchase(ChannelName channelName, const PayItemInfo& item);
};

class DNAService : public SDKService {
public:
    /// SendEvent of the named channel; nothing when there is none.
    virtual void Send(ChannelName channelName, const std::string& eventName);
    virtual void Send(ChannelName channelName, const std::string& eventName, const ParamDictionary& param);
};

} // namespace VornEngine::Core
