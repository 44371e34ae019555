/*
 * Sends GET and POST requests through the shared transfer core and reports their progress and
 * outcome to a callback on the main thread. Send creates a Request record, hands a Listener to
 * StartHttpTransfer and files the record in m_inFlight under the transfer's id. The Listener
 * gathers bytes on the transfer thread and posts responses, which Deliver checks against the
 * record before calling back. The record's aborted flag silences a request: the final report, an
 * abort and the client's destructor each set it, so reports still queued after that are dropped.
 */
#include "host/net/http/HttpClient.h"

#include <algorithm>
#include <limits>

#include "host/MainThread.h"
#include "host/net/detail/Transfer.h"
#include "host/net/http/HttpStatus.h"

namespace Host::Http {

namespace {

// A whole body is reserved up front at most this large: the announced length
// comes from the server and is not trusted with more.
constexpr std::int64_t RESERVE_LIMIT = 64LL * 1024 * 1024;

} // namespace

std::string HttpResponse::GetHeader(std::string_view name) const { return Net::detail::FindHeader(headers, name); }

// An unknown (-1) or zero length counts as 100. Whole multiples are split off so that the full
// total is not multiplied by 100: 150 of 200 gives 0 + 15000 / 200 = 75, and 500 of 200 gives 200
// + 50 = 250. The result can thus exceed 100 and is capped only at the int maximum.
int HttpResponse::PercentOf(std::int64_t totalRead, std::int64_t contentLength) {
    if (contentLength < 1) return 100;
    const std::int64_t percent = totalRead / contentLength * 100 + (totalRead % contentLength) * 100 / contentLength;
    return static_cast<int>(std::min<std::int64_t>(percent, std::numeric_limits<int>::max()));
}

// Shared by the client, the transfer's listener and the queued reports.
// Its fields are touched on the main thread only.
struct HttpClient::Request {
    RequestId id = 0;
    ResponseCallback callback;
    HttpClient* owner = nullptr;  // cleared when the client goes
    bool aborted = false;         // no report runs any more
};

// Runs on the transfer thread: assembles the body or its blocks and queues
// the reports for the main thread. Its own fields are the thread's alone.
class HttpClient::Listener final : public Net::detail::TransferListener {
public:
    // The block size is raised to at least 1; with 0 the loop in OnData would take no bytes and
    // never end.
    Listener(std::shared_ptr<Request> request, ResponseMode mode, int blockSize)
        : m_request(std::move(request)), m_mode(mode), m_blockSize(static_cast<std::size_t>(std::max(blockSize, 1))) {}

    void OnHead(const Net::detail::TransferHead& head) override {
        m_status = head.statusCode;
        m_contentLength = head.contentLength;
        m_headers = head.headers;
        m_success = IsSuccessStatus(m_status);
        // The test for a positive length also keeps -1 away from the cast, which would turn it
        // into an enormous size.
        if (m_success && m_mode == ResponseMode::Whole && m_contentLength > 0)
            m_body.reserve(static_cast<std::size_t>(std::min(m_contentLength, RESERVE_LIMIT)));
        if (m_mode == ResponseMode::Stream) m_body.reserve(m_blockSize);
    }

    bool OnData(const char* data, std::size_t size) override {
        m_total += static_cast<std::int64_t>(size);
        if (!m_success) return true;  // a failure report carries no body: read and drop it
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
        if (m_mode == ResponseMode::Whole) {
            m_body.insert(m_body.end(), bytes, bytes + size);
            return true;
        }
        // Becomes the running total at the end of each block, since m_total already counts the
        // whole piece. With blocks of 4 and a first piece of 10 bytes, reports go out with totals
        // 4 and 8, and 2 bytes stay in m_body.
        std::int64_t before = m_total - static_cast<std::int64_t>(size);
        while (size > 0) {
            // m_body is shorter than a block here, because a full one is posted and emptied at
            // once, so each pass takes at least one byte.
            const std::size_t take = std::min(size, m_blockSize - m_body.size());
            m_body.insert(m_body.end(), bytes, bytes + take);
            bytes += take;
            size -= take;
            before += static_cast<std::int64_t>(take);
            if (m_body.size() == m_blockSize) Post(Report(before, false));
        }
        return true;
    }

    void OnFinished(const Net::detail::TransferOutcome& outcome) override {
        using Net::detail::TransferError;
        if (outcome.error != TransferError::None) {
            HttpResponse r = Base(m_total, true);
            // Replaces the status even when a head had arrived, so a transfer that broke off
            // midway is not reported with the server's 200.
            r.statusCode = NO_RESPONSE_STATUS;
            r.error = outcome.error == TransferError::TimedOut ? TIMED_OUT_ERROR : outcome.message;
            Post(std::move(r));
            return;
        }
        if (!m_success) {
            HttpResponse r = Base(m_total, true);
            r.error = "The remote server returned an error: (" + std::to_string(m_status) + ") " +
                      StatusReasonPhrase(m_status) + ".";
            Post(std::move(r));
            return;
        }
        // In Stream mode this carries the bytes left after the last full block, and none when the
        // body is an exact multiple of the block size. In Whole mode it is the only success
        // report.
        Post(Report(m_total, true));
    }

private:
    HttpResponse Base(std::int64_t total, bool final) const {
        HttpResponse r;
        r.statusCode = m_status;
        r.contentLength = m_contentLength;
        r.totalRead = total;
        r.percentComplete = HttpResponse::PercentOf(total, m_contentLength);
        r.isFinal = final;
        r.headers = m_headers;
        return r;
    }

