// The HTTP actions against the loopback server, driven by the frame loop:
// the bytes each POST mode sends, the status rule, the block assembly of a
// DownloadAction (lengths missing or lying), and one result per request
// across resets, disposal and restarts.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/Action/ActionSystem.h"
#include "Core/Http/DownloadAction.h"
#include "Core/Http/GetAction.h"
#include "Core/Http/PostAction.h"
#include "Core/Http/PostWebRequestAction.h"
#include "Core/Http/UploadAction.h"
#include "host/net/http/HttpStatus.h"
#include "support/LogCapture.h"
#include "tests/support/ServerTest.h"

namespace {

using namespace VornEngine::Core;
using Host::Http::ByteArray;
using TestSupport::HttpServer;

// What an action broadcast, in order.
struct Trace {
    std::vector<std::string> events;  // "succeed", "failed", "progress 40", "completed", "disposed"
    // For a download this holds failures alone, because its success delivers bytes and no
    // response.
    std::vector<HttpResponse> responses;
    ByteArray bytes;
    // Successes and failures are counted together, so a value of 1 proves that a request had a
    // single outcome.
    int results = 0;
    // The flag the frame loop waits for. A test that runs the action again must set it back to
    // false first.
    bool completed = false;

    // A DownloadAction passes a ByteArray with HttpSucceed and the other actions a response, so
    // download has to fit the action being watched. The callbacks keep a pointer to this object,
    // which must therefore stay in place as long as the action can broadcast.
    void Watch(ActionBase& action, bool download = false) {
        if (download) {
            action.BindCallback(ActionEvent::HttpSucceed, ByteArrayCallback([this](const ByteArray& b) {
                                    events.push_back("succeed");
                                    bytes = b;
                                    ++results;
                                }));
            action.BindCallback(ActionEvent::HttpProgress, ProgressCallback([this](int p) {
                                    events.push_back("progress " + std::to_string(p));
                                }));
        } else {
            action.BindCallback(ActionEvent::HttpSucceed, HttpResponseCallback([this](const HttpResponse& r) {
                                    events.push_back("succeed");
                                    responses.push_back(r);
                                    ++results;
                                }));
        }
        action.BindCallback(ActionEvent::HttpFailled, HttpResponseCallback([this](const HttpResponse& r) {
                                events.push_back("failed");
                                responses.push_back(r);
                                ++results;
                            }));
        action.BindCallback(ActionEvent::Completed, ActionEventCallback<>([this] {
                                // A further Completed is not recorded while the flag is set, so
                                // the event list shows one per run.
                                if (!completed) events.push_back("completed");
                                completed = true;
                            }));
        action.BindCallback(ActionEvent::Disposed, ActionEventCallback<>([this] { events.push_back("disposed"); }));
    }
};

using Events = std::vector<std::string>;

class HttpActionTest : public TestSupport::ServerTest {
protected:
    /// Starts the action and steps frames until its Completed event.
    template <class A>
    bool Run(const std::shared_ptr<A>& action, Trace& trace, bool download = false) {
        // Bound before Start, so that an action which fails at once cannot broadcast unheard.
        trace.Watch(*action, download);
        action->Start();
        return StepUntil([&] { return trace.completed; });
    }
    /// A request on the same transfer thread, run to its end: afterwards
    /// nothing an earlier, aborted request still had queued can arrive.
    void Drain() {
        // The sentinel uses a URL and a Trace of its own, so the request counts and events that a
        // test examines stay unchanged.
        auto sentinel = std::make_shared<GetAction>(server().Url("/blob/1"));
        Trace t;
        ASSERT_TRUE(Run(sentinel, t));
    }
};

// ---- bytes on the wire ----------------------------------------------------------

TEST_F(HttpActionTest, PostBodiesByteForByte) {
    struct Row {
        std::string name;
        // Selects the second constructor argument of PostAction, which decides how duplicates are
        // treated and how bytes are escaped.
        bool webForm;
        std::function<void(PostAction&)> fill;
        std::string body;
    };
    // Letters, digits and dots need no escaping, so both modes must produce this same text, with
    // the fields in the order they were added.
    const std::string shell = "version=1.0.3&platform=android&channel=google&packageId=com.tavik.vdn&language=en";
    auto shellFields = [](PostAction& a) {
        a.AddField("version", "1.0.3").AddField("platform", "android").AddField("channel", "google");
        a.AddField("packageId", "com.tavik.vdn").AddField("language", "en");
    };
    // The two modes differ in two ways. The url mode keeps the first value of a repeated key and
    // escapes with upper-case hex digits, while the form mode keeps duplicates and uses lower
    // case. The UTF-8 bytes C3 A9 thus become %C3%A9 or %c3%a9. In the last row 1e20f is written
    // as 1E+20, and its plus sign is then escaped to %2b.
    const std::vector<Row> rows = {
        {"url: first value of a key stays", false, [](PostAction& a) { a.AddField("a", "1").AddField("a", "2"); }, "a=1"},
        {"form: duplicates kept", true, [](PostAction& a) { a.AddField("a", "1").AddField("a", "2"); }, "a=1&a=2"},
        {"url: no fields", false, [](PostAction&) {}, ""},
        {"form: no fields", true, [](PostAction&) {}, ""},
        {"url: space", false, [](PostAction& a) { a.AddField("k", "a b"); }, "k=a%20b"},
        {"form: space", true, [](PostAction& a) { a.AddField("k", "a b"); }, "k=a%20b"},
        // Changed on purpose: a plus sign is escaped so it cannot be read as a space.
        {"url: plus is escaped (%2B)", false, [](PostAction& a) { a.AddField("k", "1+1"); }, "k=1%2B1"},
        {"form: plus", true, [](PostAction& a) { a.AddField("k", "1+1"); }, "k=1%2b1"},
        {"url: & and = cannot split pairs", false, [](PostAction& a) { a.AddField("k&x", "v=y#z"); }, "k%26x=v%3Dy%23z"},
        {"form: & and =", true, [](PostAction& a) { a.AddField("k&x", "v=y#z"); }, "k%26x=v%3dy%23z"},
        {"url: UTF-8", false, [](PostAction& a) { a.AddField("n", "\xc3\xa9"); }, "n=%C3%A9"},
        {"form: UTF-8", true, [](PostAction& a) { a.AddField("n", "\xc3\xa9"); }, "n=%c3%a9"},
        {"url: the shell's plain tokens", false, shellFields, shell},
        {"form: the shell's plain tokens", true, shellFields, shell},
        {"url: numbers", false,
         [](PostAction& a) {
             // The first value is an 8-bit type that a stream would print as a character, so the
             // row makes sure that it is sent as the number 255. The last one does not fit in 32
             // bits.
             a.AddField("b", std::uint8_t{255}).AddField("i", -5).AddField("f", 1.5f).AddField("l", std::int64_t{1000000000000});
         },
         "b=255&i=-5&f=1.5&l=1000000000000"},
        {"form: float text", true, [](PostAction& a) { a.AddField("f", 0.1f).AddField("g", 1e20f); }, "f=0.1&g=1E%2b20"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        server().Clear();
        auto post = std::make_shared<PostAction>(server().Url("/echo"), row.webForm);
        row.fill(*post);
        Trace trace;
        ASSERT_TRUE(Run(post, trace));
        EXPECT_EQ(trace.events, (Events{"succeed", "completed"}));
        const auto seen = server().RequestsFor("/echo");
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].method, "POST");
        EXPECT_EQ(seen[0].body, row.body);
        EXPECT_EQ(seen[0].Header("Content-Type"), "application/x-www-form-urlencoded");
        // The length is that of the escaped text: k=a%20b counts 7 bytes, although the value has
        // three characters. A post without fields still states a length of 0 and the form content
        // type.
        EXPECT_EQ(seen[0].Header("Content-Length"), std::to_string(row.body.size()));
    }
}

