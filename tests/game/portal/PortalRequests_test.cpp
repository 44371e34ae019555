// The shell's web-service requests against the loopback server: the bytes of
// every form, the retry rule and the wait windows, the reply records, the
// address rule, and the failure roads of replies that are not records.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Core/Hotfix/HotfixUpdate.h"
#include "Core/Utils/AppUtils.h"
#include "Scripts/Cookie.h"
#include "Scripts/Portal/AccountBindingRequests.h"
#include "Scripts/Portal/AccountIdRequests.h"
#include "Scripts/Portal/ServerRequests.h"
#include "Core/SDK/SDK.h"
#include "host/android/AndroidStandIn.h"
#include "host/platform/AttributionTracker.h"
#include "host/platform/PlatformServices.h"
#include "game/portal/PortalTestSupport.h"

namespace {

using namespace TavikGame;
using PortalTest::PortalFixture;
using PortalTest::WaitText;
using Strings = std::vector<std::string>;

/// One call of a callback, written out.
struct Outcome {
    // Tells one callback from several, since text holds just the last one.
    int calls = 0;
    std::string text;
    // Overwrites the earlier text, so a test that must exclude a second callback checks calls as
    // well.
    void Note(std::string t) {
        ++calls;
        text = std::move(t);
    }
};

// Writes a flag as text, so that a callback's flags and strings fit in one comparable value such
// as "true false E".
std::string B(bool v) { return v ? "true" : "false"; }

// Fixture for the request tests. A test scripts the loopback server's reply, starts a request
// whose callback writes into an Outcome, steps until that callback has run, and then compares the
// outcome, the bodies the server received and the window calls recorded in Lua.
class PortalRequests : public PortalFixture {
protected:
    // The count is the total since the Outcome was created, not the number of new calls. A test
    // that uses one Outcome for two requests therefore waits for 2 the second time. The result is
    // false when the callback did not come, which the callers assert on.
    bool Until(const Outcome& o, int calls = 1) { return StepUntil([&] { return o.calls >= calls; }); }
};

// ---- forms on the wire ----------------------------------------------------------------

TEST_F(PortalRequests, EveryFormIsSentInItsFieldOrder) {
    // These four values reappear in the expected bodies: P1 as peltaId and D9 as device here, s1
    // and R7 in the payment form of the next test.
    Cookie::SetPeltaId("P1");
    Cookie::SetServerKey("s1");
    Cookie::SetUserId("R7");
    Cookie::SetDeviceUniqueIdentifier("D9");
    // One Outcome serves all rows: the callbacks hold a reference to it, and the loop resets it
    // before each start.
    Outcome o;
    struct Row {
        const char* path;
        std::function<void()> start;
        std::string body;
    };
    // The channel name becomes spUserType=Google in the binding forms, and the "@" of the address
    // below is sent as %40.
    VornEngine::Core::LoginCallbackInfo google(VornEngine::Core::ChannelName::Google);
    google.userId = "g-1";
    google.email = "a@b.c";
    // The run of three fields that most forms share. The version, hot-update and registration
    // forms spell their fields out, because there other fields stand before, between or after
    // them.
    const std::string common = "platform=ANDROID&channel=gp&packageId=com.tavik.vdn";
    // Each body is written out whole, so a moved, added or dropped field fails its row. The server
    // key "s 2" shows that argument values are encoded too: it arrives as s%202.
    const std::vector<Row> rows = {
        {"/version/check", [&] { std::make_shared<VersionCheck>([&](bool, bool, const std::string& e) { o.Note(e); })->Request(); },
         "version=1.2.3&platform=ANDROID&channel=gp&packageId=com.tavik.vdn&language=en"},
        {"/hotfix/version", [&] { std::make_shared<PullHotfixConfig>([&](bool, const std::string& e) { o.Note(e); })->Request(); },
         "version=1.2.3&platform=ANDROID&channel=gp&packageId=com.tavik.vdn&language=en"},
        {"/account/pelta", [&] { std::make_shared<PullPeltaId>([&](bool, bool, const std::string& e) { o.Note(e); })->Request(); },
         "device=D9&" + common},
        {"/account/register", [&] { std::make_shared<RegisterPeltaId>([&](bool, const std::string& e) { o.Note(e); })->Request(); },
         "channelType=gp&platform=ANDROID&packageId=com.tavik.vdn&language=en&appId=" + std::string(PortalTest::APP_ID) +
             "&device=D9&ip=192.168.7.9"},
        {"/server/home", [&] { std::make_shared<PullHomeServer>([&](bool, const std::string& r, const std::string&) { o.Note(r); })->Request(); },
         "peltaId=P1&version=1.2.3&" + common + "&language=en"},
        {"/server/list", [&] { std::make_shared<PullServerList>([&](bool, const std::string& r, const std::string&) { o.Note(r); })->Request(3); },
         "peltaId=P1&tagType=3&version=1.2.3&" + common},
        {"/server/detail", [&] { std::make_shared<PullHomeServerDetail>([&](bool, const std::string& r, const std::string&) { o.Note(r); })->Request("s 2"); },
         "peltaId=P1&serverKey=s%202&" + common},
        {"/bind/list", [&] { std::make_shared<AccountBoundListRequest>([&](bool, const auto&, const std::string& e) { o.Note(e); })->Request(); },
         "peltaId=P1&" + common},
        {"/bind", [&] { std::make_shared<AccountBoundRequest>(google, [&](bool, const std::string& r) { o.Note(r); })->Request(); },
         "peltaId=P1&spUserType=Google&spUserId=g-1&email=a%40b.c&" + common},
        {"/bind/cancel", [&] { std::make_shared<AccountCancellationRequest>(google, [&](bool, const std::string& r) { o.Note(r); })->Request(); },
         "peltaId=P1&spUserType=Google&spUserId=g-1&email=a%40b.c&" + common},
        {"/bind/login", [&] { std::make_shared<AccountSDKLoginRequest>(google, [&](bool, const std::string& r) { o.Note(r); })->Request(); },
         "spUserType=Google&spUserId=g-1&appId=" + std::string(PortalTest::APP_ID) + "&device=D9&" + common},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        // Drops the requests of the previous row, so that Bodies returns just this row's.
        server().Clear();
        Cookie::SetPeltaId("P1");  // a registration row stores what it is sent back
        o = {};
        row.start();
        ASSERT_TRUE(Until(o));
        // Comparing with a list of one also proves that a single request was sent.
        EXPECT_EQ(Bodies(row.path), Strings{row.body});
    }
}

// Both payment requests get a failed first attempt and a good second one, so that the body of the
// first transport and that of the retry can be compared.
TEST_F(PortalRequests, PaymentBodiesInBothTransportsOrders) {
    Cookie::SetPeltaId("P1");
    Cookie::SetServerKey("s1");
    Cookie::SetUserId("R7");
    Cookie::SetDeviceUniqueIdentifier("D9");
    // The replies are handed out in order: the first attempt gets the 500, the retry gets the
    // order id.
    server().SetReplies("/pay/register", {{500, "x"}, {200, R"({"stats":"1","orderId":"O-1"})"}});
    auto product = std::make_shared<Host::StoreProductRecord>("com.tavik.vdn.purchase1", "EUR", "4.99");
    Outcome o;
    // The item's own product id is "ignored" on purpose. The form below must carry the id,
    // currency and price text of the store record instead.
    auto reg = std::make_shared<PurchaserRegisterOrderRequest>(VornEngine::Core::PayItemInfo{"item 1", "ignored", 4.99},
                                                               product, [&](bool ok, const std::string& id) {
                                                                   o.Note(B(ok) + " " + id);
                                                               });
    reg->Request();
    ASSERT_TRUE(Until(o));
    EXPECT_EQ(o.text, "true O-1");
    // The signature is the MD5 of five values joined without separators: app id, account id, item
    // id, product id and price. The last two run together as "purchase14.99", so changing the
    // order or adding a separator changes the digest.
    const std::string sign = VornEngine::AppUtils::MD5(std::string(PortalTest::APP_ID) + "P1" + "item 1" +
                                                       "com.tavik.vdn.purchase1" + "4.99");
    EXPECT_EQ(reg->GetSign(), sign);
    // The names in this form need care: userId carries the account id P1, while the user id cookie
    // R7 is sent as roleId. The device identifier D9 travels as installId, and the signature
    // stands before the last two fields.
    const std::string form =
        "language=en&platform=ANDROID&channel=gp&packageId=com.tavik.vdn&appId=" + std::string(PortalTest::APP_ID) +
        "&serverId=s1&userId=P1&itemId=item%201&productId=com.tavik.vdn.purchase1&currency=EUR&price=4.99&installId=D9"
        "&sign=" + sign + "&roleId=R7&channelId=google-play";
    // The first attempt by the action, the retry by the routine: the same fields, the same order.
    EXPECT_EQ(Bodies("/pay/register"), (Strings{form, form}));
    // The peer's digest of the same text.
    EXPECT_EQ(Shell("printf '%s' '" + std::string(PortalTest::APP_ID) + "P1item 1com.tavik.vdn.purchase14.99' | md5sum | cut -c1-32"),
              sign);

    server().SetReplies("/pay/android", {{500, "x"}, {200, R"({"stats":"1"})"}});
    Outcome v;
    // The receipt text has an "@", a space and a non-ASCII letter, so both transports have to
    // encode it. It arrives as r%40c%20%c3%a9 each time.
    std::make_shared<PurchaserOrderRequest>("O-1", "r@c é", [&](const std::string& reply) { v.Note(reply); })->Request();
    ASSERT_TRUE(Until(v));
    EXPECT_EQ(v.text, R"({"stats":"1"})");
    // Unlike the registration, the two attempts differ in order here: the first sends the receipt
    // and order id before the common fields, the retry after them.
    EXPECT_EQ(Bodies("/pay/android"),
              (Strings{"google_data=r%40c%20%c3%a9&orderId=O-1&platform=ANDROID&channel=gp&packageId=com.tavik.vdn",
                       "platform=ANDROID&channel=gp&packageId=com.tavik.vdn&google_data=r%40c%20%c3%a9&orderId=O-1"}));
}

TEST_F(PortalRequests, BothEncodersAndTheirPeerReading) {
    // A space, "@" and "é": the field-dictionary action encodes upper-case,
    // the web form lower-case; Python's form reader gets the same values back.
    Cookie::SetDeviceUniqueIdentifier("a b@c\xc3\xa9");
    // The package name is a field of both forms, so the same text can be followed through both
    // encoders. The device id set above appears just in the account form.
    VornEngine::App::package = "p k@g\xc3\xa9";
    Outcome o;
    std::make_shared<VersionCheck>([&](bool, bool, const std::string& e) { o.Note(e); })->Request();
    ASSERT_TRUE(Until(o));
    std::make_shared<PullPeltaId>([&](bool, bool, const std::string& e) { o.Note(e); })->Request();
    // The second request reports into the same Outcome, so the wait is for a total of 2.
    ASSERT_TRUE(Until(o, 2));
    const Strings version = Bodies("/version/check"), pelta = Bodies("/account/pelta");
    ASSERT_EQ(version.size(), 1u);
    ASSERT_EQ(pelta.size(), 1u);
    // Upper-case hex digits, %C3%A9, against %c3%a9 in the account form checked next. Both are
    // valid percent-encoding, but a byte comparison tells them apart.
    EXPECT_NE(version[0].find("packageId=p%20k%40g%C3%A9"), std::string::npos) << version[0];
    EXPECT_EQ(pelta[0], "device=a%20b%40c%c3%a9&platform=ANDROID&channel=gp&packageId=p%20k%40g%c3%a9");
    for (const std::string& body : {version[0], pelta[0]}) {
        // The body is passed to Python between single quotes, which works because the encoded
        // bodies here contain none. parse_qsl undoes the encoding, so the hex case no longer
        // matters and both bodies must give the same package name.
        const std::string decoded = Shell(std::string(TAVIK_PYTHON) +
                                          " -c \"import sys,urllib.parse;print(dict(urllib.parse.parse_qsl(sys.argv[1]))"
                                          "['packageId'])\" '" + body + "'");
        EXPECT_EQ(decoded, "p k@g\xc3\xa9") << body;
    }
}

// ---- the retry rule ------------------------------------------------------------------------

TEST_F(PortalRequests, FourFailedAttemptsOpenTheWindowFourTimesAndCallBackOnce) {
    // One row per request class. The three server requests put their own words in front of the
    // status line, while the two account id requests pass it on unchanged.
    struct Row {
        const char* path;
        // Number of the wait text shown while this request runs, handed to WaitText.
        int text;
        // Takes the Outcome as a parameter, because the loop creates a new one for each row after
        // this table has been built.
        std::function<void(Outcome&)> start;
        std::string error;
    };
    const std::vector<Row> rows = {
        {"/account/pelta", 2, [](Outcome& o) { std::make_shared<PullPeltaId>([&o](bool, bool, const std::string& e) { o.Note(e); })->Request(); },
         "HTTP/1.1 500 Internal Server Error"},
        {"/account/register", 3, [](Outcome& o) { std::make_shared<RegisterPeltaId>([&o](bool, const std::string& e) { o.Note(e); })->Request(); },
         "HTTP/1.1 500 Internal Server Error"},
        {"/server/home", 4, [](Outcome& o) { std::make_shared<PullHomeServer>([&o](bool, const std::string&, const std::string& e) { o.Note(e); })->Request(); },
         "request home server error: HTTP/1.1 500 Internal Server Error"},
        {"/server/list", 5, [](Outcome& o) { std::make_shared<PullServerList>([&o](bool, const std::string&, const std::string& e) { o.Note(e); })->Request(7); },
         "request server list error: HTTP/1.1 500 Internal Server Error"},
        {"/server/detail", 6, [](Outcome& o) { std::make_shared<PullHomeServerDetail>([&o](bool, const std::string&, const std::string& e) { o.Note(e); })->Request("k"); },
         "request home server details error: HTTP/1.1 500 Internal Server Error"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        server().Clear();
        lua->luaState->DoString("calls = {}");
        Reply(row.path, 500, "boom");
        Outcome o;
        row.start(o);
        ASSERT_TRUE(Until(o));
        // A few more frames after the callback, so that a fifth attempt or a second callback would
        // have time to show.
        engine.StepFrames(5, 1.0f / 60.0f);
        EXPECT_EQ(o.calls, 1);
        EXPECT_EQ(o.text, row.error);
        const Strings bodies = Bodies(row.path);
        // Four bodies are the first attempt and three retries.
        EXPECT_EQ(bodies.size(), 4u);
        // The list request gets its tag as an argument of Request, so a retry has to keep it: the
        // value 7 must be in all four bodies.
        if (std::string(row.path) == "/server/list") {
            for (const auto& b : bodies) EXPECT_NE(b.find("tagType=7"), std::string::npos);
        }
        const std::string open = "open wait_login_window " + WaitText(row.text);
        // The window is opened again for each attempt, and the exact list shows that these
        // requests do not hide it themselves.
        EXPECT_EQ(Windows(), (Strings{open, open, open, open}));
    }
}

// The attempt counter belongs to the request object and is not reset by Request. The first call
// uses up the whole budget, so the second gets one attempt and reports its failure without a
// retry. A caller that wants the full number of attempts has to create a new object.
TEST_F(PortalRequests, AReusedRequestSharesOneBudget) {
    Reply("/server/home", 500, "boom");
    Outcome o;
    auto home = std::make_shared<PullHomeServer>([&](bool, const std::string&, const std::string& e) { o.Note(e); });
    home->Request();
    ASSERT_TRUE(Until(o));
    // Four failed attempts leave the counter at 4.
    EXPECT_EQ(home->retryTimes, 4);
    // Forgets the first four requests, so the count below covers the second call alone.
    server().Clear();
    Reply("/server/home", 500, "boom");
    home->Request();
    ASSERT_TRUE(Until(o, 2));
    engine.StepFrames(5, 1.0f / 60.0f);
    // One request and no retry, since the budget was already spent.
    EXPECT_EQ(server().RequestsFor("/server/home").size(), 1u);
    EXPECT_EQ(o.calls, 2);
}

TEST_F(PortalRequests, AReplyThatArrivedIsNeverRetried) {
    // A status 200 with stats "0" is a refusal, but it is a reply.
    Reply("/account/pelta", 200, R"({"stats":"0"})");
    Outcome o;
    std::make_shared<PullPeltaId>([&](bool ok, bool isNew, const std::string& e) { o.Note(B(ok) + B(isNew) + e); })->Request();
    ASSERT_TRUE(Until(o));
    // Two false flags followed by the stats value "0", which this request passes on as its error.
    EXPECT_EQ(o.text, "falsefalse0");
    EXPECT_EQ(server().RequestsFor("/account/pelta").size(), 1u);
}

TEST_F(PortalRequests, AccountRequestsHideTheirWindowOnEveryOutcome) {
    Reply("/bind/login", 500, "boom");
    Outcome o;
    VornEngine::Core::LoginCallbackInfo apple(VornEngine::Core::ChannelName::Apple);
    std::make_shared<AccountSDKLoginRequest>(apple, [&](bool ok, const std::string& r) { o.Note(B(ok) + " " + r); })->Request();
    ASSERT_TRUE(Until(o));
    EXPECT_EQ(o.text, "false HTTP/1.1 500 Internal Server Error");
    const std::string open = "open wait_net_window 1", hide = "hide wait_net_window";
    // Four attempts, and each one opens and hides the window. The window is therefore closed
    // between attempts as well, unlike the login wait window of the account id and server
    // requests.
    EXPECT_EQ(Windows(), (Strings{open, hide, open, hide, open, hide, open, hide}));

    // Second half: replies that arrived. They too must leave exactly one open and one hide,
    // whether they grant or refuse.
    struct Row {
        const char* path;
        const char* reply;
        std::string outcome;
    };
    // The rows show how the fields are read. A missing spTypeList is reported as no list, not as
    // an empty one. In a list with a number and a null, just the two texts survive, giving
    // Google,Apple. A refusal without errorCode gives an empty error, and stats counts as granted
    // as the number 1 as well as the text "1".
    const std::vector<Row> rows = {
        {"/bind/list", R"({"stats":"1"})", "true none "},
        {"/bind/list", R"({"stats":"1","spTypeList":["Google",3,"Apple",null]})", "true Google,Apple "},
        {"/bind/list", R"({"stats":"2","errorCode":"E1"})", "false none E1"},
        {"/bind", R"({"stats":"0","errorCode":"E7"})", "false E7"},
        {"/bind", R"({"stats":"0"})", "false "},
        {"/bind/login", R"({"stats":1,"peltaId":"P9"})", "true P9"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reply);
        server().Clear();
        lua->luaState->DoString("calls = {}");
        Reply(row.path, 200, row.reply);
        Outcome r;
        // The callbacks have different parameters, so the path decides which class is built and
        // how its result is written out.
        if (std::string(row.path) == "/bind/list") {
            std::make_shared<AccountBoundListRequest>([&](bool ok, const auto& list, const std::string& e) {
                // Keeps an absent list, "none", apart from a list that is present but empty, which
                // would give an empty text.
                std::string names = "none";
                if (list) {
                    names.clear();
                    for (const auto& n : *list) names += (names.empty() ? "" : ",") + n;
                }
                r.Note(B(ok) + " " + names + " " + e);
            })->Request();
        } else if (std::string(row.path) == "/bind") {
            std::make_shared<AccountBoundRequest>(apple, [&](bool ok, const std::string& e) { r.Note(B(ok) + " " + e); })->Request();
        } else {
            std::make_shared<AccountSDKLoginRequest>(apple, [&](bool ok, const std::string& e) { r.Note(B(ok) + " " + e); })->Request();
        }
        ASSERT_TRUE(Until(r));
        EXPECT_EQ(r.text, row.outcome);
        // One request even for the refusals: a negative answer does not use the retry rule.
        EXPECT_EQ(server().RequestsFor(row.path).size(), 1u);
        EXPECT_EQ(Windows(), (Strings{open, hide}));
    }
}

// ---- payments -------------------------------------------------------------------------------

TEST_F(PortalRequests, AVerificationThatNeverGetsAReplyEndsWithStatusThree) {
    // The same 503 answers all attempts, so no reply counts as received.
    Reply("/pay/android", 503, "down");
    Outcome o;
    auto verify = std::make_shared<PurchaserOrderRequest>("O-1", "R", [&](const std::string& r) { o.Note(r); });
    verify->Request();
    ASSERT_TRUE(Until(o));
    engine.StepFrames(5, 1.0f / 60.0f);
    EXPECT_EQ(o.calls, 1);
    // The callback still gets a record in the server's format, with stats "3", so its reader needs
    // no separate path for a lost connection.
    EXPECT_EQ(o.text, R"({"stats":"3"})");
    // This counter stops at 3 after four requests, as it counts the retries. The retryTimes of the
    // order registration and of the server request tested above end at 4 after the same number of
    // requests.
    EXPECT_EQ(verify->retryTime, 3);
    EXPECT_EQ(server().RequestsFor("/pay/android").size(), 4u);
    // Verification shows no wait window at all, even while it retries.
    EXPECT_TRUE(Windows().empty());

    // No order id or no receipt: nothing sent, the same reply at once, so the channel's queue goes on.
    server().Clear();
    Outcome e;
    // Each of the two calls leaves out one of the required values. The callbacks run inside
    // Request, so both are counted before any frame has been stepped.
    std::make_shared<PurchaserOrderRequest>("", "R", [&](const std::string& r) { e.Note(r); })->Request();
    std::make_shared<PurchaserOrderRequest>("O-2", "", [&](const std::string& r) { e.Note(r); })->Request();
    EXPECT_EQ(e.calls, 2);
    EXPECT_EQ(e.text, R"({"stats":"3"})");
    engine.StepFrames(3, 1.0f / 60.0f);
    EXPECT_TRUE(server().Requests().empty());
}

TEST_F(PortalRequests, PaymentRetriesTimeOutAndARegistrationRefusalIsNotRetried) {
    // The limit is a static setting, lowered to 300 ms so that the 2000 ms reply scripted next
    // comes too late for the retries.
    PaymentRequestSettings::retryTimeoutMs = 300;
    server().SetReplies("/pay/register", {{500, "x"}, {200, R"({"stats":"1","orderId":"late"})", 2000}});
    auto product = std::make_shared<Host::StoreProductRecord>("p", "USD", "0.99");
    Outcome o;
    auto reg = std::make_shared<PurchaserRegisterOrderRequest>(VornEngine::Core::PayItemInfo{"i", "p", 0.99}, product,
                                                               [&](bool ok, const std::string& id) { o.Note(B(ok) + id); });
    reg->Request();
    ASSERT_TRUE(StepUntil([&] { return o.calls >= 1; }));
    // The flag alone, with no order id behind it: the "late" id of the delayed reply was not taken
    // over.
    EXPECT_EQ(o.text, "false");
    // The failed first attempt and three timed-out retries together make 4.
    EXPECT_EQ(reg->retryTimes, 4);
    EXPECT_EQ(server().RequestsFor("/pay/register").size(), 4u);

    server().Clear();
    // A refusal that still carries an order id.
    Reply("/pay/register", 200, R"({"stats":"2","orderId":"O-9"})");
    Outcome r;
    std::make_shared<PurchaserRegisterOrderRequest>(VornEngine::Core::PayItemInfo{"i", "p", 0.99}, product,
                                                    [&](bool ok, const std::string& id) { r.Note(B(ok) + id); })
        ->Request();
    ASSERT_TRUE(Until(r));
    // The id is passed on even though the flag is false, so a caller has to look at the flag and
    // must not take an id as proof of success.
    EXPECT_EQ(r.text, "falseO-9");
    EXPECT_EQ(server().RequestsFor("/pay/register").size(), 1u);
}

TEST_F(PortalRequests, TheVerificationReplyRecordReadsItsProductToleranty) {
    // A list of products is taken over in order.
    EXPECT_EQ(PurchaserOrderRequestData::Read(nlohmann::json::parse(R"({"stats":"4","productId":["a","b"]})")).productId,
              (Strings{"a", "b"}));
    // The number 1 is read as the text "1", so comparisons with stats can stay text comparisons.
    EXPECT_EQ(PurchaserOrderRequestData::Read(nlohmann::json::parse(R"({"stats":1,"productId":"a"})")).stats, "1");
    // An object is neither a text nor a list; reading it gives no products and throws nothing.
    EXPECT_TRUE(PurchaserOrderRequestData::Read(nlohmann::json::parse(R"({"productId":{"x":1}})")).productId.empty());
}

// ---- remote configuration, version and hot-update configuration ----------------------------

TEST_F(PortalRequests, TheConfigurationDocumentFillsTheFifteenUrlsByPosition) {
    nlohmann::json doc = nlohmann::json::object();
    // KEYS and Fields() are parallel tables: the key at position i fills the address at position
    // i. Each value carries its position, so two swapped entries would be noticed.
    for (int i = 0; i < GlobalConfig::COUNT; ++i) doc[PullConfig::Data::KEYS[i]] = "http://h/" + std::to_string(i);
    // ServerList is the key at position 5. Without it the request still succeeds, and that one
    // address ends up empty in the comparison below.
    doc.erase("ServerList");
    Reply("/platform/devConfig.json", 200, doc.dump());
    Outcome o;
    std::make_shared<PullConfig>([&](bool ok, const std::string& e) { o.Note(B(ok) + e); })->Request();
    ASSERT_TRUE(Until(o));
    EXPECT_EQ(o.text, "true");
    for (int i = 0; i < GlobalConfig::COUNT; ++i)
        EXPECT_EQ(*GlobalConfig::Fields()[i], i == 5 ? "" : "http://h/" + std::to_string(i)) << i;
    // Ties a named address to a position: the account cancellation is the last of the fifteen,
    // index 14.
    EXPECT_EQ(GlobalConfig::URL_AccountCancellation, "http://h/14");
}

TEST_F(PortalRequests, TheRunModelChoosesTheDocumentAndFailuresNameTheirStatus) {
    struct Row {
        VornEngine::AppRunModel model;
        const char* path;
    };
    // Test and Develop read the development document, TestRelease and Release the live one.
    // TestRelease is the row to watch, as it sides with Release and not with Test.
    for (const Row& row : {Row{VornEngine::AppRunModel::Test, "/platform/devConfig.json"},
                           Row{VornEngine::AppRunModel::TestRelease, "/game/config/liveConfig.json"},
                           Row{VornEngine::AppRunModel::Release, "/game/config/liveConfig.json"},
                           Row{VornEngine::AppRunModel::Develop, "/platform/devConfig.json"}}) {
        server().Clear();
        VornEngine::App::runModel = row.model;
        Outcome o;
        std::make_shared<PullConfig>([&](bool ok, const std::string& e) { o.Note(B(ok) + e); })->Request();
        ASSERT_TRUE(Until(o));
        // Asserted before the first element is read, so that an empty list ends the test instead
        // of being indexed.
        ASSERT_EQ(server().Requests().size(), 1u);
        EXPECT_EQ(server().Requests()[0].path, row.path);
    }
    // The failure replies below are scripted for the development document, so the model is set
    // back from the last row of the loop by name, not left to the order of the rows.
    VornEngine::App::runModel = VornEngine::AppRunModel::Develop;
    // A failure is reported by the name of its status, without spaces. For 418 the number itself
    // is reported, so a reader of this text has to accept both forms.
    for (auto [status, name] : std::vector<std::pair<int, std::string>>{{404, "NotFound"}, {503, "ServiceUnavailable"}, {418, "418"}}) {
        Reply("/platform/devConfig.json", status, "no");
        Outcome o;
        std::make_shared<PullConfig>([&](bool ok, const std::string& e) { o.Note(B(ok) + e); })->Request();
        ASSERT_TRUE(Until(o));
        EXPECT_EQ(o.text, "false" + name);
    }
    // Points the configuration at a port where nothing listens. With no status to name, the
    // failure is reported as InternalServerError, the same text for a server that cannot be
    // reached.
    WriteBuildSettings("", "http://127.0.0.1:" + std::to_string(TestSupport::ClosedPort()));
    Outcome c;
    std::make_shared<PullConfig>([&](bool ok, const std::string& e) { c.Note(B(ok) + e); })->Request();
    ASSERT_TRUE(Until(c));
    EXPECT_EQ(c.text, "falseInternalServerError");
}

TEST_F(PortalRequests, OnlyNeedUpdateOneForcesAnUpdate) {
    struct Row {
        const char* reply;
        std::string outcome;
    };
    // The callback gets success, force and error. Just the value 1, as text or number, forces the
    // update, and in that case the error text is dropped: "E" in the fourth row does not come
    // through. An empty or missing needUpdate means no forced update, and the request still counts
    // as successful.
    for (const Row& row : {Row{R"({"needUpdate":"0","errorCode":"E"})", "true false E"},
                           Row{R"({"needUpdate":"","errorCode":""})", "true false "},
                           Row{R"({"errorCode":"x"})", "true false x"},
                           Row{R"({"needUpdate":"1","errorCode":"E"})", "true true "},
                           Row{R"({"needUpdate":1})", "true true "}}) {
        Reply("/version/check", 200, row.reply);
        Outcome o;
        std::make_shared<VersionCheck>([&](bool ok, bool force, const std::string& e) { o.Note(B(ok) + " " + B(force) + " " + e); })->Request();
        ASSERT_TRUE(Until(o));
        EXPECT_EQ(o.text, row.outcome) << row.reply;
    }
}

TEST_F(PortalRequests, TheHotUpdateRootsAreSetOnlyOnStateOne) {
    using VornEngine::Core::HotfixUpdate;
    // The root, the system and the device model go in; the callback text and the two resulting
    // remote roots come out.
    struct Row {
        std::string root;
        const char* os;
        const char* model;
        const char* reply;
        std::string outcome, remote, last;
    };
    const std::vector<Row> rows = {
        {"http://R", "Android OS 10", "TST", R"({"state":"1","filesPath":"1.2.3"})", "true", "http://R/android/", "http://R/android/1.2.3/"},
        {"http://R/", "Android OS 10", "TST", R"({"state":"1","filesPath":"1.2.3"})", "true", "http://R//android/", "http://R//android/1.2.3/"},
        {"http://R", "Android OS 9", "Amazon KFMAWI", R"({"state":"1","filesPath":"2"})", "true", "http://R/fireos/", "http://R/fireos/2/"},
        {"http://R", "Android OS 10", "TST", R"({"state":"0","filesPath":"9"})", "false", "old/", "old/1/"},
        {"http://R", "Android OS 10", "TST", R"({"filesPath":"9"})", "false", "old/", "old/1/"},
        {"file:///etc", "Android OS 10", "TST", R"({"state":"1","filesPath":"9"})", "falsebad url", "old/", "old/1/"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reply + std::string(" ") + row.root);
        Host::DeviceProfile profile = Host::Application::deviceProfile();
        profile.operatingSystem = row.os;
        profile.deviceModel = row.model;
        Host::Application::SetDeviceProfile(profile);
        // The client values are cached, so without this reset a row would still see the device of
        // the row before it.
        ClientInfo::ResetCaches();
        // Known old values, so that a root left alone can be told from one that was emptied. Rows
        // with another state, no state or a refused root must keep both.
        HotfixUpdate::RemoteRoot = "old/";
        HotfixUpdate::RemoteLastVersionRoot = "old/1/";
        GlobalConfig::URL_HotfixRoot = row.root;
        Reply("/hotfix/version", 200, row.reply);
        Outcome o;
        std::make_shared<PullHotfixConfig>([&](bool ok, const std::string& e) { o.Note(B(ok) + e); })->Request();
        ASSERT_TRUE(Until(o));
        EXPECT_EQ(o.text, row.outcome);
        EXPECT_EQ(HotfixUpdate::RemoteRoot, row.remote);
        EXPECT_EQ(HotfixUpdate::RemoteLastVersionRoot, row.last);
    }
}

// ---- addresses and replies that are no records -------------------------------------------------

TEST_F(PortalRequests, OnlyHttpAndHttpsAddressesAreAsked) {
    // A well-formed, positive record on disk. If a file address were read, the request would
    // report success instead of the "bad url" expected below.
    app.Write(app.root() / "secret.json", R"({"stats":"1","peltaId":"FROM-DISK"})");
    struct Row {
        std::string url;
        bool asked;
    };
    const std::string disk = (app.root() / "secret.json").string();
    // The refused addresses cover a file address, a bare path, another scheme, an http address
    // without a host and an empty text. The last row is accepted and shows that the scheme may be
    // written in capitals.
    const std::vector<Row> rows = {{"file://" + disk, false}, {disk, false}, {"ftp://127.0.0.1/x", false},
                                   {"http:///account/pelta", false}, {"", false},
                                   {"HTTP://127.0.0.1:" + std::to_string(server().port()) + "/account/pelta", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.url);
        server().Clear();
        lua->luaState->DoString("calls = {}");
        GlobalConfig::URL_SystemIdToPeltaId = row.url;
        Outcome o;
        std::make_shared<PullPeltaId>([&](bool ok, bool, const std::string& e) { o.Note(B(ok) + e); })->Request();
        ASSERT_TRUE(Until(o));
        engine.StepFrames(3, 1.0f / 60.0f);
        EXPECT_EQ(o.calls, 1);
        EXPECT_EQ(server().Requests().size(), row.asked ? 1u : 0u);
        // A refused address still opens the wait window and calls back once. It is not worth a
        // retry, as the address would be the same again. Empty and unsuitable addresses have
        // different error texts.
        if (!row.asked) {
            EXPECT_EQ(o.text, row.url.empty() ? "falseempty url" : "falsebad url");
            EXPECT_EQ(Windows().size(), 1u);  // opened once, no retry
        }
        EXPECT_FALSE(Cookie::HasPeltaId());
    }
    // A port alone is not enough, there must be a host. User name, port, path and query are all
    // accepted in the next line.
    EXPECT_FALSE(PortalRequest::IsWebUrl("http://:80/x"));
    EXPECT_TRUE(PortalRequest::IsWebUrl("https://u@h.example:8443/p?q"));
}

TEST_F(PortalRequests, EmptyAddressesFailAtOnceInEveryClass) {
    // Empties all fifteen addresses through the field table, so no request below has anywhere to
    // go.
    for (std::string* field : std::vector<std::string*>(GlobalConfig::Fields(), GlobalConfig::Fields() + 15)) field->clear();
    Strings texts;
    // Collects the errors in call order. That order is fixed here, because the callbacks run
    // inside Request and no frame is stepped before the comparison.
    auto note = [&](std::string t) { texts.push_back(std::move(t)); };
    VornEngine::Core::LoginCallbackInfo google(VornEngine::Core::ChannelName::Google);
    std::make_shared<VersionCheck>([&](bool, bool, const std::string& e) { note(e); })->Request();
    std::make_shared<PullHotfixConfig>([&](bool, const std::string& e) { note(e); })->Request();
    std::make_shared<PullPeltaId>([&](bool, bool, const std::string& e) { note(e); })->Request();
    std::make_shared<RegisterPeltaId>([&](bool, const std::string& e) { note(e); })->Request();
    std::make_shared<PullHomeServer>([&](bool, const std::string&, const std::string& e) { note(e); })->Request();
    std::make_shared<PullServerList>([&](bool, const std::string&, const std::string& e) { note(e); })->Request(1);
    std::make_shared<PullHomeServerDetail>([&](bool, const std::string&, const std::string& e) { note(e); })->Request("k");
    std::make_shared<AccountBoundListRequest>([&](bool, const auto&, const std::string& e) { note(e); })->Request();
    std::make_shared<AccountBoundRequest>(google, [&](bool, const std::string& e) { note(e); })->Request();
    std::make_shared<AccountCancellationRequest>(google, [&](bool, const std::string& e) { note(e); })->Request();
    std::make_shared<AccountSDKLoginRequest>(google, [&](bool, const std::string& e) { note(e); })->Request();
    std::make_shared<PurchaserRegisterOrderRequest>(VornEngine::Core::PayItemInfo{}, std::make_shared<Host::StoreProductRecord>("p", "USD", "1"),
                                                    [&](bool ok, const std::string&) { note(B(ok)); })->Request();
    // The three server requests add their own prefix to "empty url". The order registration hands
    // its callback no error text, so its entry is just the flag.
    EXPECT_EQ(texts, (Strings{"empty url", "empty url", "empty url", "empty url", "request home server error: empty url",
                              "request server list error: empty url", "request home server details error: empty url",
                              "empty url", "empty url", "empty url", "empty url", "false"}));
    const std::string open = "open wait_net_window 1", hide = "hide wait_net_window";
    const Strings windows = Windows();
    // The four account requests open their window before the address is checked, so each has to
    // hide it again on this early way out too.
    EXPECT_EQ(std::count(windows.begin(), windows.end(), open), 4);
    EXPECT_EQ(std::count(windows.begin(), windows.end(), hide), 4);
    engine.StepFrames(3, 1.0f / 60.0f);
    EXPECT_TRUE(server().Requests().empty());
}

TEST_F(PortalRequests, ARepliedBodyThatIsNoRecordEndsOnTheFailureRoad) {
    const std::string notJson = "<html>oops</html>";
    for (const char* path : {"/platform/devConfig.json", "/version/check", "/hotfix/version", "/account/pelta",
                             "/account/register", "/bind/list", "/bind", "/bind/cancel", "/bind/login", "/pay/register"})
        Reply(path, 200, notJson);
    Strings texts;
    int calls = 0;
    auto note = [&](std::string t) {
        ++calls;
        // Cuts the text to 13 characters, the length of "parse error: ", so the test does not
        // depend on the wording the JSON parser adds after it.
        texts.push_back(t.substr(0, 13));
    };
    VornEngine::Core::LoginCallbackInfo google(VornEngine::Core::ChannelName::Google);
    std::make_shared<PullConfig>([&](bool, const std::string& e) { note(e); })->Request();
    std::make_shared<VersionCheck>([&](bool, bool, const std::string& e) { note(e); })->Request();
    std::make_shared<PullHotfixConfig>([&](bool, const std::string& e) { note(e); })->Request();
    std::make_shared<PullPeltaId>([&](bool, bool, const std::string& e) { note(e); })->Request();
    std::make_shared<RegisterPeltaId>([&](bool, const std::string& e) { note(e); })->Request();
    std::make_shared<AccountBoundListRequest>([&](bool, const auto&, const std::string& e) { note(e); })->Request();
    std::make_shared<AccountBoundRequest>(google, [&](bool, const std::string& e) { note(e); })->Request();
    std::make_shared<AccountCancellationRequest>(google, [&](bool, const std::string& e) { note(e); })->Request();
    std::make_shared<AccountSDKLoginRequest>(google, [&](bool, const std::string& e) { note(e); })->Request();
    std::make_shared<PurchaserRegisterOrderRequest>(VornEngine::Core::PayItemInfo{}, std::make_shared<Host::StoreProductRecord>("p", "USD", "1"),
                                                    [&](bool ok, const std::string& id) { note(B(ok) + id); })->Request();
    // All ten requests are under way together and may finish in any order, so the texts are sorted
    // before they are compared.
    ASSERT_TRUE(StepUntil([&] { return calls >= 10; }));
    std::sort(texts.begin(), texts.end());
    // Nine requests report the parse error. The tenth is the order registration, which reports
    // "false" and an empty id, and "false" sorts before "parse".
    Strings expected(9, "parse error: ");
    expected.insert(expected.begin(), "false");
    EXPECT_EQ(texts, expected);
    // One attempt each: no retry of a reply that arrived.
    for (const auto& r : server().Requests()) EXPECT_EQ(server().RequestsFor(r.path).size(), 1u) << r.path;
    // The account windows all ended hidden.
    const Strings windows = Windows();
    EXPECT_EQ(std::count(windows.begin(), windows.end(), "hide wait_net_window"), 4);

    // The server replies are passed on as received.
    Reply("/server/home", 200, notJson);
    Reply("/server/list", 200, R"({"stats":"0","error":"closed"})");
    Outcome home, list;
    std::make_shared<PullHomeServer>([&](bool ok, const std::string& r, const std::string&) { home.Note(B(ok) + r); })->Request();
    std::make_shared<PullServerList>([&](bool ok, const std::string& r, const std::string&) { list.Note(B(ok) + r); })->Request(1);
    // Two separate outcomes, so the wait has to cover both callbacks.
    ASSERT_TRUE(StepUntil([&] { return home.calls && list.calls; }));
    EXPECT_EQ(home.text, "true" + notJson);
    EXPECT_EQ(list.text, R"(true{"stats":"0","error":"closed"})");
}

TEST_F(PortalRequests, ReplyRecordsReadTextsNumbersAndNothingElse) {
    // One member for each kind of JSON value, so the reading rule is checked for all of them.
    const auto doc = nlohmann::json::parse(R"({"a":"x","n":1,"b":true,"z":null,"o":{"k":1},"l":[1]})");
    EXPECT_EQ(PortalRequest::Text(doc, "a"), "x");
    EXPECT_EQ(PortalRequest::Text(doc, "n"), "1");
    EXPECT_EQ(PortalRequest::Text(doc, "b"), "true");
    // Null, an object, a list and a missing key all read as an empty text. A caller therefore
    // cannot tell a missing field from an empty one.
    for (const char* key : {"z", "o", "l", "missing"}) EXPECT_EQ(PortalRequest::Text(doc, key), "") << key;
}

// ---- the account id --------------------------------------------------------------------------

TEST_F(PortalRequests, AStoredIdEndsThePortalStepWithoutARequest) {
    Cookie::SetPeltaId("P0");
    Outcome o;
    std::make_shared<PortalService>([&](bool ok, const std::string& e) { o.Note(B(ok) + e); })->Start();
    // Checked before any frame is stepped: with a stored id, the callback runs inside Start.
    EXPECT_EQ(o.text, "true");
    engine.StepFrames(3, 1.0f / 60.0f);
    EXPECT_TRUE(server().Requests().empty());
    // The first wait text is opened even though nothing is requested.
    EXPECT_EQ(Windows(), Strings{"open wait_login_window " + WaitText(1)});
}

TEST_F(PortalRequests, ANewDeviceIsRegisteredAndItsIdStored) {
    struct Row {
        // Reply to the first question, whether the device already has an account id.
        const char* pull;
        // Reply to the registration; null means that the registration must not be asked at all.
        const char* registration;
        std::string outcome, stored;
    };
    // With stats 1 and an empty or missing id, the device counts as new and is registered. With an
    // id, as for P3, the step ends there. A refusal at either request ends it with a text that
    // names the request and the code, E5 or 9, and stores nothing.
    const std::vector<Row> rows = {
        {R"({"stats":"1","peltaId":""})", R"({"stats":"1","errorCode":"","peltaId":"P1"})", "true", "P1"},
        {R"({"stats":"1"})", R"({"stats":"1","peltaId":"P2"})", "true", "P2"},
        {R"({"stats":"1","peltaId":"P3"})", nullptr, "true", "P3"},
        {R"({"stats":"1"})", R"({"stats":"0","errorCode":"E5"})", "falserequest register peltaId error: E5", ""},
        {R"({"stats":"9"})", nullptr, "falserequest peltaId error: 9", ""},
        // A registration with stats "1" stores the id it carries, even an empty one.
        {R"({"stats":"1"})", R"({"stats":"1"})", "true", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pull);
        server().Clear();
        // An id stored by the row before must not carry over, since a stored id would end the step
        // without a request.
        Host::PlayerPrefs::Close();
        lua->luaState->DoString("calls = {}");
        Reply("/account/pelta", 200, row.pull);
        if (row.registration) Reply("/account/register", 200, row.registration);
        Outcome o;
        std::make_shared<PortalService>([&](bool ok, const std::string& e) { o.Note(B(ok) + e); })->Start();
        ASSERT_TRUE(Until(o));
        EXPECT_EQ(o.text, row.outcome);
        EXPECT_EQ(Cookie::GetPeltaId(), row.stored);
        EXPECT_EQ(server().RequestsFor("/account/register").size(), row.registration ? 1u : 0u);
        // The texts follow the steps: 1 at the start, 2 for the question, 3 just when a
        // registration takes place.
        Strings windows = {"open wait_login_window " + WaitText(1), "open wait_login_window " + WaitText(2)};
        if (row.registration) windows.push_back("open wait_login_window " + WaitText(3));
        EXPECT_EQ(Windows(), windows);
    }
}

TEST_F(PortalRequests, AnIdReceivedIsStoredAndLinkedOnTheAttributionChannel) {
    auto tracker = std::make_shared<Host::ScriptedAttributionTracker>();
    // The tracker is installed for the whole process, hence the return to the defaults at the end
    // of the test.
    Host::PlatformServices::SetAttributionTracker(tracker);
    // The configuration has one attribution channel and no login or payment channels, so the link
    // recorded below can come from that channel alone.
    TestSupport::ScratchApplication::Write(
        app.resources() / "Config" / "SDKConfig.json",
        R"({"android":{"login":{"channels":[]},"pay":{"channels":[]},)"
        R"("dna":{"channels":[{"index":0,"channelName":1000,"className":"KochavaChannelSDK"}]}}})");
    VornEngine::Core::SDK::Instance()->Initialize();
    Reply("/account/pelta", 200, R"({"stats":"1","peltaId":"P3"})");
    Outcome o;
    std::make_shared<PortalService>([&](bool ok, const std::string& e) { o.Note(B(ok) + e); })->Start();
    ASSERT_TRUE(Until(o));
    EXPECT_EQ(o.text, "true");
    // Read directly from the preferences by its key, not through Cookie, to show that the id was
    // really stored.
    EXPECT_EQ(Host::PlayerPrefs::GetString("PELTAID"), "P3");
    ASSERT_EQ(tracker->identityLinks().size(), 1u);
    // Exactly one link, with the single pair PeltaId and the new id.
    EXPECT_EQ(tracker->identityLinks()[0], (Host::IdentityLink{{"PeltaId", "P3"}}));
    Host::PlatformServices::ResetToDefaults();
}

TEST_F(PortalRequests, TheReleaseDeviceIdIsTheDigestOfTheDeviceAndChannel) {
    Host::AndroidStandIn bridge;  // device id "DEV-1"
    ClientInfo::ResetCaches();
    VornEngine::App::runModel = VornEngine::AppRunModel::Release;
    const std::string id = Cookie::GetDeviceUniqueIdentifier();
    // The digest is taken of the device id, a bar and the channel, here "DEV-1|gp". The cut keeps
    // the 32 hex digits and drops the file name column that md5sum prints after them.
    EXPECT_EQ(id, Shell("printf '%s|%s' DEV-1 gp | md5sum | cut -c1-32"));
    VornEngine::App::channel = "other";
    // The channel is part of the digest, so the same device has another id under another channel.
    EXPECT_NE(Cookie::GetDeviceUniqueIdentifier(), id);
    VornEngine::App::runModel = VornEngine::AppRunModel::Develop;
    // In the Develop model nothing is derived: the id is the stored value, empty until one is set.
    EXPECT_EQ(Cookie::GetDeviceUniqueIdentifier(), "");
    Cookie::SetDeviceUniqueIdentifier("D1");
    EXPECT_EQ(Cookie::GetDeviceUniqueIdentifier(), "D1");
}

TEST_F(PortalRequests, KeysNeverWrittenReadEmpty) {
    EXPECT_EQ(Cookie::GetPeltaId(), "");
    EXPECT_FALSE(Cookie::HasPeltaId());
    EXPECT_EQ(Cookie::GetServerKey(), "");
    EXPECT_EQ(Cookie::GetLastServerKey(), "");
    EXPECT_EQ(Cookie::GetServerIP(), "");
    // The port is a number, so its value for "not set" is 0 and not an empty text.
    EXPECT_EQ(Cookie::GetServerPort(), 0);
    EXPECT_EQ(Cookie::GetUserId(), "");
    Cookie::SetServerPort(4242);
    Cookie::SetLastServerKey("L");
    Cookie::SetServerIP("10.0.0.1");
    // The keys are spelled out here because they are the stored format: after a rename, values
    // saved under the old key would no longer be found.
    EXPECT_EQ(Host::PlayerPrefs::GetInt("PELTASERVERPORT"), 4242);
    EXPECT_EQ(Host::PlayerPrefs::GetString("LASTPELTASERVERKEY"), "L");
    EXPECT_EQ(Host::PlayerPrefs::GetString("PELTASERVERIP"), "10.0.0.1");
}

} // namespace
