/*
 * Copies a web form, captures its bytes and content type at construction, and posts that captured
 * content on the first execution.
 */
#include "Core/Http/PostWebRequestAction.h"

#include "host/TypeName.h"

namespace VornEngine::Core {

HOST_TYPE_NAME(PostWebRequestAction, "VornEngine.Core.PostWebRequestAction");

PostWebRequestAction::PostWebRequestAction(std::string url, const Host::WebForm& field)
    : HttpActionBase(std::move(url)), m_field(std::make_unique<Host::WebForm>(field)) {
    const auto bytes = m_field->data();
    m_content = std::make_unique<Content>(Content{std::string(bytes.begin(), bytes.end()), m_field->headers().at("Content-Type")});
}

void PostWebRequestAction::OnExecute(float) {
    if (m_sent) return;
    if (!BeginSend()) return;
    if (!m_content) return;
    // Send receives a copy of the data, so m_content remains for another send after a Reset.
    Send(Host::Http::ResponseMode::Whole, m_content->data, &m_content->contentType);
}

void PostWebRequestAction::OnResponse(const HttpResponse& response) { ReportWhole(response); }

void PostWebRequestAction::OnDispose() {
    // The base aborts the request before the form and content are released.
    HttpActionBase::OnDispose();
    m_field.reset();
    m_content.reset();
}

} // namespace VornEngine::Core
