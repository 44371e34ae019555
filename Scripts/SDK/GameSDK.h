#pragma once
// The game's static facade over the platform services:
//   - the only listener of the platform callbacks (COMMON, DNA, LOGIN, PAY),
//     which it turns into calls of the script functions "services.sdk.*";
//   - starts the attribution channel (InitScene) and the store channel
//     (MainScene) when those scenes are entered;
//   - the account flows: bind, switch and cancellation, each a channel
//     sign-in followed by an account request (the marks decide which flow a
//     LOGIN callback serves: bind before switch before cancellation);
//   - store purchases ("wait_purchase_window" stage 1, hidden by the PAY
//     callback or a failed initialisation);
//   - once per game login the device report (906) and, as soon as both the
//     login and the attribution are there, the attribution report (907);
//   - named events, the account id and verified purchases to the attribution
//     channel;
//   - the log hook: error and exception lines go to the crash-report log as
//     one five-line text; the messaging token for the scripts.
//
// A Login or Purchase through a service without that channel reports at
// once, through the callback queue, a LOGIN or PAY error "channel not
// configured", so no wait window is left open.
//
// Every call does nothing when the platform services are not there. Main
// thread, except ReceivedLog (any thread) and the messaging handlers (threads
// of the messaging client); the token is kept under a lock.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "Core/Config/ChannelName.h"
#include "Core/SDK/ParamDictionary.h"
#include "Core/SDK/SDKCallbackInfo.h"
#include "Core/SDK/SDKRecords.h"
#include "Scripts/Scene/SceneName.h"
#include "host/Log.h"

namespace VornEngine::Core {
class SocketPack;
}

namespace TavikGame {

class AccountBoundListRequest;
class AccountBoundRequest;
class AccountCancellationRequest;
class AccountSDKLoginRequest;

/// The analytics platform names; nothing in the client reads them.
class DNAPlatform {
public:
    static constexpr const char* ANDROID = "ANDROID";
    static constexpr const char* AMAZON = "AMAZON";
    static constexpr const char* IOS = "IOS";
    static constexpr const char* IOS_TV = "IOS_TV";
    static constexpr const char* WINDOWS_MOBILE = "WINDOWS_MOBILE";
    static constexpr const char* BLACKBERRY = "BLACKBERRY";
    static constexpr const char* FACEBOOK = "FACEBOOK";
    static constexpr const char* PC_CLIENT = "PC_CLIENT";
    static constexpr const char* MAC_CLIENT = "MAC_CLIENT";
    static constexpr const char* WEB = "WEB";
    static constexpr const char* PSVITA = "PSVITA";
    static constexpr const char* PS4 = "PS4";
    static constexpr const char* PS3 = "PS3";
    static constexpr const char* XBOXONE = "XBOXONE";
    static constexpr const char* XBOX360 = "XBOX360";
    static constexpr const char* WIIU = "WIIU";
    static constexpr const char* SWITCH = "SWITCH";
    static constexpr const char* UNKNOWN = "UNKNOWN";
};

class GameSDK {
public:
    using ChannelName = VornEngine::Core::ChannelName;

    GameSDK() = delete;

    static constexpr const char* CHANNEL_NOT_CONFIGURED = "channel not configured";
    static constexpr const char* WAIT_NET_WINDOW = "wait_net_window";
    static constexpr const char* WAIT_PURCHASE_WINDOW = "wait_purchase_window";

    // ---- class-wide fields ----
    /// The messaging registration token; "" until the service reports one.
    static std::string firebaseToken();
    static void SetFirebaseToken(const std::string& token);
    /// The current game login has been reported (906 sent).
    static bool loginSucceed() { return s_loginSucceed; }
    inline static std::shared_ptr<VornEngine::Core::DNACallbackInfo> kochavaAttribution;
    inline static bool isBoundLogin = false;
    inline static bool isSwitchLogin = false;
    inline static bool isCancellation = false;
    inline static std::shared_ptr<AccountBoundListRequest> accountBoundListRequest;
    inline static std::shared_ptr<AccountBoundRequest> accountBoundReques;
    inline static std::shared_ptr<AccountCancellationRequest> accountCancellation;
    inline static std::shared_ptr<AccountSDKLoginRequest> accountSDKLogin;
    inline static std::optional<std::set<ChannelName>> accountBoundHasSet;

