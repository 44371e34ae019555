// Sign-in scenarios through the login service: for each channel and outcome,
// the calls the channel made on its outside client and the LOGIN records the
// listeners received.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/Log/Logger.h"
#include "Core/SDK/FacebookChannelSDK.h"
#include "Core/SDK/InternalChannelSDK.h"
#include "Core/SDK/SDK.h"
#include "core/sdk/SdkTestSupport.h"

namespace {

using namespace SdkTest;
using Lines = std::vector<std::string>;
using FbOutcome = Host::ScriptedFacebook::LoginOutcome;

/// What one LOGIN record says, for comparison.
struct Outcome {
    // Needs declaring because the constructor below suppresses the implicit one, and Only()
    // returns an empty value when the record count is wrong.
    Outcome() = default;
    // Trailing fields default to empty, so {"error", "Network down"} is a full expectation: a
    // record that also carried a user id would not match it.
    Outcome(std::string k, std::string m = "", std::string id = "", std::string e = "", std::string n = "")
        : kind(std::move(k)), message(std::move(m)), userId(std::move(id)), email(std::move(e)), userName(std::move(n)) {}
    std::string kind;  // "succeed", "error", "cancel"
    std::string message;
    std::string userId;
    std::string email;
    std::string userName;
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

// Lets a failed comparison print readable text instead of the raw bytes of the object.
std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    return out << o.kind << " [" << o.message << "] " << o.userId << " " << o.email << " " << o.userName;
}

class SignIn : public SdkFixture {
protected:
    // Initialising the component may already start the Google channel, so anything a test scripts
    // for start-up must be set before this call. The returned service belongs to the SDK
    // singleton.
    LoginService& Service(const std::vector<ChannelName>& channels) {
        WriteConfig(Config(channels));
        SDK* sdk = SDK::Instance();
        sdk->Initialize();
        return *sdk->loginService();
    }

