/*
 * Streams a GET and assembles its blocks in m_downloadCache, with m_downloadWriteSeek counting the
 * bytes held. Each block is checked against the announced length before it is appended, and the
 * final report checks the total. Callbacks run in the middle of this work and may reset the
 * action, so the reset count is compared after a broadcast before the old request's work goes on.
 */
#include "Core/Http/DownloadAction.h"

#include <algorithm>

#include "host/TypeName.h"

namespace VornEngine::Core {

HOST_TYPE_NAME(DownloadAction, "VornEngine.Core.DownloadAction");

namespace {
constexpr std::int64_t RESERVE_LIMIT = 64LL * 1024 * 1024;
}

DownloadAction::DownloadAction(std::string url) : HttpActionBase(std::move(url)) {}

void DownloadAction::DownloadClose() {
    m_downloadCache.reset();
    m_downloadWriteSeek = 0;
}

void DownloadAction::OnExecute(float) {
    if (m_sent) return;
    if (!BeginSend()) return;
    Send(Host::Http::ResponseMode::Stream);
}

void DownloadAction::OnResponse(const HttpResponse& response) {
    if (isCompleted()) return;
    const std::uint64_t resets = resetCount();
    if (!response.isSuccess) {
        BroadcastHttp<int>(ActionEvent::HttpProgress, response.percentComplete);
        // The progress callback may have reset the action; this failure then belongs to the former
        // request and must not end the new one.
        if (resets != resetCount()) return;
        DownloadClose();
        Finish(ActionEvent::HttpFailled, response);
        return;
    }

    const bool first = !m_downloadCache;
    if (first) {
        m_downloadCache = std::make_unique<Host::Http::ByteArray>();
        if (response.contentLength > 0)
            m_downloadCache->reserve(static_cast<std::size_t>(std::min(response.contentLength, RESERVE_LIMIT)));
    }
    const std::int64_t count = static_cast<std::int64_t>(response.dataLength());
    // Checked before the append: with 10 bytes announced and 8 held, a block of 3 makes 11 and
    // fails, while a block of 2 fits. A negative contentLength means no length was announced.
    if (response.contentLength >= 0 && m_downloadWriteSeek + count > response.contentLength)
        return Fail(response, BODY_TOO_LONG_ERROR);

    if (first || count > 0) {
        BroadcastHttp<int>(ActionEvent::HttpProgress, response.percentComplete);
        if (resets != resetCount() || isDisposed()) return;  // a progress callback restarted or ended the action
    }
    if (count > 0) {
        m_downloadCache->insert(m_downloadCache->end(), response.data->begin(), response.data->end());
        m_downloadWriteSeek += count;
    }
    if (!response.isFinal) return;
    if (response.contentLength >= 0 && m_downloadWriteSeek != response.contentLength)
        return Fail(response, BODY_TOO_SHORT_ERROR);

    // The body moves to a local before the broadcast, so a callback that resets or disposes the
    // action cannot free the bytes it is reading.
    std::unique_ptr<Host::Http::ByteArray> body = std::move(m_downloadCache);
    DownloadClose();
    BroadcastHttp<const Host::Http::ByteArray&>(ActionEvent::HttpSucceed, *body);
    if (resets == resetCount()) SetCompleted(true);
}

void DownloadAction::Fail(const HttpResponse& response, const std::string& error) {
    if (m_client) m_client->Abort();  // the rest of this body is of no use
    HttpResponse failure = response;
    failure.statusCode = Host::Http::HttpClient::NO_RESPONSE_STATUS;
    failure.isSuccess = false;
    // The failure carries the error text but none of the block's bytes.
    failure.data.reset();
    failure.isFinal = true;
    failure.error = error;
    DownloadClose();
    Finish(ActionEvent::HttpFailled, failure);
}

void DownloadAction::OnReset() {
    HttpActionBase::OnReset();
    DownloadClose();
}

void DownloadAction::OnDispose() {
    HttpActionBase::OnDispose();
    DownloadClose();
}

} // namespace VornEngine::Core