    // ---- operations ----
    /// The four callback handlers (COMMON, DNA, LOGIN, PAY), the log hook and
    /// the messaging dependency check.
    static void Initialize();
    /// Unhooks the log and removes the four handlers.
    static void Relsease();
    static void OnEnterScene(SceneName sceneName);
    static void OnLoginSucceed();
    static void OnLogout();
    static void DeltaDNA_Send_ClientDevice();
    /// Without a stored attribution nothing is sent (a warning is logged).
    static void DeltaDNA_Send_KochavaAttribution();
    static void KochavaSend(const std::string& eventName);
    static void KochavaSend(const std::string& eventName, const VornEngine::Core::ParamDictionary& param);
    static void KochavaSendLink(const std::string& peltaId);
    static void KochavaSendPurchase(const VornEngine::Core::ProductInfo& product);
    static void Logout(ChannelName channelName);
    static void BoundAccountLogin(ChannelName channelName);
    static void SwitchAccountLogin(ChannelName channelName);
    static void CancellationAccountLogin(ChannelName channelName);
    static void RequestAccountBoundList();
    static bool IsAccounrBoundChannel(ChannelName channelName);
    static void Purchase(const std::string& itemId, const std::string& productId, double price);

    // ---- inner steps (public for the tests) ----
    static void OnCommonCallback(std::shared_ptr<VornEngine::Core::CommonCallbackInfo> info);
    static void OnDNACallback(std::shared_ptr<VornEngine::Core::DNACallbackInfo> info);
    static void OnLoginCallback(std::shared_ptr<VornEngine::Core::LoginCallbackInfo> info);
    static void OnPayCallback(std::shared_ptr<VornEngine::Core::PayCallbackInfo> info);
    static void Login(ChannelName channelName);
    static void InitFirebase();
    static void OnFirebaseTokenReceived(const std::string& token);
    /// The log hook: error and exception lines to the crash-report log. Any thread.
    static void ReceivedLog(const std::string& logString, const std::string& stackTrace, Host::LogType type);
    /// The crash-report text of a log line: the text, "LogType:", the type's
    /// name, "stackTrace:", the stack trace, each ended by a line break.
    static std::string CrashLogText(const std::string& logString, const std::string& stackTrace, Host::LogType type);

    /// Registers the store purchase channel's class with the platform
    /// services (before they are initialised). Idempotent.
    static void RegisterChannels();

    /// What a successful account switch calls last (LoginScene::SwitchAccount
    /// on the game root's login scene by default); an empty function restores
    /// the default.
    static void SetSwitchAccountHandler(std::function<void()> handler);

    /// How often Relsease ran (the game root's quit is followed by it).
    static int releaseCount() { return s_releaseCount; }
    /// Test hook: called first in every OnEnterScene, with the scene (an empty
    /// function removes it).
    static void SetEnterSceneHook(std::function<void(SceneName)> hook) { s_enterSceneHook = std::move(hook); }
    /// Test seam: what sends the 906 and 907 packs (SocketPack::Send when
    /// empty); it returns the send result.
    static void SetReportSenderForTests(std::function<std::int32_t(const std::shared_ptr<VornEngine::Core::SocketPack>&)> sender) {
        s_reportSender = std::move(sender);
    }
    /// Forgets every class-wide state (tests; the handlers must be released first).
    static void ResetForTests();

private:
    static void OnAccountBound(const std::shared_ptr<VornEngine::Core::LoginCallbackInfo>& info);
    static void OnAccountSwitch(const std::shared_ptr<VornEngine::Core::LoginCallbackInfo>& info);
    static void OnAccountCancellation(const std::shared_ptr<VornEngine::Core::LoginCallbackInfo>& info);

    inline static bool s_loginSucceed = false;
    inline static std::mutex s_tokenLock;
    inline static std::string s_firebaseToken;
    inline static int s_logHandlerId = 0;
    inline static bool s_initialized = false;
    inline static int s_releaseCount = 0;
    inline static std::function<void(SceneName)> s_enterSceneHook;
    inline static std::function<void()> s_switchAccountHandler;
    inline static std::function<std::int32_t(const std::shared_ptr<VornEngine::Core::SocketPack>&)> s_reportSender;
};

} // namespace TavikGame
