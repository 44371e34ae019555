// The stand-in machinery: deliveries, call records with masked log lines, and
// configuring the stand-ins from a JSON document or file.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/Log.h"
#include "host/MainThread.h"
#include "host/platform/PlatformServices.h"
#include "host/platform/Scripted.h"
#include "host/scene/Engine.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using namespace Host;

TEST(PlatformDelivery, ReadsEachFormAndRefusesTheRest) {
    struct Row {
        nlohmann::json value;
        std::optional<Delivery> expected;
    };
    const Row rows[] = {
        {"inline", Delivery::Inline()},
        {"thread", Delivery::Thread()},
        {"nextFrame", Delivery::NextFrame(1)},
        {"nextFrame:3", Delivery::NextFrame(3)},
        {{{"nextFrame", 2}}, Delivery::NextFrame(2)},
        {"nextFrame:0", std::nullopt},
        {"nextFrame:-1", std::nullopt},
        {"nextFrame:x", std::nullopt},
        {"nextFrame:99999999999", std::nullopt},
        {{{"nextFrame", 0}}, std::nullopt},
        {{{"nextFrame", 1}, {"extra", 1}}, std::nullopt},
        {"Inline", std::nullopt},
        {3, std::nullopt},
        {nullptr, std::nullopt},
    };
    for (const Row& row : rows) EXPECT_EQ(Delivery::FromJson(row.value), row.expected) << row.value.dump();
    EXPECT_EQ(Delivery::NextFrame(4).ToString(), "nextFrame:4");
    EXPECT_EQ(Delivery::FromJson(Delivery::NextFrame(4).ToString()), Delivery::NextFrame(4));
}

TEST(PlatformDelivery, InlineNextFrameAndThread) {
    Debug::SetStderrEnabled(false);
    Engine engine;
    engine.Step(0.1f);
    DeliveryRunner runner;
    std::vector<std::string> order;
    runner.Run(Delivery::Inline(), [&] { order.push_back("inline"); });
    runner.Run(Delivery::NextFrame(2), [&] { order.push_back("frame2"); });
    runner.Run(Delivery::NextFrame(1), [&] { order.push_back("frame1"); });
    EXPECT_EQ(order, (std::vector<std::string>{"inline"}));
    engine.Step(0.1f);
    EXPECT_EQ(order, (std::vector<std::string>{"inline", "frame1"}));
    engine.Step(0.1f);
    EXPECT_EQ(order, (std::vector<std::string>{"inline", "frame1", "frame2"}));

    std::atomic<bool> otherThread{false};
    const auto main = std::this_thread::get_id();
    runner.Run(Delivery::Thread(), [&] { otherThread = std::this_thread::get_id() != main; });
    runner.JoinThreads();
    EXPECT_TRUE(otherThread.load());
}

TEST(PlatformDelivery, ThrowingCallbackIsLoggedNotFatal) {
    Debug::SetStderrEnabled(false);
    TestSupport::LogCapture log;
    DeliveryRunner runner;
    runner.Run(Delivery::Inline(), [] { throw std::runtime_error("inline boom"); });
    runner.Run(Delivery::Thread(), [] { throw std::runtime_error("thread boom"); });
    runner.JoinThreads();
    EXPECT_EQ(log.Texts(LogType::Exception).size(), 2u);
}

TEST(PlatformCallLog, MasksSecretsInLogLinesButKeepsThemInTheRecord) {
    Debug::SetStderrEnabled(false);
    TestSupport::LogCapture log;
    CallLog calls("Tracker");
    calls.Record("quiet", {"x"});
    calls.SetLogEnabled(true);
    calls.Record("setIdentityLink", {PlatformArg::Secret("PeltaId=P-0042-SECRET"), "plain", PlatformArg::Bool(true)});
    EXPECT_EQ(calls.Lines(), (std::vector<std::string>{"quiet(x)", "setIdentityLink(PeltaId=P-0042-SECRET, plain, true)"}));
    EXPECT_EQ(log.Texts(LogType::Log), (std::vector<std::string>{"[Tracker] setIdentityLink(Pe***, plain, true)"}));
}

