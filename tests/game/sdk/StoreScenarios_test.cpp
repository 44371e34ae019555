// Store purchases end to end inside the client: GameSDK.Purchase, the store
// channel, the store stand-in and the payment routes of the loopback server.
#include <gtest/gtest.h>

#include "game/sdk/StoreTestSupport.h"

using namespace StoreTest;

namespace {

constexpr const char* ORDER_O1 =
    R"({"com.tavik.vdn.purchase1":[{"orderId":"O1","userId":"R1","productId":"com.tavik.vdn.purchase1","price":4.99}]})";
constexpr const char* EMPTIED_P1 = R"({"com.tavik.vdn.purchase1":[]})";

class StoreScenarios : public StoreFixture {
protected:
    void Buy(const std::string& productId = P1, double price = 4.99) { GameSDK::Purchase("item-1", productId, price); }
    std::vector<std::string> FullPurchase(const std::string& result) {
        return {"open wait_purchase_window 1", "open wait_purchase_window 2", "open wait_purchase_window 3",
                "open wait_purchase_window 4", "hide wait_purchase_window", result};
    }
    /// Writes the order book file before the channel reads it.
    static void WriteBook(const std::string& text) { ASSERT_TRUE(Host::Files::WriteAllTextAtomic(BookPath(), text)); }
};

TEST_F(StoreScenarios, ARefusedRegistrationStoresNothingAndNeverReachesTheStore) {
    Register("O1", "0");
    Buy();
    ASSERT_TRUE(UntilCall("sdk callback_purchase_error register order failled!"));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"open wait_purchase_window 1", "open wait_purchase_window 2",
                                                 "hide wait_purchase_window",
                                                 "sdk callback_purchase_error register order failled!"}));
    EXPECT_EQ(Book(), "<none>");  // nothing was ever written
    EXPECT_TRUE(store->Payloads().empty());
    EXPECT_TRUE(server().RequestsFor("/pay/android").empty());
    EXPECT_FALSE(Ch().inOperation());
}

TEST_F(StoreScenarios, AVerifiedPurchaseWalksTheWholeRoad) {
    Register("O1");
    Verify({"1"});
    store->PushPurchase(Host::ScriptedStore::PurchaseOutcome::Make(Host::ScriptedStore::PurchaseOutcome::Kind::Deliver,
                                                                  Host::Delivery::NextFrame(3)));
    Buy();
    // The order is in the book before the store answers.
    ASSERT_TRUE(StepUntil([&] { return !store->Payloads().empty(); }));
    EXPECT_EQ(Book(), ORDER_O1);
    EXPECT_EQ(store->Payloads()[0],
              R"({"accountId":"{\"orderId\":\"O1\",\"userId\":\"R1\",\"productId\":\"com.tavik.vdn.purchase1\",\"price\":4.99}","developerPayload":"O1"})");
    ASSERT_TRUE(UntilCall("sdk callback_purchase_succeed"));
    EXPECT_EQ(Calls(), FullPurchase("sdk callback_purchase_succeed"));
    EXPECT_EQ(Book(), EMPTIED_P1);
    EXPECT_EQ(store->Confirmations(), std::vector<std::string>{P1});
    EXPECT_TRUE(store->PendingTransactions().empty());
    const auto events = PurchaseEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].userId, "P-77");
    EXPECT_EQ(events[0].contentId, P1);
    EXPECT_EQ(events[0].currency, "USD");
    EXPECT_DOUBLE_EQ(events[0].price, 4.99);
    EXPECT_EQ(events[0].checkoutAsGuest, "S-3");  // the server key, as the tracker has always been given it
    // What the payment server saw.
    const auto registration = Bodies("/pay/register");
    ASSERT_EQ(registration.size(), 1u);
    EXPECT_EQ(Field(registration[0], "itemId"), "item-1");
    const auto verification = Bodies("/pay/android");
    ASSERT_EQ(verification.size(), 1u);
    EXPECT_EQ(Field(verification[0], "orderId"), "O1");
    EXPECT_EQ(Field(verification[0], "google_data"),
              Host::ScriptedStore::MakeReceipt("T1", store->Payloads()[0]));
    // The receipt and the payload never reach the log.
    EXPECT_FALSE(LogContains("TransactionID"));
    EXPECT_FALSE(LogContains("developerPayload"));
}

