#pragma once
// The HTTP client of the per-frame HTTP actions: GET and POST in two modes.
//
//   Whole  the whole body is read and reported once.
//   Stream the body is cut into blocks of downloadBlockSize bytes; every full
//          block is reported as it fills, and when the body ends the rest is
//          reported as a last, shorter block (empty when the length is a whole
//          multiple of the block size), with isFinal set.
//
// Every report is an HttpResponse. A status outside 200-299 is a failure
// report with that status and the text "The remote server returned an error:
// (404) Not Found."; no connection, a time-out, a body that broke off and an
// abort are failure reports with status 500 (time-out: "The operation has
// timed out"; abort: "The request was aborted"). Failure reports carry no
// body bytes and are always final. A request reports nothing after its final
// report.
//
// Time-outs: `timeout` runs from the start until the response head is in;
// `readWriteTimeout` bounds every pause in what arrives (the head or the body).
//
// Reports are queued by the transfer thread and run on the main thread at the
// start of the next frame (Host::MainThread), so every callback runs there.
// Abort reports are queued the same way. Destroying the client stops its
// requests without any further report.
//
// Main thread, except where noted.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "host/net/http/HttpResponse.h"

namespace Host::Http {

enum class ResponseMode { Whole, Stream };

using ResponseCallback = std::function<void(const HttpResponse&)>;
using RequestId = std::uint64_t;

class HttpClient {
public:
    static constexpr int DEFAULT_TIMEOUT = 100000;             // ms
    static constexpr int DEFAULT_READ_WRITE_TIMEOUT = 300000;  // ms
    static constexpr int DEFAULT_BLOCK_SIZE = 10000;           // bytes
    static constexpr const char* ABORTED_ERROR = "The request was aborted";
    static constexpr const char* TIMED_OUT_ERROR = "The operation has timed out";
    static constexpr int NO_RESPONSE_STATUS = 500;

    HttpClient();
    /// Stops every request in flight; none of them reports afterwards.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// Request time-out in ms (start until the response head); 0 or less: none.
    int timeout = DEFAULT_TIMEOUT;
    /// Longest pause while the body is read, in ms; 0 or less: none.
    int readWriteTimeout = DEFAULT_READ_WRITE_TIMEOUT;
    /// Block size of Stream mode (at least 1).
    int downloadBlockSize = DEFAULT_BLOCK_SIZE;
    /// Persistent connections (on by default); off closes each connection after its request.
    bool keepAlive = true;
    /// Extra request headers, sent with every request.
    HeaderList headers;

    /// Sends a GET. The callback gets every report of the request.
    RequestId Get(const std::string& url, ResponseMode mode, ResponseCallback callback);
    /// Sends a POST of `body` with the given Content-Type (its length goes with it).
    RequestId Post(const std::string& url, std::string body, const std::string& contentType, ResponseMode mode,
                   ResponseCallback callback);
    /// Aborts every request in flight: each reports once more, a failure of
    /// status 500 with ABORTED_ERROR, and nothing else.
    void Abort();
    /// Aborts one request in the same way; false when it is not in flight.
    bool Abort(RequestId id);
    /// Requests sent whose final report has not run yet.
    std::size_t InFlightCount() const { return m_inFlight.size(); }

private:
    struct Request;
    class Listener;
    RequestId Send(const std::string& method, const std::string& url, std::string body,
                   const std::string& contentType, ResponseMode mode, ResponseCallback callback);
    void AbortOne(const std::shared_ptr<Request>& request);
    static void Deliver(const std::shared_ptr<Request>& request, const HttpResponse& response);

    std::unordered_map<RequestId, std::shared_ptr<Request>> m_inFlight;
};

} // namespace Host::Http
