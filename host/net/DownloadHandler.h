#pragma once
// Receivers of a web request's body (WebRequest.h). A request calls its
// handler's hooks on the main thread, in this order: OnResponse once (the
// final response's head), OnContentLength once when the response announces a
// length, OnData for each piece of the body as it arrives (never empty), and
// OnComplete once when the body was received completely, whatever its
// status. A transfer that fails (no connection, broken off, time-out, abort)
// ends without OnComplete.
//
// A hook that throws ends its request with a data-processing error (the
// exception is logged); the handler hears nothing more from it.
//
// Main thread.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Host {

/// The head of the response a handler receives.
struct WebResponseHead {
    long statusCode = 0;
    std::vector<std::pair<std::string, std::string>> headers;
    std::int64_t contentLength = -1;  // announced Content-Length; -1 without one

    /// The last header of that name (compared without case), or "".
    std::string GetHeader(std::string_view name) const;
};

class DownloadHandler {
public:
    DownloadHandler() = default;
    virtual ~DownloadHandler() = default;
    DownloadHandler(const DownloadHandler&) = delete;
    DownloadHandler& operator=(const DownloadHandler&) = delete;

    /// Releases what the handler holds: once, then OnDispose. A request with
    /// disposeDownloadHandlerOnDispose calls it when it is disposed.
    void Dispose();
    bool isDisposed() const { return m_isDisposed; }
    /// True once OnComplete has run.
    bool isDone() const { return m_isDone; }

protected:
    friend class WebRequest;
    /// The final response's status and headers.
    virtual void OnResponse(const WebResponseHead& head) { (void)head; }
    /// The announced length of this response's body.
    virtual void OnContentLength(std::int64_t contentLength) { (void)contentLength; }
    /// A piece of the body; false refuses it and stops the request.
    virtual bool OnData(const std::uint8_t* data, int dataLength) {
        (void)data;
        (void)dataLength;
        return true;
    }
    /// The whole body has arrived.
    virtual void OnComplete() {}
    /// Clean-up hook of Dispose.
    virtual void OnDispose() {}

private:
    bool m_isDisposed = false;
    bool m_isDone = false;
};

/// Keeps the body in memory.
class DownloadHandlerBuffer : public DownloadHandler {
public:
    /// The body received so far.
    const std::vector<std::uint8_t>& data() const { return m_data; }
    /// The body as text.
    std::string text() const { return std::string(m_data.begin(), m_data.end()); }

protected:
    void OnResponse(const WebResponseHead& head) override;
    void OnContentLength(std::int64_t contentLength) override;
    bool OnData(const std::uint8_t* data, int dataLength) override;
    void OnDispose() override;

private:
    std::vector<std::uint8_t> m_data;
};

} // namespace Host
