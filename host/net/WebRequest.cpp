/*
 * Runs one GET or POST from SendWebRequest to a final result. The address decides whether a file
 * or an HTTP transfer starts. The transfer reports to a Listener, which posts the head, the body
 * pieces and the outcome to the main thread; there OnHead, OnData and OnFinished update the
 * request and feed the download handler. Success, failure and abort all end in Finish, which sets
 * the result once, drops the listener and completes the operation. Headers and handler have to be
 * set before sending, because a request is sent once.
 */
#include "host/net/WebRequest.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <exception>

#include "host/Log.h"
#include "host/MainThread.h"
#include "host/net/detail/Transfer.h"
#include "host/net/http/HttpStatus.h"

namespace Host {

namespace {

// A buffer is reserved up front at most this large; the announced length
// comes from the server.
constexpr std::int64_t RESERVE_LIMIT = 64LL * 1024 * 1024;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Turns %XX into the byte it names: in "a%20b" the digits 2 and 0 give 2 * 16 + 0 = 32, a space. A
// "%" without two hex digits after it is copied as it stands, and "+" is left alone.
std::string PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text: for "%4", i + 2 is 2, equal to the size, so the
        // "%" is copied literally.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hi = HexValue(text[i + 1]);
            const int lo = HexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

enum class AddressKind { Network, File, Unsupported };

/// What an address names; for a file, its path.
AddressKind Classify(const std::string& url, std::string& path) {
    if (StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://")) return AddressKind::Network;
    if (StartsWithNoCase(url, "file://")) {
        std::string_view rest = std::string_view(url).substr(7);
        // Nine of the ten matched characters go; the slash stays as the root of the path.
        if (StartsWithNoCase(rest, "localhost/")) rest.remove_prefix(9);
        path = PercentDecode(rest);
        return AddressKind::File;
    }
    if (url.find("://") != std::string::npos) return AddressKind::Unsupported;
    // A plain path is not percent-decoded, so a file whose name really contains "%20" can be
    // reached.
    path = url;
    return AddressKind::File;
}

} // namespace

// ---- handlers ----------------------------------------------------------------

std::string WebResponseHead::GetHeader(std::string_view name) const { return Net::detail::FindHeader(headers, name); }

// The flag is set before the hook runs, so a Dispose() from within OnDispose returns at once.
void DownloadHandler::Dispose() {
    if (m_isDisposed) return;
    m_isDisposed = true;
    OnDispose();
}

void DownloadHandlerBuffer::OnResponse(const WebResponseHead&) { m_data.clear(); }

// Saves regrowing the buffer piece by piece. A body above the limit still fits, since OnData grows
// the vector as needed; a length of 0 or less reserves nothing.
void DownloadHandlerBuffer::OnContentLength(std::int64_t contentLength) {
    if (contentLength > 0) m_data.reserve(static_cast<std::size_t>(std::min(contentLength, RESERVE_LIMIT)));
}

bool DownloadHandlerBuffer::OnData(const std::uint8_t* data, int dataLength) {
    m_data.insert(m_data.end(), data, data + dataLength);
    return true;
}

// Swapping with an empty temporary frees the memory at once; clear() would keep the capacity.
void DownloadHandlerBuffer::OnDispose() { std::vector<std::uint8_t>().swap(m_data); }

// ---- transfer listener ---------------------------------------------------------

// Runs on the transfer's thread and only queues what it hears for the
// request on the main thread, tagged with itself: the request takes only what
// its current listener reports.
//
// Body bytes queued but not yet applied are counted: past MAX_QUEUED_BYTES the
// transfer holds back, so a body that arrives faster than frames run (a large
// local file, a fast network) is never gathered whole in the queue.
class WebRequest::Listener final : public Net::detail::TransferListener {
public:
    // Holds the request weakly, so a running transfer does not keep alive a request that nobody
    // else holds.
    explicit Listener(std::weak_ptr<WebRequest> request) : m_request(std::move(request)) {}

