#include "Core/Http/UploadAction.h"

#include "host/TypeName.h"

namespace VornEngine::Core {

HOST_TYPE_NAME(UploadAction, "VornEngine.Core.UploadAction");

UploadAction::UploadAction(std::string url) : HttpActionBase(std::move(url)) {}

void UploadAction::SetUploadData(std::string data, std::string contentType) {
    m_data = std::move(data);
    m_contentType = std::move(contentType);
}

void UploadAction::OnExecute(float) {
    if (m_sent) return;
    if (!BeginSend()) return;
    Send(Host::Http::ResponseMode::Whole, m_data, &m_contentType);
}

void UploadAction::OnResponse(const HttpResponse& response) { ReportWhole(response); }

} // namespace VornEngine::Core