TEST_F(StoreScenarios, ACancelledStorePurchaseKeepsItsOrder) {
    Register("O1");
    store->PushPurchase(Host::ScriptedStore::PurchaseOutcome::Make(Host::ScriptedStore::PurchaseOutcome::Kind::Cancel));
    Buy();
    ASSERT_TRUE(UntilCall("sdk callback_purchase_error UserCancelled"));
    EXPECT_EQ(Book(), ORDER_O1);
    EXPECT_TRUE(server().RequestsFor("/pay/android").empty());
    EXPECT_TRUE(store->Confirmations().empty());
}

TEST_F(StoreScenarios, VerificationRepliesOfTheCurrentPurchase) {
    // "other" is the mended row: an unknown status counts as "3" for the current purchase.
    struct Case {
        std::string stats;
        bool confirmed;
        std::string book;
        std::string result;
    } cases[] = {
        {"2", true, EMPTIED_P1, "sdk callback_purchase_error order buy processing exception"},
        {"3", false, ORDER_O1, "sdk callback_purchase_error order buy processing exception"},
        {"9", false, ORDER_O1, "sdk callback_purchase_error order buy processing exception"},
        {"", false, ORDER_O1, "sdk callback_purchase_error order buy processing exception"},  // not JSON
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stats " + c.stats);
        Host::Files::DeleteFile(BookPath());
        sdk->Initialize();  // a fresh channel reads the (missing) book again
        ClearCalls();
        server().Clear();
        Register("O1");
        Verify({c.stats});
        store->PushPurchase(Host::ScriptedStore::PurchaseOutcome::Make(Host::ScriptedStore::PurchaseOutcome::Kind::Deliver));
        const auto confirmationsBefore = store->Confirmations().size();
        Buy();
        ASSERT_TRUE(UntilCall(c.result));
        EXPECT_EQ(Calls(), FullPurchase(c.result));
        EXPECT_EQ(Book(), c.book);
        EXPECT_EQ(store->Confirmations().size() - confirmationsBefore, c.confirmed ? 1u : 0u);
        EXPECT_TRUE(PurchaseEvents().empty());
        EXPECT_FALSE(Ch().verifying());
        EXPECT_FALSE(Ch().inOperation());
        store->runner().JoinThreads();
        for (const auto& t : store->PendingTransactions()) store->ConfirmPendingPurchase(store->WithId(t.productId));
    }
}

TEST_F(StoreScenarios, AfterAnUnknownReplyTheNextPurchaseRuns) {
    Register("O1");
    Verify({"9"});
    store->PushPurchase(Host::ScriptedStore::PurchaseOutcome::Make(Host::ScriptedStore::PurchaseOutcome::Kind::Deliver));
    Buy();
    ASSERT_TRUE(UntilCall("sdk callback_purchase_error order buy processing exception"));
    ClearCalls();
    Register("O2");
    Verify({"1"});
    store->PushPurchase(Host::ScriptedStore::PurchaseOutcome::Make(Host::ScriptedStore::PurchaseOutcome::Kind::Deliver));
    Buy(P2);
    ASSERT_TRUE(UntilCall("sdk callback_purchase_succeed"));
    EXPECT_EQ(Calls(), FullPurchase("sdk callback_purchase_succeed"));
    EXPECT_EQ(VerifiedOrders(), (std::vector<std::string>{"O1", "O2"}));
}

TEST_F(StoreScenarios, StatusThreeKeepsTheOrderAndARestartVerifiesItAgain) {
    Register("O1");
    Verify({"3"});
    store->PushPurchase(Host::ScriptedStore::PurchaseOutcome::Make(Host::ScriptedStore::PurchaseOutcome::Kind::Deliver));
    Buy();
    ASSERT_TRUE(UntilCall("sdk callback_purchase_error order buy processing exception"));
    EXPECT_EQ(Book(), ORDER_O1);
    ASSERT_EQ(store->PendingTransactions().size(), 1u);

    // A new run: a store from the same pending file, a new channel from the same data root.
    store->runner().JoinThreads();
    auto again = std::make_shared<Host::ScriptedStore>();
    for (const std::string& id : PurchasingChannelSDK::CatalogueProductIds()) again->AddProduct(id, "4.99", "USD");
    again->SetInitOutcome(std::nullopt);
    again->SetPendingFile(PendingFile());
    Host::PlatformServices::SetStore(again);
    store = again;
    sdk->Initialize();
    ClearCalls();
    server().Clear();
    Verify({"1"});
    GameSDK::OnEnterScene(TavikGame::SceneName::MainScene);
    ASSERT_TRUE(StepUntil([&] { return !again->Confirmations().empty(); }));
    Settle();
    EXPECT_EQ(VerifiedOrders(), std::vector<std::string>{"O1"});
    EXPECT_EQ(Book(), EMPTIED_P1);
    EXPECT_TRUE(again->PendingTransactions().empty());
    EXPECT_TRUE(Calls().empty());  // no window and no report for a redelivery
    EXPECT_EQ(PurchaseEvents().size(), 1u);
}