// The action keeps the form's state from the moment it is built, so a caller may go on changing
// its own form. The slash arrives as %2f, in the lower-case style of the form mode.
TEST_F(HttpActionTest, PostWebRequestActionSendsTheFormAsItWasAtConstruction) {
    Host::WebForm form;
    form.AddField("orderId", "a/1");
    auto post = std::make_shared<PostWebRequestAction>(server().Url("/echo"), form);
    form.AddField("late", "x");  // not sent
    Trace trace;
    ASSERT_TRUE(Run(post, trace));
    const auto seen = server().RequestsFor("/echo");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].body, "orderId=a%2f1");
    EXPECT_EQ(seen[0].Header("Content-Type"), "application/x-www-form-urlencoded");
}

// The upload type is declared only: started, it sends nothing and never completes.
TEST_F(HttpActionTest, UploadActionIsDeclaredAndSendsNothing) {
    auto upload = std::make_shared<UploadAction>(server().Url("/echo"));
    Trace trace;
    // Watched and started by hand, because Run waits for a Completed event that does not come
    // here.
    trace.Watch(*upload, false);
    upload->Start();
    engine.StepFrames(10, 0.02f);
    Drain();  // anything the upload had sent would have arrived before this
    EXPECT_TRUE(trace.events.empty());
    EXPECT_FALSE(upload->isCompleted());
    EXPECT_TRUE(server().RequestsFor("/echo").empty());
}

