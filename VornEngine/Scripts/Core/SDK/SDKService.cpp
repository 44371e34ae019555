/*
 * Builds a service's channel table from its configuration and forwards calls to the channel of the
 * given name. Initialize fills the table through CreateChannel, which tries the registered
 * factories before the built-in classes, so a factory has to be registered before the service that
 * needs it is initialised. Later calls look the name up with GetChannel and do nothing when it is
 * absent. The factory registry is shared by all services and guarded by a lock, while each service
 * has its own table.
 */
#include "Core/SDK/SDKService.h"

#include <map>
#include <mutex>

#include "Core/SDK/AppleChannelSDK.h"
#include "Core/SDK/FacebookChannelSDK.h"
#include "Core/SDK/GoogleChannelSDK.h"
#include "Core/SDK/InternalChannelSDK.h"
#include "Core/SDK/KochavaChannelSDK.h"
#include "Core/SDK/SDKCallback.h"
#include "host/Log.h"

namespace VornEngine::Core {

namespace {

std::mutex g_factoryLock;
// The map is built on first use, so it is ready even for a registration made during static
// initialisation. Callers hold g_factoryLock for as long as they use the reference.
std::map<ChannelName, SDKService::ChannelFactory>& Factories() {
    static std::map<ChannelName, SDKService::ChannelFactory> factories;
    return factories;
}

} // namespace

void SDKService::Initialize(const SDKServiceInfo& info) {
    m_serviceInfo = info;
    const std::vector<SDKChannelInfo> channels = info.channels.value_or(std::vector<SDKChannelInfo>{});
    // Emplace replaces an earlier list or table with an empty one. A repeated Initialize lets go
    // of the old channels without calling Dispose on them, so a caller that wants that has to do
    // it first.
    m_channelNames.emplace();
    m_channelNames->reserve(channels.size());
    m_channelDict.emplace();
    for (const SDKChannelInfo& channelInfo : channels) {
        // Recorded before the checks, so this list can be longer than the table: Google, Google,
        // Facebook gives three names but at most two channels.
        m_channelNames->push_back(channelInfo.channelName);
        if (GetChannel(channelInfo.channelName)) {
            Host::Debug::LogWarning("[SDK] channel " + ToString(channelInfo.channelName) +
                                    " is listed twice in one service; the later entry is skipped");
            continue;
        }
        std::shared_ptr<SDKChannel> channel = CreateChannel(channelInfo);
        if (!channel) {
            Host::Debug::Log("[SDK] no channel class for channel " + ToString(channelInfo.channelName));
            continue;
        }
        m_channelDict->emplace_back(channelInfo.channelName, std::move(channel));
    }
    OnInitialize();
}

std::shared_ptr<SDKChannel> SDKService::GetChannel(ChannelName channelName) const {
    if (!m_channelDict) return nullptr;
    // The table is a vector searched from the front, which keeps the configuration order that
    // Update and Dispose follow.
    for (const auto& [name, channel] : *m_channelDict)
        if (name == channelName) return channel;
    return nullptr;
}

void SDKService::InitChannel(ChannelName channelName) {
    if (auto channel = GetChannel(channelName)) channel->Initialize();
}

void SDKService::Update() {
    if (m_channelDict) {
        // Configuration order is the table's order (entries that made no
        // channel, or repeated names, are not in the table).
        for (const auto& entry : *m_channelDict) entry.second->Update();
    }
    OnUpdate();
}

void SDKService::Dispose() {
    if (m_channelDict)
        for (const auto& entry : *m_channelDict) entry.second->Dispose();
    OnDispose();
}

std::vector<std::shared_ptr<SDKChannel>> SDKService::Channels() const {
    // The vector is a new one but the channels are shared, so changing it leaves the table as it
    // is, and holding it keeps the channels alive.
    std::vector<std::shared_ptr<SDKChannel>> out;
    if (m_channelDict)
        for (const auto& entry : *m_channelDict) out.push_back(entry.second);
    return out;
}

std::shared_ptr<SDKChannel> SDKService::CreateChannel(const SDKChannelInfo& info) {
    {
        std::lock_guard lock(g_factoryLock);
        auto it = Factories().find(info.channelName);
        // The factory runs with the lock held, so it must not call CreateChannel or
        // SetChannelFactory itself. Its result is final: a null does not fall back to the built-in
        // class, and Initialize then skips the entry.
        if (it != Factories().end()) return it->second(info);
    }
    switch (info.channelName) {
    case ChannelName::Tavik: return std::make_shared<InternalChannelSDK>(info);
    case ChannelName::Google: return std::make_shared<GoogleChannelSDK>(info);
    case ChannelName::Apple: return std::make_shared<AppleChannelSDK>(info);
    case ChannelName::Facebook: return std::make_shared<FacebookChannelSDK>(info);
    case ChannelName::Kochava: return std::make_shared<KochavaChannelSDK>(info);
    default: return nullptr;  // Purchasing comes through a registered factory
    }
}

void SDKService::SetChannelFactory(ChannelName channelName, ChannelFactory factory) {
    std::lock_guard lock(g_factoryLock);
    // An empty std::function tests as false. Removing a registration brings the built-in class
    // back for channels created afterwards; those already in a table stay as they are.
    if (factory) Factories()[channelName] = std::move(factory);
    else Factories().erase(channelName);
}

void LoginService::Login(ChannelName channelName) {
    if (auto channel = GetChannel(channelName)) channel->Login();
}

void LoginService::Logout(ChannelName channelName) {
    if (auto channel = GetChannel(channelName)) channel->Logout();
}

// Sends the record as given: unlike SDKChannel::OnLoginSucceed it sets neither isSucceed nor the
// channel name, so the caller fills them in.
void LoginService::OnLogin(std::shared_ptr<LoginCallbackInfo> info) {
    SDKCallback::Broadcast(SDKCallbackEvent::LOGIN, std::move(info));
}

// Uses the same event as a sign-in, so the event kind alone does not tell a listener which of the
// two happened.
void LoginService::OnLogout(std::shared_ptr<LoginCallbackInfo> info) {
    SDKCallback::Broadcast(SDKCallbackEvent::LOGIN, std::move(info));
}

// An unknown name produces no PAY record either; a caller that has to know can ask GetChannel
// first.
void PayService::Purchase(ChannelName channelName, const PayItemInfo& item) {
    if (auto channel = GetChannel(channelName)) channel->Purchase(item);
}

void DNAService::Send(ChannelName channelName, const std::string& eventName) {
    if (auto channel = GetChannel(channelName)) channel->SendEvent(eventName);
}

void DNAService::Send(ChannelName channelName, const std::string& eventName, const ParamDictionary& param) {
    if (auto channel = GetChannel(channelName)) channel->SendEvent(eventName, param);
}

} // namespace VornEngine::Core
