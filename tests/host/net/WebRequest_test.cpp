// The engine web request: bodies into memory, forms, headers, the hooks of a
// custom download handler (on the main thread, in order), awaiting from a
// routine, local files, and every way a request can end.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "host/net/WebRequest.h"
#include "host/scene/GameObject.h"
#include "tests/support/ServerTest.h"
#include "support/LogCapture.h"

namespace {

using Host::WebRequest;
using Result = Host::WebRequest::Result;
using TestSupport::HttpServer;

// Records every hook as text, and on which thread it ran.
class RecordingHandler : public Host::DownloadHandler {
public:
    std::vector<std::string> calls;
    std::string body;
    bool onMainThread = true;
    int refuseAfter = -1;     // refuse the data once this many bytes arrived
    bool throwOnData = false;

protected:
    void OnResponse(const Host::WebResponseHead& head) override {
        // Without a Content-Range header the text ends in a blank, as in "response 200 ", and the
        // expected lists below spell that blank out.
        Note("response " + std::to_string(head.statusCode) + " " + head.GetHeader("Content-Range"));
    }
    void OnContentLength(std::int64_t n) override { Note("length " + std::to_string(n)); }
    bool OnData(const std::uint8_t* data, int n) override {
        if (calls.empty() || calls.back() != "data") Note("data");  // pieces vary in size: one mark per run
        // Thrown before the append, so body stays empty; the text comes back as the request's
        // error.
        if (throwOnData) throw std::runtime_error("disk full");
        body.append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(n));
        // With refuseAfter 1 the first byte is enough to refuse: body.size() is then 1 or more,
        // and 1 < 1 is false. The default of -1 accepts everything.
        return refuseAfter < 0 || static_cast<int>(body.size()) < refuseAfter;
    }
    void OnComplete() override { Note("complete"); }
    void OnDispose() override { Note("dispose"); }

private:
    // The list has no lock: it relies on the hooks running on the thread that steps the engine.
    // onMainThread records whether they did, and one hook noted elsewhere leaves it false for
    // good.
    void Note(std::string text) {
        onMainThread = onMainThread && std::this_thread::get_id() == m_main;
        calls.push_back(std::move(text));
    }
    // Taken when the handler is constructed, so a handler has to be created on the thread that
    // steps the engine.
    std::thread::id m_main = std::this_thread::get_id();
};

using Calls = std::vector<std::string>;

class WebRequestTest : public TestSupport::ServerTest {
protected:
    // True means the request ended in time, not that it succeeded; the outcome is left to
    // result().
    bool Finish(const std::shared_ptr<WebRequest>& request) {
        request->SendWebRequest();
        return StepUntil([&] { return request->isDone(); });
    }
    static std::string BufferText(const std::shared_ptr<WebRequest>& request) {
        // The cast is unchecked and holds only for a request that kept its default handler; a test
        // that installs another one reads that handler's own fields instead.
        return static_cast<Host::DownloadHandlerBuffer*>(request->downloadHandler().get())->text();
    }
};

TEST_F(WebRequestTest, GetReadsTheBodyIntoMemory) {
    auto request = WebRequest::Get(server().Url("/blob/25000"));
    ASSERT_TRUE(Finish(request));
    EXPECT_EQ(request->result(), Result::Success);
    EXPECT_EQ(request->error(), "");
    EXPECT_EQ(request->responseCode(), 200);
    EXPECT_EQ(request->downloadedBytes(), 25000u);
    EXPECT_EQ(request->downloadProgress(), 1.0f);
    EXPECT_EQ(request->GetResponseHeader("Content-Length"), "25000");
    EXPECT_EQ(BufferText(request), HttpServer::Blob(25000));
}