// ---- status ------------------------------------------------------------------------

TEST_F(HttpActionTest, StatusDecidesTheEventAndNamesTheError) {
    struct Row {
        int status;
        std::string event;
        std::string name;  // what the shell shows
    };
    // 204 is a success without a body, so not just 200 counts. An error status still ends with
    // Completed, which means that Completed alone says nothing about the outcome.
    const std::vector<Row> rows = {
        {200, "succeed", "OK"},
        {204, "succeed", "NoContent"},
        {404, "failed", "NotFound"},
        {500, "failed", "InternalServerError"},
        {503, "failed", "ServiceUnavailable"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.status);
        auto get = std::make_shared<GetAction>(server().Url("/status/" + std::to_string(row.status)));
        Trace trace;
        ASSERT_TRUE(Run(get, trace));
        EXPECT_EQ(trace.events, (Events{row.event, "completed"}));
        ASSERT_EQ(trace.responses.size(), 1u);
        EXPECT_EQ(trace.responses[0].statusCode, row.status);
        EXPECT_EQ(Host::Http::StatusCodeName(trace.responses[0].statusCode), row.name);
        if (row.event == "succeed") {
            // 200 and 204 are the two successful rows, and that is why the other text can be
            // written out in full.
            EXPECT_EQ(trace.responses[0].GetText(), row.status == 204 ? "" : "status 200");
        }
    }
}

