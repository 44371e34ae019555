#pragma once
// The upload request type: declared, with its constructor only. Started, it
// sends nothing and never completes (no caller uploads anything yet).
// Main thread.
#include <string>

#include "Core/Http/HttpActionBase.h"

namespace VornEngine::Core {

class UploadAction : public HttpActionBase {
public:
    explicit UploadAction(std::string url);

protected:
    /// Never called: nothing is sent.
    void OnResponse(const HttpResponse& response) override;
};

} // namespace VornEngine::Core
