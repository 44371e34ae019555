#pragma once
// The first requests of the start-up road, over the framework's HTTP actions
// (no wait window, no retry, no time-out of their own):
//
//   PullConfig        GET of the remote configuration document, which fills GlobalConfig;
//   VersionCheck      POST (field dictionary) to GlobalConfig::URL_VersionCheck:
//                     must this build be replaced by a store update;
//   PullHotfixConfig  POST (field dictionary) to GlobalConfig::URL_HotfixVersion:
//                     the hot update's two remote roots.
//
// A failure status reports its status code's name (NotFound, 418 -> "418"; a
// transfer without a response is InternalServerError). A reply that is not a
// JSON object reports "parse error: ..."; an address that is not http or
// https "bad url", an empty one "empty url" (PortalRequest.h).
//
// Make them with std::make_shared; each reports once, on the main thread.
#include <functional>
#include <memory>
#include <string>

#include "Core/Log/LogUser.h"
#include "Scripts/Portal/PortalRequest.h"
#include "host/net/http/HttpResponse.h"

namespace TavikGame {

/// The service URLs named by the remote configuration, empty until PullConfig
/// succeeds; the scripts may read and replace them.
class GlobalConfig {
public:
    GlobalConfig() = delete;
    inline static std::string URL_VersionCheck;
    inline static std::string URL_HotfixRoot;
    inline static std::string URL_HotfixVersion;
    inline static std::string URL_HomeServer;
    inline static std::string URL_HomeServerDetail;
    inline static std::string URL_ServerList;
    inline static std::string URL_SystemIdToPeltaId;
    inline static std::string URL_RegistertPeltaId;
    inline static std::string URL_PayOrderRegister;
    inline static std::string URL_PayOrderCallBackAndroid;
    inline static std::string URL_PayOrderCallBackIOS;
    inline static std::string URL_AccountBoundList;
    inline static std::string URL_AccountBound;
    inline static std::string URL_AccountSDKLogin;
    inline static std::string URL_AccountCancellation;

    /// The 15 fields in their order.
    static std::string* const* Fields();
    static constexpr int COUNT = 15;
};

class PullConfig : public VornEngine::Core::LogUser, public std::enable_shared_from_this<PullConfig> {
public:
    using Callback = std::function<void(bool ok, const std::string& error)>;
    static constexpr const char* LIVE_PATH = "/game/config/liveConfig.json";
    static constexpr const char* DEV_PATH = "/platform/devConfig.json";

    /// The reply: the 15 URLs under the names of GlobalConfig without "URL_".
    struct Data {
        static constexpr const char* KEYS[GlobalConfig::COUNT] = {
            "VersionCheck", "HotfixRoot", "HotfixVersion", "HomeServer", "HomeServerDetail",
            "ServerList", "SystemIdToPeltaId", "RegistertPeltaId", "PayOrderRegister", "PayOrderCallBackAndroid",
            "PayOrderCallBackIOS", "AccountBoundList", "AccountBound", "AccountSDKLogin", "AccountCancellation"};
        std::string values[GlobalConfig::COUNT];
        static Data Read(const nlohmann::json& object);
    };

    explicit PullConfig(Callback callback) : m_callback(std::move(callback)) {}

    /// The document of the run model: the live one in Release and TestRelease,
    /// the development one in Develop and Test, on the build settings' endpoints.
    static std::string DocumentUrl();
    void Request();
    /// Every value into the GlobalConfig field of its position, then (true, "").
    void RequestSucceed(const Host::Http::HttpResponse& response);
    void RequestFailled(const Host::Http::HttpResponse& response);

    Callback m_callback;

private:
    void Fail(const std::string& error);
};

class VersionCheck : public VornEngine::Core::LogUser, public std::enable_shared_from_this<VersionCheck> {
public:
    using Callback = std::function<void(bool ok, bool forceUpdate, const std::string& error)>;
    struct Data {
        std::string errorCode, needUpdate, newVersion, updateUrl;
        static Data Read(const nlohmann::json& object);
    };

    explicit VersionCheck(Callback callback) : m_callback(std::move(callback)) {}
    /// version, platform, channel, packageId, language.
    static PortalFields Form();
    void Request();
    /// needUpdate exactly "1": (true, true, ""); else (true, false, errorCode).
    void RequestSucceed(const Host::Http::HttpResponse& response);
    void RequestFailled(const Host::Http::HttpResponse& response);

    Callback m_callback;

private:
    void Fail(const std::string& error);
};

class PullHotfixConfig : public VornEngine::Core::LogUser, public std::enable_shared_from_this<PullHotfixConfig> {
public:
    using Callback = std::function<void(bool ok, const std::string& error)>;
    struct Data {
        std::string state, filesPath;
        static Data Read(const nlohmann::json& object);
    };

    explicit PullHotfixConfig(Callback callback) : m_callback(std::move(callback)) {}
    /// The same five fields as VersionCheck.
    static PortalFields Form() { return VersionCheck::Form(); }
    void Request();
    /// state "1": HotfixUpdate::RemoteRoot = "{0}/{1}/" of URL_HotfixRoot and
    /// the lower-cased operating-system tag, RemoteLastVersionRoot = "{0}{1}/"
    /// of that and filesPath, then (true, ""); any other state (false, "")
    /// with both roots unchanged. A hot-update root that is not http or https
    /// changes nothing and reports "bad url".
    void RequestSucceed(const Host::Http::HttpResponse& response);
    void RequestFailled(const Host::Http::HttpResponse& response);

    Callback m_callback;

private:
    void Fail(const std::string& error);
};

} // namespace TavikGame