TEST_F(HttpActionTest, TransportFailuresAreStatus500) {
    struct Row {
        std::string name;
        std::function<std::shared_ptr<GetAction>()> make;
        std::string error;  // "" : any
    };
    // The rows hold functions and not finished actions, so a fault is set up right before the
    // request that is meant to meet it.
    const std::vector<Row> rows = {
        {"no connection",
         [] { return std::make_shared<GetAction>("http://127.0.0.1:" + std::to_string(TestSupport::ClosedPort()) + "/"); }, ""},
        {"request time-out",
         [&] {
             // The answer is held back for 3000 ms, far beyond the time-out of 200, so the
             // time-out is certain to come first.
             server().SetFault("/blob/5", "delay", {{"delay_ms", 3000}});
             auto a = std::make_shared<GetAction>(server().Url("/blob/5"));
             a->SetTimeout(200);
             return a;
         },
         "The operation has timed out"},
        {"reset mid-body",
         [&] {
             // The answer has begun and 1000 of 30000 bytes are sent when the connection breaks. A
             // body cut short must count as a failure and not as a short success.
             server().SetFault("/blob/30000", "reset", {{"after", 1000}});
             return std::make_shared<GetAction>(server().Url("/blob/30000"));
         },
         ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto get = row.make();
        Trace trace;
        ASSERT_TRUE(Run(get, trace));
        EXPECT_EQ(trace.events, (Events{"failed", "completed"}));
        // When the transfer breaks there is no usable HTTP status, so 500 stands in for it. The
        // code alone cannot tell this from a server that really answered 500, but the error text
        // can.
        EXPECT_EQ(trace.responses[0].statusCode, 500);
        EXPECT_EQ(Host::Http::StatusCodeName(trace.responses[0].statusCode), "InternalServerError");
        if (row.error.empty()) {
            EXPECT_FALSE(trace.responses[0].error.empty());
        } else {
            EXPECT_EQ(trace.responses[0].error, row.error);
        }
    }
}

TEST_F(HttpActionTest, InvalidUrlFailsWithALoggedError) {
    // Created before the action, so the error is captured whether it is logged on construction or
    // on start.
    TestSupport::LogCapture log;
    auto get = std::make_shared<GetAction>("not a url");
    Trace trace;
    ASSERT_TRUE(Run(get, trace));
    EXPECT_EQ(trace.events, (Events{"failed", "completed"}));
    EXPECT_EQ(trace.responses[0].statusCode, 500);
    EXPECT_EQ(trace.responses[0].error.rfind("Invalid URI: ", 0), 0u);
    // The parsed address stays empty instead of holding a half-read one. The failure reaches the
    // caller through the usual events, and the log carries a single error that quotes the text.
    EXPECT_FALSE(get->uri().has_value());
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("'not a url'"), std::string::npos);
}

// HttpSucceed carries a response, yet a callback without parameters may be bound to it and must
// still be called once.
TEST_F(HttpActionTest, CallbacksWithoutArgumentMayBeBound) {
    auto get = std::make_shared<GetAction>(server().Url("/blob/3"));
    int succeeded = 0;
    bool completed = false;
    get->BindCallback(ActionEvent::HttpSucceed, ActionEventCallback<>([&] { ++succeeded; }));
    get->BindCallback(ActionEvent::Completed, ActionEventCallback<>([&] { completed = true; }));
    get->Start();
    ASSERT_TRUE(StepUntil([&] { return completed; }));
    EXPECT_EQ(succeeded, 1);
}

// ---- DownloadAction ------------------------------------------------------------------

TEST_F(HttpActionTest, DownloadAssemblesBlocks) {
    struct Row {
        std::string name;
        std::string path;
        std::string fault;
        nlohmann::json params;
        Events events;
        std::size_t size;
    };
    // Progress is reported per block of 10000 bytes. For 25000 bytes that gives 10000/25000 = 40,
    // 20000/25000 = 80 and then 100. Without a known length there is nothing to divide by, so each
    // block reports 100: three times for 25000 bytes and twice for 12000. The server's chunk size
    // of 4000 does not show in the events, since blocks are filled regardless of it.
    const std::vector<Row> rows = {
        {"25000 bytes: 10000, 10000, 5000", "/blob/25000", "", {}, {"progress 40", "progress 80", "progress 100", "succeed", "completed"}, 25000},
        // The trailing empty block after 100 percent adds nothing and no second result.
        {"20000 bytes: a whole multiple", "/blob/20000", "", {}, {"progress 50", "progress 100", "succeed", "completed"}, 20000},
        {"empty body", "/blob/0", "", {}, {"progress 100", "succeed", "completed"}, 0},
        {"chunked, no length", "/blob/25000", "chunked", {{"chunk", 4000}},
         {"progress 100", "progress 100", "progress 100", "succeed", "completed"}, 25000},
        {"no length, ends with the connection", "/blob/12000", "nolength", {},
         {"progress 100", "progress 100", "succeed", "completed"}, 12000},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (!row.fault.empty()) server().SetFault(row.path, row.fault, row.params);
        auto download = std::make_shared<DownloadAction>(server().Url(row.path));
        Trace trace;
        ASSERT_TRUE(Run(download, trace, true));
        EXPECT_EQ(trace.events, row.events);
        EXPECT_EQ(trace.results, 1);
        // The whole content is compared, so blocks written at a wrong offset are noticed even when
        // the total size is right.
        EXPECT_EQ(std::string(trace.bytes.begin(), trace.bytes.end()), HttpServer::Blob(row.size));
        EXPECT_EQ(download->downloadWriteSeek(), 0);  // the buffer is gone after the result
        server().Clear();
    }
}

