#pragma once
// An HTTP POST of fields, reported like a GetAction (HttpActionBase.h).
//
// Two modes, chosen by the constructor:
//   URL-encoded (webForm false): a key is added once; a later AddField of the
//     same key leaves the first value. The body is the pairs in insertion
//     order, "key=value" joined by "&", keys and values percent-encoded
//     (Host::Http::EncodeForm: only A-Z a-z 0-9 - . _ ~ stay, so "&", "=",
//     "+" and "#" cannot break the pairs), sent with Content-Type
//     "application/x-www-form-urlencoded". No fields: an empty body.
//   Web form (webForm true): every AddField appends to the engine's web form,
//     duplicates included; the body and its Content-Type are the form's.
// Main thread.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Core/Http/HttpActionBase.h"
#include "host/net/WebForm.h"

namespace VornEngine::Core {

class PostAction : public HttpActionBase {
public:
    using FieldList = std::vector<std::pair<std::string, std::string>>;

    PostAction(std::string url, bool webForm);

    /// Adds a field (see the modes above); returns this action, so calls chain.
    PostAction& AddField(const std::string& key, const std::string& value);
    PostAction& AddField(const std::string& key, const char* value) { return AddField(key, std::string(value)); }
    /// Numbers are written with the default number formatting (Host::ToText).
    PostAction& AddField(const std::string& key, std::uint8_t value);
    PostAction& AddField(const std::string& key, int value);
    PostAction& AddField(const std::string& key, float value);
    PostAction& AddField(const std::string& key, std::int64_t value);

    /// The fields of URL-encoded mode (none in web-form mode).
    const FieldList* fields() const { return m_fields.get(); }
    /// The form of web-form mode (none in URL-encoded mode).
    const Host::WebForm* webForm() const { return m_webForm.get(); }
    /// The body and its Content-Type as they would be sent now.
    std::pair<std::string, std::string> BuildBody() const;

protected:
    void OnExecute(float deltaTime) override;
    void OnResponse(const HttpResponse& response) override;

private:
    std::unique_ptr<FieldList> m_fields;
    std::unique_ptr<Host::WebForm> m_webForm;
};

} // namespace VornEngine::Core