TEST_F(WebRequestTest, HandlerHooksRunInOrderOnTheMainThread) {
    WriteFile("pkg.zip", HttpServer::Blob(30000));
    auto handler = std::make_shared<RecordingHandler>();
    auto request = WebRequest::Get(server().Url("/files/pkg.zip"));
    request->SetRequestHeader("Range", "bytes=1000-");
    request->chunkedTransfer = true;  // nothing to upload: no effect on a GET
    request->SetDownloadHandler(handler);
    ASSERT_TRUE(Finish(request));
    // Of 30,000 bytes the range skips 1,000: the last index is 29,999, the announced length is
    // that of the part, 29,000, and the total appears only after the slash.
    EXPECT_EQ(handler->calls, (Calls{"response 206 bytes 1000-29999/30000", "length 29000", "data", "complete"}));
    EXPECT_TRUE(handler->onMainThread);
    EXPECT_EQ(handler->body, HttpServer::Blob(30000).substr(1000));
    EXPECT_TRUE(handler->isDone());
    EXPECT_EQ(request->result(), Result::Success);
    EXPECT_EQ(server().RequestsFor("/files/pkg.zip").at(0).range, "bytes=1000-");

    request->Dispose();  // the handler goes with the request
    // The test's own pointer keeps the handler readable after the request has let go of it.
    EXPECT_EQ(handler->calls.back(), "dispose");
    EXPECT_EQ(request->downloadHandler(), nullptr);
}

TEST_F(WebRequestTest, ChunkedBodyAnnouncesNoLength) {
    // 5,000 bytes in chunks of 700 make seven full chunks and one of 100, yet the handler's list
    // shows them as a single "data".
    server().SetFault("/blob/5000", "chunked", {{"chunk", 700}});
    auto handler = std::make_shared<RecordingHandler>();
    auto request = WebRequest::Get(server().Url("/blob/5000"));
    request->SetDownloadHandler(handler);
    ASSERT_TRUE(Finish(request));
    EXPECT_EQ(handler->calls, (Calls{"response 200 ", "data", "complete"}));
    EXPECT_EQ(handler->body, HttpServer::Blob(5000));
}

// A routine that awaits the request resumes only once the handler has heard everything.
class Awaiter : public Host::ScriptBehaviour {
public:
    std::shared_ptr<WebRequest> request;
    std::shared_ptr<RecordingHandler> handler;
    Calls seenOnResume;
    bool resumed = false;
    Host::Routine Run() {
        co_await request->SendWebRequest();
        // Copied in the first statement after the await: a resume that came before the last hook
        // would leave "complete" out of the copy.
        seenOnResume = handler->calls;
        resumed = true;
    }
};

TEST_F(WebRequestTest, RoutineAwaitsTheRequest) {
    auto* awaiter = Host::GameObject::Create("awaiter")->AddComponent<Awaiter>();
    awaiter->request = WebRequest::Get(server().Url("/blob/40000"));
    awaiter->handler = std::make_shared<RecordingHandler>();
    awaiter->request->SetDownloadHandler(awaiter->handler);
    awaiter->StartCoroutine(awaiter->Run());
    ASSERT_TRUE(StepUntil([&] { return awaiter->resumed; }));
    EXPECT_EQ(awaiter->seenOnResume, (Calls{"response 200 ", "length 40000", "data", "complete"}));
    EXPECT_TRUE(awaiter->request->isDone());
}