TEST_F(StoreScenarios, StatusFourRefreshesTheReceiptAndSendsTheSameHeadAgain) {
    Register("O1");
    Verify({"4", "1"});
    store->PushRefresh({true, "REFRESHED-RECEIPT", Host::Delivery::NextFrame(2)});
    store->PushPurchase(Host::ScriptedStore::PurchaseOutcome::Make(Host::ScriptedStore::PurchaseOutcome::Kind::Deliver));
    Buy();
    ASSERT_TRUE(UntilCall("sdk callback_purchase_succeed"));
    EXPECT_EQ(Calls(), FullPurchase("sdk callback_purchase_succeed"));
    const auto bodies = Bodies("/pay/android");
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(Field(bodies[0], "orderId"), "O1");
    EXPECT_EQ(Field(bodies[1], "orderId"), "O1");
    const auto first = nlohmann::json::parse(Field(bodies[0], "google_data"));
    const auto second = nlohmann::json::parse(Field(bodies[1], "google_data"));
    EXPECT_EQ(second["Payload"], "REFRESHED-RECEIPT");
    EXPECT_EQ(second["TransactionID"], first["TransactionID"]);
    EXPECT_EQ(Book(), EMPTIED_P1);
}

TEST_F(StoreScenarios, AFailedRefreshDropsTheHeadAndTheQueueGoesOn) {
    Register("O1");
    Verify({"4"});
    store->PushRefresh({false, "", Host::Delivery::Inline()});
    store->PushPurchase(Host::ScriptedStore::PurchaseOutcome::Make(Host::ScriptedStore::PurchaseOutcome::Kind::Deliver));
    Buy();
    ASSERT_TRUE(UntilCall("sdk callback_purchase_error refresh app receipt exception!"));
    EXPECT_EQ(Book(), ORDER_O1);
    EXPECT_EQ(store->PendingTransactions().size(), 1u);
    EXPECT_FALSE(Ch().verifying());
    // The next purchase is verified in this run.
    ClearCalls();
    Register("O2");
    Verify({"1"});
    store->PushPurchase(Host::ScriptedStore::PurchaseOutcome::Make(Host::ScriptedStore::PurchaseOutcome::Kind::Deliver));
    Buy(P2);
    ASSERT_TRUE(UntilCall("sdk callback_purchase_succeed"));
    EXPECT_EQ(VerifiedOrders(), (std::vector<std::string>{"O1", "O2"}));
}

TEST_F(StoreScenarios, ADeferredPurchaseDuringAPurchaseIsAnError) {
    Register("O1");
    store->PushPurchase(Host::ScriptedStore::PurchaseOutcome::Make(Host::ScriptedStore::PurchaseOutcome::Kind::Defer));
    Buy();
    ASSERT_TRUE(UntilCall("sdk callback_purchase_error Purchase Deferred Error."));
    EXPECT_EQ(Book(), ORDER_O1);
}

