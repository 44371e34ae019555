/*
 * Plays the part of a push-messaging service from scripted values, and keeps crash-report lines in
 * memory. The setters store a dependency status and a token, each with its delivery; requests and
 * Fire calls record themselves in m_calls and hand a closure to m_runner, which picks the moment
 * and thread. m_mutex guards the script and the handler maps and is released before a closure is
 * handed over, because an inline delivery runs on the calling thread and may take the same lock.
 * The object must be owned by a shared_ptr, or fired events find no owner and are dropped.
 */
#include "host/platform/Messaging.h"

namespace Host {

namespace {
// Indexed by the enum's numeric value, so the order here must follow DependencyStatus; a name out
// of place would change both conversions.
constexpr const char* STATUS_NAMES[] = {"Available",           "UnavailableDisabled",   "UnavailableInvalid",
                                        "UnavailableMissing",  "UnavailablePermission", "UnavailableUpdaterequired",
                                        "UnavailableUpdating", "UnavailableOther"};
} // namespace

std::string ToString(DependencyStatus status) {
    const auto i = static_cast<std::size_t>(status);
    // A value past the table takes the last name: 3 gives "UnavailableMissing", 8 gives
    // "UnavailableOther".
    return i < std::size(STATUS_NAMES) ? STATUS_NAMES[i] : "UnavailableOther";
}

std::optional<DependencyStatus> DependencyStatusFromName(const std::string& name) {
    for (std::size_t i = 0; i < std::size(STATUS_NAMES); ++i)
        if (name == STATUS_NAMES[i]) return static_cast<DependencyStatus>(i);
    return std::nullopt;
}

void ScriptedMessaging::CheckAndFixDependencies(std::function<void(DependencyStatus)> continuation) {
    m_calls.Record("checkAndFixDependencies");
    DependencyStatus status;
    Delivery delivery;
    {
        // The status is fixed when the call is made; a SetDependencyStatus before a delayed
        // delivery does not alter what the continuation gets.
        std::lock_guard lock(m_mutex);
        status = m_status;
        delivery = m_statusDelivery;
    }
    m_runner.Run(delivery, [status, continuation = std::move(continuation)] {
        if (continuation) continuation(status);
    });
}

void ScriptedMessaging::SetTokenRegistrationOnInitEnabled(bool enabled) {
    m_calls.Record("setTokenRegistrationOnInitEnabled", {PlatformArg::Bool(enabled)});
    std::string token;
    Delivery delivery;
    {
        std::lock_guard lock(m_mutex);
        token = m_token;
        delivery = m_tokenDelivery;
    }
    if (enabled && !token.empty()) FireToken(token, delivery);
}

int ScriptedMessaging::SubscribeTokenReceived(std::function<void(const std::string&)> handler) {
    m_calls.Record("subscribeTokenReceived");
    std::lock_guard lock(m_mutex);
    // Both handler maps draw on one counter, so an id names one handler across them: a token
    // handler gets 1, the next message handler 2, and Unsubscribe(2) leaves the first alone.
    const int id = m_nextId++;
    m_tokenHandlers[id] = std::move(handler);
    return id;
}

int ScriptedMessaging::SubscribeMessageReceived(std::function<void(const MessagingMessage&)> handler) {
    m_calls.Record("subscribeMessageReceived");
    std::lock_guard lock(m_mutex);
    const int id = m_nextId++;
    m_messageHandlers[id] = std::move(handler);
    return id;
}

void ScriptedMessaging::Unsubscribe(int id) {
    m_calls.Record("unsubscribe", {PlatformArg::Int(id)});
    std::lock_guard lock(m_mutex);
    m_tokenHandlers.erase(id);
    m_messageHandlers.erase(id);
}

void ScriptedMessaging::SetDependencyStatus(DependencyStatus status, Delivery delivery) {
    std::lock_guard lock(m_mutex);
    m_status = status;
    m_statusDelivery = delivery;
}

void ScriptedMessaging::SetRegistrationToken(std::string token, Delivery delivery) {
    std::lock_guard lock(m_mutex);
    m_token = std::move(token);
    m_tokenDelivery = delivery;
}

void ScriptedMessaging::FireToken(std::string token, Delivery delivery) {
    // Recorded before the closure is built, since that moves the token out.
    m_calls.Record("tokenReceived", {PlatformArg::Secret(token)});
    std::weak_ptr<ScriptedMessaging> self = weak_from_this();
    m_runner.Run(delivery, [self, token = std::move(token)] {
        auto me = self.lock();
        if (!me) return;
        std::vector<std::function<void(const std::string&)>> handlers;
        {
            // Handlers are looked up at delivery, not at firing, and copied so they run unlocked
            // and may subscribe or unsubscribe. One removed after this copy still gets this token.
            std::lock_guard lock(me->m_mutex);
            for (const auto& [id, h] : me->m_tokenHandlers) handlers.push_back(h);
        }
        for (const auto& h : handlers)
            if (h) h(token);
    });
}

void ScriptedMessaging::FireMessage(MessagingMessage message, Delivery delivery) {
    m_calls.Record("messageReceived", {message.from});
    std::weak_ptr<ScriptedMessaging> self = weak_from_this();
    m_runner.Run(delivery, [self, message = std::move(message)] {
        auto me = self.lock();
        if (!me) return;
        std::vector<std::function<void(const MessagingMessage&)>> handlers;
        {
            std::lock_guard lock(me->m_mutex);
            for (const auto& [id, h] : me->m_messageHandlers) handlers.push_back(h);
        }
        for (const auto& h : handlers)
            if (h) h(message);
    });
}

void ScriptedMessaging::ApplyJson(const nlohmann::json& config, const std::string& where) {
    PlatformJson::ExpectObject(config, {"dependencies", "dependencyDelivery", "token", "tokenDelivery", "logCalls"},
                               where);
    const std::string name = PlatformJson::Text(config, "dependencies", "Available", where);
    const auto status = DependencyStatusFromName(name);
    if (!status) throw PlatformConfigError(where + ".dependencies: unknown status \"" + name + "\"");
    const Delivery statusDelivery = PlatformJson::DeliveryOf(config, "dependencyDelivery", Delivery::Thread(), where);
    const std::string token = PlatformJson::Text(config, "token", "", where);
    const Delivery tokenDelivery = PlatformJson::DeliveryOf(config, "tokenDelivery", Delivery::Thread(), where);
    const bool log = PlatformJson::Bool(config, "logCalls", false, where);
    // Nothing is stored until every member has been read, so a throw leaves the old script in
    // place. Absent members go back to their defaults, and setting the token here does not deliver
    // it.
    SetDependencyStatus(*status, statusDelivery);
    SetRegistrationToken(token, tokenDelivery);
    m_calls.SetLogEnabled(log);
}

void RecordingCrashReportLog::Log(const std::string& line) {
    std::lock_guard lock(m_mutex);
    m_lines.push_back(line);
}

std::vector<std::string> RecordingCrashReportLog::lines() const {
    // Returns a copy, so the caller can walk it while other threads log.
    std::lock_guard lock(m_mutex);
    return m_lines;
}

void RecordingCrashReportLog::Clear() {
    std::lock_guard lock(m_mutex);
    m_lines.clear();
}

} // namespace Host