TEST(PlatformCallLog, MaskShowsAtMostTwoCharacters) {
    const std::pair<std::string, std::string> rows[] = {
        {"", ""}, {"a", "***"}, {"1234567", "***"}, {"12345678", "12***"}, {"token-abcdef-123", "to***"}};
    for (const auto& [text, masked] : rows) EXPECT_EQ(MaskSecret(text), masked) << text;
}

class PlatformConfiguration : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetStderrEnabled(false);
        PlatformServices::ResetToDefaults();
    }
    void TearDown() override { PlatformServices::ResetToDefaults(); }
    TestSupport::LogCapture log;
};

TEST_F(PlatformConfiguration, DefaultsAnswerNotAvailable) {
    std::string message;
    bool ok = true;
    PlatformServices::PlayGames()->Authenticate(false, [&](bool s, const std::string& m) {
        ok = s;
        message = m;
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(message, ScriptedPlayGames::NOT_AVAILABLE);
    AppleSignInResult apple;
    PlatformServices::AppleSignIn()->Login([&](const AppleSignInResult& r) { apple = r; });
    EXPECT_EQ(apple.error, ScriptedAppleSignIn::NOT_AVAILABLE);
}

TEST_F(PlatformConfiguration, DocumentScriptsEveryService) {
    const nlohmann::json document = nlohmann::json::parse(R"({
        "playGames": {"authenticated": true, "localUser": {"id": "g1", "email": "e", "name": "n"},
                      "authenticate": [{"ok": false, "message": "first"}], "fallback": {"ok": true}},
        "facebook": {"initialized": true, "login": [{"result": "cancelled"}], "profile": [{"raw": "{}"}]},
        "apple": {"login": [{"userId": "a1"}]},
        "tracker": {"attribution": "organic"},
        "messaging": {"dependencies": "UnavailableMissing", "dependencyDelivery": "inline"}
    })");
    ASSERT_TRUE(PlatformServices::Configure(document));
    auto playGames = PlatformServices::PlayGames();
    EXPECT_TRUE(playGames->IsAuthenticated());
    EXPECT_EQ(playGames->LocalUser().id, "g1");
    std::vector<std::string> messages;
    auto record = [&](bool ok, const std::string& m) { messages.push_back((ok ? "ok:" : "fail:") + m); };
    playGames->Authenticate(false, record);
    playGames->Authenticate(false, record);  // the queue ran dry: the fallback
    EXPECT_EQ(messages, (std::vector<std::string>{"fail:first", "ok:"}));

    auto facebook = PlatformServices::Facebook();
    EXPECT_TRUE(facebook->IsInitialized());
    FacebookLoginResult login;
    facebook->LogInWithReadPermissions({"email"}, [&](const FacebookLoginResult& r) { login = r; });
    EXPECT_TRUE(login.cancelled);

    AppleSignInResult apple;
    PlatformServices::AppleSignIn()->Login([&](const AppleSignInResult& r) { apple = r; });
    EXPECT_EQ(apple.userId, "a1");
    EXPECT_EQ(PlatformServices::AttributionTracker()->GetAttribution(), "organic");

    DependencyStatus status = DependencyStatus::Available;
    PlatformServices::Messaging()->CheckAndFixDependencies([&](DependencyStatus s) { status = s; });
    EXPECT_EQ(status, DependencyStatus::UnavailableMissing);
    EXPECT_EQ(ToString(status), "UnavailableMissing");
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(PlatformConfiguration, FaultyDocumentsChangeNothingAndNameTheFault) {
    ASSERT_TRUE(PlatformServices::Configure(nlohmann::json::parse(R"({"tracker": {"attribution": "kept"}})")));
    const std::pair<const char*, const char*> rows[] = {
        {R"({"tracker": {"attribution": 5}})", "tracker.attribution"},
        {R"({"tracker": {"atribution": "x"}})", "atribution"},
        {R"({"trackr": {}})", "trackr"},
        {R"({"apple": {"login": [{"delivery": "later"}]}})", "apple.login[0].delivery"},
        {R"({"facebook": {"login": [{"result": "maybe"}]}})", "facebook.login[0].result"},
        {R"({"messaging": {"dependencies": "Broken"}})", "Broken"},
        {R"({"playGames": {"authenticate": {"ok": true}}})", "playGames.authenticate"},
        {R"([1, 2])", "document"},
    };
    for (const auto& [text, where] : rows) {
        const std::size_t before = log.Errors().size();
        EXPECT_FALSE(PlatformServices::Configure(nlohmann::json::parse(text))) << text;
        ASSERT_EQ(log.Errors().size(), before + 1) << text;
        EXPECT_NE(log.Errors().back().find(where), std::string::npos) << log.Errors().back();
        EXPECT_EQ(PlatformServices::AttributionTracker()->GetAttribution(), "kept") << text;
    }
}

TEST_F(PlatformConfiguration, FromFileAndBadFiles) {
    TestSupport::TempDir dir;
    std::ofstream(dir / "good.json") << R"({"apple": {"login": [{"error": "from file"}]}})";
    std::ofstream(dir / "bad.json") << R"({"apple": {"login": [)";
    ASSERT_TRUE(PlatformServices::ConfigureFromFile(dir / "good.json"));
    auto apple = PlatformServices::AppleSignIn();
    EXPECT_FALSE(PlatformServices::ConfigureFromFile(dir / "bad.json"));
    EXPECT_FALSE(PlatformServices::ConfigureFromFile(dir / "missing.json"));
    EXPECT_EQ(log.Errors().size(), 2u);
    EXPECT_EQ(PlatformServices::AppleSignIn(), apple);
    AppleSignInResult result;
    apple->Login([&](const AppleSignInResult& r) { result = r; });
    EXPECT_EQ(result.error, "from file");
}

TEST(PlatformStandIns, FacebookStateFollowsItsCalls) {
    Debug::SetStderrEnabled(false);
    Engine engine;
    engine.Step(0.1f);
    auto facebook = std::make_shared<ScriptedFacebook>();
    facebook->SetInitScript({true, Delivery::NextFrame(2)});
    facebook->loginOutcomes().Push({ScriptedFacebook::LoginOutcome::Kind::Ok, "", "", Delivery::Inline()});
    bool completed = false;
    facebook->Init([&] { completed = true; }, nullptr);
    engine.Step(0.1f);
    EXPECT_FALSE(facebook->IsInitialized());
    engine.Step(0.1f);
    EXPECT_TRUE(completed);
    EXPECT_TRUE(facebook->IsInitialized());
    FacebookLoginResult result;
    facebook->LogInWithReadPermissions({"email"}, [&](const FacebookLoginResult& r) { result = r; });
    EXPECT_EQ(result.rawResult, "{}");
    EXPECT_TRUE(facebook->IsLoggedIn());
    facebook->LogOut();
    EXPECT_FALSE(facebook->IsLoggedIn());
}

TEST(PlatformStandIns, TrackerStartReportWaitsForTheHandler) {
    Debug::SetStderrEnabled(false);
    Engine engine;
    engine.Step(0.1f);
    auto tracker = std::make_shared<ScriptedAttributionTracker>();
    tracker->ApplyJson(nlohmann::json::parse(R"({"reportOnStart": {"text": "t", "delivery": "inline"}})"));
    std::vector<std::string> seen;
    tracker->Initialize();
    tracker->SetAttributionHandler([&](const std::string& a) { seen.push_back(a); });
    EXPECT_TRUE(seen.empty());
    engine.Step(0.1f);
    EXPECT_EQ(seen, (std::vector<std::string>{"t"}));
}

TEST(PlatformStandIns, MessagingDeliversTheTokenMaskedInItsLog) {
    Debug::SetStderrEnabled(false);
    TestSupport::LogCapture log;
    auto messaging = std::make_shared<ScriptedMessaging>();
    messaging->calls().SetLogEnabled(true);
    messaging->SetRegistrationToken("fcm-token-0123456789", Delivery::Thread());
    std::string token;
    std::mutex m;
    messaging->SubscribeTokenReceived([&](const std::string& t) {
        std::lock_guard lock(m);
        token = t;
    });
    messaging->SetTokenRegistrationOnInitEnabled(true);
    messaging->runner().JoinThreads();
    EXPECT_EQ(token, "fcm-token-0123456789");
    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find("0123456789"), std::string::npos) << line.text;
    auto crash = std::make_shared<RecordingCrashReportLog>();
    crash->Log("a\nb\n");
    EXPECT_EQ(crash->lines(), (std::vector<std::string>{"a\nb\n"}));
}

} // namespace
