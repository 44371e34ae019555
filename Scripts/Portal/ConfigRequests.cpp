/*
 * Fetches the portal's addresses and uses them for the version check and the hotfix lookup.
 * PullConfig has to succeed first, because it fills the GlobalConfig addresses that the other
 * requests read when they start. Each request checks its address, starts an HTTP action and gets
 * back either a response to parse or a failure to report. PullHotfixConfig finally sets the remote
 * roots in HotfixUpdate. None of them repeats a failed attempt by itself.
 */
#include "Scripts/Portal/ConfigRequests.h"

#include "Core/App/App.h"
#include "Core/Hotfix/HotfixUpdate.h"
#include "Core/Http/GetAction.h"
#include "Core/Http/PostAction.h"
#include "Scripts/Common/BuildSettings.h"
#include "Scripts/Common/ClientInfo.h"
#include "host/LetterCase.h"

namespace TavikGame {

namespace {

using VornEngine::Core::ActionEvent;
using VornEngine::Core::HttpResponseCallback;

/// Binds the request's two handlers and starts the action.
template <class Request>
void StartAction(const std::shared_ptr<VornEngine::Core::HttpActionBase>& action, std::shared_ptr<Request> self) {
    // Both handlers hold the request by shared_ptr, so it stays alive as long as the action keeps
    // them, even if the caller drops its own reference.
    action->BindCallback(ActionEvent::HttpSucceed,
                         HttpResponseCallback([self](const Host::Http::HttpResponse& r) { self->RequestSucceed(r); }));
    action->BindCallback(ActionEvent::HttpFailled,
                         HttpResponseCallback([self](const Host::Http::HttpResponse& r) { self->RequestFailled(r); }));
    action->Start();
}

std::shared_ptr<VornEngine::Core::PostAction> FieldPost(const std::string& url, const PortalFields& fields) {
    auto action = std::make_shared<VornEngine::Core::PostAction>(url, false);
    // The fields are added in the order in which the request lists them.
    for (const auto& [key, value] : fields) action->AddField(key, value);
    return action;
}

} // namespace

std::string* const* GlobalConfig::Fields() {
    // The order is a contract with PullConfig's KEYS: the value read for key i is written to entry
    // i. Index 0 is URL_VersionCheck and index 14 URL_AccountCancellation. A new address needs its
    // place in both lists and a higher COUNT; an entry short would leave a null pointer that
    // PullConfig writes through.
    static std::string* const fields[COUNT] = {
        &URL_VersionCheck,      &URL_HotfixRoot,         &URL_HotfixVersion,           &URL_HomeServer,
        &URL_HomeServerDetail,  &URL_ServerList,         &URL_SystemIdToPeltaId,       &URL_RegistertPeltaId,
        &URL_PayOrderRegister,  &URL_PayOrderCallBackAndroid, &URL_PayOrderCallBackIOS, &URL_AccountBoundList,
        &URL_AccountBound,      &URL_AccountSDKLogin,    &URL_AccountCancellation};
    return fields;
}

// ---- PullConfig -----------------------------------------------------------------

PullConfig::Data PullConfig::Data::Read(const nlohmann::json& object) {
    Data data;
    // Reads by position, so values[4] holds the text of KEYS[4], which belongs in
    // URL_HomeServerDetail.
    for (int i = 0; i < GlobalConfig::COUNT; ++i) data.values[i] = PortalRequest::Text(object, KEYS[i]);
    return data;
}

std::string PullConfig::DocumentUrl() {
    const BuildSettings settings = BuildSettings::Current();
    using VornEngine::AppRunModel;
    const AppRunModel model = VornEngine::App::runModel;
    // Release and TestRelease read the live document; every other run model takes the development
    // one. Endpoint and path are simply joined, so any slash between them must be part of one of
    // the two.
    if (model == AppRunModel::Release || model == AppRunModel::TestRelease) return settings.liveConfigEndpoint + LIVE_PATH;
    return settings.devConfigEndpoint + DEV_PATH;
}

void PullConfig::Request() {
    const std::string url = DocumentUrl();
    // A bad address is reported from inside Request itself, so the callback can run before Request
    // returns.
    if (std::string problem = PortalRequest::UrlProblem(url); !problem.empty()) return Fail(problem);
    StartAction(std::make_shared<VornEngine::Core::GetAction>(url), shared_from_this());
}

void PullConfig::RequestSucceed(const Host::Http::HttpResponse& response) {
    std::string error;
    auto object = PortalRequest::ParseObject(response.GetText(), &error);
    // Parsing comes before any assignment, so an unreadable document leaves all addresses as they
    // were.
    if (!object) return Fail(error);
    const Data data = Data::Read(*object);
    // All entries are overwritten, not merged: an address the document leaves out doesn't keep its
    // earlier value. This happens before the callback, which may therefore start the next request
    // directly.
    for (int i = 0; i < GlobalConfig::COUNT; ++i) *GlobalConfig::Fields()[i] = data.values[i];
    if (m_callback) m_callback(true, "");
}

void PullConfig::RequestFailled(const Host::Http::HttpResponse& response) { Fail(PortalRequest::StatusText(response)); }

void PullConfig::Fail(const std::string& error) {
    if (m_callback) m_callback(false, error);
}

// ---- VersionCheck ----------------------------------------------------------------

VersionCheck::Data VersionCheck::Data::Read(const nlohmann::json& object) {
    return {PortalRequest::Text(object, "errorCode"), PortalRequest::Text(object, "needUpdate"),
            PortalRequest::Text(object, "newVersion"), PortalRequest::Text(object, "updateUrl")};
}

PortalFields VersionCheck::Form() {
    return {{"version", ClientInfo::Version()},
            {"platform", ClientInfo::OperatingSystem()},
            {"channel", ClientInfo::Channel()},
            {"packageId", ClientInfo::Package()},
            {"language", ClientInfo::LanguageCode()}};
}

void VersionCheck::Request() {
    // Copied when the request starts, so a later change of the configuration doesn't affect a
    // running check.
    const std::string url = GlobalConfig::URL_VersionCheck;
    if (std::string problem = PortalRequest::UrlProblem(url); !problem.empty()) return Fail(problem);
    StartAction(FieldPost(url, Form()), shared_from_this());
}

void VersionCheck::RequestSucceed(const Host::Http::HttpResponse& response) {
    std::string error;
    auto object = PortalRequest::ParseObject(response.GetText(), &error);
    if (!object) return Fail(error);
    const Data data = Data::Read(*object);
    if (!m_callback) return;
    // The first flag says that the reply was readable, the second that an update is needed.
    // needUpdate "1" gives (true, true, ""); any other value, such as "0", gives (true, false,
    // errorCode), so the error text can be filled although the first flag is true.
    if (data.needUpdate == "1") m_callback(true, true, "");
    else m_callback(true, false, data.errorCode);
}

void VersionCheck::RequestFailled(const Host::Http::HttpResponse& response) { Fail(PortalRequest::StatusText(response)); }

// Used for a bad address, a failed transfer and an unreadable reply; only these make the first
// flag false.
void VersionCheck::Fail(const std::string& error) {
    if (m_callback) m_callback(false, false, error);
}

// ---- PullHotfixConfig -------------------------------------------------------------

PullHotfixConfig::Data PullHotfixConfig::Data::Read(const nlohmann::json& object) {
    return {PortalRequest::Text(object, "state"), PortalRequest::Text(object, "filesPath")};
}

void PullHotfixConfig::Request() {
    const std::string url = GlobalConfig::URL_HotfixVersion;
    if (std::string problem = PortalRequest::UrlProblem(url); !problem.empty()) return Fail(problem);
    StartAction(FieldPost(url, Form()), shared_from_this());
}

void PullHotfixConfig::RequestSucceed(const Host::Http::HttpResponse& response) {
    std::string error;
    auto object = PortalRequest::ParseObject(response.GetText(), &error);
    if (!object) return Fail(error);
    const Data data = Data::Read(*object);
    // A state other than "1" fails with an empty text, so the receiver has to go by the flag and
    // not by the message.
    if (data.state != "1") return Fail("");
    const std::string root = GlobalConfig::URL_HotfixRoot;
    // The root is checked before either static is written, so a failure here leaves the earlier
    // remote roots in place.
    if (std::string problem = PortalRequest::UrlProblem(root); !problem.empty()) return Fail(problem);
    using VornEngine::Core::HotfixUpdate;
    // With root R, system "Android" and filesPath "12" the roots become R/android/ and
    // R/android/12/. The system name is lowered to match the folder name, and both end in a slash
    // so that file names can be appended directly.
    HotfixUpdate::RemoteRoot = root + "/" + Host::LetterCase::ToLower(ClientInfo::OperatingSystem()) + "/";
    HotfixUpdate::RemoteLastVersionRoot = HotfixUpdate::RemoteRoot + data.filesPath + "/";
    if (m_callback) m_callback(true, "");
}

void PullHotfixConfig::RequestFailled(const Host::Http::HttpResponse& response) {
    Fail(PortalRequest::StatusText(response));
}

void PullHotfixConfig::Fail(const std::string& error) {
    if (m_callback) m_callback(false, error);
}

} // namespace TavikGame
