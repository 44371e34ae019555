// One background thread drives every HTTP transfer through a libcurl multi
// handle: commands (start, cancel) arrive under a lock and wake the thread;
// the thread alone touches curl handles, so libcurl needs no locking.
//
// The time-outs are kept here rather than with libcurl's options because they
// have three different clocks (until the head, between body bytes, overall).
#include <curl/curl.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "host/RoadTrace.h"
#include "host/net/NetworkPolicy.h"
#include "host/net/detail/Transfer.h"
#include "host/net/detail/TransferWorkers.h"

namespace Host::Net::detail {

namespace {

using Clock = std::chrono::steady_clock;

// Carriage return and newline are cut at the end only, where a header line carries them. The
// result points into the caller's text, so it must not outlive it.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}


// One HTTP transfer with its curl handle and clocks. libcurl holds raw pointers to this object and
// into its buffers, so it stays at one heap address while its unique_ptr moves from m_starts
// through Run and Begin to m_active.
struct Transfer {
    TransferId id = 0;
    TransferRequest request;
    std::shared_ptr<TransferListener> listener;
    CURL* easy = nullptr;
    // libcurl does not copy the list, so it has to live as long as the transfer uses it.
    curl_slist* headerList = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // How much of the body OnUpload has handed out; it matters for chunked uploads only.
    std::size_t uploadOffset = 0;

    TransferHead head;         // the response whose header lines are arriving
    bool headComplete = false; // the final head is in (not a 1xx, not a followed redirect)
    bool headDelivered = false;
    // Tells Finish that the listener stopped the transfer, which libcurl itself reports as a plain
    // write error.
    bool rejected = false;
    bool paused = false;       // held back: the listener is backlogged
    std::string policyRefusal; // a redirect the network policy refused

    Clock::time_point started;
    Clock::time_point lastActivity;
    Clock::time_point windowStart;  // the low-speed window: bytes since windowStart
    std::int64_t windowBytes = 0;

    void Arrived(std::size_t n) {
        lastActivity = Clock::now();
        windowBytes += static_cast<std::int64_t>(n);
    }

    // The easy handle must be out of the multi handle by now; the code that ends an active
    // transfer removes it first. The checks cover a transfer cancelled before Begin, which has
    // neither handle nor list.
    ~Transfer() {
        if (headerList) curl_slist_free_all(headerList);
        if (easy) curl_easy_cleanup(easy);
    }

    // Called by OnBody ahead of the first body bytes and by Finish for a response without a body.
    // The flag makes sure the listener hears the head once, and before any data.
    void DeliverHead() {
        if (headDelivered) return;
        headDelivered = true;
        head.contentLength = ParseContentLength(FindHeader(head.headers, "Content-Length"));
        // Falls back on libcurl's own record when no status could be read from the status line.
        if (head.statusCode == 0) {
            long code = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
            head.statusCode = static_cast<int>(code);
        }
        listener->OnHead(head);
    }
};

/// The host part of `url`, resolved against `base` when it is relative; "" when it has none.
std::string UrlHost(const char* base, const std::string& url) {
    CURLU* u = curl_url();
    if (!u) return {};
    if (base) curl_url_set(u, CURLUPART_URL, base, 0);
    std::string host;
    char* part = nullptr;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_HOST, &part, 0) == CURLUE_OK && part) {
        host = part;
        curl_free(part);
    }
    curl_url_cleanup(u);
    return host;
}

/// The network policy's refusal of a transfer to `url` ("" when admitted).
std::string PolicyRefusal(const char* base, const std::string& url) {
    if (!NetworkPolicy::LoopbackOnly()) return {};
    std::string host = UrlHost(base, url);
    // A URL whose host cannot be found is handed over whole, so the policy judges that text rather
    // than an empty name.
    return NetworkPolicy::Refusal(host.empty() ? url : host);
}

