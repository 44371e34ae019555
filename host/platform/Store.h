#pragma once
// The platform's in-app purchasing service as the store purchase channel uses
// it, and its scripted stand-in (see Scripted.h).
//
// The service is initialised once with a configuration (the store module and
// the products by id and type) and a listener. It answers with OnInitialized
// (the controller and the Apple extension) or OnInitializeFailed, then hands
// over every unfinished transaction through ProcessPurchase, as a real store
// does at each start. A purchase is started on the controller with a payload
// text; its outcome is ProcessPurchase (delivered: the listener answers
// Complete, which finishes the transaction, or Pending, which keeps it until
// ConfirmPendingPurchase) or OnPurchaseFailed with a reason.
//
// Threads: the service may call the listener from any thread; the channel
// moves those calls to the main thread itself.
#include <filesystem>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/platform/Scripted.h"
#include "host/platform/StoreProduct.h"

namespace Host {

enum class StoreProductType { Consumable, NonConsumable, Subscription };
/// "Consumable", "NonConsumable", "Subscription".
std::string ToString(StoreProductType type);

/// Why the service could not start.
enum class StoreInitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
/// The reason's name ("PurchasingUnavailable", ...).
std::string ToString(StoreInitializationFailureReason reason);
std::optional<StoreInitializationFailureReason> StoreInitializationFailureReasonFromName(const std::string& name);

/// Why a purchase did not go through.
enum class StorePurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown,
};
std::string ToString(StorePurchaseFailureReason reason);
std::optional<StorePurchaseFailureReason> StorePurchaseFailureReasonFromName(const std::string& name);

/// What the listener answers for a delivered purchase.
enum class StoreProcessingResult { Complete, Pending };

/// The configuration handed to Initialize: the store module and the products.
struct StoreConfiguration {
    std::string storeModule = "standard";
    std::vector<std::pair<std::string, StoreProductType>> products;
    void AddProduct(std::string id, StoreProductType type) { products.emplace_back(std::move(id), type); }
};

/// A delivered purchase: the product, its transaction and the receipt text.
struct StorePurchaseEvent {
    std::shared_ptr<const IStoreProduct> product;
    std::string transactionId;
    std::string receipt;
};

class IStoreController {
public:
    virtual ~IStoreController() = default;
    /// The catalogue product of that id, or null when the catalogue has none.
    virtual std::shared_ptr<const IStoreProduct> WithId(const std::string& productId) = 0;
    virtual void InitiatePurchase(const std::shared_ptr<const IStoreProduct>& product, const std::string& payload) = 0;
    /// Finishes the oldest unfinished transaction of the product.
    virtual void ConfirmPendingPurchase(const std::shared_ptr<const IStoreProduct>& product) = 0;
};

class IAppleExtensions {
public:
    virtual ~IAppleExtensions() = default;
    virtual void RegisterPurchaseDeferredListener(std::function<void(std::shared_ptr<const IStoreProduct>)> listener) = 0;
    /// Exactly one of the two runs: success with the new receipt text, or failure.
    virtual void RefreshAppReceipt(std::function<void(const std::string& receipt)> succeeded,
                                   std::function<void()> failed) = 0;
};

class IStoreListener {
public:
    virtual ~IStoreListener() = default;
    virtual void OnInitializeFailed(StoreInitializationFailureReason reason) = 0;
    virtual StoreProcessingResult ProcessPurchase(const StorePurchaseEvent& event) = 0;
    virtual void OnPurchaseFailed(std::shared_ptr<const IStoreProduct> product, StorePurchaseFailureReason reason) = 0;
    virtual void OnInitialized(std::shared_ptr<IStoreController> controller,
                               std::shared_ptr<IAppleExtensions> extensions) = 0;
};

class IStoreService {
public:
    virtual ~IStoreService() = default;
    /// The service keeps only a weak reference to the listener.
    virtual void Initialize(std::shared_ptr<IStoreListener> listener, const StoreConfiguration& configuration) = 0;
};

/// A catalogue product of the stand-in.
struct ScriptedStoreProduct : IStoreProduct {
    ScriptedStoreProduct(std::string id, std::string currency, std::string price)
        : id(std::move(id)), currency(std::move(currency)), price(std::move(price)) {}
    std::string storeId() const override { return id; }
    std::string isoCurrencyCode() const override { return currency; }
    std::string localizedPriceText() const override { return price; }
    std::string id, currency, price;
};