TEST_F(HttpActionTest, DownloadFailures) {
    struct Row {
        std::string name;
        std::string path;
        std::string fault;
        nlohmann::json params;
        Events events;
        int status;
        std::string error;  // "" : any
    };
    // The percentages follow from the announced length and are rounded down. Announcing 25000 -
    // 5000 = 20000 gives 50 and 100, and the third block is then too much. Announcing 15000 + 1000
    // = 16000 gives 62 for 62.5 and 93 for 93.75, and the body ends before 100 is reached. The 404
    // has a body too, so it reports progress before it fails.
    const std::vector<Row> rows = {
        {"404", "/status/404", "", {}, {"progress 100", "failed", "completed"}, 404,
         "The remote server returned an error: (404) Not Found."},
        // More bytes than announced must never overrun the buffer.
        {"length smaller than the body", "/blob/25000", "lie_short", {{"less", 5000}}, {"progress 50", "progress 100", "failed", "completed"},
         500, DownloadAction::BODY_TOO_LONG_ERROR},
        {"length larger than the body", "/blob/15000", "lie_long", {{"extra", 1000}}, {"progress 62", "progress 93", "failed", "completed"}, 500, ""},
        {"reset mid-body", "/blob/30000", "reset", {{"after", 15000}}, {"progress 33", "failed", "completed"}, 500, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (!row.fault.empty()) server().SetFault(row.path, row.fault, row.params);
        auto download = std::make_shared<DownloadAction>(server().Url(row.path));
        Trace trace;
        ASSERT_TRUE(Run(download, trace, true));
        // A failure's own progress is broadcast before it; blocks before a
        // broken transfer depend on timing, so only the end is fixed.
        ASSERT_GE(trace.events.size(), 2u);
        EXPECT_EQ(Events(trace.events.end() - 2, trace.events.end()), (Events{"failed", "completed"}));
        if (row.name != "reset mid-body") {
            EXPECT_EQ(trace.events, row.events);
        }
        EXPECT_EQ(trace.results, 1);
        ASSERT_EQ(trace.responses.size(), 1u);
        EXPECT_EQ(trace.responses[0].statusCode, row.status);
        // A failure hands over no partial data, so a listener cannot mistake the received part for
        // the file.
        EXPECT_EQ(trace.responses[0].data, nullptr);
        if (row.error.empty()) {
            EXPECT_FALSE(trace.responses[0].error.empty());
        } else {
            EXPECT_EQ(trace.responses[0].error, row.error);
        }
        // Removes the fault and the logged requests before the next row.
        server().Clear();
    }
}

// ---- one result per request ---------------------------------------------------------

TEST_F(HttpActionTest, ResetWhileSentAbortsAndSendsAgain) {
    // Four chunks of 10000 bytes with a pause of 150 ms leave time to reset in mid-transfer. With
    // times 1 the slowness applies to the first request, and the second one runs at normal speed.
    server().SetFault("/blob/40000", "slow", {{"chunk", 10000}, {"delay_ms", 150}, {"times", 1}});
    auto download = std::make_shared<DownloadAction>(server().Url("/blob/40000"));
    Trace trace;
    trace.Watch(*download, true);
    download->Start();
    ASSERT_TRUE(StepUntil([&] { return !trace.events.empty(); }));  // the first block is in
    download->Reset();  // aborts; its late reports must not count
    // Start is not called again. The action is still running when it is reset, so the frame loop
    // sends the new request by itself.
    ASSERT_TRUE(StepUntil([&] { return trace.completed; }));
    Drain();
    // Progress events of both requests may be in the list, so just its end is fixed. The full
    // content shows that the buffer was begun anew and not continued with the first request's
    // block.
    EXPECT_EQ(trace.results, 1);
    EXPECT_EQ(trace.events.back(), "completed");
    EXPECT_EQ(trace.events[trace.events.size() - 2], "succeed");
    EXPECT_EQ(std::string(trace.bytes.begin(), trace.bytes.end()), HttpServer::Blob(40000));
    EXPECT_EQ(server().RequestsFor("/blob/40000").size(), 2u);
}

TEST_F(HttpActionTest, ResetAfterSuccessSendsAgainOnTheNextStep) {
    auto get = std::make_shared<GetAction>(server().Url("/blob/7"));
    Trace trace;
    ASSERT_TRUE(Run(get, trace));
    // A finished action has left the ActionSystem. Reset alone would therefore send nothing, and
    // Start has to follow it, unlike in the case of a reset during the transfer.
    EXPECT_FALSE(ActionSystem::Instance()->IsRunning(get.get()));
    get->Reset();
    EXPECT_FALSE(get->sent());
    // Without this the wait below would end at once on the flag of the first run. The callbacks
    // stay bound across Reset, which is why results goes on to 2.
    trace.completed = false;
    get->Start();
    ASSERT_TRUE(StepUntil([&] { return trace.completed; }));
    EXPECT_EQ(trace.results, 2);
    EXPECT_EQ(server().RequestsFor("/blob/7").size(), 2u);
}

TEST_F(HttpActionTest, SecondStartOfAFinishedActionDoesNotSend) {
    auto get = std::make_shared<GetAction>(server().Url("/blob/8"));
    Trace trace;
    ASSERT_TRUE(Run(get, trace));
    bool again = false;
    // A separate flag is needed because trace.completed is still true from the first run.
    get->BindCallback(ActionEvent::Completed, ActionEventCallback<>([&] { again = true; }));
    // Without a Reset the action still counts as finished, so one frame is enough for it to
    // complete and no request goes out.
    get->Start();
    engine.Step(1.0f / 60);
    EXPECT_TRUE(again);  // completes at once
    // A request sent by mistake would need time to reach the server, so the count is read after
    // another transfer has run to its end.
    Drain();
    EXPECT_EQ(trace.results, 1);
    EXPECT_EQ(server().RequestsFor("/blob/8").size(), 1u);
}

TEST_F(HttpActionTest, StopDisposesAndSilencesTheRequest) {
    server().SetFault("/blob/30000", "slow", {{"chunk", 5000}, {"delay_ms", 100}});
    auto get = std::make_shared<GetAction>(server().Url("/blob/30000"));
    Trace trace;
    trace.Watch(*get);
    get->Start();
    // Stopping before the request is out would prove little. Waiting for sent makes sure that
    // there is a transfer to abort.
    ASSERT_TRUE(StepUntil([&] { return get->sent(); }));
    get->Stop();
    EXPECT_TRUE(get->isDisposed());
    EXPECT_EQ(get->client(), nullptr);
    Drain();
    // Stop counts as neither success nor failure, and Completed is left out as well. Code that
    // waits for an action has to listen for Disposed too if the action can be stopped.
    EXPECT_EQ(trace.events, (Events{"disposed"}));
}

} // namespace