    // A success report carrying what has been assembled (the block, or the body).
    HttpResponse Report(std::int64_t total, bool final) {
        HttpResponse r = Base(total, final);
        r.isSuccess = true;
        r.data = std::make_shared<const ByteArray>(std::move(m_body));
        // A moved-from vector has no guaranteed content; a fresh one makes the next block start
        // from size 0.
        m_body = ByteArray();
        if (m_mode == ResponseMode::Stream && !final) m_body.reserve(m_blockSize);
        return r;
    }

    void Post(HttpResponse response) {
        // The lambda holds its own reference to the record, so Deliver can read the aborted flag
        // even after the client or this listener is gone.
        MainThread::Post([request = m_request, response = std::move(response)] { Deliver(request, response); });
    }

    std::shared_ptr<Request> m_request;
    ResponseMode m_mode;
    std::size_t m_blockSize;
    int m_status = 0;
    bool m_success = false;
    std::int64_t m_contentLength = -1;
    std::int64_t m_total = 0;
    HeaderList m_headers;
    ByteArray m_body;
};

HttpClient::HttpClient() = default;

// Unlike Abort, this sends no report: callbacks of requests still in flight do not run once the
// client is destroyed.
HttpClient::~HttpClient() {
    for (auto& [id, request] : m_inFlight) {
        request->aborted = true;
        request->owner = nullptr;
        Net::detail::CancelTransfer(id);
    }
}

RequestId HttpClient::Get(const std::string& url, ResponseMode mode, ResponseCallback callback) {
    return Send("GET", url, {}, {}, mode, std::move(callback));
}

RequestId HttpClient::Post(const std::string& url, std::string body, const std::string& contentType, ResponseMode mode,
                           ResponseCallback callback) {
    return Send("POST", url, std::move(body), contentType, mode, std::move(callback));
}

// Must run on the main thread, like the delivery of reports. The body and content type are used
// for POST only.
RequestId HttpClient::Send(const std::string& method, const std::string& url, std::string body,
                           const std::string& contentType, ResponseMode mode, ResponseCallback callback) {
    auto request = std::make_shared<Request>();
    request->callback = std::move(callback);
    request->owner = this;

    Net::detail::TransferRequest transfer;
    transfer.method = method;
    transfer.url = url;
    transfer.headers = headers;
    if (method == "POST") {
        transfer.headers.emplace_back("Content-Type", contentType);
        transfer.body = std::move(body);
    }
    transfer.keepAlive = keepAlive;
    // Negative values become 0, which the transfer core takes as no time-out.
    transfer.headTimeoutMs = std::max(timeout, 0);
    transfer.stallTimeoutMs = std::max(readWriteTimeout, 0);

    auto listener = std::make_shared<Listener>(request, mode, downloadBlockSize);
    // The transfer may finish before the id is stored, but its reports wait for the main thread,
    // which is still busy here, so Deliver finds both the id and the map entry in place.
    request->id = Net::detail::StartHttpTransfer(std::move(transfer), std::move(listener));
    m_inFlight.emplace(request->id, request);
    return request->id;
}

void HttpClient::Abort() {
    auto inFlight = std::move(m_inFlight);
    m_inFlight.clear();
    for (auto& [id, request] : inFlight) AbortOne(request);
}

// Returns false for an unknown id or one whose final report has been delivered. A transfer that
// has finished but whose final report is still queued counts as in flight: that report is dropped
// and the abort is reported instead.
bool HttpClient::Abort(RequestId id) {
    auto it = m_inFlight.find(id);
    if (it == m_inFlight.end()) return false;
    // Copied before the erase, which drops the map's own reference.
    auto request = it->second;
    m_inFlight.erase(it);
    AbortOne(request);
    return true;
}

void HttpClient::AbortOne(const std::shared_ptr<Request>& request) {
    // Set before the cancel, because the worker may still post reports until it has taken it;
    // Deliver discards those.
    request->aborted = true;
    request->owner = nullptr;
    Net::detail::CancelTransfer(request->id);
    HttpResponse r;
    r.statusCode = NO_RESPONSE_STATUS;
    r.error = ABORTED_ERROR;
    r.isFinal = true;
    // Posted directly, since Deliver would drop it for a request already marked aborted. It
    // captures the callback and not the client, so it still runs if the client is destroyed in the
    // meantime.
    MainThread::Post([callback = request->callback, r] {
        if (callback) callback(r);
    });
}

void HttpClient::Deliver(const std::shared_ptr<Request>& request, const HttpResponse& response) {
    if (request->aborted) return;
    if (response.isFinal) {
        request->aborted = true;  // nothing after the final report
        // Removed before the callback runs, so an Abort of this id from inside the callback
        // returns false and causes no second final report.
        if (request->owner) request->owner->m_inFlight.erase(request->id);
        request->owner = nullptr;
    }
    ResponseCallback callback = request->callback;  // the callback may destroy the client
    if (callback) callback(response);
}

} // namespace Host::Http
