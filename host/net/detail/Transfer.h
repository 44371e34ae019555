#pragma once
// The transfer core shared by the HTTP client (host/net/http) and the engine
// web request (host/net/WebRequest.h): HTTP transfers run on one background
// thread that drives libcurl's multi interface, file reads on one reader
// thread. Both report to a TransferListener on their own thread; the users
// hand what they hear to the main thread themselves.
//
// TLS peer and host verification stay as libcurl sets them (on). Only http
// and https are spoken, redirects included (at most 10).
//
// Threads: Start*/CancelTransfer from any thread; listener calls on the
// worker thread that runs the transfer, one at a time, in order.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Host::Net::detail {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

/// The value of the last header named `name` (compared without case), or "".
std::string FindHeader(const HeaderList& headers, std::string_view name);
/// True when a header named `name` exists.
bool HasHeader(const HeaderList& headers, std::string_view name);

/// What to send.
struct TransferRequest {
    std::string method = "GET";  // "GET" or "POST"
    std::string url;
    HeaderList headers;          // sent as given, after what libcurl sets itself
    std::string body;            // the POST body
    bool chunkedUpload = false;  // POST the body with Transfer-Encoding: chunked
    bool keepAlive = true;       // false: the connection is closed after the transfer
    int connectTimeoutMs = 0;    // to make the connection; 0: headTimeoutMs bounds it (when set)
    int headTimeoutMs = 0;       // start until the response head is in; 0: none
    // A stall: nothing arrives (head or body) for stallTimeoutMs, or, with
    // stallMinBytes above 1, fewer than stallMinBytes arrive within a window
    // of stallTimeoutMs (a trickle counts as a stall too). 0: none.
    int stallTimeoutMs = 0;
    int stallMinBytes = 1;
    int totalTimeoutMs = 0;      // the whole transfer; 0: none
};

/// The head of the final response (after redirects).
struct TransferHead {
    int statusCode = 0;
    std::string statusLine;       // e.g. "HTTP/1.1 206 Partial Content"
    HeaderList headers;           // in arrival order
    std::int64_t contentLength = -1;  // the Content-Length header as announced; -1 without one
};

/// A Content-Length value: the number of up to 18 decimal digits (blanks
/// around it allowed), or -1 for anything else.
std::int64_t ParseContentLength(std::string_view text);
/// One header line of a response, as it arrives, into `head`: a status line
/// ("HTTP/...") starts a new head, "Name: value" adds a header (both sides
/// trimmed), anything else is ignored. True for the blank line that ends a head.
bool ReadHeaderLine(TransferHead& head, std::string_view line);

enum class TransferError {
    None,       // the body was received completely (whatever the status)
    Connection, // no connection, broken transfer, a refused protocol, a missing file
    TimedOut,   // one of the request's time-outs ran out
    Rejected,   // the listener answered false to OnData
};

struct TransferOutcome {
    TransferError error = TransferError::None;
    std::string message;  // the failure's text; "" on success
};

class TransferListener {
public:
    virtual ~TransferListener() = default;
    /// Once, before the first OnData, also for an empty body. Worker thread.
    virtual void OnHead(const TransferHead& head) = 0;
    /// A piece of the body (never empty). False stops the transfer (Rejected). Worker thread.
    virtual bool OnData(const char* data, std::size_t size) = 0;
    /// Exactly once, last, unless the transfer was cancelled first. Worker thread.
    virtual void OnFinished(const TransferOutcome& outcome) = 0;
    /// True while whoever consumes the body is behind: the worker then holds
    /// back further body bytes (a held transfer does not count as stalled)
    /// and asks again every few milliseconds. Worker thread.
    virtual bool Backlogged() const { return false; }
};

using TransferId = std::uint64_t;

/// Starts an HTTP transfer; the listener is kept until it has finished or was cancelled.
TransferId StartHttpTransfer(TransferRequest request, std::shared_ptr<TransferListener> listener);
/// Starts reading a local file as if it were a response: head 200 with its
/// length, the bytes in pieces, then success; a file that cannot be read
/// finishes with Connection and "Cannot read file '<path>': <reason>".
TransferId StartFileTransfer(std::string path, std::shared_ptr<TransferListener> listener);
/// Stops a transfer soon. Calls already under way on the worker may still
/// reach the listener; after the worker has taken the cancel, none do.
void CancelTransfer(TransferId id);

} // namespace Host::Net::detail