/// The scripted store: catalogue, initialisation outcome, purchase outcomes,
/// receipt refreshes, and the unfinished transactions, kept in a file when
/// one is given so that a second run of the client is handed them again.
///
/// Recorded calls (receipts and payloads are secrets, masked in log lines):
///   initialize(module, "id:Type,id:Type,...")
///   initiatePurchase(productId, payload)     processPurchase(productId, transactionId, Complete|Pending)
///   purchaseFailed(productId, reason)        deferred(productId)
///   confirmPendingPurchase(productId)        refreshAppReceipt(ok|failed)
class ScriptedStore : public IStoreService,
                      public IStoreController,
                      public IAppleExtensions,
                      public std::enable_shared_from_this<ScriptedStore> {
public:
    struct Transaction {
        std::string productId;
        std::string transactionId;
        std::string receipt;
        friend bool operator==(const Transaction&, const Transaction&) = default;
    };
    struct PurchaseOutcome {
        enum class Kind { Deliver, Cancel, Fail, Defer, Hang, DeliverTwice };
        Kind kind = Kind::Fail;
        StorePurchaseFailureReason reason = StorePurchaseFailureReason::PurchasingUnavailable;  // Fail
        std::optional<std::string> receipt;  // Deliver: the receipt instead of the built one
        Delivery delivery;
        static PurchaseOutcome Make(Kind kind, Delivery delivery = Delivery::Inline()) {
            PurchaseOutcome o;
            o.kind = kind;
            o.delivery = delivery;
            return o;
        }
        static PurchaseOutcome Failing(StorePurchaseFailureReason reason, Delivery delivery = Delivery::Inline()) {
            PurchaseOutcome o = Make(Kind::Fail, delivery);
            o.reason = reason;
            return o;
        }
    };
    struct RefreshOutcome {
        bool ok = false;
        std::string receipt;
        Delivery delivery;
    };

    ScriptedStore();
    ~ScriptedStore() override;

    // IStoreService
    void Initialize(std::shared_ptr<IStoreListener> listener, const StoreConfiguration& configuration) override;
    // IStoreController
    std::shared_ptr<const IStoreProduct> WithId(const std::string& productId) override;
    void InitiatePurchase(const std::shared_ptr<const IStoreProduct>& product, const std::string& payload) override;
    void ConfirmPendingPurchase(const std::shared_ptr<const IStoreProduct>& product) override;
    // IAppleExtensions
    void RegisterPurchaseDeferredListener(std::function<void(std::shared_ptr<const IStoreProduct>)> listener) override;
    void RefreshAppReceipt(std::function<void(const std::string&)> succeeded, std::function<void()> failed) override;

    // ---- script ----
    /// Adds (or replaces) a catalogue product; an unavailable one is not found by WithId.
    void AddProduct(const std::string& id, const std::string& price, const std::string& currency = "USD",
                    bool available = true);
    /// Initialisation: success (none) or the failure; with its delivery.
    void SetInitOutcome(std::optional<StoreInitializationFailureReason> failure, Delivery delivery = Delivery::Inline());
    /// The initialisation outcomes used one per Initialize before the one above.
    void PushInitOutcome(std::optional<StoreInitializationFailureReason> failure);
    void PushPurchase(PurchaseOutcome outcome) { m_purchases.Push(std::move(outcome)); }
    void SetPurchaseFallback(PurchaseOutcome outcome) { m_purchases.SetFallback(std::move(outcome)); }
    void PushRefresh(RefreshOutcome outcome) { m_refreshes.Push(std::move(outcome)); }
    /// Where the unfinished transactions are kept (read now, written on each
    /// change); empty keeps them in memory only.
    void SetPendingFile(const std::filesystem::path& file);
    /// Adds an unfinished transaction (handed over at the next Initialize).
    void AddPendingTransaction(Transaction transaction);
    std::vector<Transaction> PendingTransactions() const;
    /// Hands a new transaction of a catalogue product to the listener now, as
    /// a store does for a payment finished outside the game; it stays
    /// unfinished until the listener answers Complete or confirms it. Returns
    /// its transaction id.
    std::string DeliverTransaction(const std::string& productId, const std::string& receipt);
    /// The receipt the stand-in builds for a delivery:
    /// {"Store":"Fake","TransactionID":"<id>","Payload":"<payload>"}.
    static std::string MakeReceipt(const std::string& transactionId, const std::string& payload);

    CallLog& calls() { return m_calls; }
    DeliveryRunner& runner() { return m_runner; }
    /// The product ids confirmed so far, in order.
    std::vector<std::string> Confirmations() const;
    /// The payloads handed to InitiatePurchase, in order.
    std::vector<std::string> Payloads() const;

    /// {"catalogue": [{"id", "price", "currency", "available"}], "initialize":
    ///  "ok" | "<failure reason>", "initializeDelivery", "pendingFile",
    ///  "purchases": [{"outcome": "deliver"|"cancel"|"fail"|"defer"|"hang"|
    ///  "deliverTwice", "reason", "receipt", "delivery"}], "purchaseFallback",
    ///  "refreshes": [{"ok", "receipt", "delivery"}], "logCalls"}.
    /// Throws PlatformConfigError.
    void ApplyJson(const nlohmann::json& config, const std::string& where = "store");

private:
    void Deliver(const std::shared_ptr<const IStoreProduct>& product, const std::string& transactionId,
                 const std::string& receipt);
    void Redeliver();
    void SavePending();  // caller holds no lock

    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<ScriptedStoreProduct>> m_catalogue;
    std::vector<std::string> m_unavailable;
    std::deque<std::optional<StoreInitializationFailureReason>> m_initQueue;
    std::optional<StoreInitializationFailureReason> m_initFailure = StoreInitializationFailureReason::PurchasingUnavailable;
    Delivery m_initDelivery;
    std::weak_ptr<IStoreListener> m_listener;
    std::function<void(std::shared_ptr<const IStoreProduct>)> m_deferredListener;
    std::vector<Transaction> m_pending;
    std::filesystem::path m_pendingFile;
    int m_nextTransaction = 1;
    std::vector<std::string> m_confirmations;
    std::vector<std::string> m_payloads;
    OutcomeQueue<PurchaseOutcome> m_purchases;
    OutcomeQueue<RefreshOutcome> m_refreshes;
    CallLog m_calls{"Store"};
    DeliveryRunner m_runner;
};

} // namespace Host