    bool Backlogged() const override {
        // A soft limit: it is asked before a piece is queued, so the last piece admitted may carry
        // the count past it.
        return m_queued->load(std::memory_order_acquire) >= static_cast<std::int64_t>(MAX_QUEUED_BYTES);
    }

    void OnHead(const Net::detail::TransferHead& head) override {
        // The head is copied because the closure runs after this call has returned. The captured
        // self is a tag for IsCurrent to compare and is not dereferenced, so it may outlive the
        // listener.
        MainThread::Post([request = m_request, self = this, head] {
            if (auto r = request.lock()) r->OnHead(self, head);
        });
    }
    bool OnData(const char* data, std::size_t size) override {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
        m_queued->fetch_add(static_cast<std::int64_t>(size), std::memory_order_acq_rel);
        MainThread::Post([request = m_request, self = this, queued = m_queued,
                          piece = std::vector<std::uint8_t>(bytes, bytes + size)] {
            // Subtracted before looking at the request, so the count also falls when the request
            // is gone.
            queued->fetch_sub(static_cast<std::int64_t>(piece.size()), std::memory_order_acq_rel);
            if (auto r = request.lock()) r->OnData(self, piece);
        });
        return true;
    }
    void OnFinished(const Net::detail::TransferOutcome& outcome) override {
        MainThread::Post([request = m_request, self = this, outcome] {
            if (auto r = request.lock()) r->OnFinished(self, outcome);
        });
    }

private:
    std::weak_ptr<WebRequest> m_request;
    // Shared with the queued pieces, which may outlive this listener.
    std::shared_ptr<std::atomic<std::int64_t>> m_queued = std::make_shared<std::atomic<std::int64_t>>(0);
};

// ---- request -------------------------------------------------------------------

WebRequest::WebRequest(std::string url, std::string method) : m_url(std::move(url)), m_method(std::move(method)) {
    m_downloadHandler = std::make_shared<DownloadHandlerBuffer>();
}

WebRequest::~WebRequest() {
    // Reports still in the queue find the weak pointer expired and do nothing.
    if (m_isSent && !m_isDone) Net::detail::CancelTransfer(m_transfer);
}

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url) {
    // The constructor is private, so std::make_shared cannot reach it.
    return std::shared_ptr<WebRequest>(new WebRequest(url, "GET"));
}

std::shared_ptr<WebRequest> WebRequest::Post(const std::string& url, const WebForm& form) {
    const auto bytes = form.data();
    auto request = Post(url, std::string(bytes.begin(), bytes.end()), WebForm::CONTENT_TYPE);
    // Applied after the default Content-Type, so a Content-Type among the form's own headers
    // replaces it.
    for (const auto& [name, value] : form.headers()) request->SetRequestHeader(name, value);
    return request;
}

std::shared_ptr<WebRequest> WebRequest::Post(const std::string& url,
                                             const std::vector<std::pair<std::string, std::string>>& fields) {
    return Post(url, WebForm::Encode(fields), WebForm::CONTENT_TYPE);
}

std::shared_ptr<WebRequest> WebRequest::Post(const std::string& url, std::string body, const std::string& contentType) {
    auto request = std::shared_ptr<WebRequest>(new WebRequest(url, "POST"));
    request->m_body = std::move(body);
    request->SetRequestHeader("Content-Type", contentType);
    return request;
}

void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
    if (m_isSent) {
        Debug::LogError("WebRequest '" + m_url + "': request header '" + name + "' set after the request was sent");
        return;
    }
    // Names are compared without case, so setting "content-type" removes an earlier "Content-Type"
    // rather than sending both. The new value goes to the end of the list.
    std::erase_if(m_requestHeaders, [&](const auto& h) {
        return h.first.size() == name.size() && std::equal(h.first.begin(), h.first.end(), name.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
               });
    });
    m_requestHeaders.emplace_back(name, value);
}

std::string WebRequest::GetRequestHeader(std::string_view name) const {
    return Net::detail::FindHeader(m_requestHeaders, name);
}

void WebRequest::SetDownloadHandler(std::shared_ptr<DownloadHandler> handler) {
    if (m_isSent) {
        Debug::LogError("WebRequest '" + m_url + "': download handler set after the request was sent");
        return;
    }
    m_downloadHandler = std::move(handler);
}

