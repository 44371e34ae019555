#pragma once
// An HTTP POST of raw bytes, reported like a GetAction (HttpActionBase.h).
// The bytes and their type are set with SetUploadData before the action is
// started; without them an empty body of type "application/octet-stream" is sent.
// Main thread.
#include <string>

#include "Core/Http/HttpActionBase.h"

namespace VornEngine::Core {

class UploadAction : public HttpActionBase {
public:
    explicit UploadAction(std::string url);

    /// The body to send and its Content-Type; takes effect at the next send.
    void SetUploadData(std::string data, std::string contentType = "application/octet-stream");

protected:
    void OnExecute(float deltaTime) override;
    void OnResponse(const HttpResponse& response) override;

private:
    std::string m_data;
    std::string m_contentType = "application/octet-stream";
};

} // namespace VornEngine::Core
