// Many transfers at once on the shared transfer thread, with aborts and
// disposals in between: every report reaches the main thread intact, aborted
// requests report exactly once. Also run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/net/WebRequest.h"
#include "host/net/http/HttpClient.h"
#include "tests/support/ServerTest.h"

namespace {

using Host::Http::HttpClient;
using Host::Http::HttpResponse;
using Host::Http::ResponseMode;
using TestSupport::HttpServer;

// Runs many transfers side by side and checks that each one ends with its own result. One test
// mixes whole and streamed downloads with aborts on separate HttpClient objects, the other
// disposes of half its WebRequests while they run. Both start everything first, then step frames
// until the last request is done, and only then compare.
class HttpClientConcurrency : public TestSupport::ServerTest {};

TEST_F(HttpClientConcurrency, ParallelStreamsAndAborts) {
    constexpr int COUNT = 24;
    std::vector<std::unique_ptr<HttpClient>> clients;
    // Both vectors get their full size before the first request, so a callback only ever writes to
    // its own slot.
    std::vector<std::string> bodies(COUNT);
    std::vector<std::vector<HttpResponse>> reports(COUNT);
    for (int i = 0; i < COUNT; ++i) {
        // Sizes run from 5000 to 78991 and no two are equal; each request thus has its own path,
        // and a fault set for one leaves the others alone.
        const int size = 5000 + i * 3217;
        // The requests to be aborted are slowed to 4000 bytes every 20 ms, so that they cannot
        // finish before the abort.
        if (i % 3 == 0) server().SetFault("/blob/" + std::to_string(size), "slow", {{"chunk", 4000}, {"delay_ms", 20}});
        clients.push_back(std::make_unique<HttpClient>());
        clients.back()->downloadBlockSize = 1000 + i * 97;
        // The index is captured by value because the callback runs after the loop has moved on.
        clients.back()->Get(server().Url("/blob/" + std::to_string(size)), i % 2 ? ResponseMode::Stream : ResponseMode::Whole,
                            [&, i](const HttpResponse& r) {
                                reports[i].push_back(r);
                                bodies[i] += r.GetText();
                            });
    }
    // Abort every third request once it has started to report (or at once).
    for (int i = 0; i < COUNT; i += 3) clients[i]->Abort();
    // Aborted requests are waited for as well: they too owe a final report.
    ASSERT_TRUE(StepUntil([&] {
        for (const auto& list : reports)
            if (list.empty() || !list.back().isFinal) return false;
        return true;
    }));
    for (int i = 0; i < COUNT; ++i) {
        SCOPED_TRACE(i);
        const int size = 5000 + i * 3217;
        const auto& last = reports[i].back();
        if (i % 3 == 0) {
            EXPECT_EQ(last.error, HttpClient::ABORTED_ERROR);
            int finals = 0;
            for (const auto& r : reports[i]) finals += r.isFinal ? 1 : 0;
            EXPECT_EQ(finals, 1);
        } else {
            EXPECT_TRUE(last.isSuccess);
            EXPECT_EQ(bodies[i], HttpServer::Blob(static_cast<std::size_t>(size)));
        }
        EXPECT_EQ(clients[i]->InFlightCount(), 0u);
    }
}

TEST_F(HttpClientConcurrency, WebRequestsDisposedWhileRunning) {
    std::vector<std::shared_ptr<Host::WebRequest>> requests;
    for (int i = 0; i < 16; ++i) {
        requests.push_back(Host::WebRequest::Get(server().Url("/blob/" + std::to_string(20000 + i))));
        requests.back()->SendWebRequest();
    }
    for (int i = 0; i < 16; i += 2) requests[i]->Dispose();
    // Disposed requests must also become done, or this wait would fail.
    ASSERT_TRUE(StepUntil([&] {
        for (const auto& r : requests)
            if (!r->isDone()) return false;
        return true;
    }));
    for (int i = 1; i < 16; i += 2) {
        EXPECT_EQ(requests[i]->result(), Host::WebRequest::Result::Success);
        // Every request has a different size, so a result given to the wrong request would show
        // here.
        EXPECT_EQ(requests[i]->downloadedBytes(), static_cast<std::uint64_t>(20000 + i));
    }
    for (int i = 0; i < 16; i += 2) EXPECT_EQ(requests[i]->error(), "Request aborted");
}

} // namespace