    /// The only LOGIN record, after enough frames for it to arrive.
    Outcome Only(int frames = 3) {
        Frames(frames);
        const auto logins = Logins();
        // An ASSERT macro cannot be used in a function that returns a value, so the size is
        // checked again below before the first record is read.
        EXPECT_EQ(logins.size(), 1u);
        // Equal sizes mean that no record of another kind came along with the login.
        EXPECT_EQ(delivered.size(), logins.size());
        if (logins.size() != 1u) return {};
        const auto& r = *logins[0];
        // Exactly one outcome flag may be set. A record with both isSucceed and isError adds up to
        // 2 and fails here; the conditional below alone would call it "succeed".
        EXPECT_EQ(int(r.isSucceed) + int(r.isError) + int(r.isCancel), 1);
        return {r.isSucceed ? "succeed" : r.isError ? "error" : "cancel", r.message, r.userId, r.email, r.userName};
    }
};

// ---- Google --------------------------------------------------------------------

TEST_F(SignIn, GoogleAlreadyAuthenticatedReportsTheLocalPlayerWithoutADialog) {
    playGames->SetAuthenticated(true);
    // The local and the platform user differ in each field, so the record shows which of them the
    // channel reported.
    playGames->SetLocalUser({"local-id", "l@x.com", "Local"});
    playGames->SetPlatformUser({"platform-id", "p@x.com", "Platform"});
    LoginService& service = Service({ChannelName::Google});
    playGames->calls().Clear();
    service.Login(ChannelName::Google);
    // The list holds no authenticate() call: an existing session is answered from the local user.
    EXPECT_EQ(playGames->calls().Lines(), (Lines{"isAuthenticated()", "localUser()"}));
    EXPECT_EQ(Only(), (Outcome{"succeed", "", "local-id", "l@x.com", "Local"}));
    EXPECT_EQ(Logins()[0]->channelName(), ChannelName::Google);
}

TEST_F(SignIn, GoogleAuthenticationReportsThePlatformUser) {
    playGames->SetPlatformUser({"platform-id", "p@x.com", "Platform"});
    // The answer comes two frames after the request, which is why Only() below steps four frames
    // instead of three.
    playGames->authOutcomes().Push({true, "", Host::Delivery::NextFrame(2)});
    LoginService& service = Service({ChannelName::Google});
    service.Login(ChannelName::Google);
    // Compared before any frame has run, so the request is out but not yet answered.
    EXPECT_EQ(playGames->calls().Lines(), (Lines{"setDebugLog(false)", "buildDefaultConfiguration()", "initialize(default)",
                                                 "activate()", "isAuthenticated()", "authenticate(false)"}));
    EXPECT_EQ(Only(4), (Outcome{"succeed", "", "platform-id", "p@x.com", "Platform"}));
    EXPECT_EQ(playGames->calls().Lines().back(), "platformUser()");
}

TEST_F(SignIn, GoogleFailedAuthenticationIsAnErrorWithTheServiceTextNeverACancel) {
    // Inline delivery answers while the channel is still inside its authenticate call.
    playGames->authOutcomes().Push({false, "Sign-in dialog closed", Host::Delivery::Inline()});
    LoginService& service = Service({ChannelName::Google});
    service.Login(ChannelName::Google);
    // The text speaks of a closed dialog, but the scripted answer holds only a success flag and a
    // text, so the channel reports an error and passes the text on.
    EXPECT_EQ(Only(), (Outcome{"error", "Sign-in dialog closed", "", "", ""}));
    EXPECT_FALSE(service.GetChannel(ChannelName::Google)->inOperation());
}

TEST_F(SignIn, GoogleDebugLogFollowsTheClientLogSwitch) {
    // Must come before Service(), because the Google channel passes the switch on while it is
    // being initialised at start-up.
    VornEngine::Core::Logger::Initialize(true);
    Service({ChannelName::Google});
    // The switch outlives the test, so it is put back before the check; this line and the next
    // leave logging as SetUp does.
    VornEngine::Core::Logger::Initialize(false);
    Host::Debug::SetLoggerEnabled(true);
    EXPECT_EQ(playGames->calls().Lines().front(), "setDebugLog(true)");
}

// ---- Facebook ------------------------------------------------------------------

struct FacebookCase {
    // Becomes the suffix of the generated test name, so it must be unique and made of letters,
    // digits or underscores.
    const char* name;
    FbOutcome login;
    // Left empty when the login ends before a profile is requested. When set, the test queues this
    // answer and expects one more call at the end of the list.
    std::optional<Host::ScriptedFacebook::ProfileOutcome> profile;
    Outcome expected;
};

class FacebookSignIn : public SignIn, public ::testing::WithParamInterface<FacebookCase> {};

TEST_P(FacebookSignIn, OutcomeAndCallSequence) {
    const FacebookCase& c = GetParam();
    // Success is reported one frame after init(), so the login has to wait; the check before the
    // frame therefore sees only two calls.
    facebook->SetInitScript({true, Host::Delivery::NextFrame(1)});
    facebook->loginOutcomes().Push(c.login);
    if (c.profile) facebook->profileOutcomes().Push(*c.profile);
    LoginService& service = Service({ChannelName::Facebook});
    service.Login(ChannelName::Facebook);
    EXPECT_EQ(facebook->calls().Lines(), (Lines{"isInitialized()", "init()"}));
    Frames(1);  // the client completes its initialisation
    // An answer delivered by a thread must have arrived before Only() starts counting frames; the
    // EmptyProfile case answers its login that way.
    facebook->runner().JoinThreads();
    // The comparison is exact and in order. logOut() is expected twice, before and after
    // activateApp(), so moving or dropping either one fails all the cases.
    Lines expected{"isInitialized()",
                   "init()",
                   "logOut()",
                   "activateApp()",
                   "logOut()",
                   "isInitialized()",
                   "isLoggedIn()",
                   "logInWithReadPermissions(public_profile, email, user_friends)"};
    if (c.profile) expected.push_back("graphApi(/me?fields=email,id,name, GET)");
    EXPECT_EQ(Only(), c.expected);
    EXPECT_EQ(facebook->calls().Lines(), expected);
}

// The profile cases fix how the JSON is read: a numeric id 12 becomes the text "12", an absent
// email stays empty, and an array instead of an object gives "Invalid Response". An empty answer
// to the login itself gives "Empty Response", while an empty profile passes on the client's own
// error text.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, FacebookSignIn,
    ::testing::Values(
        FacebookCase{"ErrorText", {FbOutcome::Kind::Error, "Network down", "", {}}, std::nullopt, {"error", "Network down"}},
        FacebookCase{"Cancelled", {FbOutcome::Kind::Cancelled, "", "", {}}, std::nullopt, {"cancel"}},
        FacebookCase{"EmptyRaw", {FbOutcome::Kind::EmptyRaw, "", "", {}}, std::nullopt, {"error", "Empty Response"}},
        FacebookCase{"EmptyProfile",
                     {FbOutcome::Kind::Ok, "", "{\"token\":1}", Host::Delivery::Thread()},
                     Host::ScriptedFacebook::ProfileOutcome{"", "Graph failed", {}},
                     {"error", "Graph failed"}},
        FacebookCase{"ProfileWithEmail",
                     {FbOutcome::Kind::Ok, "", "{}", {}},
                     Host::ScriptedFacebook::ProfileOutcome{R"({"email":"a@b.c","id":"f1","name":"Ann"})", "", Host::Delivery::NextFrame(1)},
                     {"succeed", "", "f1", "a@b.c", "Ann"}},
        FacebookCase{"ProfileWithoutEmail",
                     {FbOutcome::Kind::Ok, "", "{}", {}},
                     Host::ScriptedFacebook::ProfileOutcome{R"({"id":12,"name":"Bo"})", "", {}},
                     {"succeed", "", "12", "", "Bo"}},
        FacebookCase{"ProfileNotAnObject",
                     {FbOutcome::Kind::Ok, "", "{}", {}},
                     Host::ScriptedFacebook::ProfileOutcome{R"(["id"])", "", {}},
                     {"error", "Invalid Response"}}),
    [](const ::testing::TestParamInfo<FacebookCase>& info) { return std::string(info.param.name); });

