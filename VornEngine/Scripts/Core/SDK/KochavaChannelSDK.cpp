/*
 * Feeds the attribution tracker with settings, events and purchases, and broadcasts the
 * attribution it returns. OnInitialize sets the options, starts the tracker, and then opens two
 * routes to the attribution text: the tracker's handler and a delayed poll. Both end in
 * OnAttributionCallback, where an atomic flag lets one broadcast through. The application GUID is
 * shared by the whole process and guarded by a mutex.
 */
#include "Core/SDK/KochavaChannelSDK.h"

#include <cstdlib>
#include <mutex>

#include "Core/Action/DelayAction.h"
#include "Core/SDK/SDKCallback.h"
#include "host/KeyValueStore.h"
#include "host/Log.h"
#include "host/LogMask.h"
#include "host/MainThread.h"
#include "host/platform/PlatformServices.h"

namespace VornEngine::Core {

namespace {

std::mutex g_guidLock;
std::string g_appGuid = KochavaChannelSDK::DEFAULT_APP_GUID;

// A decimal text as a double: both the writing and the reading use the same
// (current) conventions, so "4.99" reads back as 4.99.
double PriceOf(const std::string& decimalText) {
    // strtod reads the longest numeric start of the text. "4.99 X" gives 4.99, while "X 4.99"
    // converts nothing, leaves end at begin and is sent as 0.
    const char* begin = decimalText.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    if (end == begin) {
        Host::Debug::LogWarning("[KochavaChannelSDK] a purchase price is not a number; sent as 0");
        return 0.0;
    }
    return value;
}

} // namespace

KochavaChannelSDK::KochavaChannelSDK(SDKChannelInfo info)
    : KochavaChannelSDK(std::move(info), Host::PlatformServices::AttributionTracker()) {}

KochavaChannelSDK::KochavaChannelSDK(SDKChannelInfo info, std::shared_ptr<Host::IAttributionTracker> tracker)
    : SDKChannel(std::move(info)), m_tracker(std::move(tracker)) {}

std::string KochavaChannelSDK::attributionAppGuid() {
    // The text is copied while the lock is held, so a concurrent SetAttributionAppGuid cannot
    // change it during the copy.
    std::lock_guard lock(g_guidLock);
    return g_appGuid;
}

void KochavaChannelSDK::SetAttributionAppGuid(std::string guid) {
    std::lock_guard lock(g_guidLock);
    g_appGuid = std::move(guid);
}

void KochavaChannelSDK::OnInitialize() {
    m_tracker->SetLogLevel(Host::TrackerLogLevel::Info);
    // The GUID is read here, so a value set after this point does not reach the tracker unless
    // initialisation runs again.
    m_tracker->SetAppGuid(attributionAppGuid());
    m_tracker->SetRetrieveAttribution(true);
    m_tracker->SetIntelligentConsentManagement(false);
    m_tracker->SetPartnerName("");
    m_tracker->SetPartnerApp("");
    m_tracker->SetSleep(false);
    // Only the presence of the key counts. The stored 1 marks that the setting was handed over; it
    // is not the setting's value, which is false.
    if (!Host::PlayerPrefs::HasKey(LIMIT_AD_TRACKING_KEY)) {
        m_tracker->SetAppLimitAdTracking(false);
        Host::PlayerPrefs::SetInt(LIMIT_AD_TRACKING_KEY, 1);
        Host::PlayerPrefs::Save();
    }
    m_tracker->Initialize();
    std::weak_ptr<KochavaChannelSDK> self = WeakSelf<KochavaChannelSDK>();
    m_tracker->SetAttributionHandler([self](const std::string& attribution) {
        if (auto channel = self.lock()) channel->OnAttributionCallback(attribution);
    });
    WaitAttributionCallback();
    OnInitializeSucceed();
}

void KochavaChannelSDK::WaitAttributionCallback() {
    std::weak_ptr<KochavaChannelSDK> self = WeakSelf<KochavaChannelSDK>();
    if (!Host::MainThread::IsMainThread()) {
        // The action runner is main-thread only.
        Host::MainThread::Post([self] {
            if (auto channel = self.lock()) channel->WaitAttributionCallback();
        });
        return;
    }
    // One delay gives one poll. The next is armed only if OnAttributionCallback receives an empty
    // text.
    auto delay = std::make_shared<DelayAction>(ATTRIBUTION_POLL_SECONDS);
    delay->BindCallback(ActionEvent::Completed, ActionEventCallback<>([self] {
                            if (auto channel = self.lock()) channel->OnAttributionCallback(channel->m_tracker->GetAttribution());
                        }));
    delay->Start();
}

void KochavaChannelSDK::OnAttributionCallback(const std::string& attribution) {
    // This test comes before the flag is touched, so an empty text does not use up the single
    // broadcast.
    if (attribution.empty()) {
        WaitAttributionCallback();
        return;
    }
    // The handler and a poll can deliver at the same moment from different threads. exchange
    // returns the old value, so just the first caller sees false and goes on.
    if (m_attributionReceived.exchange(true)) return;
    auto info = std::make_shared<DNACallbackInfo>(ChannelName::Kochava);
    info->attribution = attribution;
    SDKCallback::Broadcast(SDKCallbackEvent::DNA, std::move(info));
}

void KochavaChannelSDK::OnSendEvent(const std::string& eventName) {
    m_tracker->SendEvent(Host::AttributionEvent::Custom(eventName));
}

void KochavaChannelSDK::OnSendEvent(const std::string& eventName, const ParamDictionary& param) {
    Host::AttributionEvent event = Host::AttributionEvent::Custom(eventName);
    // This refers to the bag's own map, not a copy, and the values are sent as text: true goes out
    // as "True" and 5 as "5".
    const auto& entries = *param.AsDictionary();
    for (auto it = entries.begin(); it != entries.end(); ++it)
        event.AddCustomValue(it.key(), ParamDictionary::ValueText(it.value()));
    m_tracker->SendEvent(event);
}

void KochavaChannelSDK::SetPeltaId(const std::string& peltaId) {
    // The log line carries the id only in masked form; the tracker gets it in full.
    Host::Debug::Log("[KochavaChannelSDK] identity link " + std::string(IDENTITY_LINK_KEY) + " = " + Host::MaskSecret(peltaId));
    m_tracker->SetIdentityLink({{IDENTITY_LINK_KEY, peltaId}});
}

void KochavaChannelSDK::SendPurchase(const std::string& peltaId, const std::string& serverKey,
                                     const ProductInfo& product) {
    Host::AttributionEvent event = Host::AttributionEvent::StandardPurchase();
    event.userId = peltaId;
    event.contentId = product.productId;
    event.currency = product.isoCurrencyCode;
    event.price = PriceOf(product.localizedPrice);
    event.checkoutAsGuest = serverKey;
    m_tracker->SendEvent(event);
}

} // namespace VornEngine::Core
