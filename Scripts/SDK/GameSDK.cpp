/*
 * Joins the sign-in, store, attribution and messaging services to the game's windows, server
 * requests and scripts. Initialize adds static callbacks to SDKCallback and a log handler, and
 * Relsease takes them off again. An account flow raises a flag and starts the channel's sign-in;
 * the LOGIN callback reads the flag to choose the server request, whose answer goes on to a script
 * function. Purchases end in the PAY callback in the same way, but without flags. Attribution data
 * and the game login may come in either order, so both are remembered in static state and the
 * attribution report goes out once both are there.
 */
#include "Scripts/SDK/GameSDK.h"

#include <exception>
#include <thread>

#include <nlohmann/json.hpp>

#include "Core/Config/ChannelName.h"
#include "Core/Lua/Lua.h"
#include "Core/Net/SocketPack.h"
#include "host/RoadTrace.h"
#include "Core/SDK/KochavaChannelSDK.h"
#include "Core/SDK/PurchasingChannelSDK.h"
#include "Core/SDK/SDK.h"
#include "Core/SDK/SDKCallback.h"
#include "Core/SDK/SDKService.h"
#include "Scripts/Common/ClientInfo.h"
#include "Scripts/Cookie.h"
#include "Scripts/MainGame.h"
#include "Scripts/Manager/WindowManager.h"
#include "Scripts/Portal/AccountBindingRequests.h"
#include "Scripts/Portal/PaymentRequests.h"
#include "Scripts/Scene/LoginScene.h"
#include "host/LogFormat.h"
#include "host/TypeName.h"
#include "host/lua/LuaCommon.h"
#include "host/platform/PlatformServices.h"
#include "protocol/CommandIds.h"

HOST_TYPE_NAME(TavikGame::GameSDK, "TavikGame.GameSDK");

