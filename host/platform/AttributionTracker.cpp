/*
 * Plays the attribution tracker without a network: calls from the channel are recorded in the call
 * log, while events and identity links are also kept in full for later inspection. Attribution
 * text takes two separate paths: it is stored and read back on request, or it is pushed to the
 * handler through the delivery runner. Starting the tracker can trigger such a push when one is
 * configured. The mutex guards the handler, the texts and the kept lists, and is released before
 * the handler runs.
 */
#include "host/platform/AttributionTracker.h"

#include <cstdio>

namespace Host {

std::string ToString(TrackerLogLevel level) {
    switch (level) {
    case TrackerLogLevel::None: return "none";
    case TrackerLogLevel::Error: return "error";
    case TrackerLogLevel::Warn: return "warn";
    case TrackerLogLevel::Info: return "info";
    case TrackerLogLevel::Debug: return "debug";
    case TrackerLogLevel::Trace: return "trace";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "none";
}

void ScriptedAttributionTracker::SetLogLevel(TrackerLogLevel level) {
    m_calls.Record("setLogLevel", {ToString(level)});
}
void ScriptedAttributionTracker::SetAppGuid(const std::string& guid) { m_calls.Record("setAppGuid", {guid}); }
void ScriptedAttributionTracker::SetRetrieveAttribution(bool enabled) {
    m_calls.Record("setRetrieveAttribution", {PlatformArg::Bool(enabled)});
}
void ScriptedAttributionTracker::SetIntelligentConsentManagement(bool enabled) {
    m_calls.Record("setIntelligentConsentManagement", {PlatformArg::Bool(enabled)});
}
void ScriptedAttributionTracker::SetPartnerName(const std::string& name) { m_calls.Record("setPartnerName", {name}); }
void ScriptedAttributionTracker::SetPartnerApp(const std::string& app) { m_calls.Record("setPartnerApp", {app}); }
void ScriptedAttributionTracker::SetSleep(bool sleep) { m_calls.Record("setSleep", {PlatformArg::Bool(sleep)}); }
void ScriptedAttributionTracker::SetAppLimitAdTracking(bool limit) {
    m_calls.Record("setAppLimitAdTracking", {PlatformArg::Bool(limit)});
}

void ScriptedAttributionTracker::Initialize() {
    m_calls.Record("initialize");
    std::optional<std::pair<std::string, Delivery>> report;
    {
        std::lock_guard lock(m_mutex);
        // Copied rather than moved out, so the configured report stays in place and a second
        // Initialize delivers it again. The lock ends with this block, before the delivery starts.
        report = m_reportOnStart;
    }
    if (!report) return;
    // Inline would find no handler yet (the handler is set after the start),
    // so a start report always waits at least for the next frame.
    Delivery delivery = report->second;
    if (delivery.mode == Delivery::Mode::Inline) delivery = Delivery::NextFrame(1);
    FireAttribution(report->first, delivery);
}

void ScriptedAttributionTracker::SetAttributionHandler(std::function<void(const std::string&)> handler) {
    m_calls.Record("setAttributionHandler");
    std::lock_guard lock(m_mutex);
    // Replaces any earlier handler. A report already waiting goes to the new one, since
    // FireAttribution looks the handler up at delivery.
    m_handler = std::move(handler);
}

std::string ScriptedAttributionTracker::GetAttribution() {
    m_calls.Record("getAttribution");
    std::lock_guard lock(m_mutex);
    return m_attribution;
}

void ScriptedAttributionTracker::SetIdentityLink(const IdentityLink& link) {
    std::vector<PlatformArg> args;
    // Key and value go into one secret argument, so an entry such as "id=42" is masked as a whole
    // in the log; m_links keeps the plain pairs.
    for (const auto& [key, value] : link) args.push_back(PlatformArg::Secret(key + "=" + value));
    m_calls.Record("setIdentityLink", std::move(args));
    std::lock_guard lock(m_mutex);
    m_links.push_back(link);
}

void ScriptedAttributionTracker::SendEvent(const AttributionEvent& event) {
    if (event.kind == AttributionEvent::Kind::Purchase) {
        char price[64];
        // 17 significant digits are enough to restore any double exactly, at the cost of texts
        // like 0.10000000000000001 for 0.1. The longest result is about 24 characters, well inside
        // the buffer.
        std::snprintf(price, sizeof price, "%.17g", event.price);
        m_calls.Record("sendPurchase", {PlatformArg::Secret(event.userId), event.contentId, event.currency, price,
                                        PlatformArg::Secret(event.checkoutAsGuest)});
    } else {
        std::vector<PlatformArg> args{event.name};
        // Custom values are recorded unmasked, unlike the user id and guest field of a purchase.
        for (const auto& [key, value] : event.customValues) args.emplace_back(key + "=" + value);
        m_calls.Record("sendEvent", std::move(args));
    }
    std::lock_guard lock(m_mutex);
    m_events.push_back(event);
}

void ScriptedAttributionTracker::SetCurrentAttribution(std::string text) {
    std::lock_guard lock(m_mutex);
    m_attribution = std::move(text);
}

void ScriptedAttributionTracker::FireAttribution(std::string text, Delivery delivery) {
    // A delayed delivery may outlive the tracker, so it holds a weak pointer and does nothing once
    // the tracker is gone. The tracker must be owned by a shared_ptr: otherwise this pointer is
    // empty and no report is ever delivered.
    std::weak_ptr<ScriptedAttributionTracker> self = weak_from_this();
    m_runner.Run(delivery, [self, text = std::move(text)] {
        auto me = self.lock();
        if (!me) return;
        std::function<void(const std::string&)> handler;
        {
            std::lock_guard lock(me->m_mutex);
            // The handler is copied under the lock and called after it is released. It may then
            // call GetAttribution or SetAttributionHandler, which take the same non-recursive
            // mutex.
            handler = me->m_handler;
        }
        if (handler) handler(text);
    });
}

std::vector<AttributionEvent> ScriptedAttributionTracker::events() const {
    // Returns a copy, so the caller can walk it while further events are being added.
    std::lock_guard lock(m_mutex);
    return m_events;
}

std::vector<IdentityLink> ScriptedAttributionTracker::identityLinks() const {
    std::lock_guard lock(m_mutex);
    return m_links;
}

void ScriptedAttributionTracker::ApplyJson(const nlohmann::json& config, const std::string& where) {
    PlatformJson::ExpectObject(config, {"attribution", "reportOnStart", "logCalls"}, where);
    const std::string attribution = PlatformJson::Text(config, "attribution", "", where);
    std::optional<std::pair<std::string, Delivery>> report;
    if (config.contains("reportOnStart")) {
        const std::string w = where + ".reportOnStart";
        PlatformJson::ExpectObject(config["reportOnStart"], {"text", "delivery"}, w);
        // An explicit inline delivery is accepted here too, but Initialize turns it into the next
        // frame.
        report = std::make_pair(PlatformJson::Text(config["reportOnStart"], "text", "", w),
                                PlatformJson::DeliveryOf(config["reportOnStart"], "delivery", Delivery::NextFrame(1), w));
    }
    const bool log = PlatformJson::Bool(config, "logCalls", false, where);
    // All parsing is finished by now, so a bad value throws before anything changes. Leaving out
    // "attribution" clears the text, and leaving out "reportOnStart" removes an earlier start
    // report; the handler and the kept events and links are not touched.
    std::lock_guard lock(m_mutex);
    m_attribution = attribution;
    m_reportOnStart = report;
    m_calls.SetLogEnabled(log);
}

} // namespace Host
