/*
 * Runs a channel's requests one at a time and holds back a login or purchase until initialisation
 * has succeeded. A request claims the operation flag, then either runs its hook or leaves a
 * waiting flag and starts initialisation. The success reporter resumes the waiting request on the
 * main thread; the failure reporter discards it. The login and purchase reporters free the
 * operation flag before they broadcast their record, so a hook that never reports keeps later
 * requests out.
 */
#include "Core/SDK/SDKChannel.h"

#include "Core/SDK/SDKCallback.h"
#include "host/MainThread.h"

namespace VornEngine::Core {

SDKChannel::SDKChannel(SDKChannelInfo info) : m_channelInfo(std::move(info)) {}

void SDKChannel::Initialize() {
    // The exchange lets a single caller through to the hook. After a success both flags stay set
    // and further calls return here; after a failure both are down, so the next call tries again.
    if (m_initialized.load() || m_initializing.exchange(true)) return;
    OnInitialize();
}

void SDKChannel::Login() {
    if (m_inOperation.exchange(true)) return;  // another request is under way: dropped
    if (m_initialized.load()) {
        OnLogin();
        return;
    }
    // Raised before `initializing` is tested, so that an OnInitialize which succeeds within this
    // very call already finds the login waiting.
    m_loginFlag.store(true);
    if (m_initializing.exchange(true)) return;  // the running initialisation picks the login up
    OnInitialize();
}

void SDKChannel::Purchase(const PayItemInfo& item) {
    if (m_inOperation.exchange(true)) return;
    if (m_initialized.load()) {
        OnPurchaset(item);
        return;
    }
    {
        // The item is stored before its flag goes up, so ResumeWaitingRequest has something to buy
        // when it sees the flag.
        std::lock_guard lock(m_itemLock);
        m_payItemInfo = item;
    }
    m_payPurchaserFlag.store(true);
    if (m_initializing.exchange(true)) return;
    OnInitialize();
}

void SDKChannel::Logout() { OnLogout(); }

void SDKChannel::SendEvent(const std::string& eventName) { OnSendEvent(eventName); }

void SDKChannel::SendEvent(const std::string& eventName, const ParamDictionary& param) { OnSendEvent(eventName, param); }

void SDKChannel::OnInitializeSucceed() {
    m_initialized.store(true);
    if (!m_loginFlag.load() && !m_payPurchaserFlag.load()) {
        m_inOperation.store(false);
        return;
    }
    // The waiting request is the operation now: `inOperation` stays set, so
    // no request slips in before it runs.
    if (Host::MainThread::IsMainThread()) {
        ResumeWaitingRequest();
        return;
    }
    // The posted task holds a weak reference: it does not prolong the channel's life, and it does
    // nothing if the channel has gone by the time the main thread gets to it.
    std::weak_ptr<SDKChannel> self = weak_from_this();
    Host::MainThread::Post([self] {
        if (auto channel = self.lock()) channel->ResumeWaitingRequest();
    });
}

void SDKChannel::ResumeWaitingRequest() {
    // Reading the flag also takes it down, so the same request cannot run twice. When a hook is
    // run, `inOperation` is left set for that hook's reporter to clear.
    if (m_loginFlag.exchange(false)) {
        OnLogin();
        return;
    }
    if (m_payPurchaserFlag.exchange(false)) {
        // The hook works on a copy made under the lock, so a failure reported from another thread
        // can clear the stored item without touching the one being bought.
        std::optional<PayItemInfo> item;
        {
            std::lock_guard lock(m_itemLock);
            item = m_payItemInfo;  // stays referenced, as the request left it
        }
        if (item) {
            OnPurchaset(*item);
            return;
        }
    }
    m_inOperation.store(false);  // the waiting request was dropped meanwhile (a failure)
}

void SDKChannel::OnInitializeFailed(const std::string& message) {
    {
        std::lock_guard lock(m_itemLock);
        m_payItemInfo.reset();
    }
    // A waiting login or purchase ends here without a LOGIN or PAY record; the COMMON record below
    // is what tells the listener.
    m_payPurchaserFlag.store(false);
    m_initializing.store(false);
    m_initialized.store(false);
    m_inOperation.store(false);
    m_loginFlag.store(false);
    auto info = std::make_shared<CommonCallbackInfo>(channelName());
    info->isInitializeFailed = true;
    info->message = message;
    SDKCallback::Broadcast(SDKCallbackEvent::COMMON, std::move(info));
}

void SDKChannel::OnLoginSucceed(std::shared_ptr<LoginCallbackInfo> info) {
    m_inOperation.store(false);
    // A null record is replaced by a blank one, so the success is still reported when the channel
    // has no user data to give.
    if (!info) info = std::make_shared<LoginCallbackInfo>(channelName());
    info->SetChannelName(channelName());
    info->isSucceed = true;
    SDKCallback::Broadcast(SDKCallbackEvent::LOGIN, std::move(info));
}

void SDKChannel::OnLoginError(const std::string& message) {
    m_inOperation.store(false);
    auto info = std::make_shared<LoginCallbackInfo>(channelName());
    info->isError = true;
    info->message = message;
    SDKCallback::Broadcast(SDKCallbackEvent::LOGIN, std::move(info));
}

void SDKChannel::OnLoginCancel() {
    m_inOperation.store(false);
    auto info = std::make_shared<LoginCallbackInfo>(channelName());
    info->isCancel = true;
    SDKCallback::Broadcast(SDKCallbackEvent::LOGIN, std::move(info));
}

void SDKChannel::OnPurchaserSucceed(std::shared_ptr<PayCallbackInfo> info) {
    m_inOperation.store(false);
    if (!info) info = std::make_shared<PayCallbackInfo>(channelName());
    info->SetChannelName(channelName());
    info->isSucceed = true;
    SDKCallback::Broadcast(SDKCallbackEvent::PAY, std::move(info));
}

void SDKChannel::OnPurchaserError(const std::string& message) {
    m_inOperation.store(false);
    auto info = std::make_shared<PayCallbackInfo>(channelName());
    info->isError = true;
    info->message = message;
    SDKCallback::Broadcast(SDKCallbackEvent::PAY, std::move(info));
}

void SDKChannel::OnPurchaserCancel() {
    m_inOperation.store(false);
    auto info = std::make_shared<PayCallbackInfo>(channelName());
    info->isCancel = true;
    SDKCallback::Broadcast(SDKCallbackEvent::PAY, std::move(info));
}

} // namespace VornEngine::Core