namespace TavikGame {

using VornEngine::Core::ChannelName;
using VornEngine::Core::CommonCallbackInfo;
using VornEngine::Core::DNACallbackInfo;
using VornEngine::Core::DNASDKCallbackEventHandler;
using VornEngine::Core::KochavaChannelSDK;
using VornEngine::Core::LoginCallbackInfo;
using VornEngine::Core::LoginSDKCallbackEventHandler;
using VornEngine::Core::LoginService;
using VornEngine::Core::Lua;
using VornEngine::Core::ParamDictionary;
using VornEngine::Core::PayCallbackInfo;
using VornEngine::Core::PayItemInfo;
using VornEngine::Core::PayService;
using VornEngine::Core::PaySDKCallbackEventHandler;
using VornEngine::Core::ProductInfo;
using VornEngine::Core::PurchasingChannelSDK;
using VornEngine::Core::PurchasingShell;
using VornEngine::Core::SDKCallback;
using VornEngine::Core::SDKCallbackEvent;
using VornEngine::Core::SDKChannel;
using VornEngine::Core::SDKChannelInfo;
using VornEngine::Core::SDKCommonCallbackEventHandler;
using VornEngine::Core::SDKService;
using VornEngine::Core::SocketPackFactory;
using VornEngine::Core::SocketPackPtr;

namespace {

// Null while no SDK instance exists, so the facade can be called before the SDK starts or after it
// is gone. The pointer is looked up on each use and callers have to test it.
VornEngine::Core::SDK* RunningSDK() {
    return VornEngine::Core::SDK::HasInstance() ? VornEngine::Core::SDK::Instance() : nullptr;
}

// A script call of the facade: a function the scripts do not define is
// skipped (the script host says so); a closed script host or a script error
// is logged and goes no further.
template <class... A>
void CallScript(const std::string& path, const A&... args) {
    // Just these two exception types stop here, so a failing script cannot break off the flow that
    // reports to it. Other exceptions still reach the caller.
    try {
        Lua::Call(path, args...);
    } catch (const Host::Lua::LuaStateClosed& e) {
        Host::Debug::LogWarning("[GameSDK] " + path + " not called: " + e.what());
    } catch (const Host::Lua::LuaException& e) {
        Host::Debug::LogError("[GameSDK] " + path + ": " + e.what());
    }
}

// Runs `f` at once on the window manager, so the callers' lambdas may capture by reference.
// Without a manager nothing happens and nothing is logged; `what` serves only as the label in the
// log lines.
template <class F>
void WithWindows(const char* what, F&& f) {
    TavikGame::WindowManager* windows = MainGame::WindowManager();
    if (!windows) return;
    try {
        f(*windows);
    } catch (const Host::Lua::LuaStateClosed& e) {
        Host::Debug::LogWarning(std::string("[GameSDK] ") + what + ": " + e.what());
    } catch (const Host::Lua::LuaException& e) {
        Host::Debug::LogError(std::string("[GameSDK] ") + what + ": " + e.what());
    }
}

void OpenWindow(const std::string& name) {
    WithWindows("open_window", [&](TavikGame::WindowManager& w) { w.open_window(name); });
}
// Purchase and the store channel's shell use this overload to pass a stage; the sign-in flow opens
// its wait window without one.
void OpenWindow(const std::string& name, int stage) {
    WithWindows("open_window", [&](TavikGame::WindowManager& w) { w.open_window(name, stage); });
}
void HideWindow(const std::string& name) {
    WithWindows("hide_window", [&](TavikGame::WindowManager& w) { w.hide_window(name); });
}
void DestroyWindow(const std::string& name) {
    WithWindows("destory_window", [&](TavikGame::WindowManager& w) { w.destory_window(name); });
}

// The login scene reopens its window and signs in again.
void DefaultSwitchAccount() {
    // The fallback for when no switch handler is set. OnAccountSwitch has stored the new id by
    // now, so without a login scene only the restart is left out.
    if (TavikGame::LoginScene* scene = MainGame::LoginScene()) scene->SwitchAccount();
    else Host::Debug::LogWarning("[GameSDK] no login scene; the login is not restarted after the account switch");
}

// For calls that need the concrete channel type and not just the service's general Send. Null when
// the SDK, its attribution service or the channel is missing, or when the channel has another
// type. The shared pointer keeps the channel alive during the caller's use.
std::shared_ptr<KochavaChannelSDK> KochavaChannel() {
    VornEngine::Core::SDK* sdk = RunningSDK();
    if (!sdk || !sdk->dnaService()) return nullptr;
    return std::dynamic_pointer_cast<KochavaChannelSDK>(sdk->dnaService()->GetChannel(ChannelName::Kochava));
}

// The messaging subscriptions stay for the process (as the service keeps them).
std::mutex g_firebaseLock;
// Guarded by g_firebaseLock. Relsease leaves it set, so after Initialize, Relsease, Initialize the
// second InitFirebase returns early instead of subscribing twice.
bool g_firebaseStarted = false;

} // namespace

// ---- fields ------------------------------------------------------------------

std::string GameSDK::firebaseToken() {
    // Returns a copy made under the lock: the token can be replaced from a messaging callback
    // while another thread reads it, so no reference to the shared string may be handed out.
    std::lock_guard lock(s_tokenLock);
    return s_firebaseToken;
}

void GameSDK::SetFirebaseToken(const std::string& token) {
    std::lock_guard lock(s_tokenLock);
    s_firebaseToken = token;
}

// ---- life --------------------------------------------------------------------

void GameSDK::RegisterChannels() {
    // Only stores a factory; the channel is built when the service asks for it, so this has to run
    // before the service creates its channels. The shell hands the channel its links to the game:
    // server requests, user id, windows and purchase reporting.
    SDKService::SetChannelFactory(ChannelName::Purchasing, [](const SDKChannelInfo& info) -> std::shared_ptr<SDKChannel> {
        PurchasingShell shell;
        shell.registerOrder = [](const PayItemInfo& item, std::shared_ptr<const Host::IStoreProduct> product,
                                 std::function<void(bool, const std::string&)> callback) {
            // Each order gets its own request object. It is not put in a static member as the
            // account requests are, so a second order does not replace the first.
            std::make_shared<PurchaserRegisterOrderRequest>(item, std::move(product), std::move(callback))->Request();
        };
        shell.verifyOrder = [](const std::string& orderId, const std::string& receipt,
                               std::function<void(const std::string&)> callback) {
            std::make_shared<PurchaserOrderRequest>(orderId, receipt, std::move(callback))->Request();
        };
        // Read at each call, not captured when the channel is built, so the channel sees the new
        // user after an account switch.
        shell.userId = [] { return Cookie::GetUserId(); };
        shell.openWindow = [](const std::string& name, int stage) { OpenWindow(name, stage); };
        shell.sendPurchase = [](const ProductInfo& product) { GameSDK::KochavaSendPurchase(product); };
        return std::make_shared<PurchasingChannelSDK>(info, std::move(shell));
    });
}

void GameSDK::Initialize() {
    // A second run would overwrite s_logHandlerId, and the first log handler could then no longer
    // be removed. Relsease clears the flag, so a later Initialize works again.
    if (s_initialized) {
        Host::Debug::LogWarning("[GameSDK] Initialize ran before; ignored");
        return;
    }
    s_initialized = true;
    SDKCallback::AddListener(SDKCallbackEvent::COMMON, SDKCommonCallbackEventHandler(&GameSDK::OnCommonCallback));
    SDKCallback::AddListener(SDKCallbackEvent::DNA, DNASDKCallbackEventHandler(&GameSDK::OnDNACallback));
    SDKCallback::AddListener(SDKCallbackEvent::LOGIN, LoginSDKCallbackEventHandler(&GameSDK::OnLoginCallback));
    SDKCallback::AddListener(SDKCallbackEvent::PAY, PaySDKCallbackEventHandler(&GameSDK::OnPayCallback));
    s_logHandlerId = Host::Debug::AddLogMessageHandler(&GameSDK::ReceivedLog);
    // Messaging is optional: without the service the callbacks above still work and the token is
    // simply not filled in from here.
    if (auto messaging = Host::PlatformServices::Messaging()) {
        // The continuation runs on a worker thread of the messaging client.
        messaging->CheckAndFixDependencies([](Host::DependencyStatus status) {
            if (status == Host::DependencyStatus::Available) InitFirebase();
            else Host::Debug::LogErrorFormat("Could not resolve all Firebase dependencies: {0}", Host::ToString(status));
        });
    }
}

void GameSDK::InitFirebase() {
    // Looked up again because this runs later, from the dependency check's continuation, when the
    // service may no longer be there.
    auto messaging = Host::PlatformServices::Messaging();
    if (!messaging) return;
    {
        // The flag is tested and set in one locked step, so of two continuations running at once
        // only one subscribes. The lock is released before the subscriptions, so a callback fired
        // during them does not run with it held.
        std::lock_guard lock(g_firebaseLock);
        if (g_firebaseStarted) return;
        g_firebaseStarted = true;
    }
    messaging->SubscribeTokenReceived([](const std::string& token) { OnFirebaseTokenReceived(token); });
    messaging->SubscribeMessageReceived([](const Host::MessagingMessage&) {});
    // Comes after the subscriptions so that a token produced by turning registration on already
    // finds its listener.
    messaging->SetTokenRegistrationOnInitEnabled(true);
}

void GameSDK::OnFirebaseTokenReceived(const std::string& token) { SetFirebaseToken(token); }

void GameSDK::Relsease() {
    // Counts every call, including those that find nothing to release, because it stands before
    // the guard.
    ++s_releaseCount;
    if (!s_initialized) return;
    s_initialized = false;
    if (s_logHandlerId) Host::Debug::RemoveLogMessageHandler(s_logHandlerId);
    // Zero means that no log handler is registered, which is what the test above relies on.
    s_logHandlerId = 0;
    // Removal uses handlers built anew from the same static functions. Each event and function
    // pair here must match one in Initialize; a listener added there but not removed here would
    // keep running after the release.
    SDKCallback::RemoveListener(SDKCallbackEvent::COMMON, SDKCommonCallbackEventHandler(&GameSDK::OnCommonCallback));
    SDKCallback::RemoveListener(SDKCallbackEvent::DNA, DNASDKCallbackEventHandler(&GameSDK::OnDNACallback));
    SDKCallback::RemoveListener(SDKCallbackEvent::LOGIN, LoginSDKCallbackEventHandler(&GameSDK::OnLoginCallback));
    SDKCallback::RemoveListener(SDKCallbackEvent::PAY, PaySDKCallbackEventHandler(&GameSDK::OnPayCallback));
}

// Clears the flows' state but leaves s_initialized, the SDKCallback listeners and the log handler
// alone; those are undone by Relsease. Clearing g_firebaseStarted lets InitFirebase subscribe
// again.
void GameSDK::ResetForTests() {
    s_loginSucceed = false;
    SetFirebaseToken("");
    kochavaAttribution.reset();
    isBoundLogin = isSwitchLogin = isCancellation = false;
    accountBoundListRequest.reset();
    accountBoundReques.reset();
    accountCancellation.reset();
    accountSDKLogin.reset();
    accountBoundHasSet.reset();
    s_switchAccountHandler = nullptr;
    s_reportSender = nullptr;
    std::lock_guard lock(g_firebaseLock);
    g_firebaseStarted = false;
}

void GameSDK::OnEnterScene(SceneName sceneName) {
    // The hook runs first and also without an SDK, so it sees every scene passed in.
    if (s_enterSceneHook) s_enterSceneHook(sceneName);
    VornEngine::Core::SDK* sdk = RunningSDK();
    if (!sdk) return;
    // Channels are started by scene: attribution with InitScene, the store not before MainScene.
    // Other scenes start nothing.
    if (sceneName == SceneName::InitScene) {
        if (auto* dna = sdk->dnaService()) dna->InitChannel(ChannelName::Kochava);
    } else if (sceneName == SceneName::MainScene) {
        if (auto* pay = sdk->payService()) pay->InitChannel(ChannelName::Purchasing);
    }
}

// ---- game-login report -------------------------------------------------------

void GameSDK::OnLoginSucceed() {
    // Limits the reports to one round per login: a second call before OnLogout sends nothing, and
    // the first call after it sends again.
    if (s_loginSucceed) return;
    s_loginSucceed = true;
    DeltaDNA_Send_ClientDevice();
    // If no attribution is stored yet, OnDNACallback sends it on arrival, because s_loginSucceed
    // is already set.
    if (kochavaAttribution) DeltaDNA_Send_KochavaAttribution();
}

void GameSDK::OnLogout() { s_loginSucceed = false; }

void GameSDK::DeltaDNA_Send_ClientDevice() {
    SocketPackPtr pack = SocketPackFactory::CreateWriter<PB::C2S_ClientDevice>(PB::CommandId::CLIENT_DEVICE);
    auto message = pack->GetMessage<PB::C2S_ClientDevice>();
    message->set_devicetype(ClientInfo::DeviceType());
    message->set_devicename(ClientInfo::DeviceName());
    message->set_clientversion(ClientInfo::Version());
    message->set_operatingsystem(ClientInfo::OperatingSystem());
    message->set_operatingsystemversion(ClientInfo::OperatingSystemVersion());
    // s_reportSender, when set, takes the place of the real send. A negative result means not
    // sent; it is only logged, and the device report goes out again at the next login after a
    // logout.
    if ((s_reportSender ? s_reportSender(pack) : pack->Send()) < 0)
        Host::Debug::Log("[GameSDK] the device report is not sent: no game-server connection");
}

void GameSDK::DeltaDNA_Send_KochavaAttribution() {
    // Both callers in this file make sure that data is stored, so this guard is for direct calls.
    if (!kochavaAttribution) {
        Host::Debug::LogWarning("[GameSDK] no attribution is stored; the attribution report is not sent");
        return;
    }
    SocketPackPtr pack = SocketPackFactory::CreateWriter<PB::C2S_KochavaAttribution>(PB::CommandId::KOCHAVA_ATTRIBUTION);
    pack->GetMessage<PB::C2S_KochavaAttribution>()->set_attribution(kochavaAttribution->attribution);
    if ((s_reportSender ? s_reportSender(pack) : pack->Send()) < 0)
        Host::Debug::Log("[GameSDK] the attribution report is not sent: no game-server connection");
}

void GameSDK::OnDNACallback(std::shared_ptr<DNACallbackInfo> info) {
    if (!info || info->channelName() != ChannelName::Kochava) return;
    // The newest data replaces the older and is kept after sending, so it is reported again at the
    // next login. Data that arrives before the login is only stored here, and OnLoginSucceed sends
    // it.
    kochavaAttribution = std::move(info);
    if (s_loginSucceed) DeltaDNA_Send_KochavaAttribution();
}

// ---- attribution -------------------------------------------------------------

void GameSDK::KochavaSend(const std::string& eventName) {
    // Traced before the SDK is looked up, so the event shows in the trace even when there is no
    // service to send it.
    if (Host::RoadTrace::enabled()) Host::RoadTrace::Step("attribution", {{"event", eventName}});
    VornEngine::Core::SDK* sdk = RunningSDK();
    if (!sdk) return;
    if (auto* dna = sdk->dnaService()) dna->Send(ChannelName::Kochava, eventName);
}

void GameSDK::KochavaSend(const std::string& eventName, const ParamDictionary& param) {
    VornEngine::Core::SDK* sdk = RunningSDK();
    if (!sdk) return;
    if (auto* dna = sdk->dnaService()) dna->Send(ChannelName::Kochava, eventName, param);
}

void GameSDK::KochavaSendLink(const std::string& peltaId) {
    if (auto kochava = KochavaChannel()) kochava->SetPeltaId(peltaId);
}

void GameSDK::KochavaSendPurchase(const ProductInfo& product) {
    // The id and server key are read at the moment of sending, so the purchase is reported for the
    // account and server then stored in the cookie.
    if (auto kochava = KochavaChannel()) kochava->SendPurchase(Cookie::GetPeltaId(), Cookie::GetServerKey(), product);
}

// ---- account flows -----------------------------------------------------------

void GameSDK::Logout(ChannelName channelName) {
    // Signs out of the channel only. The game-login flag is cleared by OnLogout, and the set of
    // bound channels is not touched.
    VornEngine::Core::SDK* sdk = RunningSDK();
    if (sdk && sdk->loginService()) sdk->loginService()->Logout(channelName);
}

void GameSDK::Login(ChannelName channelName) {
    // Opened before anything can fail, because OnLoginCallback closes it for every outcome,
    // including the error broadcast below.
    OpenWindow(WAIT_NET_WINDOW);
    VornEngine::Core::SDK* sdk = RunningSDK();
    LoginService* login = sdk ? sdk->loginService() : nullptr;
    if (!login || !login->GetChannel(channelName)) {
        Host::Debug::LogError("[GameSDK] no sign-in channel " + ToString(channelName) + " is configured");
        // A missing channel is reported through the same event as a real answer, so that the
        // flow's flag is cleared too. For example, BoundAccountLogin sets isBoundLogin, this
        // broadcast reaches OnAccountBound, and the script gets callback_account_bound_error with
        // CHANNEL_NOT_CONFIGURED.
        auto info = std::make_shared<LoginCallbackInfo>(channelName);
        info->isError = true;
        info->message = CHANNEL_NOT_CONFIGURED;
        SDKCallback::Broadcast(SDKCallbackEvent::LOGIN, std::move(info));
        return;
    }
    login->Login(channelName);
}

void GameSDK::BoundAccountLogin(ChannelName channelName) {
    // Must be set before Login, which may broadcast its result before it returns; the callback
    // would otherwise find no flow to serve. The same holds for the next two methods.
    isBoundLogin = true;
    Login(channelName);
}

void GameSDK::SwitchAccountLogin(ChannelName channelName) {
    isSwitchLogin = true;
    Login(channelName);
}

void GameSDK::CancellationAccountLogin(ChannelName channelName) {
    isCancellation = true;
    Login(channelName);
}

void GameSDK::OnLoginCallback(std::shared_ptr<LoginCallbackInfo> info) {
    DestroyWindow(WAIT_NET_WINDOW);
    if (!info) return;
    // The flag alone tells which flow the answer belongs to, since the info carries only the
    // channel and the outcome. A plain Login sets no flag, so here its answer just closes the wait
    // window.
    if (isBoundLogin) OnAccountBound(info);
    else if (isSwitchLogin) OnAccountSwitch(info);
    else if (isCancellation) OnAccountCancellation(info);
}

void GameSDK::OnAccountBound(const std::shared_ptr<LoginCallbackInfo>& info) {
    // Cleared before the outcome is looked at, so a failed or cancelled attempt does not mark the
    // next sign-in as a binding.
    isBoundLogin = false;
    if (info->isSucceed) {
        const ChannelName channel = info->channelName();
        // The static member keeps the request alive after this function returns. The channel is
        // captured by value because the answer comes through a callback that must not depend on
        // `info`.
        accountBoundReques = std::make_shared<AccountBoundRequest>(*info, [channel](bool ok, const std::string& text) {
            if (!ok) {
                CallScript("services.sdk.callback_account_bound_error", text);
                return;
            }
            if (!accountBoundHasSet) accountBoundHasSet.emplace();
            accountBoundHasSet->insert(channel);
            CallScript("services.sdk.callback_account_bound_succeed");
        });
        accountBoundReques->Request();
    } else if (info->isError) {
        CallScript("services.sdk.callback_account_bound_error", info->message);
    } else if (info->isCancel) {
        CallScript("services.sdk.callback_account_bound_cancel");
    }
}

void GameSDK::OnAccountSwitch(const std::shared_ptr<LoginCallbackInfo>& info) {
    isSwitchLogin = false;
    if (info->isSucceed) {
        // `text` has two meanings: the error message when `ok` is false, the new account's id when
        // it is true.
        accountSDKLogin = std::make_shared<AccountSDKLoginRequest>(*info, [](bool ok, const std::string& text) {
            if (!ok) {
                CallScript("services.sdk.callback_account_switch_error", text);
                return;
            }
            // The set describes the previous account. Without it the next RequestAccountBoundList
            // asks the server instead of answering from memory.
            accountBoundHasSet.reset();
            CallScript("services.sdk.callback_account_switch_succeed");
            // Stored before the handler runs, so that the sign-in it restarts already finds the
            // new id.
            Cookie::SetPeltaId(text);
            if (s_switchAccountHandler) s_switchAccountHandler();
            else DefaultSwitchAccount();
        });
        accountSDKLogin->Request();
    } else if (info->isError) {
        CallScript("services.sdk.callback_account_switch_error", info->message);
    } else if (info->isCancel) {
        CallScript("services.sdk.callback_account_switch_cancel");
    }
}

void GameSDK::OnAccountCancellation(const std::shared_ptr<LoginCallbackInfo>& info) {
    isCancellation = false;
    if (info->isSucceed) {
        const ChannelName channel = info->channelName();
        accountCancellation = std::make_shared<AccountCancellationRequest>(*info, [channel](bool ok, const std::string& text) {
            if (!ok) {
                CallScript("services.sdk.callback_account_cancellation_error", text);
                return;
            }
            // With no list loaded there is nothing to correct; a later RequestAccountBoundList
            // fetches it from the server.
            if (accountBoundHasSet) accountBoundHasSet->erase(channel);
            CallScript("services.sdk.callback_account_cancellation_succeed");
        });
        accountCancellation->Request();
    } else if (info->isError) {
        CallScript("services.sdk.callback_account_cancellation_error", info->message);
    } else if (info->isCancel) {
        CallScript("services.sdk.callback_account_cancellation_cancel");
    }
}

// Takes the place of DefaultSwitchAccount after a successful switch; an empty function brings the
// default back.
void GameSDK::SetSwitchAccountHandler(std::function<void()> handler) { s_switchAccountHandler = std::move(handler); }

// ---- bound list --------------------------------------------------------------

void GameSDK::RequestAccountBoundList() {
    // Built once and reused for later calls. The callback captures nothing and works on static
    // state only.
    if (!accountBoundListRequest) {
        accountBoundListRequest = std::make_shared<AccountBoundListRequest>(
            [](bool ok, const std::optional<std::vector<std::string>>& names, const std::string& error) {
                (void)error;
                // The set stays absent after a failure, so the next call asks the server again.
                if (!ok) {
                    CallScript("services.sdk.callback_account_bound_channels", false);
                    return;
                }
                // An empty set means loaded with nothing bound, while no set means not loaded. It
                // is therefore created even when the answer carries no names.
                if (!accountBoundHasSet) accountBoundHasSet.emplace();
                if (names) {
                    for (const std::string& name : *names) {
                        // Turns server names into channels by comparing them with ToString. A name
                        // equal to ToString(ChannelName::Google) fails on Facebook, matches on the
                        // second pass and inserts Google; a name matching none of the three is
                        // ignored, and duplicates have no effect in a set.
                        for (ChannelName channel : {ChannelName::Facebook, ChannelName::Google, ChannelName::Apple}) {
                            if (name == ToString(channel)) {
                                accountBoundHasSet->insert(channel);
                                break;
                            }
                        }
                    }
                }
                CallScript("services.sdk.callback_account_bound_channels", true);
            });
    }
    // Once loaded, the list is answered from memory and the script is called before this method
    // returns.
    if (accountBoundHasSet) {
        CallScript("services.sdk.callback_account_bound_channels", true);
        return;
    }
    accountBoundListRequest->Request();
}

// False also while the list has not been loaded, so a false result proves "not bound" only after
// callback_account_bound_channels has reported true.
bool GameSDK::IsAccounrBoundChannel(ChannelName channelName) {
    return accountBoundHasSet && accountBoundHasSet->count(channelName) > 0;
}

// ---- purchases ---------------------------------------------------------------

void GameSDK::Purchase(const std::string& itemId, const std::string& productId, double price) {
    OpenWindow(WAIT_PURCHASE_WINDOW, 1);
    VornEngine::Core::SDK* sdk = RunningSDK();
    PayService* pay = sdk ? sdk->payService() : nullptr;
    if (!pay || !pay->GetChannel(ChannelName::Purchasing)) {
        Host::Debug::LogError("[GameSDK] no store channel is configured");
        // As in Login, the failure travels through the callback event, so OnPayCallback hides the
        // wait window and passes the message to the script.
        auto info = std::make_shared<PayCallbackInfo>(ChannelName::Purchasing);
        info->isError = true;
        info->message = CHANNEL_NOT_CONFIGURED;
        SDKCallback::Broadcast(SDKCallbackEvent::PAY, std::move(info));
        return;
    }
    PayItemInfo item;
    item.itemId = itemId;
    item.productId = productId;
    item.price = price;
    pay->Purchase(ChannelName::Purchasing, item);
}

void GameSDK::OnPayCallback(std::shared_ptr<PayCallbackInfo> info) {
    // Done before the null check, so even an empty answer does not leave the player behind the
    // wait window.
    HideWindow(WAIT_PURCHASE_WINDOW);
    if (!info) return;
    // Success is tested first, then error, then cancel. An info with none of the three set calls
    // no script.
    if (info->isSucceed) CallScript("services.sdk.callback_purchase_succeed");
    else if (info->isError) CallScript("services.sdk.callback_purchase_error", info->message);
    else if (info->isCancel) CallScript("services.sdk.callback_purchase_cancel");
}

void GameSDK::OnCommonCallback(std::shared_ptr<CommonCallbackInfo> info) {
    // Only a failed initialisation matters here; other common events are dropped. The purchase
    // wait window is hidden as well, so that it does not stay up when the store could not start.
    if (!info || !info->isInitializeFailed) return;
    HideWindow(WAIT_PURCHASE_WINDOW);
    CallScript("services.sdk.callback_initialize_failed", info->message);
}

// ---- crash log ---------------------------------------------------------------

std::string GameSDK::CrashLogText(const std::string& logString, const std::string& stackTrace, Host::LogType type) {
    std::string text;
    // The fixed text takes 24 characters, so 40 leaves 16 for the type name and the string need
    // not grow for names up to that length. A log "boom" with stack "at f" gives five lines: boom,
    // LogType:, the type name, stackTrace:, at f.
    text.reserve(logString.size() + stackTrace.size() + 40);
    text += logString;
    text += '\n';
    text += "LogType:\n";
    text += Host::ToString(type);
    text += '\n';
    text += "stackTrace:\n";
    text += stackTrace;
    text += '\n';
    return text;
}

void GameSDK::ReceivedLog(const std::string& logString, const std::string& stackTrace, Host::LogType type) {
    // Lets only errors and exceptions into the crash report, so ordinary logs and warnings do not
    // fill it.
    if (type != Host::LogType::Error && type != Host::LogType::Exception) return;
    // Looked up for each message, so the handler can stay registered while no crash report service
    // exists.
    auto crashLog = Host::PlatformServices::CrashReportLog();
    if (crashLog) crashLog->Log(CrashLogText(logString, stackTrace, type));
}

} // namespace TavikGame
