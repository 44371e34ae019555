#pragma once
// The attribution tracker as the attribution channel uses it, and its
// scripted stand-in (see Scripted.h).
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/platform/Scripted.h"

namespace Host {

enum class TrackerLogLevel { None, Error, Warn, Info, Debug, Trace };
std::string ToString(TrackerLogLevel level);

/// An event handed to the tracker: a custom event (name and custom values in
/// the order added) or the standard purchase event.
struct AttributionEvent {
    enum class Kind { Custom, Purchase };
    Kind kind = Kind::Custom;
    std::string name;
    std::vector<std::pair<std::string, std::string>> customValues;
    // Purchase only:
    std::string userId;
    std::string contentId;
    std::string currency;
    double price = 0.0;
    std::string checkoutAsGuest;

    static AttributionEvent Custom(std::string eventName) {
        AttributionEvent event;
        event.name = std::move(eventName);
        return event;
    }
    static AttributionEvent StandardPurchase() {
        AttributionEvent event;
        event.kind = Kind::Purchase;
        event.name = "Purchase";
        return event;
    }
    void AddCustomValue(std::string key, std::string value) { customValues.emplace_back(std::move(key), std::move(value)); }
};

/// The identity link: pairs in the order set.
using IdentityLink = std::vector<std::pair<std::string, std::string>>;

class IAttributionTracker {
public:
    virtual ~IAttributionTracker() = default;
    // Before the start:
    virtual void SetLogLevel(TrackerLogLevel level) = 0;
    virtual void SetAppGuid(const std::string& guid) = 0;
    virtual void SetRetrieveAttribution(bool enabled) = 0;
    virtual void SetIntelligentConsentManagement(bool enabled) = 0;
    virtual void SetPartnerName(const std::string& name) = 0;
    virtual void SetPartnerApp(const std::string& app) = 0;
    virtual void SetSleep(bool sleep) = 0;
    virtual void SetAppLimitAdTracking(bool limit) = 0;
    virtual void Initialize() = 0;
    // After the start:
    /// The handler gets the attribution text (possibly empty).
    virtual void SetAttributionHandler(std::function<void(const std::string& attribution)> handler) = 0;
    virtual std::string GetAttribution() = 0;
    virtual void SetIdentityLink(const IdentityLink& link) = 0;
    virtual void SendEvent(const AttributionEvent& event) = 0;
};

class ScriptedAttributionTracker : public IAttributionTracker,
                                   public std::enable_shared_from_this<ScriptedAttributionTracker> {
public:
    void SetLogLevel(TrackerLogLevel level) override;
    void SetAppGuid(const std::string& guid) override;
    void SetRetrieveAttribution(bool enabled) override;
    void SetIntelligentConsentManagement(bool enabled) override;
    void SetPartnerName(const std::string& name) override;
    void SetPartnerApp(const std::string& app) override;
    void SetSleep(bool sleep) override;
    void SetAppLimitAdTracking(bool limit) override;
    /// Records the start; a configured start report is then delivered to the
    /// handler set by that time.
    void Initialize() override;
    void SetAttributionHandler(std::function<void(const std::string&)> handler) override;
    std::string GetAttribution() override;
    /// Values are masked in log lines.
    void SetIdentityLink(const IdentityLink& link) override;
    /// Records "sendEvent(<name>, k=v, ...)" or
    /// "sendPurchase(<userId>, <contentId>, <currency>, <price>, <checkoutAsGuest>)".
    void SendEvent(const AttributionEvent& event) override;

    // ---- drivers and record ----
    /// The text GetAttribution (and so the channel's poll) reads.
    void SetCurrentAttribution(std::string text);
    /// Calls the handler with `text` (nothing when no handler is set at delivery time).
    void FireAttribution(std::string text, Delivery delivery = Delivery::Inline());
    std::vector<AttributionEvent> events() const;
    std::vector<IdentityLink> identityLinks() const;
    CallLog& calls() { return m_calls; }
    DeliveryRunner& runner() { return m_runner; }

    /// {"attribution": text, "reportOnStart": {"text", "delivery"}, "logCalls": bool}.
    /// Throws PlatformConfigError.
    void ApplyJson(const nlohmann::json& config, const std::string& where = "tracker");

private:
    mutable std::mutex m_mutex;
    std::function<void(const std::string&)> m_handler;
    std::string m_attribution;
    std::optional<std::pair<std::string, Delivery>> m_reportOnStart;
    std::vector<AttributionEvent> m_events;
    std::vector<IdentityLink> m_links;
    CallLog m_calls{"AttributionTracker"};
    DeliveryRunner m_runner;
};

} // namespace Host
