#pragma once
// The base of every platform channel. It owns the rules all channels share:
//   - initialisation happens once and on demand (Initialize, or the first
//     Login/Purchase), and ends in OnInitializeSucceed or OnInitializeFailed;
//   - one operation (a login or a purchase) at a time: while `inOperation` is
//     set, further requests are dropped without a callback;
//   - a request that arrives before initialisation has finished waits and is
//     carried out afterwards (a waiting login before a waiting purchase);
//   - every outcome is reported as a callback record through SDKCallback.
//
// Threads: the public operations run on the main thread. The reporters
// (OnInitializeSucceed ... OnPurchaserCancel) may be called from any thread,
// as outside services report on threads of their own: the flags are atomic,
// and the only crossing to the main thread is the broadcast into the callback
// queue. A waiting request picked up by an initialisation that succeeded off
// the main thread is carried out on the main thread (at the next frame's
// hand-off), so the channel hooks always run there.
//
// Channels are held by shared pointers (their services own them); callbacks
// given to outside clients hold weak references, so a late report after the
// services are gone is dropped.
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Core/Config/SDKConfig.h"
#include "Core/SDK/ParamDictionary.h"
#include "Core/SDK/SDKCallbackInfo.h"
#include "Core/SDK/SDKRecords.h"

namespace VornEngine::Core {

class ILoginChannel {
public:
    virtual ~ILoginChannel() = default;
    virtual void Login() = 0;
    virtual void Logout() = 0;
};

class IDNAChannel {
public:
    virtual ~IDNAChannel() = default;
    virtual void SendEvent(const std::string& eventName) = 0;
    virtual void SendEvent(const std::string& eventName, const ParamDictionary& param) = 0;
};

class IPayChannel {
public:
    virtual ~IPayChannel() = default;
    virtual void Purchase(const PayItemInfo& item) = 0;
};

class SDKChannel : public ILoginChannel,
                   public IDNAChannel,
                   public IPayChannel,
                   public std::enable_shared_from_this<SDKChannel> {
public:
    explicit SDKChannel(SDKChannelInfo info);
    ~SDKChannel() override = default;
    SDKChannel(const SDKChannel&) = delete;
    SDKChannel& operator=(const SDKChannel&) = delete;

    const SDKChannelInfo& channelInfo() const { return m_channelInfo; }
    ChannelName channelName() const { return m_channelInfo.channelName; }
    /// Initialisation has been started (cleared only by a failure).
    bool initializing() const { return m_initializing.load(); }
    /// Initialisation has finished successfully.
    bool initialized() const { return m_initialized.load(); }
    /// A login or purchase is under way.
    bool inOperation() const { return m_inOperation.load(); }

    /// Sets `initializing` and runs OnInitialize, unless initialising or
    /// initialised already.
    void Initialize();

    // The interface operations (final: channels cannot override them).
    /// The request rules: dropped while in operation; run at once when
    /// initialised; otherwise waits for initialisation (started if needed).
    void Login() final;
    /// Runs OnLogout at once, whatever the state; no callback.
    void Logout() final;
    /// Run the matching OnSendEvent at once, whatever the state.
    void SendEvent(const std::string& eventName) final;
    void SendEvent(const std::string& eventName, const ParamDictionary& param) final;
    /// As Login, with OnPurchaset(item); a waiting purchase keeps its item.
    void Purchase(const PayItemInfo& item) final;

    void Update() { OnUpdate(); }
    void Dispose() { OnDispose(); }

protected:
    // Hooks, empty in the base. OnInitialize ends, now or later, in one
    // OnInitializeSucceed or OnInitializeFailed; OnLogin in one login
    // reporter; OnPurchaset in one purchase reporter.
    virtual void OnInitialize() {}
    virtual void OnLogin() {}
    virtual void OnLogout() {}
    virtual void OnSendEvent(const std::string& eventName) { (void)eventName; }
    virtual void OnSendEvent(const std::string& eventName, const ParamDictionary& param) {
        (void)eventName;
        (void)param;
    }
    virtual void OnPurchaset(const PayItemInfo& item) { (void)item; }
    virtual void OnUpdate() {}
    virtual void OnDispose() {}

    // Reporters, callable from any thread.
    void OnInitializeSucceed();
    void OnInitializeFailed(const std::string& message);
    /// Sets isSucceed and broadcasts the record as LOGIN (the channel fills
    /// in the user fields before; the channel name is set here).
    void OnLoginSucceed(std::shared_ptr<LoginCallbackInfo> info);
    void OnLoginError(const std::string& message);
    void OnLoginCancel();
    void OnPurchaserSucceed(std::shared_ptr<PayCallbackInfo> info);
    void OnPurchaserError(const std::string& message);
    void OnPurchaserCancel();

    /// A weak reference for callbacks handed to outside clients.
    template <class Self>
    std::weak_ptr<Self> WeakSelf() {
        return std::static_pointer_cast<Self>(shared_from_this());
    }

private:
    void ResumeWaitingRequest();

    const SDKChannelInfo m_channelInfo;
    std::atomic<bool> m_initializing{false};
    std::atomic<bool> m_initialized{false};
    std::atomic<bool> m_inOperation{false};
    std::atomic<bool> m_loginFlag{false};
    std::atomic<bool> m_payPurchaserFlag{false};
    std::mutex m_itemLock;  // m_payItemInfo is cleared by a failure reported off the main thread
    std::optional<PayItemInfo> m_payItemInfo;
};

} // namespace VornEngine::Core
