// The attribution channel: the tracker's start-up calls, the first-start
// limit-ad-tracking setting kept in the key-value store file, one DNA record
// per process, the 60-second poll, identity link and events.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Core/SDK/KochavaChannelSDK.h"
#include "Core/SDK/SDK.h"
#include "core/sdk/SdkTestSupport.h"

namespace {

using namespace SdkTest;
using Lines = std::vector<std::string>;

// Drives the Kochava channel against the fixture's scripted tracker and compares what the tracker
// recorded with what the channel should have sent. Attribution text reaches the channel on two
// paths: the tracker fires it, or a poll reads it once 60 seconds of game time have passed. Either
// way a record appears in the fixture's delivered list only after frames have been stepped, so the
// tests script the tracker, advance time and then look. The recorded calls pile up on one shared
// tracker, across channels too, until a test clears them.
class Attribution : public SdkFixture {
protected:
    std::shared_ptr<KochavaChannelSDK> NewChannel() {
        return std::make_shared<KochavaChannelSDK>(Info(ChannelName::Kochava), tracker);
    }
    // Reads the file from disk instead of asking PlayerPrefs, so a test sees what was really
    // stored. A missing file gives an empty text.
    std::string PrefsFile() const {
        std::ifstream in(app.persistent() / Host::KeyValueStore::FILE_NAME);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    /// Steps `seconds` of game time in 10-second frames.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / 10.0f), 10.0f); }
    // Each poll asks the tracker once, so the number of getAttribution calls is the number of
    // polls that have fired since the record was last cleared.
    int Polls() const {
        int n = 0;
        for (const std::string& op : tracker->calls().Ops()) n += op == "getAttribution";
        return n;
    }
};

TEST_F(Attribution, FirstStartHandsTheLimitAdTrackingSettingOverAndStoresTheMark) {
    auto channel = NewChannel();
    channel->Initialize();
    EXPECT_TRUE(channel->initialized());
    EXPECT_EQ(tracker->calls().Lines(),
              (Lines{"setLogLevel(info)", "setAppGuid(" + std::string(KochavaChannelSDK::DEFAULT_APP_GUID) + ")",
                     "setRetrieveAttribution(true)", "setIntelligentConsentManagement(false)", "setPartnerName()",
                     "setPartnerApp()", "setSleep(false)", "setAppLimitAdTracking(false)", "initialize()",
                     "setAttributionHandler()"}));
    // Parsing with exceptions off turns a malformed file into a discarded value instead of a parse
    // exception.
    const nlohmann::json prefs = nlohmann::json::parse(PrefsFile(), nullptr, false);
    EXPECT_EQ(prefs["values"]["kou__latset"], (nlohmann::json{{"type", "int"}, {"value", 1}})) << PrefsFile();

    // Second start of the process from the same data directory.
    Host::PlayerPrefs::Close();
    // Closing and reopening on the same directory makes the stored mark the thing that carries
    // over to the second start.
    Host::PlayerPrefs::Open(app.persistent());
    tracker->calls().Clear();
    NewChannel()->Initialize();
    const Lines second = tracker->calls().Lines();
    EXPECT_EQ(std::count(second.begin(), second.end(), "setAppLimitAdTracking(false)"), 0);
    // The first start made ten calls; without the limit-ad-tracking one, nine are left.
    EXPECT_EQ(second.size(), 9u);
    EXPECT_EQ(Host::PlayerPrefs::GetInt(KochavaChannelSDK::LIMIT_AD_TRACKING_KEY), 1);
}

TEST_F(Attribution, InitialisedThroughTheDnaServiceOnlyWhenAsked) {
    WriteConfig(Config({}));
    SDK* sdk = SDK::Instance();
    sdk->Initialize();
    EXPECT_TRUE(tracker->calls().Calls().empty());
    // Initialising the SDK alone left the tracker untouched. The channel is asked for twice, and
    // the single "initialize" below shows that the repeat starts nothing.
    sdk->dnaService()->InitChannel(ChannelName::Kochava);
    sdk->dnaService()->InitChannel(ChannelName::Kochava);
    const auto ops = tracker->calls().Ops();
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "initialize"), 1);
    sdk->dnaService()->Send(ChannelName::Kochava, "Map_Start");
    EXPECT_EQ(tracker->calls().Lines().back(), "sendEvent(Map_Start)");
}

TEST_F(Attribution, TrackerAndPollBothReportingGiveOneRecordWithTheFirstText) {
    auto channel = NewChannel();
    channel->Initialize();
    tracker->FireAttribution("{\"network\":\"a\"}");
    tracker->SetCurrentAttribution("{\"network\":\"b\"}");
    // Six frames of 10 seconds bring the poll armed by Initialize() due. The text fired earlier
    // did not cancel it, so it still reads the tracker and finds the second text, which must not
    // become a second record.
    Seconds(60);  // the poll reads the tracker again
    EXPECT_EQ(Polls(), 1);
    Seconds(60);
    const auto records = Attributions();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->attribution, "{\"network\":\"a\"}");
    EXPECT_EQ(records[0]->channelName(), ChannelName::Kochava);
    EXPECT_TRUE(channel->attributionReceived());
}

