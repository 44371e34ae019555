#pragma once
// The store purchase channel (Purchasing, pay service). Around each store
// purchase it runs the game's payment road:
//   1. the payment server registers an order for the item (stage 2 of
//      "wait_purchase_window");
//   2. the order goes into the order book file before the store is asked
//      (stage 3), and the store purchase starts with a payload that carries it;
//   3. the store's delivery is queued for verification (stage 4); only a
//      verification answer of "1" or "2" confirms the store transaction and
//      removes the order from the book.
//
// The order book, <data root>/PurchasOrder.json, is compact JSON: product id
// -> array of {"orderId", "userId", "productId", "price"}; an emptied product
// stays as []. It is read at each initialisation and rewritten whole (with the
// host's atomic write) after every change; a file that does not parse is kept
// beside it as "PurchasOrder.json.corrupt-<time>" and the book starts empty.
//
// Which deliveries count as the current purchase: only one of the product of
// the purchase started in this process while its order is still in the book.
// Every other delivery (an unfinished transaction of an earlier run, another
// product, a product already verified) is matched against the stored orders
// of the current role. Only an entry of the current purchase reports a
// result; one with any verification reply other than "1", "2" or "4" reports
// "order buy processing exception" and keeps its order. A failed receipt
// refresh reports "refresh app receipt exception!" and goes on with the next
// entry.
//
// The game shell hands in what the channel needs of it (payment requests,
// role id, wait window, attribution) as PurchasingShell when it registers the
// channel class (SDKService::SetChannelFactory).
//
// Threads: the store may report from any thread; its calls are moved to the
// main thread, where everything else runs. Receipts and payloads never reach
// the log.
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Core/SDK/SDKChannel.h"
#include "Core/SDK/SDKRecords.h"
#include "host/platform/Store.h"
#include "host/scene/Routine.h"

namespace VornEngine::Core {

/// What the channel calls in the game shell.
struct PurchasingShell {
    /// Registers an order: callback(succeeded, orderId).
    std::function<void(const PayItemInfo& item, std::shared_ptr<const Host::IStoreProduct> product,
                       std::function<void(bool succeed, const std::string& orderId)> callback)>
        registerOrder;
    /// Verifies a receipt: callback(reply text); always answers once.
    std::function<void(const std::string& orderId, const std::string& receipt,
                       std::function<void(const std::string& reply)> callback)>
        verifyOrder;
    /// The current role id.
    std::function<std::string()> userId;
    /// Opens the script window with a stage number.
    std::function<void(const std::string& windowName, int stage)> openWindow;
    /// The attribution purchase event of a verified purchase.
    std::function<void(const ProductInfo& product)> sendPurchase;
};

/// The order book: product id -> orders, in the order added, and its file.
class PurchaseOrderBook {
public:
    using Map = std::vector<std::pair<std::string, std::vector<PayOrderInfo>>>;

    /// The book of a text: none when it does not parse as the format (the
    /// reason in `error`); an empty text is an empty book. Outside data.
    static std::optional<Map> Parse(const std::string& text, std::string* error = nullptr);
    /// Compact UTF-8 JSON in the book's order; unset strings as null.
    static std::string Serialize(const Map& map);
    /// One order's own JSON text (as the book stores it).
    static std::string OrderJson(const PayOrderInfo& order);
};

/// A delivered purchase waiting for verification, and whether it is the
/// purchase started in this process.
struct PendingProductInfo : ProductInfo {
    bool currentPurchase = false;
};

class PurchasingChannelSDK : public SDKChannel, public Host::IStoreListener {
public:
    static constexpr const char* ORDER_FILE_NAME = "PurchasOrder.json";
    static constexpr const char* WAIT_WINDOW = "wait_purchase_window";
    /// The catalogue, registered in this order, all consumable.
    static const std::vector<std::string>& CatalogueProductIds();

    /// Uses the store of Host::PlatformServices.
    PurchasingChannelSDK(SDKChannelInfo info, PurchasingShell shell);
    PurchasingChannelSDK(SDKChannelInfo info, PurchasingShell shell, std::shared_ptr<Host::IStoreService> store);

    // Store listener (any thread; carried out on the main thread).
    void OnInitializeFailed(Host::StoreInitializationFailureReason reason) override;
    Host::StoreProcessingResult ProcessPurchase(const Host::StorePurchaseEvent& event) override;
    void OnPurchaseFailed(std::shared_ptr<const Host::IStoreProduct> product,
                          Host::StorePurchaseFailureReason reason) override;
    void OnInitialized(std::shared_ptr<Host::IStoreController> controller,
                       std::shared_ptr<Host::IAppleExtensions> extensions) override;
    void OnDeferred(std::shared_ptr<const Host::IStoreProduct> product);

    /// The catalogue product of operationItem, or none.
    std::shared_ptr<const Host::IStoreProduct> operationProduct();

    // Order book.
    void ReadOrder();
    void AddOrder(const PayOrderInfo& order);
    /// The product's orders, or none.
    const std::vector<PayOrderInfo>* GetOrders(const std::string& productId) const;
    void RemoveOrder(const std::string& productId, const std::string& orderId, const std::string& userId);
    void SaveOrder();
    /// <data root>/PurchasOrder.json.
    static std::string OrderFilePath();

    /// The `stats` text of a verification reply; none when the reply is not a
    /// JSON object with a text member "stats". Outside data.
    static std::optional<std::string> VerificationStats(const std::string& reply);
    /// The verification step (one step, run on the frame after it starts).
    Host::Routine ToServerPurchaset();
    /// The reply handler of the head's verification.
    void OnVerifyReply(const std::string& reply);

    const std::optional<PayItemInfo>& operationItem() const { return m_operationItem; }
    const std::string& operationOrderId() const { return m_operationOrderId; }
    const std::deque<PendingProductInfo>& pendingProductInfos() const { return m_pendingProductInfos; }
    bool verifying() const { return m_inOperation; }

protected:
    void OnInitialize() override;
    void OnPurchaset(const PayItemInfo& item) override;

private:
    static Host::Routine VerifyStep(std::weak_ptr<PurchasingChannelSDK> self);
    void OnOrderRegistered(bool succeed, const std::string& orderId);
    Host::StoreProcessingResult ProcessOnMainThread(const Host::StorePurchaseEvent& event);
    bool CurrentOrderInBook() const;
    void StartVerification();
    void Confirm(const std::string& productId);
    void AdvanceQueue();
    void OpenWindow(int stage);
    std::string UserId() const;

    PurchasingShell m_shell;
    std::shared_ptr<Host::IStoreService> m_store;
    std::shared_ptr<Host::IStoreController> m_storeController;
    std::shared_ptr<Host::IAppleExtensions> m_appleExtensions;
    std::optional<PayItemInfo> m_operationItem;
    std::shared_ptr<const Host::IStoreProduct> _product;
    std::string m_operationOrderId;
    std::deque<PendingProductInfo> m_pendingProductInfos;
    bool m_inOperation = false;
    std::optional<PurchaseOrderBook::Map> m_payOrderDictionary;
};

} // namespace VornEngine::Core