TEST_F(SignIn, FacebookStillLoggedInGoesStraightToTheProfile) {
    // A client that still reports a user after the log-out.
    struct Sticky : Host::ScriptedFacebook {
        // Only records the call and leaves the logged-in state alone, so the channel still finds a
        // user afterwards.
        void LogOut() override { calls().Record("logOut"); }
    };
    auto sticky = std::make_shared<Sticky>();
    sticky->SetInitialized(true);
    sticky->SetLoggedIn(true);
    sticky->profileOutcomes().Push({R"({"id":"f9"})", "", {}});
    // Built directly with its own client, because a channel made by the service would not use this
    // one. Its records still go through the shared queue, so Only() works as usual.
    auto channel = std::make_shared<FacebookChannelSDK>(Info(ChannelName::Facebook), sticky);
    channel->Login();
    EXPECT_EQ(sticky->calls().Lines(), (Lines{"isInitialized()", "logOut()", "activateApp()", "logOut()", "isInitialized()",
                                              "isLoggedIn()", "graphApi(/me?fields=email,id,name, GET)"}));
    // The profile holds nothing but an id, which is enough for a success; email and name stay
    // empty.
    EXPECT_EQ(Only(), (Outcome{"succeed", "", "f9", "", ""}));
}

TEST_F(SignIn, FacebookLoginFindingTheClientNotInitialisedEndsWithAnError) {
    // With the client already initialised, InitChannel() completes without stepping a frame.
    facebook->SetInitialized(true);
    LoginService& service = Service({ChannelName::Facebook});
    service.InitChannel(ChannelName::Facebook);
    facebook->SetInitialized(false);  // the client lost its initialisation
    // The channel finished its own initialisation earlier, so this login is not held back for a
    // new one and meets the client's changed state.
    service.Login(ChannelName::Facebook);
    EXPECT_EQ(Only(), (Outcome{"error", FacebookChannelSDK::NOT_INITIALIZED}));
    EXPECT_FALSE(service.GetChannel(ChannelName::Facebook)->inOperation());  // not blocked
}

// ---- Apple ---------------------------------------------------------------------

TEST_F(SignIn, AppleErrorAndSuccess) {
    // Outcomes are taken in the order they were pushed: the first login gets the error, the second
    // the success.
    apple->outcomes().Push({{"The user canceled", "", "", ""}, Host::Delivery::Inline()});
    apple->outcomes().Push({{"", "a-1", "a@b.c", "Ann"}, Host::Delivery::Thread()});
    LoginService& service = Service({ChannelName::Apple});
    service.Login(ChannelName::Apple);
    EXPECT_EQ(Only(), (Outcome{"error", "The user canceled"}));
    // Only() demands exactly one record in total, so the first one has to go before the second
    // login is checked.
    delivered.clear();
    service.Login(ChannelName::Apple);
    apple->runner().JoinThreads();
    EXPECT_EQ(Only(), (Outcome{"succeed", "", "a-1", "a@b.c", "Ann"}));
    EXPECT_EQ(apple->calls().Lines(), (Lines{"login()", "login()"}));
    service.Logout(ChannelName::Apple);  // nothing to do, nothing reported
    Frames(2);
    // The one record is the success from before; the logout added none.
    EXPECT_EQ(delivered.size(), 1u);
}

// ---- the maker's own channel ---------------------------------------------------

TEST_F(SignIn, InternalChannelRefusesEveryLoginInsteadOfBlocking) {
    LoginService& service = Service({ChannelName::Tavik});
    service.Login(ChannelName::Tavik);
    EXPECT_EQ(Only(), (Outcome{"error", "unsupported channel"}));
    EXPECT_EQ(Logins()[0]->channelName(), ChannelName::Tavik);
    delivered.clear();
    // If the first refusal had left the operation open, this request would be dropped in silence
    // and Only() would find no record.
    service.Login(ChannelName::Tavik);  // a later login is answered too
    EXPECT_EQ(Only(), (Outcome{"error", "unsupported channel"}));
}

} // namespace
