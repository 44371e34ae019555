#pragma once
// The game-server information of the account: the home server, the servers
// of one tag and the details of one server. The replies go to the caller as
// received, whatever they hold (the scripts read them). Frame-routine
// transport with the retry rule (PortalRequest.h); each attempt opens
// "wait_login_window" with its text and the caller hides it.
//
// Make them with std::make_shared. Main thread.
#include <functional>
#include <memory>
#include <string>

#include "Scripts/Portal/PortalRequest.h"

namespace TavikGame {

using ServerReplyCallback = std::function<void(bool ok, const std::string& reply, const std::string& error)>;

class PullHomeServer : public RetryingPortalRequest {
public:
    static constexpr const char* ERROR_PREFIX = "request home server error: ";
    explicit PullHomeServer(ServerReplyCallback callback) : m_callback(std::move(callback)) {}
    /// peltaId, version, platform, channel, packageId, language to URL_HomeServer.
    void Request() { Attempt(); }
    void RequestSucceed(const std::string& text) override;
    ServerReplyCallback m_callback;

protected:
    std::string Url() const override;
    PortalFields Fields() const override;
    void OpenWait() override;
    void GiveUp(const std::string& error) override;
};

class PullServerList : public RetryingPortalRequest {
public:
    static constexpr const char* ERROR_PREFIX = "request server list error: ";
    explicit PullServerList(ServerReplyCallback callback) : m_callback(std::move(callback)) {}
    /// Stores the tag; peltaId, tagType, version, platform, channel, packageId to URL_ServerList.
    void Request(int tagType) {
        m_tagType = tagType;
        Attempt();
    }
    void RequestSucceed(const std::string& text) override;
    ServerReplyCallback m_callback;
    int m_tagType = 0;

protected:
    std::string Url() const override;
    PortalFields Fields() const override;
    void OpenWait() override;
    void GiveUp(const std::string& error) override;
};

class PullHomeServerDetail : public RetryingPortalRequest {
public:
    static constexpr const char* ERROR_PREFIX = "request home server details error: ";
    explicit PullHomeServerDetail(ServerReplyCallback callback) : m_callback(std::move(callback)) {}
    /// Stores the key; peltaId, serverKey, platform, channel, packageId to URL_HomeServerDetail.
    void Request(const std::string& serverKey) {
        m_serverKey = serverKey;
        Attempt();
    }
    void RequestSucceed(const std::string& text) override;
    ServerReplyCallback m_callback;
    std::string m_serverKey;

protected:
    std::string Url() const override;
    PortalFields Fields() const override;
    void OpenWait() override;
    void GiveUp(const std::string& error) override;
};

} // namespace TavikGame