// Under the network policy no socket opens to an address off the loopback,
// whatever name or redirect led there.
curl_socket_t OpenPolicySocket(void*, curlsocktype, curl_sockaddr* address) {
    // libcurl calls this after name resolution with the address it is about to connect to, so a
    // harmless-looking name that resolves elsewhere is caught here.
    std::optional<IPAddress> ip;
    if (address->family == AF_INET && address->addrlen >= sizeof(sockaddr_in)) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(&address->addr);
        std::array<std::uint8_t, 4> b{};
        std::memcpy(b.data(), &in->sin_addr, 4);
        ip = IPAddress::FromV4(b);
    } else if (address->family == AF_INET6 && address->addrlen >= sizeof(sockaddr_in6)) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&address->addr);
        std::array<std::uint8_t, 16> b{};
        std::memcpy(b.data(), &in6->sin6_addr, 16);
        ip = IPAddress::FromV6(b);
    }
    // An address of another family leaves ip empty and is refused as well. The bad socket makes
    // libcurl give up on this address.
    if (!ip || !NetworkPolicy::IsLoopback(*ip)) return CURL_SOCKET_BAD;
    return ::socket(address->family, address->socktype, address->protocol);
}

// A redirect status without a Location has nowhere to go, so it counts as the final response and
// its head is delivered.
bool IsFollowedRedirect(const TransferHead& head) {
    switch (head.statusCode) {
        case 301: case 302: case 303: case 307: case 308:
            return HasHeader(head.headers, "Location");
        default:
            return false;
    }
}

// libcurl hands over one complete header line per call. Returning anything but n makes it stop the
// transfer.
size_t OnHeaderLine(char* buffer, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    std::string_view line(buffer, n);
    // Header bytes count as activity too, so a slow head is measured by the same stall rule as the
    // body.
    t->Arrived(n);
    if (!ReadHeaderLine(t->head, line)) return n;
    // The blank line that ends a response's head.
    if (t->head.statusCode >= 200 && !IsFollowedRedirect(t->head)) t->headComplete = true;
    // Checked at the blank line, before libcurl sends the next request. The effective URL serves
    // as the base because Location may be relative.
    if (IsFollowedRedirect(t->head) && NetworkPolicy::LoopbackOnly()) {
        char* current = nullptr;
        curl_easy_getinfo(t->easy, CURLINFO_EFFECTIVE_URL, &current);
        t->policyRefusal = PolicyRefusal(current, FindHeader(t->head.headers, "Location"));
        if (!t->policyRefusal.empty()) return 0;  // libcurl stops the transfer
    }
    return n;
}

size_t OnBody(char* buffer, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    t->Arrived(n);
    // Body bytes can only follow a finished head, so the head time-out no longer applies from here
    // on.
    t->headComplete = true;
    t->DeliverHead();
    if (n == 0) return 0;
    // Has to be asked before OnData: libcurl offers paused bytes again, so passing them on first
    // would deliver them twice.
    if (t->listener->Backlogged()) {
        t->paused = true;  // libcurl keeps these bytes and offers them again after the unpause
        return CURL_WRITEFUNC_PAUSE;
    }
    if (!t->listener->OnData(buffer, n)) {
        t->rejected = true;
        return 0;  // libcurl stops the transfer with a write error
    }
    return n;
}

// Feeds a chunked body in as many calls as libcurl needs: 10 bytes with room for 4 go out as 4, 4
// and 2, and the 0 after that ends the upload.
size_t OnUpload(char* buffer, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t room = size * count;
    const size_t left = t->request.body.size() - t->uploadOffset;
    const size_t n = std::min(room, left);
    std::memcpy(buffer, t->request.body.data() + t->uploadOffset, n);
    t->uploadOffset += n;
    t->Arrived(n);
    return n;
}

class CurlWorker {
public:
    // The worker and its thread come into being on the first call; a function-local static is
    // initialised once even when several threads arrive together.
    static CurlWorker& Get() {
        static CurlWorker worker;
        return worker;
    }
    /// The worker when it has been started, else null (cancelling needs no thread).
    static CurlWorker* IfStarted() { return s_started.load(std::memory_order_acquire); }

