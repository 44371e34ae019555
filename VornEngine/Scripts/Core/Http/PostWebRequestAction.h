#pragma once
// An HTTP POST of a ready-made engine web form, reported like a GetAction
// (HttpActionBase.h). The body and its Content-Type are taken from the form
// once, at construction; fields added to the form afterwards are not sent.
// Main thread.
#include <memory>
#include <string>

#include "Core/Http/HttpActionBase.h"
#include "host/net/WebForm.h"

namespace VornEngine::Core {

class PostWebRequestAction : public HttpActionBase {
public:
    /// The request body: the form's bytes, typed with its Content-Type.
    struct Content {
        std::string data;
        std::string contentType;
    };

    PostWebRequestAction(std::string url, const Host::WebForm& field);

    const Host::WebForm* field() const { return m_field.get(); }
    const Content* content() const { return m_content.get(); }

protected:
    void OnExecute(float deltaTime) override;
    void OnResponse(const HttpResponse& response) override;
    void OnDispose() override;

private:
    std::unique_ptr<Host::WebForm> m_field;
    std::unique_ptr<Content> m_content;
};

} // namespace VornEngine::Core
