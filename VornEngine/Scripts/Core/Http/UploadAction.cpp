/*
 * Hands the URL to the base and supplies an empty report handler, so a report would change
 * nothing.
 */
#include "Core/Http/UploadAction.h"

#include "host/TypeName.h"

namespace VornEngine::Core {

HOST_TYPE_NAME(UploadAction, "VornEngine.Core.UploadAction");

UploadAction::UploadAction(std::string url) : HttpActionBase(std::move(url)) {}

void UploadAction::OnResponse(const HttpResponse&) {}

} // namespace VornEngine::Core