std::shared_ptr<WebRequestAsyncOperation> WebRequest::SendWebRequest() {
    if (m_isSent) {
        Debug::LogError("WebRequest '" + m_url + "' was already sent");
        // The request holds its operation weakly. If the caller let the first one go, a new one
        // takes its place, and Finish completes it later, or the next lines do so now if the
        // request is already done.
        if (auto op = m_operation.lock()) return op;
        auto op = std::make_shared<WebRequestAsyncOperation>(shared_from_this());
        m_operation = op;
        if (m_isDone) op->Finish();
        return op;
    }
    m_isSent = true;
    auto op = std::make_shared<WebRequestAsyncOperation>(shared_from_this());
    // Stored before anything below can call Finish, which finds the operation through this
    // pointer.
    m_operation = op;
    if (m_isDisposed) {
        Finish(Result::ConnectionError, "The request was disposed");
        return op;
    }

    std::string path;
    const AddressKind kind = Classify(m_url, path);
    auto listener = std::make_shared<Listener>(weak_from_this());
    // Holding the listener until Finish also keeps its address occupied, so no other object can
    // match the tag that IsCurrent compares.
    m_listener = listener;
    if (kind == AddressKind::Unsupported) {
        // Reported like any other failure: on a later frame, through the queue.
        listener->OnFinished({Net::detail::TransferError::Connection, "Unsupported protocol: '" + m_url + "'"});
        return op;
    }
    if (kind == AddressKind::File) {
        m_transfer = Net::detail::StartFileTransfer(path, listener);
    } else {
        Net::detail::TransferRequest transfer;
        transfer.method = m_method;
        transfer.url = m_url;
        transfer.headers = m_requestHeaders;
        transfer.body = m_body;
        transfer.chunkedUpload = chunkedTransfer && !m_body.empty();
        // The shorter of the two limits holds, and 0 means unset: a timeout of 5 with
        // totalTimeoutMs 3000 gives 3000, and a timeout of 5 alone gives 5000.
        int total = timeout > 0 ? timeout * 1000 : 0;
        if (totalTimeoutMs > 0 && (total == 0 || totalTimeoutMs < total)) total = totalTimeoutMs;
        transfer.totalTimeoutMs = total;
        transfer.connectTimeoutMs = std::max(connectTimeoutMs, 0);
        transfer.stallTimeoutMs = std::max(stallTimeoutMs, 0);
        // At 1 the byte window is off and only complete silence counts as a stall.
        transfer.stallMinBytes = std::max(stallMinBytes, 1);
        m_transfer = Net::detail::StartHttpTransfer(std::move(transfer), listener);
    }
    return op;
}

void WebRequest::Abort() {
    if (!m_isSent || m_isDone) return;
    Net::detail::CancelTransfer(m_transfer);
    // Finish drops the listener, so whatever the transfer posted before the cancel took hold fails
    // IsCurrent and is ignored.
    Finish(Result::ConnectionError, "Request aborted");
}

void WebRequest::Dispose() {
    if (m_isDisposed) return;
    m_isDisposed = true;
    // Comes before the handler is disposed, so no later report can reach a disposed handler. On a
    // request that is not running it does nothing.
    Abort();
    if (m_downloadHandler && disposeDownloadHandlerOnDispose) m_downloadHandler->Dispose();
    m_downloadHandler.reset();
}

std::string WebRequest::GetResponseHeader(std::string_view name) const {
    return Net::detail::FindHeader(m_responseHeaders, name);
}

float WebRequest::downloadProgress() const {
    if (m_isDone) return 1.0f;
    // Covers the unknown length (-1) and an announced 0, which would otherwise divide by zero.
    if (m_contentLength <= 0) return 0.0f;
    // With 50 of 200 bytes this gives 0.25. The cap holds when more arrives than was announced.
    return std::min(1.0f, static_cast<float>(static_cast<double>(m_downloadedBytes) / static_cast<double>(m_contentLength)));
}