    TransferId Start(TransferRequest request, std::shared_ptr<TransferListener> listener) {
        auto t = std::make_unique<Transfer>();
        t->id = NextTransferId();
        t->request = std::move(request);
        t->listener = std::move(listener);
        // Taken before the move: afterwards the worker thread owns the transfer and may have ended
        // it already.
        const TransferId id = t->id;
        {
            std::lock_guard lock(m_mutex);
            m_starts.push_back(std::move(t));
        }
        // Ends the worker's poll early; an idle worker could otherwise sleep for up to a second
        // before it sees the new transfer.
        curl_multi_wakeup(m_multi);
        return id;
    }

    // A transfer still waiting in m_starts is destroyed here and its listener hears nothing.
    // Otherwise the id is queued for the worker, so reports may still come until it gets there. An
    // id that has already ended is ignored by Drop.
    void Cancel(TransferId id) {
        {
            std::lock_guard lock(m_mutex);
            auto it = std::find_if(m_starts.begin(), m_starts.end(), [id](const auto& t) { return t->id == id; });
            if (it != m_starts.end()) {
                m_starts.erase(it);
                return;
            }
            m_cancels.push_back(id);
        }
        curl_multi_wakeup(m_multi);
    }

private:
    CurlWorker() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        m_multi = curl_multi_init();
        // The multi handle must exist before the thread that uses it starts.
        m_thread = std::thread([this] { Run(); });
        s_started.store(this, std::memory_order_release);
    }

    // Takes the worker out of IfStarted first, then stops and joins the thread. After the join
    // this thread alone owns the lists, so it needs no lock. Transfers still active are dropped
    // without an OnFinished.
    ~CurlWorker() {
        s_started.store(nullptr, std::memory_order_release);
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        curl_multi_wakeup(m_multi);
        m_thread.join();
        for (auto& [id, t] : m_active) curl_multi_remove_handle(m_multi, t->easy);
        m_active.clear();
        m_starts.clear();
        curl_multi_cleanup(m_multi);
        curl_global_cleanup();
    }

    // One round takes over the commands, lets libcurl work, reports what has ended, checks the
    // clocks and then sleeps until there is something to do.
    void Run() {
        for (;;) {
            std::vector<std::unique_ptr<Transfer>> starts;
            std::vector<TransferId> cancels;
            {
                std::lock_guard lock(m_mutex);
                if (m_stop) return;
                // Swapped out so that the work below runs without the lock; listeners are called
                // from there, and the callers of Start and Cancel are not kept waiting.
                starts.swap(m_starts);
                cancels.swap(m_cancels);
            }
            // Cancels can go first: Cancel removes a waiting start by itself, so an id in this
            // batch cannot belong to a transfer in the same batch of starts.
            for (TransferId id : cancels) Drop(id);
            for (auto& t : starts) Begin(std::move(t));
            ResumeCaughtUp();

            int running = 0;
            curl_multi_perform(m_multi, &running);
            int queued = 0;
            while (CURLMsg* msg = curl_multi_info_read(m_multi, &queued)) {
                if (msg->msg != CURLMSG_DONE) continue;
                Transfer* t = nullptr;
                curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
                // The result code is passed by value because removing the handle in Finish
                // invalidates the message.
                Finish(t->id, msg->data.result);
            }
            // Runs after finished transfers are reported, so one that completed in this round gets
            // its real outcome and not a time-out.
            CheckTimeouts();

            // The 20 ms bound how late a time-out is noticed while transfers run. Socket activity
            // or a wakeup ends the poll sooner.
            int wait = m_active.empty() ? 1000 : 20;
            if (std::any_of(m_active.begin(), m_active.end(), [](const auto& e) { return e.second->paused; }))
                wait = 2;  // held transfers are looked at again soon
            long curlWait = -1;
            curl_multi_timeout(m_multi, &curlWait);
            // libcurl gives -1 when it has no timer. Otherwise the shorter wait holds: 20 against
            // a timer of 5 gives 5, and a timer of 0 is raised to 1.
            if (curlWait >= 0) wait = std::min(wait, static_cast<int>(std::max(curlWait, 1L)));
            curl_multi_poll(m_multi, nullptr, 0, wait, nullptr);
        }
    }

    // Sets up the curl handle on the worker thread. On the early returns the listener has heard
    // the failure, and the unique_ptr frees handle and list.
    void Begin(std::unique_ptr<Transfer> t) {
        CURL* easy = curl_easy_init();
        t->easy = easy;
        const TransferRequest& r = t->request;
        curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
        curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get());
        // Keeps libcurl from using signals, which do not mix with a program of several threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorBuffer);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeaderLine);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, t.get());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
        // Without a connect limit the head limit is used, since a head cannot arrive before the
        // connection stands.
        if (r.connectTimeoutMs > 0)
            curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(r.connectTimeoutMs));
        else if (r.headTimeoutMs > 0)
            curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(r.headTimeoutMs));
        if (!r.keepAlive) curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);

        curl_slist* list = nullptr;
        // curl_slist_append copies the string, so the temporary may go away at once.
        for (const auto& [name, value] : r.headers) list = curl_slist_append(list, (name + ": " + value).c_str());
        if (!r.keepAlive && !HasHeader(r.headers, "Connection")) list = curl_slist_append(list, "Connection: close");
        if (r.method == "POST") {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            // No 100-continue round trip: the body follows the head at once.
            list = curl_slist_append(list, "Expect:");
            // No size is announced here; the read callback supplies the body and marks its end.
            if (r.chunkedUpload) {
                list = curl_slist_append(list, "Transfer-Encoding: chunked");
                curl_easy_setopt(easy, CURLOPT_READFUNCTION, &OnUpload);
                curl_easy_setopt(easy, CURLOPT_READDATA, t.get());
            } else {
                // libcurl keeps this pointer without copying, so the body must stay unchanged in
                // the Transfer until the handle is gone.
                curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.body.data());
                curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
            }
        } else if (r.method != "GET") {
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, r.method.c_str());
        }
        t->headerList = list;
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);

        if (NetworkPolicy::LoopbackOnly()) {
            std::string refusal = PolicyRefusal(nullptr, r.url);
            if (!refusal.empty()) {
                t->listener->OnFinished({TransferError::Connection, std::move(refusal)});
                return;
            }
            curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &OpenPolicySocket);
        }

        // The clocks start when the worker begins the transfer, not when Start queued it.
        t->started = t->lastActivity = t->windowStart = Clock::now();
        if (curl_multi_add_handle(m_multi, easy) != CURLM_OK) {
            TransferOutcome outcome{TransferError::Connection, "The request could not be started"};
            t->listener->OnFinished(outcome);
            return;
        }
        const TransferId id = t->id;
        // Moves the pointer, not the object, so the addresses given to libcurl above stay valid.
        m_active.emplace(id, std::move(t));
    }

    /// Lets held transfers go on once their listener has caught up.
    void ResumeCaughtUp() {
        std::vector<Transfer*> ready;
        for (const auto& [id, t] : m_active)
            if (t->paused && !t->listener->Backlogged()) ready.push_back(t.get());
        // An unpaused transfer may be held again at once by OnBody, which sets the flag anew;
        // clearing it has to come before the unpause or that would be lost.
        for (Transfer* t : ready) {
            t->paused = false;
            t->lastActivity = t->windowStart = Clock::now();  // held time is no stall
            t->windowBytes = 0;
            // May run the write callback at once, which may hold the transfer again.
            curl_easy_pause(t->easy, CURLPAUSE_CONT);
        }
    }

    // Ends a cancelled transfer silently: its listener gets no OnFinished. An unknown id is one
    // that has already ended.
    void Drop(TransferId id) {
        auto it = m_active.find(id);
        if (it == m_active.end()) return;
        curl_multi_remove_handle(m_multi, it->second->easy);
        m_active.erase(it);
    }

    // Takes the transfer out of the map and off the multi handle, then works out the outcome. The
    // local unique_ptr keeps it alive until the listener has been told.
    void Finish(TransferId id, CURLcode code) {
        auto it = m_active.find(id);
        if (it == m_active.end()) return;
        std::unique_ptr<Transfer> t = std::move(it->second);
        m_active.erase(it);
        curl_multi_remove_handle(m_multi, t->easy);
        TransferOutcome outcome;
        // The two causes set by the callbacks come before the curl code, which for them would only
        // tell of a failed write.
        if (!t->policyRefusal.empty()) {
            outcome = {TransferError::Connection, t->policyRefusal};
        } else if (t->rejected) {
            outcome = {TransferError::Rejected, "The received data was refused"};
        } else if (code == CURLE_OK) {
            // A response without a body did not pass through OnBody, so its head is delivered now.
            t->DeliverHead();
        } else {
            // A head that was complete before the failure is still news (a 206 that broke off).
            if (t->headComplete && t->head.statusCode != 0) t->DeliverHead();
            if (code == CURLE_OPERATION_TIMEDOUT) {
                outcome = {TransferError::TimedOut, "The operation has timed out"};
            } else {
                // The buffer holds libcurl's detailed text; when it is empty, the general text for
                // the code is used.
                std::string text = t->errorBuffer[0] ? t->errorBuffer : curl_easy_strerror(code);
                outcome = {TransferError::Connection, std::move(text)};
            }
        }
        t->listener->OnFinished(outcome);
    }

    // Collects first and removes afterwards, because erasing from the map while looping over it
    // would invalidate the iterator.
    void CheckTimeouts() {
        const auto now = Clock::now();
        std::vector<TransferId> expired;
        for (const auto& [id, t] : m_active) {
            const TransferRequest& r = t->request;
            auto since = [now](Clock::time_point p) {
                return std::chrono::duration_cast<std::chrono::milliseconds>(now - p).count();
            };
            // Both limits run from the start, so time spent on redirects counts, and the overall
            // limit goes on running while a transfer is held.
            bool out = (r.totalTimeoutMs > 0 && since(t->started) >= r.totalTimeoutMs) ||
                       (!t->headComplete && r.headTimeoutMs > 0 && since(t->started) >= r.headTimeoutMs);
            // A held transfer is quiet because the listener is behind, not because the server is.
            if (!out && r.stallTimeoutMs > 0 && !t->paused) {
                if (since(t->lastActivity) >= r.stallTimeoutMs) {
                    out = true;
                } else if (r.stallMinBytes > 1 && since(t->windowStart) >= r.stallTimeoutMs) {
                    out = t->windowBytes < r.stallMinBytes;
                    t->windowStart = now;
                    t->windowBytes = 0;
                }
            }
            if (out) expired.push_back(id);
        }
        for (TransferId id : expired) {
            auto it = m_active.find(id);
            std::unique_ptr<Transfer> t = std::move(it->second);
            m_active.erase(it);
            curl_multi_remove_handle(m_multi, t->easy);
            // Unlike Finish, this does not deliver a head that is still waiting, so the listener
            // may hear of the time-out alone.
            t->listener->OnFinished({TransferError::TimedOut, "The operation has timed out"});
        }
    }

    inline static std::atomic<CurlWorker*> s_started{nullptr};
    CURLM* m_multi = nullptr;
    std::thread m_thread;
    std::mutex m_mutex;
    bool m_stop = false;                               // under m_mutex
    std::vector<std::unique_ptr<Transfer>> m_starts;   // under m_mutex
    std::vector<TransferId> m_cancels;                 // under m_mutex
    std::unordered_map<TransferId, std::unique_ptr<Transfer>> m_active;  // worker thread only
};

} // namespace