TEST_F(StoreScenarios, TwoStoredOrdersOfTheRoleAreVerifiedInBookOrderAtStart) {
    WriteBook(R"({"com.tavik.vdn.purchase1":[)"
              R"({"orderId":"A","userId":"R1","productId":"com.tavik.vdn.purchase1","price":4.99},)"
              R"({"orderId":"X","userId":"R9","productId":"com.tavik.vdn.purchase1","price":4.99},)"
              R"({"orderId":"B","userId":"R1","productId":"com.tavik.vdn.purchase1","price":4.99}]})");
    store->AddPendingTransaction({P1, "T40", "RECEIPT-40"});
    Verify({"3", "1"});
    GameSDK::OnEnterScene(TavikGame::SceneName::MainScene);
    ASSERT_TRUE(StepUntil([&] { return store->Confirmations().size() == 1; }));
    Settle();
    EXPECT_EQ(VerifiedOrders(), (std::vector<std::string>{"A", "B"}));
    for (const auto& body : Bodies("/pay/android")) EXPECT_EQ(Field(body, "google_data"), "RECEIPT-40");
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(Book(), R"({"com.tavik.vdn.purchase1":[)"
                      R"({"orderId":"A","userId":"R1","productId":"com.tavik.vdn.purchase1","price":4.99},)"
                      R"({"orderId":"X","userId":"R9","productId":"com.tavik.vdn.purchase1","price":4.99}]})");
}

TEST_F(StoreScenarios, ARedeliveryWithOrdersOfAnotherRoleOnlyIsCompletedAtOnce) {
    const std::string book =
        R"({"com.tavik.vdn.purchase1":[{"orderId":"X","userId":"R9","productId":"com.tavik.vdn.purchase1","price":4.99}]})";
    WriteBook(book);
    store->AddPendingTransaction({P1, "T40", "RECEIPT-40"});
    store->AddPendingTransaction({P2, "T41", "RECEIPT-41"});  // no order at all
    GameSDK::OnEnterScene(TavikGame::SceneName::MainScene);
    Settle();
    EXPECT_TRUE(server().RequestsFor("/pay/android").empty());
    EXPECT_TRUE(store->PendingTransactions().empty());
    EXPECT_EQ(Book(), book);
    const auto lines = store->calls().Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "processPurchase(com.tavik.vdn.purchase1, T40, Complete)"), lines.end());
}

TEST_F(StoreScenarios, TwoDeliveriesInARowAreVerifiedOneAfterTheOther) {
    Register("O1");
    Verify({"1"});
    store->PushPurchase(
        Host::ScriptedStore::PurchaseOutcome::Make(Host::ScriptedStore::PurchaseOutcome::Kind::DeliverTwice));
    Buy();
    ASSERT_TRUE(StepUntil([&] { return store->Confirmations().size() == 2; }));
    Settle();
    EXPECT_EQ(VerifiedOrders(), (std::vector<std::string>{"O1", "O1"}));
    int stage4 = 0;
    for (const auto& c : Calls()) stage4 += c == "open wait_purchase_window 4";
    EXPECT_EQ(stage4, 1);
    EXPECT_EQ(store->Confirmations().size(), 2u);
}

TEST_F(StoreScenarios, AnotherProductDeliveredAfterAPurchaseIsMatchedAgainstTheBook) {
    WriteBook(R"({"com.tavik.vdn.purchase2":[{"orderId":"S2","userId":"R1","productId":"com.tavik.vdn.purchase2","price":9.99}]})");
    Register("O1");
    store->PushPurchase(Host::ScriptedStore::PurchaseOutcome::Make(Host::ScriptedStore::PurchaseOutcome::Kind::Hang));
    Buy();
    ASSERT_TRUE(StepUntil([&] { return !store->Payloads().empty(); }));
    ClearCalls();
    Verify({"1"});
    store->DeliverTransaction(P2, "RECEIPT-P2");
    ASSERT_TRUE(StepUntil([&] { return !store->Confirmations().empty(); }));
    Settle();
    EXPECT_EQ(VerifiedOrders(), std::vector<std::string>{"S2"});
    EXPECT_TRUE(Calls().empty());  // no stage 4, no PAY record: the user's purchase is still open
    EXPECT_TRUE(Ch().inOperation());
    EXPECT_EQ(Book(), R"({"com.tavik.vdn.purchase2":[],"com.tavik.vdn.purchase1":[{"orderId":"O1","userId":"R1","productId":"com.tavik.vdn.purchase1","price":4.99}]})");
}