bool WebRequest::IsCurrent(const Listener* from) const {
    // The main-thread handlers below all ask this first, so a report that was queued before an
    // abort changes nothing.
    return from != nullptr && from == m_listener.get() && !m_isDone;
}

// On a throw the transfer is cancelled and the request finished before this returns, so a caller
// that gets false must simply return.
template <class F>
bool WebRequest::CallHandler(const char* hook, F&& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        Debug::LogException("WebRequest '" + m_url + "': download handler " + hook + " failed: " + e.what());
        Net::detail::CancelTransfer(m_transfer);
        Finish(Result::DataProcessingError, e.what());
        return false;
    }
}

void WebRequest::OnHead(const Listener* from, const Net::detail::TransferHead& head) {
    if (!IsCurrent(from)) return;
    // The response fields are set before the hooks run, so a handler that looks at the request
    // sees this response.
    m_responseCode = head.statusCode;
    m_responseHeaders = head.headers;
    m_contentLength = head.contentLength;
    if (!m_downloadHandler) return;
    WebResponseHead h{head.statusCode, head.headers, head.contentLength};
    if (!CallHandler("OnResponse", [&] { m_downloadHandler->OnResponse(h); })) return;
    // A length of -1 means unknown, and the hook is skipped; an announced 0 is passed on.
    if (head.contentLength >= 0) CallHandler("OnContentLength", [&] { m_downloadHandler->OnContentLength(head.contentLength); });
}

void WebRequest::OnData(const Listener* from, const std::vector<std::uint8_t>& bytes) {
    if (!IsCurrent(from) || bytes.empty()) return;
    // Counted before the handler check, so progress also moves when the body is dropped.
    m_downloadedBytes += bytes.size();
    if (!m_downloadHandler) return;
    bool accepted = true;
    if (!CallHandler("OnData", [&] { accepted = m_downloadHandler->OnData(bytes.data(), static_cast<int>(bytes.size())); }))
        return;
    if (!accepted) {
        Net::detail::CancelTransfer(m_transfer);
        Finish(Result::DataProcessingError, "The download handler refused the data");
    }
}

void WebRequest::OnFinished(const Listener* from, const Net::detail::TransferOutcome& outcome) {
    using Net::detail::TransferError;
    if (!IsCurrent(from)) return;
    switch (outcome.error) {
        case TransferError::None: {
            // The handler completes before the status is judged, so the body of a 404 is available
            // too.
            if (m_downloadHandler) {
                if (!CallHandler("OnComplete", [&] { m_downloadHandler->OnComplete(); })) return;
                m_downloadHandler->m_isDone = true;
            }
            if (m_responseCode >= 400) {
                // The version text is fixed, whatever the server spoke: 404 gives "HTTP/1.1 404
                // Not Found". A status without a known phrase gets no trailing space.
                std::string error = "HTTP/1.1 " + std::to_string(m_responseCode);
                if (const char* phrase = Http::StatusReasonPhrase(static_cast<int>(m_responseCode)); *phrase)
                    error += std::string(" ") + phrase;
                Finish(Result::ProtocolError, std::move(error));
            } else {
                Finish(Result::Success, "");
            }
            return;
        }
        case TransferError::TimedOut:
            // The transfer's own text is replaced by the constant, so callers can compare against
            // it.
            Finish(Result::ConnectionError, TIMEOUT_ERROR);
            return;
        case TransferError::Rejected:
            Finish(Result::DataProcessingError, outcome.message);
            return;
        case TransferError::Connection:
            Finish(Result::ConnectionError, outcome.message.empty() ? "Cannot connect to destination host" : outcome.message);
            return;
    }
}

// The first caller wins, so an abort followed by a late failure keeps the abort's result.
void WebRequest::Finish(Result result, std::string error) {
    if (m_isDone) return;
    m_isDone = true;
    m_listener.reset();
    m_result = result;
    m_error = std::move(error);
    // Comes last, so whoever is resumed by the operation finds result and error already set.
    if (auto op = m_operation.lock()) op->Finish();
}

} // namespace Host
