#pragma once
// An HTTP GET whose body is streamed in blocks of 10000 bytes and assembled
// into one byte array (HttpActionBase.h).
//
// Events: HttpProgress (int, the percentage complete) for each report that
// brings bytes, and for the first report; then HttpSucceed with the whole body
// (ByteArrayCallback), or HttpFailled with the response. A failure report also
// broadcasts its percentage first.
//
// The body is held in one buffer, reserved once from the announced length
// (at most 64 MiB up front; beyond that it grows), so neither a missing
// Content-Length nor a lying one can make it overflow:
//   - no length (a chunked body): the body is complete with the last block;
//   - more bytes than announced: HttpFailled, status 500, at once;
//   - fewer bytes than announced at the end: HttpFailled, status 500.
// The result is decided by the request's last report, so a trailing empty
// block after 100 percent adds nothing and a body is never reported twice.
// Main thread.
#include <cstdint>
#include <memory>
#include <string>

#include "Core/Http/HttpActionBase.h"

namespace VornEngine::Core {

/// The callback kind of a DownloadAction's HttpSucceed.
using ByteArrayCallback = ActionEventCallback<const Host::Http::ByteArray&>;
/// The callback kind of HttpProgress.
using ProgressCallback = ActionEventCallback<int>;

class DownloadAction : public HttpActionBase {
public:
    static constexpr const char* BODY_TOO_LONG_ERROR = "The response body is longer than its announced length";
    static constexpr const char* BODY_TOO_SHORT_ERROR = "The response body is shorter than its announced length";

    explicit DownloadAction(std::string url);

    /// Drops the assembly buffer and sets the write position to 0.
    void DownloadClose();
    /// Bytes assembled so far of the body under way (0 when none).
    std::int64_t downloadWriteSeek() const { return m_downloadWriteSeek; }

protected:
    void OnExecute(float deltaTime) override;
    void OnResponse(const HttpResponse& response) override;
    void OnReset() override;
    void OnDispose() override;

private:
    void Fail(const HttpResponse& response, const std::string& error);

    std::unique_ptr<Host::Http::ByteArray> m_downloadCache;  // none before the first report and after the result
    std::int64_t m_downloadWriteSeek = 0;
};

} // namespace VornEngine::Core
