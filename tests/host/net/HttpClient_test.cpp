// The HTTP client of the actions against the loopback server: whole and
// streamed bodies, the status rule, lying lengths, time-outs and abort. Every
// report must arrive on the main thread, through the frames.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "host/net/http/HttpClient.h"
#include "tests/support/ServerTest.h"

namespace {

using Host::Http::HttpClient;
using Host::Http::HttpResponse;
using Host::Http::ResponseMode;
using TestSupport::HttpServer;

// Sends requests from one HttpClient to a test server and checks the reports its callbacks
// receive. Each test makes a Reports object, passes Into(reports) as the callback and steps frames
// until the final report is in, then looks at the list. Faults set on the server for a path bring
// about the slow, chunked or falsely announced bodies. The client is new for each test, so changed
// time-outs and headers do not carry over.
class HttpClientTest : public TestSupport::ServerTest {
protected:
    /// Collects the reports of one request.
    struct Reports {
        std::vector<HttpResponse> list;
        bool onMainThread = true;
        // A request is over when its newest report is marked final; an empty list means nothing
        // has come yet.
        bool Final() const { return !list.empty() && list.back().isFinal; }
        std::string Body() const {
            std::string all;
            for (const auto& r : list) all += r.GetText();
            return all;
        }
    };
    // Must be called on the main thread, whose id it keeps for the comparison. The callback holds
    // a reference to the reports, so they have to outlive the request or the client that runs it.
    Host::Http::ResponseCallback Into(Reports& reports) {
        const auto main = std::this_thread::get_id();
        return [&reports, main](const HttpResponse& r) {
            // Once one report has come on another thread the flag stays false, whatever follows.
            reports.onMainThread = reports.onMainThread && std::this_thread::get_id() == main;
            reports.list.push_back(r);
        };
    }
    HttpClient client;
};

TEST_F(HttpClientTest, WholeModeReportsTheBodyOnceOnTheMainThread) {
    Reports reports;
    client.Get(server().Url("/blob/25000"), ResponseMode::Whole, Into(reports));
    // The request counts as in flight from the call to Get until its final report has been
    // delivered.
    EXPECT_EQ(client.InFlightCount(), 1u);
    ASSERT_TRUE(StepUntil([&] { return reports.Final(); }));
    ASSERT_EQ(reports.list.size(), 1u);
    const HttpResponse& r = reports.list[0];
    EXPECT_TRUE(r.isSuccess);
    EXPECT_EQ(r.statusCode, 200);
    EXPECT_EQ(r.contentLength, 25000);
    EXPECT_EQ(r.totalRead, 25000);
    EXPECT_EQ(r.percentComplete, 100);
    EXPECT_EQ(r.GetText(), HttpServer::Blob(25000));
    EXPECT_EQ(r.GetHeader("content-type"), "application/octet-stream");
    EXPECT_TRUE(r.error.empty());
    EXPECT_TRUE(reports.onMainThread);
    EXPECT_EQ(client.InFlightCount(), 0u);
}

TEST_F(HttpClientTest, StreamModeCutsTheBodyIntoBlocksOfTenThousand) {
    struct Row {
        int size;
        std::vector<std::size_t> blocks;
        std::vector<int> percents;
    };
    // Percentages are the bytes read so far against the announced length: for 25000 bytes, 10000
    // give 40, 20000 give 80 and the rest 100. An empty body still yields one final report, with
    // an empty block at 100.
    const std::vector<Row> rows = {
        {25000, {10000, 10000, 5000}, {40, 80, 100}},
        {20000, {10000, 10000, 0}, {50, 100, 100}},  // the last, empty block follows the one that reached 100
        {0, {0}, {100}},
        {9999, {9999}, {100}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.size);
        Reports reports;
        client.Get(server().Url("/blob/" + std::to_string(row.size)), ResponseMode::Stream, Into(reports));
        ASSERT_TRUE(StepUntil([&] { return reports.Final(); }));
        std::vector<std::size_t> blocks;
        std::vector<int> percents;
        for (std::size_t i = 0; i < reports.list.size(); ++i) {
            const auto& r = reports.list[i];
            blocks.push_back(r.dataLength());
            percents.push_back(r.percentComplete);
            EXPECT_TRUE(r.isSuccess);
            // Exactly the last report may be final; an earlier final mark would end the wait above
            // too soon.
            EXPECT_EQ(r.isFinal, i + 1 == reports.list.size());
            EXPECT_EQ(r.contentLength, row.size);
        }
        EXPECT_EQ(blocks, row.blocks);
        EXPECT_EQ(percents, row.percents);
        EXPECT_EQ(reports.Body(), HttpServer::Blob(static_cast<std::size_t>(row.size)));
        EXPECT_EQ(reports.list.back().totalRead, row.size);
    }
}

TEST_F(HttpClientTest, ChunkedBodyWithoutLengthStreamsCompletely) {
    server().SetFault("/blob/25000", "chunked", {{"chunk", 3000}});
    Reports reports;
    client.Get(server().Url("/blob/25000"), ResponseMode::Stream, Into(reports));
    ASSERT_TRUE(StepUntil([&] { return reports.Final(); }));
    // The server's 3000-byte chunks do not show through: the client gathers them into its own
    // blocks of 10000, 10000 and 5000.
    ASSERT_EQ(reports.list.size(), 3u);
    for (const auto& r : reports.list) {
        // A length of -1 means that the server announced none.
        EXPECT_EQ(r.contentLength, -1);
        EXPECT_EQ(r.percentComplete, 100);  // no length: always 100
    }
    EXPECT_EQ(reports.Body(), HttpServer::Blob(25000));
}

TEST_F(HttpClientTest, StatusDecidesSuccessAndFailuresCarryNoBody) {
    struct Row {
        int status;
        bool success;
        std::string error;
    };
    const std::vector<Row> rows = {
        {200, true, ""},
        {204, true, ""},
        {301, false, "The remote server returned an error: (301) Moved Permanently."},  // no Location: not followed
        {404, false, "The remote server returned an error: (404) Not Found."},
        {500, false, "The remote server returned an error: (500) Internal Server Error."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.status);
        // A status without a body to cut up gives a single report in either mode.
        for (ResponseMode mode : {ResponseMode::Whole, ResponseMode::Stream}) {
            Reports reports;
            client.Get(server().Url("/status/" + std::to_string(row.status)), mode, Into(reports));
            ASSERT_TRUE(StepUntil([&] { return reports.Final(); }));
            ASSERT_EQ(reports.list.size(), 1u);
            const auto& r = reports.list[0];
            EXPECT_EQ(r.statusCode, row.status);
            EXPECT_EQ(r.isSuccess, row.success);
            EXPECT_EQ(r.error, row.error);
            if (!row.success) {
                // A failure has a null data pointer, so a callback has to look at isSuccess before
                // it uses the data.
                EXPECT_EQ(r.data, nullptr);
            }
        }
    }
}

TEST_F(HttpClientTest, LyingContentLengthIsReportedAsIs) {
    // Longer than sent: the body breaks off, a failure without a response.
    server().SetFault("/blob/1000", "lie_long", {{"extra", 50}});
    Reports longer;
    client.Get(server().Url("/blob/1000"), ResponseMode::Whole, Into(longer));
    ASSERT_TRUE(StepUntil([&] { return longer.Final(); }));
    ASSERT_EQ(longer.list.size(), 1u);
    EXPECT_FALSE(longer.list[0].isSuccess);
    // A body that breaks off is reported with status 500, as are a refused connection, a time-out
    // and an abort.
    EXPECT_EQ(longer.list[0].statusCode, 500);
    EXPECT_FALSE(longer.list[0].error.empty());
    EXPECT_EQ(longer.list[0].data, nullptr);

    // Shorter than sent (a chunked body): the announced length stays what it was.
    server().SetFault("/blob/1000", "lie_short", {{"less", 10}});
    Reports shorter;
    client.Get(server().Url("/blob/1000"), ResponseMode::Whole, Into(shorter));
    ASSERT_TRUE(StepUntil([&] { return shorter.Final(); }));
    ASSERT_EQ(shorter.list.size(), 1u);
    EXPECT_EQ(shorter.list[0].contentLength, 990);
    EXPECT_EQ(shorter.list[0].totalRead, 1000);
    // The percentage is not capped: 1000 of 990 announced bytes is 101.01, cut to 101.
    EXPECT_EQ(shorter.list[0].percentComplete, 101);
}

TEST_F(HttpClientTest, PostSendsTheBodyWithItsTypeAndLength) {
    Reports reports;
    client.Post(server().Url("/echo"), "a=1&b=%20", "application/x-www-form-urlencoded", ResponseMode::Whole,
                Into(reports));
    ASSERT_TRUE(StepUntil([&] { return reports.Final(); }));
    ASSERT_TRUE(reports.list[0].isSuccess);
    const auto seen = server().RequestsFor("/echo");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    // The body goes out as given; the %20 in it is not escaped a second time, which is also why
    // the length is 9.
    EXPECT_EQ(seen[0].body, "a=1&b=%20");
    EXPECT_EQ(seen[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(seen[0].Header("Content-Length"), "9");
    // Without an Expect header the body is sent at once, not held back for an interim "100
    // Continue" answer.
    EXPECT_FALSE(seen[0].HasHeader("Expect"));
}

TEST_F(HttpClientTest, ExtraHeadersAndKeepAliveOff) {
    client.headers.emplace_back("X-Token", "abc");
    client.keepAlive = false;
    Reports reports;
    client.Get(server().Url("/blob/10"), ResponseMode::Whole, Into(reports));
    ASSERT_TRUE(StepUntil([&] { return reports.Final(); }));
    const auto seen = server().RequestsFor("/blob/10");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Header("X-Token"), "abc");
    EXPECT_EQ(seen[0].Header("Connection"), "close");
}

TEST_F(HttpClientTest, NoConnectionIsAFailureOfStatus500) {
    // Nothing listens on this port, so the failure comes from connecting and not from any answer.
    Reports reports;
    client.Get("http://127.0.0.1:" + std::to_string(TestSupport::ClosedPort()) + "/x", ResponseMode::Whole, Into(reports));
    ASSERT_TRUE(StepUntil([&] { return reports.Final(); }));
    ASSERT_EQ(reports.list.size(), 1u);
    EXPECT_EQ(reports.list[0].statusCode, 500);
    EXPECT_FALSE(reports.list[0].isSuccess);
    EXPECT_FALSE(reports.list[0].error.empty());
}

TEST_F(HttpClientTest, TimeOutsEndTheRequest) {
    // No head within the request time-out.
    server().SetFault("/blob/10", "delay", {{"delay_ms", 3000}});
    // 200 ms is far below the server's delay of 3000 ms, so the time-out is sure to come first.
    client.timeout = 200;
    Reports head;
    client.Get(server().Url("/blob/10"), ResponseMode::Whole, Into(head));
    ASSERT_TRUE(StepUntil([&] { return head.Final(); }));
    EXPECT_EQ(head.list[0].statusCode, 500);
    EXPECT_EQ(head.list[0].error, HttpClient::TIMED_OUT_ERROR);

    // The body pauses longer than the read time-out.
    server().SetFault("/blob/3000", "slow", {{"chunk", 1000}, {"delay_ms", 3000}});
    // The request time-out goes back to its default so that only the read time-out can end the
    // second request.
    client.timeout = HttpClient::DEFAULT_TIMEOUT;
    client.readWriteTimeout = 200;
    Reports body;
    client.Get(server().Url("/blob/3000"), ResponseMode::Whole, Into(body));
    ASSERT_TRUE(StepUntil([&] { return body.Final(); }));
    EXPECT_EQ(body.list[0].statusCode, 500);
    EXPECT_EQ(body.list[0].error, HttpClient::TIMED_OUT_ERROR);
}

TEST_F(HttpClientTest, AbortReportsOnceAndNothingAfterIt) {
    // Five chunks with pauses of 100 ms keep the request running well after its first block, which
    // leaves time to abort it.
    server().SetFault("/blob/50000", "slow", {{"chunk", 10000}, {"delay_ms", 100}});
    Reports aborted;
    const auto id = client.Get(server().Url("/blob/50000"), ResponseMode::Stream, Into(aborted));
    ASSERT_TRUE(StepUntil([&] { return !aborted.list.empty(); }));  // a block or two have come
    client.Abort();
    // Abort takes the request off the client's books at once, before any further frame; aborting
    // it again by its id therefore finds nothing and returns false.
    EXPECT_EQ(client.InFlightCount(), 0u);
    EXPECT_FALSE(client.Abort(id));
    // Counted after Abort but before the next frame: the abort's own report is still to come,
    // which makes the total below one more than this.
    const std::size_t before = aborted.list.size();

    // A later request on the same transfer thread: by its end, anything the
    // aborted one still had queued has been delivered (and must be dropped).
    Reports sentinel;
    client.Get(server().Url("/blob/10"), ResponseMode::Whole, Into(sentinel));
    ASSERT_TRUE(StepUntil([&] { return sentinel.Final(); }));

    ASSERT_EQ(aborted.list.size(), before + 1);
    const auto& last = aborted.list.back();
    EXPECT_TRUE(last.isFinal);
    EXPECT_FALSE(last.isSuccess);
    EXPECT_EQ(last.statusCode, 500);
    EXPECT_EQ(last.error, "The request was aborted");
    // The blocks delivered before the abort stay ordinary, unfinished reports; only the abort's
    // report closes the list.
    for (std::size_t i = 0; i < before; ++i) EXPECT_FALSE(aborted.list[i].isFinal);
}

TEST_F(HttpClientTest, DestroyingTheClientSilencesItsRequests) {
    Reports reports;
    {
        // The client is destroyed at the end of this scope with its request still pending, while
        // the reports live on outside to show any late call.
        HttpClient shortLived;
        shortLived.Get(server().Url("/blob/25000"), ResponseMode::Whole, Into(reports));
    }
    // The second request runs on a client that is still alive; stepping until it ends gives a
    // stray report of the first one the frames it would need to arrive.
    Reports sentinel;
    client.Get(server().Url("/blob/10"), ResponseMode::Whole, Into(sentinel));
    ASSERT_TRUE(StepUntil([&] { return sentinel.Final(); }));
    EXPECT_TRUE(reports.list.empty());
}

} // namespace