TEST_F(WebRequestTest, PostSendsFormsAndHeaders) {
    Host::WebForm form;
    form.AddField("order", "a b+c");
    // The same name twice is kept as two fields, in the order added.
    form.AddField("order", 7);
    auto withForm = WebRequest::Post(server().Url("/echo"), form);
    withForm->SetRequestHeader("X-Sign", "f00d");
    ASSERT_TRUE(Finish(withForm));
    auto withFields = WebRequest::Post(server().Url("/echo"), {{"version", "1.0.3"}, {"q", "x&y"}});
    withFields->chunkedTransfer = true;
    ASSERT_TRUE(Finish(withFields));

    const auto seen = server().RequestsFor("/echo");
    ASSERT_EQ(seen.size(), 2u);
    // The blank becomes %20, not +, and a real plus becomes %2b, so the two stay distinct for the
    // receiver. The Content-Length below counts the escaped text: 15 + 1 + 7 = 23.
    EXPECT_EQ(seen[0].body, "order=a%20b%2bc&order=7");
    EXPECT_EQ(seen[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(seen[0].Header("X-Sign"), "f00d");
    EXPECT_EQ(seen[0].Header("Content-Length"), "23");
    // An unescaped & would split the value and make y a field of its own.
    EXPECT_EQ(seen[1].body, "version=1.0.3&q=x%26y");
    EXPECT_EQ(seen[1].Header("Transfer-Encoding"), "chunked");
    EXPECT_FALSE(seen[1].HasHeader("Content-Length"));
    EXPECT_EQ(withFields->result(), Result::Success);
}

TEST_F(WebRequestTest, LocalFilesAreServedByPathAndFileAddress) {
    // At 64 KiB a piece, 150,000 bytes take at least three reads, so the comparison of the whole
    // text also checks how the pieces are joined.
    WriteFile("Android.zip", HttpServer::Blob(150000));  // more than one read piece
    const std::string path = (dir / "Android.zip").string();
    for (const std::string& address : {path, "file://" + path}) {
        SCOPED_TRACE(address);
        auto request = WebRequest::Get(address);
        ASSERT_TRUE(Finish(request));
        EXPECT_EQ(request->result(), Result::Success);
        EXPECT_EQ(request->responseCode(), 200);
        EXPECT_EQ(BufferText(request), HttpServer::Blob(150000));
    }
}

// Counts the bytes each frame hands over.
class FrameCountingHandler : public Host::DownloadHandler {
public:
    std::size_t thisFrame = 0;
    std::size_t total = 0;
    std::string head;  // the first bytes, to check the order of the pieces

protected:
    bool OnData(const std::uint8_t* data, int n) override {
        thisFrame += static_cast<std::size_t>(n);
        total += static_cast<std::size_t>(n);
        // Takes no more than is still lacking from 64: after a first piece of 40 bytes, 24 from
        // the next.
        if (head.size() < 64) head.append(reinterpret_cast<const char*>(data), std::min<std::size_t>(64 - head.size(), n));
        return true;
    }
};

TEST_F(WebRequestTest, SlowFramesHoldTheTransferBack) {
    // Frames far slower than the transfer: without a bound, one frame would
    // receive the whole body. Pieces are at most 64 KiB (file) or 16 KiB (network).
    constexpr std::size_t SIZE = 24 * 1024 * 1024;
    // A frame may exceed the queue limit by one piece of the largest kind, 65,536 bytes. The body,
    // 25,165,824 bytes, has to be larger than this bound, or the check on the largest frame would
    // prove nothing.
    const std::size_t bound = WebRequest::MAX_QUEUED_BYTES + 64 * 1024;
    WriteFile("big.bin", HttpServer::Blob(SIZE));
    for (const std::string& address : {(dir / "big.bin").string(), server().Url("/blob/" + std::to_string(SIZE))}) {
        SCOPED_TRACE(address);
        auto handler = std::make_shared<FrameCountingHandler>();
        auto request = WebRequest::Get(address);
        request->SetDownloadHandler(handler);
        request->SendWebRequest();
        std::size_t largest = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Stepped by hand instead of through StepUntil, because the count is cleared before each
        // frame and compared after it, and each frame is stretched by a sleep.
        while (!request->isDone() && std::chrono::steady_clock::now() < deadline) {
            handler->thisFrame = 0;
            engine.Step(1.0f / 60);
            largest = std::max(largest, handler->thisFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(15));  // a slow frame; the transfer runs on
        }
        ASSERT_TRUE(request->isDone());
        EXPECT_EQ(request->result(), Result::Success) << request->error();
        EXPECT_EQ(handler->total, SIZE);
        EXPECT_EQ(handler->head, HttpServer::Blob(64));
        EXPECT_LE(largest, bound);
        EXPECT_GT(largest, 0u);
    }
}

TEST_F(WebRequestTest, FailedEndings) {
    struct Row {
        std::string name;
        // A function, not a text, because some rows have to set a fault on the server; it runs
        // only when the row's turn comes.
        std::function<std::string()> arrange;  // returns the address
        Result result;
        std::string error;                     // "" : any non-empty text
        bool completeHook;
    };
    const std::string missing = (dir / "absent.zip").string();
    const std::vector<Row> rows = {
        {"missing file", [&] { return "file://" + missing; }, Result::ConnectionError,
         "Cannot read file '" + missing + "': No such file or directory", false},
        {"folder", [&] { return dir.str(); }, Result::ConnectionError,
         "Cannot read file '" + dir.str() + "': Is a directory", false},
        {"404", [&] { return server().Url("/status/404"); }, Result::ProtocolError, "HTTP/1.1 404 Not Found", true},
        {"500", [&] { return server().Url("/status/500"); }, Result::ProtocolError, "HTTP/1.1 500 Internal Server Error",
         true},
        {"reset mid-body",
         [&] {
             server().SetFault("/blob/20000", "reset", {{"after", 5000}});
             return server().Url("/blob/20000");
         },
         Result::ConnectionError, "", false},
        {"truncated",
         [&] {
             // Faults are set per address: one byte more gives this row its own path, apart from
             // the reset set for 20000.
             server().SetFault("/blob/20001", "truncate", {{"after", 5000}});
             return server().Url("/blob/20001");
         },
         Result::ConnectionError, "", false},
        {"no connection", [&] { return "http://127.0.0.1:" + std::to_string(TestSupport::ClosedPort()) + "/"; },
         Result::ConnectionError, "", false},
        {"unsupported", [&] { return std::string("ftp://127.0.0.1/x"); }, Result::ConnectionError,
         "Unsupported protocol: 'ftp://127.0.0.1/x'", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto handler = std::make_shared<RecordingHandler>();
        auto request = WebRequest::Get(row.arrange());
        request->SetDownloadHandler(handler);
        ASSERT_TRUE(Finish(request));
        EXPECT_EQ(request->result(), row.result);
        if (row.error.empty()) {
            EXPECT_FALSE(request->error().empty());
        } else {
            EXPECT_EQ(request->error(), row.error);
        }
        // An HTTP error status is still a complete answer, so the handler hears "complete" for 404
        // and 500 but not for a broken connection. calls is tested for being empty first, since
        // back() on an empty vector is undefined.
        EXPECT_EQ(!handler->calls.empty() && handler->calls.back() == "complete", row.completeHook);
        EXPECT_EQ(request->isNetworkError(), row.result == Result::ConnectionError);
        EXPECT_EQ(request->isHttpError(), row.result == Result::ProtocolError);
    }
}

TEST_F(WebRequestTest, TimeoutEndsASlowRequest) {
    // The 4000 ms delay has to outlast the timeout set below; a faster answer would end the
    // request with success.
    server().SetFault("/blob/10", "delay", {{"delay_ms", 4000}});
    auto request = WebRequest::Get(server().Url("/blob/10"));
    request->timeout = 1;
    ASSERT_TRUE(Finish(request));
    EXPECT_EQ(request->result(), Result::ConnectionError);
    EXPECT_EQ(request->error(), "Request timeout");
}

TEST_F(WebRequestTest, StallAndTotalTimeOuts) {
    struct Row {
        std::string name;
        std::string mode;
        nlohmann::json params;
        // A transfer counts as stalled when fewer than stallMinBytes arrive within stallMs; a 0
        // for stallMs or totalMs leaves that limit out of the row.
        int stallMs, stallMinBytes, totalMs;
        bool timesOut;
    };
    // At 2 bytes every 30 ms about 20 arrive in 300 ms, below 256, so the trickle times out. At
    // 200 bytes some 2,000 arrive, so the same limit is met and the body goes through. The last
    // row is just as steady, but its ten chunks need about 300 ms and the total limit is 200.
    const std::vector<Row> rows = {
        {"never answers", "hang", nlohmann::json::object(), 300, 1, 0, true},
        {"stops mid-body", "stall", {{"after", 500}}, 300, 1, 0, true},
        {"a trickle below the rate", "slow", {{"chunk", 2}, {"delay_ms", 30}}, 300, 256, 0, true},
        {"slow but steady", "slow", {{"chunk", 200}, {"delay_ms", 30}}, 300, 256, 0, false},
        {"steady, past the total", "slow", {{"chunk", 200}, {"delay_ms", 30}}, 0, 1, 200, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        server().Clear();
        server().SetFault("/blob/2000", row.mode, row.params);
        auto request = WebRequest::Get(server().Url("/blob/2000"));
        request->stallTimeoutMs = row.stallMs;
        request->stallMinBytes = row.stallMinBytes;
        request->totalTimeoutMs = row.totalMs;
        ASSERT_TRUE(Finish(request));
        if (row.timesOut) {
            EXPECT_EQ(request->result(), Result::ConnectionError);
            EXPECT_EQ(request->error(), WebRequest::TIMEOUT_ERROR);
        } else {
            EXPECT_EQ(request->result(), Result::Success) << request->error();
            EXPECT_EQ(request->downloadedBytes(), 2000u);
        }
    }
}

TEST_F(WebRequestTest, ConnectTimeOutEndsAConnectionThatIsNeverAccepted) {
    // A listening socket whose queue is full: the system drops further
    // connection attempts, so a connect neither succeeds nor fails.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    socklen_t len = sizeof addr;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        // Non-blocking, because connect on a blocking socket would hang here as soon as the queue
        // is full.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        fillers.push_back(fd);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the queue fills
    auto request = WebRequest::Get("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/x");
    request->connectTimeoutMs = 300;
    ASSERT_TRUE(Finish(request));
    EXPECT_EQ(request->result(), Result::ConnectionError);
    EXPECT_EQ(request->error(), WebRequest::TIMEOUT_ERROR);
    // The fillers stay open until the request has ended, since they are what keeps the queue full.
    for (int fd : fillers) ::close(fd);
    ::close(listener);
}

TEST_F(WebRequestTest, AbortEndsAtOnceAndDropsLateReports) {
    // Six chunks, 100 ms apart: once the first has arrived, most of the body is still to come when
    // Abort is called.
    server().SetFault("/blob/60000", "slow", {{"chunk", 10000}, {"delay_ms", 100}});
    auto handler = std::make_shared<RecordingHandler>();
    auto request = WebRequest::Get(server().Url("/blob/60000"));
    request->SetDownloadHandler(handler);
    auto op = request->SendWebRequest();
    ASSERT_TRUE(StepUntil([&] { return !handler->body.empty(); }));
    request->Abort();
    // Checked with no engine step in between: Abort itself ends the request and its operation.
    EXPECT_TRUE(request->isDone());
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(request->error(), "Request aborted");
    // Taken after Abort, so only what arrives later counts as a change.
    const Calls before = handler->calls;
    const std::size_t bytes = handler->body.size();

    // A second request run to its end gives stray reports of the first one time and engine steps
    // to surface.
    auto sentinel = WebRequest::Get(server().Url("/blob/10"));
    ASSERT_TRUE(Finish(sentinel));
    EXPECT_EQ(handler->calls, before);
    // The calls alone would not show a late piece: a "data" right after another adds no entry, but
    // the body grows.
    EXPECT_EQ(handler->body.size(), bytes);
}

TEST_F(WebRequestTest, RefusingOrFailingHandlerEndsTheRequest) {
    auto refusing = std::make_shared<RecordingHandler>();
    refusing->refuseAfter = 1;
    auto a = WebRequest::Get(server().Url("/blob/30000"));
    a->SetDownloadHandler(refusing);
    ASSERT_TRUE(Finish(a));
    EXPECT_EQ(a->result(), Result::DataProcessingError);
    EXPECT_EQ(a->error(), "The download handler refused the data");

    TestSupport::LogCapture log;
    auto throwing = std::make_shared<RecordingHandler>();
    throwing->throwOnData = true;
    auto b = WebRequest::Get(server().Url("/blob/30000"));
    b->SetDownloadHandler(throwing);
    ASSERT_TRUE(Finish(b));
    // The exception doesn't leave the engine step; the request ends with the exception's text,
    // where a refusal ends with a fixed one.
    EXPECT_EQ(b->result(), Result::DataProcessingError);
    EXPECT_EQ(b->error(), "disk full");
    // The list stops at "data": the completion hook isn't called once a data hook has thrown.
    EXPECT_EQ(throwing->calls, (Calls{"response 200 ", "length 30000", "data"}));
    bool logged = false;
    for (const auto& line : log.Lines()) logged = logged || line.text.find("disk full") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(WebRequestTest, SettingsAfterSendingAreRefused) {
    TestSupport::LogCapture log;
    auto request = WebRequest::Get(server().Url("/blob/10"));
    auto op = request->SendWebRequest();
    request->SetRequestHeader("Range", "bytes=5-");
    EXPECT_EQ(request->GetRequestHeader("Range"), "");
    // A second send starts nothing new: it returns the running operation and logs an error, the
    // second one counted below after that of the header.
    EXPECT_EQ(request->SendWebRequest(), op);
    EXPECT_EQ(log.Errors().size(), 2u);
    ASSERT_TRUE(StepUntil([&] { return request->isDone(); }));
    // With the range in force only five of the ten bytes would have come.
    EXPECT_EQ(BufferText(request).size(), 10u);
}

} // namespace
