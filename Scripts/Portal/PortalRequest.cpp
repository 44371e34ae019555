#include "Scripts/Portal/PortalRequest.h"

#include <exception>

#include "Core/Routine/FrameRoutine.h"
#include "Core/i18n/Localization.h"
#include "Core/i18n/i18nIndex.h"
#include "Scripts/MainGame.h"
#include "Scripts/Manager/WindowManager.h"
#include "host/LetterCase.h"
#include "host/Log.h"
#include "host/net/DownloadHandler.h"
#include "host/net/WebRequest.h"
#include "host/net/http/HttpStatus.h"

namespace TavikGame {

namespace PortalDetail {

/// Keeps a reply body in memory up to a limit; past it the request stops.
class PortalReplyBuffer : public Host::DownloadHandler {
public:
    const std::string& text() const { return m_text; }
    bool overLimit() const { return m_overLimit; }

protected:
    void OnResponse(const Host::WebResponseHead&) override { m_text.clear(); }
    void OnContentLength(std::int64_t length) override {
        if (length > static_cast<std::int64_t>(PortalRequest::MAX_REPLY_BYTES)) m_overLimit = true;
    }
    bool OnData(const std::uint8_t* data, int length) override {
        if (m_overLimit || static_cast<std::size_t>(length) > PortalRequest::MAX_REPLY_BYTES - m_text.size()) {
            m_overLimit = true;
            return false;
        }
        m_text.append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
        return true;
    }

private:
    std::string m_text;
    bool m_overLimit = false;
};

} // namespace PortalDetail

namespace {

/// Runs a window call; a script host that is not running, or a script
/// error, is logged and does not stop the request.
template <class F>
void WindowCall(const char* what, F&& call) {
    WindowManager* windows = MainGame::WindowManager();
    if (!windows) {
        Host::Debug::LogWarning(std::string("Portal request: ") + what + " skipped: the game root has no window manager");
        return;
    }
    try {
        call(*windows);
    } catch (const std::exception& e) {
        Host::Debug::LogError(std::string("Portal request: ") + what + " failed: " + e.what());
    }
}

} // namespace

bool PortalRequest::IsWebUrl(std::string_view url) {
    const std::size_t colon = url.find("://");
    if (colon == std::string_view::npos) return false;
    const std::string scheme = Host::LetterCase::ToLower(std::string(url.substr(0, colon)));
    if (scheme != "http" && scheme != "https") return false;
    const std::string_view rest = url.substr(colon + 3);
    const std::size_t end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
    if (authority.empty() || authority.front() == ':') return false;
    for (char c : authority)
        if (static_cast<unsigned char>(c) <= ' ' || c == '\\') return false;
    return true;
}

std::string PortalRequest::UrlProblem(const std::string& url) {
    if (url.empty()) return EMPTY_URL;
    if (IsWebUrl(url)) return {};
    Host::Debug::LogError("Portal request refused the address '" + url + "': only http and https are asked");
    return BAD_URL;
}

std::optional<nlohmann::json> PortalRequest::ParseObject(const std::string& body, std::string* error) {
    try {
        nlohmann::json doc = nlohmann::json::parse(body);
        if (doc.is_object()) return doc;
        if (error) *error = std::string(PARSE_ERROR) + "the reply is a JSON " + doc.type_name() + ", not an object";
    } catch (const nlohmann::json::exception& e) {
        if (error) *error = std::string(PARSE_ERROR) + e.what();
    }
    return std::nullopt;
}

std::string PortalRequest::Text(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null() || it->is_object() || it->is_array()) return {};
    if (it->is_string()) return it->get<std::string>();
    return it->dump();
}

std::optional<std::vector<std::string>> PortalRequest::TextList(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_array()) return std::nullopt;
    std::vector<std::string> out;
    for (const auto& item : *it)
        if (item.is_string()) out.push_back(item.get<std::string>());
    return out;
}

std::string PortalRequest::StatusText(const Host::Http::HttpResponse& response) {
    return Host::Http::StatusCodeName(response.statusCode > 0 ? response.statusCode : 500);
}

Host::Routine PortalRequest::PostForm(std::string url, PortalFields fields, int totalTimeoutMs, AttemptDone done) {
    auto request = Host::WebRequest::Post(url, fields);
    auto buffer = std::make_shared<PortalDetail::PortalReplyBuffer>();
    request->SetDownloadHandler(buffer);
    request->connectTimeoutMs = connectTimeoutMs;
    request->stallTimeoutMs = stallTimeoutMs;
    request->totalTimeoutMs = totalTimeoutMs;
    co_await request->SendWebRequest();
    const bool ok = request->isDone() && !request->isNetworkError() && request->error().empty() && !buffer->overLimit();
    std::string text;
    if (ok) text = buffer->text();
    else if (buffer->overLimit()) text = "reply larger than " + std::to_string(MAX_REPLY_BYTES) + " bytes";
    else text = request->error();
    request->Dispose();
    if (done) done(ok, text);
}

void PortalRequest::OpenLoginWait(std::int32_t key) {
    std::string text;
    try {
        text = VornEngine::Core::Localization::Get(LanguageModel::common, key);
    } catch (const std::exception& e) {
        Host::Debug::LogError(std::string("Portal request: the wait text is missing: ") + e.what());
    }
    WindowCall("open_window", [&](WindowManager& w) { w.open_window("wait_login_window", text); });
}

void PortalRequest::OpenNetWait() {
    WindowCall("open_window", [](WindowManager& w) { w.open_window("wait_net_window", 1); });
}

void PortalRequest::HideNetWait() {
    WindowCall("hide_window", [](WindowManager& w) { w.hide_window("wait_net_window"); });
}

// ---- retrying requests ------------------------------------------------------

Host::Routine RetryingPortalRequest::CallRequest() {
    std::shared_ptr<RetryingPortalRequest> self = shared_from_this();
    return PortalRequest::PostForm(Url(), Fields(), 0, [self](bool ok, const std::string& text) {
        if (ok) self->RequestSucceed(text);
        else self->RequestFailled(text);
    });
}

void RetryingPortalRequest::Attempt() {
    OpenWait();
    const std::string url = Url();
    if (std::string problem = PortalRequest::UrlProblem(url); !problem.empty()) {
        HideWait();
        GiveUp(problem);
        return;
    }
    VornEngine::Core::FrameRoutineFactory::CreateAndStart(CallRequest());
}

void RetryingPortalRequest::RequestFailled(const std::string& error) {
    HideWait();
    retryTimes += 1;
    if (retryTimes <= PortalRequest::MAX_RETRY_TIMES) Attempt();
    else GiveUp(error);
}

} // namespace TavikGame
