#pragma once
// The push-messaging and crash-reporting client of the game facade: the
// dependency check, token registration with its token and message events, and
// the crash-report log; each with a stand-in (see Scripted.h).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/platform/Scripted.h"

namespace Host {

/// Outcome of the dependency check; Available is the first value.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther,
};
/// The status's name ("Available", "UnavailableMissing", ...).
std::string ToString(DependencyStatus status);
std::optional<DependencyStatus> DependencyStatusFromName(const std::string& name);

struct MessagingMessage {
    std::string from;
    std::vector<std::pair<std::string, std::string>> data;
};

class IMessagingService {
public:
    virtual ~IMessagingService() = default;
    /// Checks (and fixes where it can) what the services need; the
    /// continuation runs on a worker thread of the client.
    virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> continuation) = 0;
    virtual void SetTokenRegistrationOnInitEnabled(bool enabled) = 0;
    /// Handlers run on a thread of the client. Return ids for Unsubscribe.
    virtual int SubscribeTokenReceived(std::function<void(const std::string& token)> handler) = 0;
    virtual int SubscribeMessageReceived(std::function<void(const MessagingMessage& message)> handler) = 0;
    virtual void Unsubscribe(int id) = 0;
};

class ICrashReportLog {
public:
    virtual ~ICrashReportLog() = default;
    /// One crash-report line (may be several text lines). Any thread.
    virtual void Log(const std::string& line) = 0;
};

class ScriptedMessaging : public IMessagingService, public std::enable_shared_from_this<ScriptedMessaging> {
public:
    void CheckAndFixDependencies(std::function<void(DependencyStatus)> continuation) override;
    /// Enabling it with a configured token delivers that token to the token
    /// handlers subscribed by then (after `tokenDelivery`).
    void SetTokenRegistrationOnInitEnabled(bool enabled) override;
    int SubscribeTokenReceived(std::function<void(const std::string&)> handler) override;
    int SubscribeMessageReceived(std::function<void(const MessagingMessage&)> handler) override;
    void Unsubscribe(int id) override;

    // ---- script, drivers and record ----
    void SetDependencyStatus(DependencyStatus status, Delivery delivery = Delivery::Thread());
    void SetRegistrationToken(std::string token, Delivery delivery = Delivery::Thread());
    /// Calls every token handler with `token` (masked in log lines).
    void FireToken(std::string token, Delivery delivery = Delivery::Thread());
    void FireMessage(MessagingMessage message, Delivery delivery = Delivery::Thread());
    CallLog& calls() { return m_calls; }
    DeliveryRunner& runner() { return m_runner; }

    /// {"dependencies": "<status name>", "dependencyDelivery", "token",
    ///  "tokenDelivery", "logCalls": bool}. Throws PlatformConfigError.
    void ApplyJson(const nlohmann::json& config, const std::string& where = "messaging");

private:
    mutable std::mutex m_mutex;
    DependencyStatus m_status = DependencyStatus::Available;
    Delivery m_statusDelivery = Delivery::Thread();
    std::string m_token;
    Delivery m_tokenDelivery = Delivery::Thread();
    int m_nextId = 1;
    std::map<int, std::function<void(const std::string&)>> m_tokenHandlers;
    std::map<int, std::function<void(const MessagingMessage&)>> m_messageHandlers;
    CallLog m_calls{"Messaging"};
    DeliveryRunner m_runner;
};

/// Keeps the lines in memory. It never writes to the host log: it is fed from
/// the log hook, so a log line of its own would come straight back.
class RecordingCrashReportLog : public ICrashReportLog {
public:
    void Log(const std::string& line) override;
    std::vector<std::string> lines() const;
    void Clear();

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

} // namespace Host