// Gives -1 for an empty text, a sign or another non-digit. The limit of 18 digits keeps the sum
// within 64 bits, so the loop needs no overflow check.
std::int64_t ParseContentLength(std::string_view text) {
    text = Trim(text);
    if (text.empty() || text.size() > 18) return -1;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Adds one line to the head and returns true only for the blank line that ends it. Repeated
// headers are kept as separate entries in the order they came.
bool ReadHeaderLine(TransferHead& head, std::string_view line) {
    if (line.substr(0, 5) == "HTTP/") {
        // A new response: an interim 1xx, a redirect being followed, or the final one.
        head = TransferHead{};
        head.statusLine = std::string(Trim(line));
        // "HTTP/1.1 206 Partial Content" leaves "206 Partial Content", and the loop reads 206.
        // Without a space the rest is empty and the status stays 0.
        std::string_view rest = line.substr(line.find(' ') == std::string_view::npos ? line.size() : line.find(' ') + 1);
        int code = 0;
        for (std::size_t i = 0; i < rest.size() && i < 3 && rest[i] >= '0' && rest[i] <= '9'; ++i)
            code = code * 10 + (rest[i] - '0');
        head.statusCode = code;
        return false;
    }
    std::string_view trimmed = Trim(line);
    if (trimmed.empty()) return true;
    // Splits at the first colon, so the colons of a URL in a Location value are kept. A line
    // without a colon is skipped.
    auto colon = trimmed.find(':');
    if (colon == std::string_view::npos) return false;
    head.headers.emplace_back(std::string(Trim(trimmed.substr(0, colon))), std::string(Trim(trimmed.substr(colon + 1))));
    return false;
}


namespace {

/// Passes everything on and adds the road trace's "http_done" step.
class RoadTraceHttpListener : public TransferListener {
public:
    RoadTraceHttpListener(std::shared_ptr<TransferListener> inner, std::string url)
        : m_inner(std::move(inner)), m_url(std::move(url)) {}
    void OnHead(const TransferHead& head) override {
        // Remembered for the step in OnFinished; it stays 0 when the transfer ends without a head.
        m_status = head.statusCode;
        m_inner->OnHead(head);
    }
    bool OnData(const char* data, std::size_t size) override {
        m_bytes += size;
        return m_inner->OnData(data, size);
    }
    void OnFinished(const TransferOutcome& outcome) override {
        // Written at the end of the transfer, so a cancelled one, which gets no OnFinished, leaves
        // no such step.
        RoadTrace::Step("http_done", {{"url", m_url}, {"status", m_status}, {"bytes", m_bytes},
                                      {"error", outcome.message}});
        m_inner->OnFinished(outcome);
    }
    // Passed through because OnBody asks the outer listener; the inner one's backlog would
    // otherwise go unseen.
    bool Backlogged() const override { return m_inner->Backlogged(); }

private:
    std::shared_ptr<TransferListener> m_inner;
    std::string m_url;
    int m_status = 0;
    std::uint64_t m_bytes = 0;
};

/// The path of a URL ("http://h:1/a/b?q" -> "/a/b").
std::string RoadTraceRouteOf(const std::string& url) {
    const std::size_t scheme = url.find("://");
    // Skips past "://" so that its slashes are not taken for the path: in the example the search
    // starts at 7 and finds the slash at 10, and the "?" at 14 ends the route. A URL without a
    // path gives "/".
    const std::size_t start = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    if (start == std::string::npos) return "/";
    const std::size_t end = url.find_first_of("?#", start);
    return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

} // namespace

TransferId StartHttpTransfer(TransferRequest request, std::shared_ptr<TransferListener> listener) {
    if (RoadTrace::enabled()) {
        // The route and size only: bodies may carry keys and receipts.
        std::string range;
        for (const auto& [name, value] : request.headers)
            if (name == "Range") range = value;
        RoadTrace::Step("http", {{"method", request.method}, {"url", request.url}, {"route", RoadTraceRouteOf(request.url)},
                                 {"bytes", request.body.size()}, {"range", range}});
        // Wraps the listener while request.url can still be read; the request is moved away below.
        listener = std::make_shared<RoadTraceHttpListener>(std::move(listener), request.url);
    }
    return CurlWorker::Get().Start(std::move(request), std::move(listener));
}

void CancelHttpTransfer(TransferId id) {
    // Without a worker no HTTP transfer can be running, so a cancel does not start the thread just
    // to find nothing.
    if (CurlWorker* worker = CurlWorker::IfStarted()) worker->Cancel(id);
}

} // namespace Host::Net::detail
