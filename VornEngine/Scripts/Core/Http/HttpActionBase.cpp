/*
 * Carries a request from its first execution to its single result. BeginSend validates the URL,
 * Send starts the request and filters its reports by request id, and Finish broadcasts the result
 * and completes the action. A request id of 0 closes the filter, and the reset count tells Finish
 * whether a callback restarted the action during the broadcast.
 */
#include "Core/Http/HttpActionBase.h"

#include "host/Log.h"
#include "host/TypeName.h"

namespace VornEngine::Core {

HOST_TYPE_NAME(HttpActionBase, "VornEngine.Core.HttpActionBase");

HttpActionBase::HttpActionBase(std::string url)
    : m_client(std::make_unique<Host::Http::HttpClient>()), m_url(std::move(url)) {}

HttpActionBase::~HttpActionBase() = default;

void HttpActionBase::SetTimeout(int timeout) {
    if (m_client) m_client->timeout = timeout;
}

const std::optional<Host::Http::Uri>& HttpActionBase::uri() {
    if (!m_uriParsed) {
        // Set before parsing, so a URL that failed to parse is not parsed again either.
        m_uriParsed = true;
        m_uri = Host::Http::Uri::TryParse(m_url, &m_uriError);
    }
    return m_uri;
}

bool HttpActionBase::BeginSend() {
    // Set even when the URL proves invalid, so later executions return early instead of failing
    // again.
    m_sent = true;
    if (uri()) return true;
    Host::Debug::LogError("HttpAction: invalid url '" + m_url + "': " + m_uriError);
    HttpResponse response;
    response.statusCode = Host::Http::HttpClient::NO_RESPONSE_STATUS;
    response.error = "Invalid URI: " + m_uriError + ": '" + m_url + "'";
    OnResponse(response);
    return false;
}

void HttpActionBase::Send(Host::Http::ResponseMode mode, std::string body, const std::string* contentType) {
    if (!m_client) return;
    std::weak_ptr<IAction> weak = weak_from_this();
    if (weak.expired()) {
        // Reports find the action through its shared owner; without one nothing would ever arrive.
        Host::Debug::LogError("HttpAction '" + m_url + "': not owned by a std::shared_ptr, the request is not sent");
        return;
    }
    // The callback is built before the client hands out the id, so both share a cell that is
    // filled in afterwards.
    auto id = std::make_shared<Host::Http::RequestId>(0);
    auto callback = [weak, id](const HttpResponse& response) {
        auto self = std::static_pointer_cast<HttpActionBase>(weak.lock());
        // Only the request now under way counts: an aborted one's late reports are dropped.
        if (!self || self->isDisposed() || self->m_requestId == 0 || self->m_requestId != *id) return;
        // Cleared before the handler runs, so that a request started from within it keeps its own
        // id.
        if (response.isFinal) self->m_requestId = 0;
        self->OnResponse(response);
    };
    const std::string& address = m_uri ? m_uri->absoluteUri : m_url;
    if (contentType)
        *id = m_client->Post(address, std::move(body), *contentType, mode, std::move(callback));
    else
        *id = m_client->Get(address, mode, std::move(callback));
    m_requestId = *id;
}

void HttpActionBase::ReportWhole(const HttpResponse& response) {
    Finish(response.isSuccess ? ActionEvent::HttpSucceed : ActionEvent::HttpFailled, response);
}

void HttpActionBase::Finish(ActionEvent act, const HttpResponse& response) {
    if (isCompleted()) return;
    m_requestId = 0;
    const std::uint64_t resets = m_resetCount;
    BroadcastHttp<const HttpResponse&>(act, response);
    // If the count was 2 and a callback reset the action, it is now 3, and completing would end
    // the restarted action.
    if (resets == m_resetCount) SetCompleted(true);
}

void HttpActionBase::OnReset() {
    ++m_resetCount;
    m_sent = false;
    // The id is cleared before Abort, so a report raised while aborting is dropped.
    m_requestId = 0;
    if (m_client) m_client->Abort();
}

void HttpActionBase::OnDispose() {
    m_requestId = 0;
    if (m_client) m_client->Abort();
    m_client.reset();
    m_uri.reset();
    m_uriParsed = false;
}

} // namespace VornEngine::Core
