// The store stand-in: what its document scripts, the unfinished transactions
// it keeps in a file and hands over again at each start, and its call record.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/Files.h"
#include "host/Log.h"
#include "host/platform/PlatformServices.h"
#include "host/platform/Store.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using namespace Host;

/// A listener that records what the store tells it and answers as told.
class RecordingListener : public IStoreListener {
public:
    void OnInitializeFailed(StoreInitializationFailureReason reason) override { seen.push_back("initFailed " + ToString(reason)); }
    StoreProcessingResult ProcessPurchase(const StorePurchaseEvent& event) override {
        seen.push_back("process " + event.product->storeId() + " " + event.transactionId + " " + event.receipt);
        return answer;
    }
    void OnPurchaseFailed(std::shared_ptr<const IStoreProduct> product, StorePurchaseFailureReason reason) override {
        seen.push_back("failed " + product->storeId() + " " + ToString(reason));
    }
    void OnInitialized(std::shared_ptr<IStoreController> c, std::shared_ptr<IAppleExtensions> e) override {
        controller = std::move(c);
        extensions = std::move(e);
        seen.push_back("initialized");
    }
    std::vector<std::string> seen;
    StoreProcessingResult answer = StoreProcessingResult::Pending;
    std::shared_ptr<IStoreController> controller;
    std::shared_ptr<IAppleExtensions> extensions;
};

StoreConfiguration Catalogue() {
    StoreConfiguration c;
    c.AddProduct("p1", StoreProductType::Consumable);
    return c;
}

class StoreStandIn : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetStderrEnabled(false);
        PlatformServices::ResetToDefaults();
    }
    void TearDown() override { PlatformServices::ResetToDefaults(); }
    TestSupport::TempDir dir;
    TestSupport::LogCapture log;
};

TEST_F(StoreStandIn, TheDefaultStoreCannotStart) {
    auto listener = std::make_shared<RecordingListener>();
    PlatformServices::Store()->Initialize(listener, Catalogue());
    EXPECT_EQ(listener->seen, std::vector<std::string>{"initFailed PurchasingUnavailable"});
}

TEST_F(StoreStandIn, ADocumentScriptsCatalogueOutcomesAndPendingTransactions) {
    const std::string pending = (dir / "pending.json").string();
    const nlohmann::json document = {{"store",
                                      {{"catalogue", {{{"id", "p1"}, {"price", "4.99"}, {"currency", "EUR"}},
                                                      {{"id", "p2"}, {"price", "1.00"}, {"available", false}}}},
                                       {"initialize", "ok"},
                                       {"pendingFile", pending},
                                       {"purchases", {{{"outcome", "deliver"}}, {{"outcome", "fail"}, {"reason", "PaymentDeclined"}},
                                                      {{"outcome", "cancel"}}}},
                                       {"refreshes", {{{"ok", true}, {"receipt", "new"}}}}}}};
    ASSERT_TRUE(PlatformServices::Configure(document));
    auto store = std::dynamic_pointer_cast<ScriptedStore>(PlatformServices::Store());
    ASSERT_TRUE(store);
    auto listener = std::make_shared<RecordingListener>();
    store->Initialize(listener, Catalogue());
    ASSERT_EQ(listener->seen, std::vector<std::string>{"initialized"});
    auto p1 = listener->controller->WithId("p1");
    ASSERT_TRUE(p1);
    EXPECT_EQ(p1->localizedPriceText(), "4.99");
    EXPECT_EQ(p1->isoCurrencyCode(), "EUR");
    EXPECT_FALSE(listener->controller->WithId("p2"));  // not available
    EXPECT_FALSE(listener->controller->WithId("p3"));

    listener->controller->InitiatePurchase(p1, "PAYLOAD");
    listener->controller->InitiatePurchase(p1, "PAYLOAD-2");
    listener->controller->InitiatePurchase(p1, "PAYLOAD-3");
    listener->controller->InitiatePurchase(p1, "PAYLOAD-4");  // dry: the fallback
    const std::string receipt = ScriptedStore::MakeReceipt("T1", "PAYLOAD");
    EXPECT_EQ(receipt, R"({"Store":"Fake","TransactionID":"T1","Payload":"PAYLOAD"})");
    EXPECT_EQ(listener->seen, (std::vector<std::string>{"initialized", "process p1 T1 " + receipt, "failed p1 PaymentDeclined",
                                                        "failed p1 UserCancelled", "failed p1 PurchasingUnavailable"}));
    // Pending until confirmed, and kept in the file.
    ASSERT_EQ(store->PendingTransactions().size(), 1u);
    EXPECT_NE(Files::ReadAllText(pending)->find("T1"), std::string::npos);
    std::string refreshed;
    listener->extensions->RefreshAppReceipt([&](const std::string& r) { refreshed = r; }, [&] { refreshed = "failed"; });
    EXPECT_EQ(refreshed, "new");
    listener->extensions->RefreshAppReceipt([&](const std::string& r) { refreshed = r; }, [&] { refreshed = "failed"; });
    EXPECT_EQ(refreshed, "failed");

    // A second run of the store from the same file hands the transaction over again.
    auto second = std::make_shared<ScriptedStore>();
    second->AddProduct("p1", "4.99", "EUR");
    second->SetInitOutcome(std::nullopt);
    second->SetPendingFile(pending);
    auto again = std::make_shared<RecordingListener>();
    again->answer = StoreProcessingResult::Complete;
    second->Initialize(again, Catalogue());
    EXPECT_EQ(again->seen, (std::vector<std::string>{"initialized", "process p1 T1 " + receipt}));
    EXPECT_TRUE(second->PendingTransactions().empty());
    EXPECT_EQ(*Files::ReadAllText(pending), "[]");
    // Payloads are secrets in log lines; the record keeps them.
    EXPECT_EQ(store->Payloads().front(), "PAYLOAD");
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(StoreStandIn, ConfirmingRemovesTheOldestTransactionOfTheProduct) {
    auto store = std::make_shared<ScriptedStore>();
    store->AddProduct("p1", "1", "USD");
    store->SetInitOutcome(std::nullopt);
    store->AddPendingTransaction({"p1", "T7", "r7"});
    store->AddPendingTransaction({"p1", "T8", "r8"});
    auto listener = std::make_shared<RecordingListener>();
    store->Initialize(listener, Catalogue());
    listener->controller->ConfirmPendingPurchase(listener->controller->WithId("p1"));
    ASSERT_EQ(store->PendingTransactions().size(), 1u);
    EXPECT_EQ(store->PendingTransactions()[0].transactionId, "T8");
    EXPECT_EQ(store->Confirmations(), std::vector<std::string>{"p1"});
}

TEST_F(StoreStandIn, FaultyStoreSectionsNameTheFault) {
    const std::pair<const char*, const char*> rows[] = {
        {R"({"store": {"initialize": "Broken"}})", "store.initialize"},
        {R"({"store": {"purchases": [{"outcome": "maybe"}]}})", "outcome"},
        {R"({"store": {"purchases": [{"outcome": "fail", "reason": "Nope"}]}})", "reason"},
        {R"({"store": {"catalogue": [{"price": "1"}]}})", "store.catalogue.id"},
        {R"({"store": {"catalog": []}})", "catalog"},
    };
    for (const auto& [text, where] : rows) {
        const std::size_t before = log.Errors().size();
        EXPECT_FALSE(PlatformServices::Configure(nlohmann::json::parse(text))) << text;
        ASSERT_EQ(log.Errors().size(), before + 1) << text;
        EXPECT_NE(log.Errors().back().find(where), std::string::npos) << log.Errors().back();
    }
}

} // namespace
