// The store reporting from threads of its own: every listener call of the
// store channel is carried out on the main thread, the base's reporters are
// called from the store's thread, and the facade sees each result once.
#include <gtest/gtest.h>

#include "game/sdk/StoreTestSupport.h"

using namespace StoreTest;

namespace {

using StoreOutcome = Host::ScriptedStore::PurchaseOutcome;

class StoreChannelConcurrency : public StoreFixture {};

TEST_F(StoreChannelConcurrency, InitialisationDeliveryAndVerificationFromTheStoresThread) {
    store->SetInitOutcome(std::nullopt, Host::Delivery::Thread());
    store->AddPendingTransaction({P2, "T90", "RECEIPT-90"});  // redelivered on the store's thread, no order: completed
    Register("O1");
    Verify({"1"});
    store->PushPurchase(StoreOutcome::Make(StoreOutcome::Kind::DeliverTwice, Host::Delivery::Thread()));
    GameSDK::Purchase("item-1", P1, 4.99);
    ASSERT_TRUE(UntilCall("sdk callback_purchase_succeed"));
    ASSERT_TRUE(StepUntil([&] { return store->Confirmations().size() == 3; }));
    store->runner().JoinThreads();
    EXPECT_EQ(Book(), R"({"com.tavik.vdn.purchase1":[]})");
    EXPECT_TRUE(store->PendingTransactions().empty());
}

TEST_F(StoreChannelConcurrency, FailuresAndDeferralsReportedFromTheStoresThread) {
    const StoreOutcome outcomes[] = {StoreOutcome::Failing(Host::StorePurchaseFailureReason::PaymentDeclined, Host::Delivery::Thread()),
                                StoreOutcome::Make(StoreOutcome::Kind::Defer, Host::Delivery::Thread()),
                                StoreOutcome::Make(StoreOutcome::Kind::Cancel, Host::Delivery::Thread())};
    const char* expected[] = {"sdk callback_purchase_error PaymentDeclined", "sdk callback_purchase_error Purchase Deferred Error.",
                              "sdk callback_purchase_error UserCancelled"};
    for (std::size_t i = 0; i < std::size(outcomes); ++i) {
        SCOPED_TRACE(expected[i]);
        Register("O" + std::to_string(i + 1));
        store->PushPurchase(outcomes[i]);
        GameSDK::Purchase("item-1", P1, 4.99);
        ASSERT_TRUE(UntilCall(expected[i]));
        store->runner().JoinThreads();
        ASSERT_TRUE(StepUntil([&] { return !Ch().inOperation(); }));
    }
}

TEST_F(StoreChannelConcurrency, AFailedInitialisationFromTheStoresThread) {
    store->SetInitOutcome(Host::StoreInitializationFailureReason::AppNotKnown, Host::Delivery::Thread());
    GameSDK::Purchase("item-1", P1, 4.99);
    ASSERT_TRUE(UntilCall("sdk callback_initialize_failed AppNotKnown"));
    store->runner().JoinThreads();
    EXPECT_FALSE(Ch().initializing());
    EXPECT_TRUE(server().RequestsFor("/pay/register").empty());
}

} // namespace
