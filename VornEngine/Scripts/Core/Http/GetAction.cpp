/*
 * Sends one GET in whole-response mode on the first execution and leaves turning the report into
 * success or failure to the base.
 */
#include "Core/Http/GetAction.h"

#include "host/TypeName.h"

namespace VornEngine::Core {

HOST_TYPE_NAME(GetAction, "VornEngine.Core.GetAction");

GetAction::GetAction(std::string url) : HttpActionBase(std::move(url)) {}

void GetAction::OnExecute(float) {
    if (m_sent) return;
    if (!BeginSend()) return;
    Send(Host::Http::ResponseMode::Whole);
}

void GetAction::OnResponse(const HttpResponse& response) { ReportWhole(response); }

} // namespace VornEngine::Core