TEST_F(Attribution, EmptyAttributionReArmsTheSixtySecondPoll) {
    auto channel = NewChannel();
    channel->Initialize();  // poll 1 armed
    tracker->FireAttribution("");  // poll 2 armed
    // A few frames give a wrongly queued record the chance to show up before the list is checked.
    Frames(3);
    EXPECT_TRUE(Attributions().empty());
    Seconds(50);
    EXPECT_EQ(Polls(), 0);
    Seconds(10);  // both polls read an empty text and each arms one more
    EXPECT_EQ(Polls(), 2);
    tracker->SetCurrentAttribution("organic");
    Seconds(60);
    // The two polls armed at the last reading fire together, 2 + 2 = 4. Both read "organic", yet
    // only one record may come out.
    EXPECT_EQ(Polls(), 4);
    Frames(3);
    ASSERT_EQ(Attributions().size(), 1u);
    EXPECT_EQ(Attributions()[0]->attribution, "organic");
    Seconds(120);
    EXPECT_EQ(Polls(), 4);  // a non-empty text arms nothing
}

TEST_F(Attribution, AttributionFromTheTrackersThreadIsDeliveredOnTheMainThread) {
    auto channel = NewChannel();
    channel->Initialize();
    tracker->FireAttribution("", Host::Delivery::Thread());  // arms a poll from the main thread
    tracker->FireAttribution("t", Host::Delivery::Thread());
    // Both tracker threads must have handed over their text before the frames run. Which came
    // first does not matter, since the empty text gives no record.
    tracker->runner().JoinThreads();
    Frames(3);
    ASSERT_EQ(Attributions().size(), 1u);
    EXPECT_EQ(delivered[0].thread, std::this_thread::get_id());
    tracker->SetCurrentAttribution("");
    Seconds(60);
    // One poll comes from Initialize() and one from the empty text; "t" armed none. Having read an
    // empty text, both arm again, but those polls are not due yet.
    EXPECT_EQ(Polls(), 2);
}

TEST_F(Attribution, IdentityLinkIsTheSinglePeltaIdPairAndIsMaskedInTheLog) {
    // Call logging is switched on so that the masking check has lines to search; the last
    // expectation keeps that loop from passing on an empty log.
    tracker->calls().SetLogEnabled(true);
    auto channel = NewChannel();
    channel->SetPeltaId("P-123456789");
    ASSERT_EQ(tracker->identityLinks().size(), 1u);
    EXPECT_EQ(tracker->identityLinks()[0], (Host::IdentityLink{{"PeltaId", "P-123456789"}}));
    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find("123456789"), std::string::npos) << line.text;
    EXPECT_FALSE(log.Lines().empty());
}

TEST_F(Attribution, EventsCarryTheirNameAndValuesInBagOrder) {
    auto channel = NewChannel();
    channel->SendEvent("Map_Start");  // also before initialisation
    ParamDictionary bag;
    // The keys are added out of alphabetical order, so a sorted container on the way to the
    // tracker would show up as a, b, c. The numbers arrive as text: 1 as "1" and 2.5 as "2.5".
    bag.AddParam("b", 1).AddParam("a", "x").AddParam("c", 2.5);
    channel->SendEvent("Hotfix_Check", bag);
    const auto events = tracker->events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "Map_Start");
    EXPECT_TRUE(events[0].customValues.empty());
    EXPECT_EQ(events[1].customValues,
              (std::vector<std::pair<std::string, std::string>>{{"b", "1"}, {"a", "x"}, {"c", "2.5"}}));
    EXPECT_FALSE(channel->initializing());
}

TEST_F(Attribution, PurchaseEventCarriesThePriceAsADoubleAndTheServerKey) {
    tracker->calls().SetLogEnabled(true);
    auto channel = NewChannel();
    // The price goes in as the text "4.99" and is expected as a number in the event.
    channel->SendPurchase("P-77777777", "server-key-123", {"com.tavik.vdn.purchase1", "O1", "r", "4.99", "USD"});
    const auto events = tracker->events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, Host::AttributionEvent::Kind::Purchase);
    EXPECT_EQ(events[0].userId, "P-77777777");
    EXPECT_EQ(events[0].contentId, "com.tavik.vdn.purchase1");
    EXPECT_EQ(events[0].currency, "USD");
    EXPECT_DOUBLE_EQ(events[0].price, 4.99);
    // The server key travels in the event's checkoutAsGuest field.
    EXPECT_EQ(events[0].checkoutAsGuest, "server-key-123");
    for (const auto& line : log.Lines()) {
        // Only the tail of each value is searched for, so a log line that hides just the prefix
        // still fails.
        EXPECT_EQ(line.text.find("77777777"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("key-123"), std::string::npos) << line.text;
    }
}

} // namespace