TEST_F(StoreScenarios, AStaleOrderOfTheSameProductIsVerifiedWithoutAReportAfterACompletedPurchase) {
    WriteBook(R"({"com.tavik.vdn.purchase1":[{"orderId":"S1","userId":"R1","productId":"com.tavik.vdn.purchase1","price":4.99}]})");
    Register("O1");
    Verify({"1"});
    store->PushPurchase(Host::ScriptedStore::PurchaseOutcome::Make(Host::ScriptedStore::PurchaseOutcome::Kind::Deliver));
    Buy();
    ASSERT_TRUE(UntilCall("sdk callback_purchase_succeed"));
    ClearCalls();
    store->DeliverTransaction(P1, "RECEIPT-LATE");
    ASSERT_TRUE(StepUntil([&] { return store->Confirmations().size() == 2; }));
    Settle();
    EXPECT_EQ(VerifiedOrders(), (std::vector<std::string>{"O1", "S1"}));
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(Book(), EMPTIED_P1);
}

TEST_F(StoreScenarios, AnUnknownReplyForABookEntryOnlyAdvancesTheQueue) {
    WriteBook(R"({"com.tavik.vdn.purchase1":[)"
              R"({"orderId":"A","userId":"R1","productId":"com.tavik.vdn.purchase1","price":4.99},)"
              R"({"orderId":"B","userId":"R1","productId":"com.tavik.vdn.purchase1","price":4.99}]})");
    store->AddPendingTransaction({P1, "T40", "RECEIPT-40"});
    Verify({"9", ""});
    GameSDK::OnEnterScene(TavikGame::SceneName::MainScene);
    ASSERT_TRUE(StepUntil([&] { return server().RequestsFor("/pay/android").size() == 2 && !Ch().verifying(); }));
    Settle();
    EXPECT_EQ(VerifiedOrders(), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(store->Confirmations().empty());
    EXPECT_FALSE(Ch().verifying());
}

TEST_F(StoreScenarios, AFailedInitialisationReachesTheScriptsAndTheNextPurchaseTriesAgain) {
    store->PushInitOutcome(Host::StoreInitializationFailureReason::NoProductsAvailable);
    Buy();
    ASSERT_TRUE(UntilCall("sdk callback_initialize_failed NoProductsAvailable"));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"open wait_purchase_window 1", "hide wait_purchase_window",
                                                 "sdk callback_initialize_failed NoProductsAvailable"}));
    ClearCalls();
    Register("O1");
    Verify({"1"});
    store->PushPurchase(Host::ScriptedStore::PurchaseOutcome::Make(Host::ScriptedStore::PurchaseOutcome::Kind::Deliver));
    Buy();
    ASSERT_TRUE(UntilCall("sdk callback_purchase_succeed"));
    EXPECT_EQ(store->calls().Ops().front(), "initialize");
    int inits = 0;
    for (const auto& op : store->calls().Ops()) inits += op == "initialize";
    EXPECT_EQ(inits, 2);
}

TEST_F(StoreScenarios, AProductTheCatalogueDoesNotHoldRegistersNoOrder) {
    store->AddProduct(P2, "9.99", "USD", false);
    Buy(P2);
    ASSERT_TRUE(UntilCall("sdk callback_purchase_error ProductUnavailable"));
    EXPECT_TRUE(server().RequestsFor("/pay/register").empty());
    EXPECT_EQ(Book(), "<none>");
}

TEST_F(StoreScenarios, TheStoreReportingFromItsOwnThreadIsCarriedOutOnTheMainThread) {
    Register("O1");
    Verify({"1"});
    store->PushPurchase(Host::ScriptedStore::PurchaseOutcome::Make(Host::ScriptedStore::PurchaseOutcome::Kind::Deliver,
                                                                  Host::Delivery::Thread()));
    Buy();
    ASSERT_TRUE(UntilCall("sdk callback_purchase_succeed"));
    EXPECT_EQ(Calls(), FullPurchase("sdk callback_purchase_succeed"));
    EXPECT_EQ(Book(), EMPTIED_P1);
}

TEST_F(StoreScenarios, APurchaseWithoutTheStoreChannelReportsAtOnce) {
    SDKService::SetChannelFactory(ChannelName::Purchasing, nullptr);
    sdk->Initialize();  // the pay service now has no channel class for Purchasing
    ASSERT_FALSE(Channel());
    Buy();
    ASSERT_TRUE(UntilCall("sdk callback_purchase_error channel not configured"));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"open wait_purchase_window 1", "hide wait_purchase_window",
                                                 "sdk callback_purchase_error channel not configured"}));
}

} // namespace
