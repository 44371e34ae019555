#pragma once
// The engine's web request: one GET or POST whose body goes to a download
// handler (DownloadHandler.h; by default a DownloadHandlerBuffer).
//
//     auto request = Host::WebRequest::Get(url);
//     request->SetRequestHeader("Range", "bytes=500-");
//     co_await request->SendWebRequest();            // in a Host::Routine
//     if (request->result() == Host::WebRequest::Result::Success) ...
//
// Addresses: http:// and https:// go over the network (TLS verified);
// file://<path> and a plain path (no "scheme://") read a local file, which
// answers 200 with the file's bytes; a file that cannot be read ends the
// request with a connection error "Cannot read file '<path>': <reason>".
//
// Results, set when the request is done:
//   Success              the body arrived and the status is below 400;
//   ProtocolError        the body arrived with a status of 400 or more
//                        (error "HTTP/1.1 404 Not Found");
//   ConnectionError      no connection, a broken transfer, a time-out
//                        (TIMEOUT_ERROR), an abort ("Request aborted"),
//                        an unreadable file, an unsupported address;
//   DataProcessingError  the handler refused data or threw.
// `error` is "" exactly on Success.
//
// The transfer runs on a background thread; everything it reports (the
// handler's hooks, the result, isDone) is applied on the main thread at the
// start of a frame, so a routine that awaits the request resumes only after
// the handler has heard everything. A request that is aborted or disposed
// drops whatever its transfer still reports. At most about MAX_QUEUED_BYTES
// of body wait for the frames at any time: the transfer holds back beyond it.
//
// Main thread.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/AsyncOperation.h"
#include "host/net/DownloadHandler.h"
#include "host/net/WebForm.h"

namespace Host {

namespace Net::detail {
struct TransferHead;
struct TransferOutcome;
}

class WebRequest;

/// What SendWebRequest returns; done with its request.
class WebRequestAsyncOperation : public AsyncOperation {
public:
    explicit WebRequestAsyncOperation(std::shared_ptr<WebRequest> request) : m_request(std::move(request)) {}
    const std::shared_ptr<WebRequest>& webRequest() const { return m_request; }

private:
    friend class WebRequest;
    void Finish() { Complete(); }
    std::shared_ptr<WebRequest> m_request;
};

class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    enum class Result { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };
    /// Body bytes a transfer may have received ahead of the frames that hand
    /// them to the download handler; past this it waits for them to catch up.
    static constexpr std::size_t MAX_QUEUED_BYTES = 4 * 1024 * 1024;
    /// The error of a request that ran out of one of its time-outs.
    static constexpr const char* TIMEOUT_ERROR = "Request timeout";
    using HeaderList = std::vector<std::pair<std::string, std::string>>;

    /// A GET into a DownloadHandlerBuffer.
    static std::shared_ptr<WebRequest> Get(const std::string& url);
    /// A POST of the form's bytes with its Content-Type.
    static std::shared_ptr<WebRequest> Post(const std::string& url, const WebForm& form);
    /// A POST of the fields, in this order, encoded as a WebForm would.
    static std::shared_ptr<WebRequest> Post(const std::string& url,
                                            const std::vector<std::pair<std::string, std::string>>& fields);
    /// A POST of raw bytes with the given Content-Type.
    static std::shared_ptr<WebRequest> Post(const std::string& url, std::string body, const std::string& contentType);

    /// Stops a transfer still running.
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& url() const { return m_url; }
    const std::string& method() const { return m_method; }

    /// Sends an upload body with Transfer-Encoding: chunked (no effect without a body).
    bool chunkedTransfer = false;
    /// Seconds the whole request may take; 0: no limit.
    int timeout = 0;
    /// Milliseconds to make the connection; 0: the transport's own limit.
    int connectTimeoutMs = 0;
    /// A stall ends the request with TIMEOUT_ERROR: nothing arrives for
    /// stallTimeoutMs milliseconds, or (with stallMinBytes above 1) fewer than
    /// stallMinBytes arrive within any stallTimeoutMs, the head included, so a
    /// server that never answers and one that trickles both stall. 0: none.
    int stallTimeoutMs = 0;
    int stallMinBytes = 1;
    /// Milliseconds the whole request may take (with `timeout` set too, the
    /// shorter one holds); 0: no limit.
    int totalTimeoutMs = 0;
    /// Dispose() also disposes the download handler.
    bool disposeDownloadHandlerOnDispose = true;

    /// Sets (replaces) a request header. Refused with an error once sent.
    void SetRequestHeader(const std::string& name, const std::string& value);
    /// The request header's value, or "".
    std::string GetRequestHeader(std::string_view name) const;
    /// Replaces the download handler (null: the body is dropped). Refused once sent.
    void SetDownloadHandler(std::shared_ptr<DownloadHandler> handler);
    const std::shared_ptr<DownloadHandler>& downloadHandler() const { return m_downloadHandler; }

    /// Starts the transfer. A second call logs an error and returns the first operation.
    std::shared_ptr<WebRequestAsyncOperation> SendWebRequest();
    /// Stops the transfer: the request is done at once with ConnectionError
    /// "Request aborted". Nothing when it is not running.
    void Abort();
    /// Aborts, disposes the download handler when so asked, and drops it. Once.
    void Dispose();
    bool isDisposed() const { return m_isDisposed; }

    bool isDone() const { return m_isDone; }
    Result result() const { return m_result; }
    bool isNetworkError() const { return m_result == Result::ConnectionError; }
    bool isHttpError() const { return m_result == Result::ProtocolError; }
    const std::string& error() const { return m_error; }
    /// The final response's status; 0 before (or without) a response.
    long responseCode() const { return m_responseCode; }
    std::string GetResponseHeader(std::string_view name) const;
    const HeaderList& GetResponseHeaders() const { return m_responseHeaders; }
    /// Body bytes received.
    std::uint64_t downloadedBytes() const { return m_downloadedBytes; }
    /// Received / announced length, 1 when done, 0 while the length is unknown.
    float downloadProgress() const;

private:
    class Listener;
    WebRequest(std::string url, std::string method);

    void OnHead(const Listener* from, const Net::detail::TransferHead& head);
    void OnData(const Listener* from, const std::vector<std::uint8_t>& bytes);
    void OnFinished(const Listener* from, const Net::detail::TransferOutcome& outcome);
    bool IsCurrent(const Listener* from) const;
    /// Runs a handler hook; a throw ends the request. False when it threw.
    template <class F>
    bool CallHandler(const char* hook, F&& f);
    void Finish(Result result, std::string error);

    std::string m_url;
    std::string m_method;
    std::string m_body;
    HeaderList m_requestHeaders;
    std::shared_ptr<DownloadHandler> m_downloadHandler;
    std::weak_ptr<WebRequestAsyncOperation> m_operation;  // the operation holds the request, not the reverse
    std::shared_ptr<Listener> m_listener;  // of the transfer under way
    std::uint64_t m_transfer = 0;
    bool m_isSent = false;
    bool m_isDone = false;
    bool m_isDisposed = false;
    Result m_result = Result::InProgress;
    std::string m_error;
    long m_responseCode = 0;
    HeaderList m_responseHeaders;
    std::int64_t m_contentLength = -1;
    std::uint64_t m_downloadedBytes = 0;
};

} // namespace Host
