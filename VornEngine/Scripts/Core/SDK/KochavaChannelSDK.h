#pragma once
// The attribution channel: configures and starts the attribution tracker,
// hands the first non-empty attribution text to the game as one DNA callback,
// links the player's account id to the tracker ("PeltaId"), and passes named
// events and purchase events on.
//
// The limit-ad-tracking setting (off) is handed to the tracker only on the
// first start on a device: the first initialisation stores "kou__latset" = 1
// in the persistent key-value store (saved at once, so a crash right after
// the first start does not hand the setting over again).
//
// The attribution comes from the tracker's handler or from the channel's own
// poll, which reads the tracker's current text 60 s (scaled frame time) after
// it was armed. Every empty text arms one more poll; only the first
// non-empty text is broadcast, once in the channel's life.
//
// Threads: the public operations on the main thread; OnAttributionCallback
// from any thread (a poll it arms is armed on the main thread).
#include <atomic>
#include <memory>
#include <string>

#include "Core/SDK/SDKChannel.h"
#include "host/platform/AttributionTracker.h"

namespace VornEngine::Core {

class KochavaChannelSDK : public SDKChannel {
public:
    static constexpr const char* LIMIT_AD_TRACKING_KEY = "kou__latset";
    static constexpr const char* IDENTITY_LINK_KEY = "PeltaId";
    static constexpr float ATTRIBUTION_POLL_SECONDS = 60.0f;
    /// The build's attribution application GUID (a build setting).
    static constexpr const char* DEFAULT_APP_GUID = "kotavik-vdn-android-0001";

    /// Uses the tracker of Host::PlatformServices.
    explicit KochavaChannelSDK(SDKChannelInfo info);
    KochavaChannelSDK(SDKChannelInfo info, std::shared_ptr<Host::IAttributionTracker> tracker);

    /// The GUID handed to the tracker at the start (DEFAULT_APP_GUID unless set).
    static std::string attributionAppGuid();
    static void SetAttributionAppGuid(std::string guid);

    /// The identity link becomes the one pair {"PeltaId": peltaId}.
    void SetPeltaId(const std::string& peltaId);
    /// A standard purchase event: user id = peltaId, content id and currency of
    /// the product, its localized price as a double, and the checkout-as-guest
    /// field = serverKey.
    void SendPurchase(const std::string& peltaId, const std::string& serverKey, const ProductInfo& product);
    /// The attribution handler (tracker and poll). Any thread.
    void OnAttributionCallback(const std::string& attribution);

    bool attributionReceived() const { return m_attributionReceived.load(); }

protected:
    void OnInitialize() override;
    void OnSendEvent(const std::string& eventName) override;
    void OnSendEvent(const std::string& eventName, const ParamDictionary& param) override;

private:
    void WaitAttributionCallback();

    std::shared_ptr<Host::IAttributionTracker> m_tracker;
    std::atomic<bool> m_attributionReceived{false};
};

} // namespace VornEngine::Core
