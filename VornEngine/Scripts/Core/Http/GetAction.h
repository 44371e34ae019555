#pragma once
// An HTTP GET whose whole body is reported once (HttpActionBase.h).
// HttpSucceed (status 200-299) or HttpFailled, both with the response.
#include "Core/Http/HttpActionBase.h"

namespace VornEngine::Core {

class GetAction : public HttpActionBase {
public:
    explicit GetAction(std::string url);

protected:
    void OnExecute(float deltaTime) override;
    void OnResponse(const HttpResponse& response) override;
};

} // namespace VornEngine::Core
