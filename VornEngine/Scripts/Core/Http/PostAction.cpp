/*
 * Collects fields and posts them as one body, either URL-encoded from a list or taken from a web
 * form. The constructor creates just one of the two stores, and the other methods choose their
 * path by whether m_webForm is set. The body is built when the request is sent, so fields added
 * before that are included.
 */
#include "Core/Http/PostAction.h"

#include <algorithm>

#include "host/Format.h"
#include "host/TypeName.h"
#include "host/net/http/FormEncoding.h"

namespace VornEngine::Core {

HOST_TYPE_NAME(PostAction, "VornEngine.Core.PostAction");

PostAction::PostAction(std::string url, bool webForm) : HttpActionBase(std::move(url)) {
    if (webForm)
        m_webForm = std::make_unique<Host::WebForm>();
    else
        m_fields = std::make_unique<FieldList>();
}

PostAction& PostAction::AddField(const std::string& key, const std::string& value) {
    if (m_webForm) {
        m_webForm->AddField(key, value);
        return *this;
    }
    // Adding "a" as "1" and then as "2" keeps "1". The list is scanned because a vector preserves
    // the insertion order that the body follows.
    const bool present = std::any_of(m_fields->begin(), m_fields->end(), [&](const auto& f) { return f.first == key; });
    if (!present) m_fields->emplace_back(key, value);
    return *this;
}

PostAction& PostAction::AddField(const std::string& key, std::uint8_t value) { return AddField(key, Host::ToText(value)); }
PostAction& PostAction::AddField(const std::string& key, int value) { return AddField(key, Host::ToText(value)); }
PostAction& PostAction::AddField(const std::string& key, float value) { return AddField(key, Host::ToText(value)); }
PostAction& PostAction::AddField(const std::string& key, std::int64_t value) { return AddField(key, Host::ToText(value)); }

std::pair<std::string, std::string> PostAction::BuildBody() const {
    if (m_webForm) {
        const auto bytes = m_webForm->data();
        // at() throws std::out_of_range if the form has no Content-Type header.
        return {std::string(bytes.begin(), bytes.end()), m_webForm->headers().at("Content-Type")};
    }
    return {Host::Http::EncodeForm(*m_fields), Host::Http::FORM_URLENCODED_CONTENT_TYPE};
}

void PostAction::OnExecute(float) {
    if (m_sent) return;
    if (!BeginSend()) return;
    auto [body, contentType] = BuildBody();
    // The content type's address is what makes Send issue a POST, even when the body is empty.
    Send(Host::Http::ResponseMode::Whole, std::move(body), &contentType);
}

void PostAction::OnResponse(const HttpResponse& response) { ReportWhole(response); }

} // namespace VornEngine::Core
