/*
 * Takes a purchase from the buy request to the server's verdict, and keeps registered orders in a
 * file so that a purchase reported in a later run can still be matched. OnPurchaset registers an
 * order through the shell, OnOrderRegistered books it and starts the store purchase, and
 * ProcessPurchase queues what the store reports. The queue is verified one entry at a time from
 * its head, and OnVerifyReply settles that entry and moves on. m_inOperation tells whether such a
 * chain is running. Queue, book and flag have no lock, so the processing belongs on the main
 * thread.
 */
#include "Core/SDK/PurchasingChannelSDK.h"

#include <chrono>
#include <ctime>
#include <system_error>

#include <nlohmann/json.hpp>

#include "Core/Routine/FrameRoutine.h"
#include "Core/Utils/AppUtils.h"
#include "Core/Utils/FilePathUtils.h"
#include "host/Files.h"
#include "host/JsonRead.h"
#include "host/Log.h"
#include "host/MainThread.h"
#include "host/platform/PlatformServices.h"

namespace VornEngine::Core {

namespace {

constexpr const char* ORDER_BUY_EXCEPTION = "order buy processing exception";
constexpr const char* REFRESH_EXCEPTION = "refresh app receipt exception!";

// Empty text is written as null, and ReadOrderText turns null back into empty text, so an order
// survives a write and a read unchanged.
nlohmann::ordered_json NullableText(const std::string& text) {
    return text.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(text);
}

// Used for both the order file and the store payload, so a change to these members alters both
// formats.
nlohmann::ordered_json OrderObject(const PayOrderInfo& order) {
    nlohmann::ordered_json object;
    object["orderId"] = NullableText(order.orderId);
    object["userId"] = NullableText(order.userId);
    object["productId"] = NullableText(order.productId);
    object["price"] = order.price;
    return object;
}

// A string member of an order: text or null; anything else is a fault.
bool ReadOrderText(const nlohmann::json& object, const char* key, std::string& out) {
    // An absent or null member counts as success and leaves out untouched; only a value of another
    // type makes the caller reject the book.
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return true;
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

// The time stamp of a kept corrupt file: UTC, sortable, safe in a file name.
std::string CorruptStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    // The stamp has 16 characters: eight date digits, T, six time digits and Z. With the
    // terminator it fits well within 32.
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &tm);
    return buffer;
}

} // namespace

// ---- order book format -----------------------------------------------------

std::optional<PurchaseOrderBook::Map> PurchaseOrderBook::Parse(const std::string& text, std::string* error) {
    // Parsing is all or nothing. One bad order rejects the whole text, so the caller cannot go on
    // with a partial book and later write it over the full one.
    auto fail = [&](const std::string& why) -> std::optional<Map> {
        if (error) *error = why;
        return std::nullopt;
    };
    // Empty text is a valid empty book and sets no error.
    if (text.empty()) return Map{};
    // The depth is checked before parsing, so that overly nested text is refused without being
    // handed to the parser.
    if (Host::JsonRead::TooDeepAt(text)) return fail(Host::JsonRead::DepthError());
    nlohmann::ordered_json document;
    try {
        document = nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::json::exception&) {
        return fail("not valid JSON");
    }
    if (!document.is_object()) return fail("not a JSON object");
    Map map;
    for (const auto& [productId, orders] : document.items()) {
        if (!orders.is_array()) return fail("the orders of \"" + productId + "\" are not an array");
        std::vector<PayOrderInfo> list;
        for (const auto& item : orders) {
            if (!item.is_object()) return fail("an order of \"" + productId + "\" is not an object");
            PayOrderInfo order;
            if (!ReadOrderText(item, "orderId", order.orderId) || !ReadOrderText(item, "userId", order.userId) ||
                !ReadOrderText(item, "productId", order.productId))
                return fail("an order of \"" + productId + "\" has a member of the wrong type");
            auto price = item.find("price");
            // A missing or null price keeps the default of PayOrderInfo, but a price given as
            // text, such as "4.99", rejects the book.
            if (price != item.end() && !price->is_null()) {
                if (!price->is_number()) return fail("an order of \"" + productId + "\" has a price that is not a number");
                order.price = price->get<double>();
            }
            list.push_back(std::move(order));
        }
        map.emplace_back(productId, std::move(list));
    }
    return map;
}

std::string PurchaseOrderBook::Serialize(const Map& map) {
    nlohmann::ordered_json document = nlohmann::ordered_json::object();
    for (const auto& [productId, orders] : map) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const auto& order : orders) list.push_back(OrderObject(order));
        // A product whose last order was removed is still written, as an empty array, and Parse
        // accepts that.
        document[productId] = std::move(list);
    }
    // By default dump throws on invalid UTF-8. The replace handler writes a replacement character
    // instead, so one odd byte in an id cannot stop the book from being saved. The -1 keeps the
    // output on one line.
    return document.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string PurchaseOrderBook::OrderJson(const PayOrderInfo& order) {
    return OrderObject(order).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// ---- channel ---------------------------------------------------------------

std::optional<std::string> PurchasingChannelSDK::VerificationStats(const std::string& reply) {
    try {
        const nlohmann::json object = Host::JsonRead::Parse(reply);
        if (!object.is_object()) return std::nullopt;
        auto it = object.find("stats");
        // The status must be a JSON string: {"stats":"1"} gives "1", while {"stats":1} gives none
        // and is treated as unusable.
        if (it == object.end() || !it->is_string()) return std::nullopt;
        return it->get<std::string>();
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

const std::vector<std::string>& PurchasingChannelSDK::CatalogueProductIds() {
    static const std::vector<std::string> ids = {
        "com.tavik.vdn.purchase1", "com.tavik.vdn.purchase2",  "com.tavik.vdn.purchase3",  "com.tavik.vdn.purchase4",
        "com.tavik.vdn.purchase5", "com.tavik.vdn.purchase6", "com.tavik.vdn.monthcard1", "com.tavik.vdn.monthcard2"};
    return ids;
}

PurchasingChannelSDK::PurchasingChannelSDK(SDKChannelInfo info, PurchasingShell shell)
    : PurchasingChannelSDK(std::move(info), std::move(shell), Host::PlatformServices::Store()) {}

PurchasingChannelSDK::PurchasingChannelSDK(SDKChannelInfo info, PurchasingShell shell,
                                           std::shared_ptr<Host::IStoreService> store)
    : SDKChannel(std::move(info)), m_shell(std::move(shell)), m_store(std::move(store)) {}

std::string PurchasingChannelSDK::OrderFilePath() {
    return FilePathUtils::Combine(AppUtils::DataRootDirectory(), ORDER_FILE_NAME);
}

// The shell's functions are optional. Without this one the user id is empty, and orders are then
// stored and matched under the empty id.
std::string PurchasingChannelSDK::UserId() const { return m_shell.userId ? m_shell.userId() : std::string(); }

void PurchasingChannelSDK::OpenWindow(int stage) {
    if (m_shell.openWindow) m_shell.openWindow(WAIT_WINDOW, stage);
}

void PurchasingChannelSDK::OnInitialize() {
    // The book must be loaded before the store starts. The store may report earlier purchases as
    // soon as it is up, and without their orders ProcessOnMainThread would answer Complete and
    // skip verification.
    ReadOrder();
    Host::StoreConfiguration configuration;
    for (const std::string& id : CatalogueProductIds()) configuration.AddProduct(id, Host::StoreProductType::Consumable);
    if (!m_store) {
        Host::Debug::LogError("[Purchasing] no store service");
        // The qualified name selects the base version, which takes a text; this class has its own
        // OnInitializeFailed, which takes a reason.
        SDKChannel::OnInitializeFailed(Host::ToString(Host::StoreInitializationFailureReason::PurchasingUnavailable));
        return;
    }
    m_store->Initialize(std::static_pointer_cast<PurchasingChannelSDK>(shared_from_this()), configuration);
}

void PurchasingChannelSDK::OnInitialized(std::shared_ptr<Host::IStoreController> controller,
                                         std::shared_ptr<Host::IAppleExtensions> extensions) {
    // Off the main thread the call posts itself again with copies of both pointers, so the members
    // below are written on the main thread only.
    if (!Host::MainThread::IsMainThread()) {
        std::weak_ptr<PurchasingChannelSDK> self = WeakSelf<PurchasingChannelSDK>();
        Host::MainThread::Post([self, controller, extensions] {
            if (auto me = self.lock()) me->OnInitialized(controller, extensions);
        });
        return;
    }
    m_storeController = std::move(controller);
    m_appleExtensions = std::move(extensions);
    // The extensions may be null. The channel still initialises, but a reply that asks for a new
    // receipt then ends in an error.
    if (m_appleExtensions) {
        std::weak_ptr<PurchasingChannelSDK> self = WeakSelf<PurchasingChannelSDK>();
        m_appleExtensions->RegisterPurchaseDeferredListener([self](std::shared_ptr<const Host::IStoreProduct> product) {
            if (auto me = self.lock()) me->OnDeferred(std::move(product));
        });
    }
    // Reported only after the controller is stored, since a purchase that follows needs it to find
    // its product.
    OnInitializeSucceed();
}

void PurchasingChannelSDK::OnInitializeFailed(Host::StoreInitializationFailureReason reason) {
    SDKChannel::OnInitializeFailed(Host::ToString(reason));
}

std::shared_ptr<const Host::IStoreProduct> PurchasingChannelSDK::operationProduct() {
    if (!m_storeController) return _product;
    // The cached product is reused while its id equals the requested one. With p1 cached and p2
    // requested, p2 is looked up and replaces it. A failed lookup stores null, so the next call
    // tries again.
    if (!_product || (m_operationItem && _product->storeId() != m_operationItem->productId))
        _product = m_operationItem ? m_storeController->WithId(m_operationItem->productId) : nullptr;
    return _product;
}

void PurchasingChannelSDK::OnPurchaset(const PayItemInfo& item) {
    OpenWindow(2);
    // Must be set before operationProduct is called, which looks up the product of this item.
    m_operationItem = item;
    std::shared_ptr<const Host::IStoreProduct> product = operationProduct();
    if (!product) {
        // The catalogue does not hold it: no order is registered for it.
        Host::Debug::LogError("[Purchasing] the store has no product \"" + item.productId + "\"");
        OnPurchaserError(Host::ToString(Host::StorePurchaseFailureReason::ProductUnavailable));
        return;
    }
    if (!m_shell.registerOrder) {
        OnPurchaserError("register order failled!");
        return;
    }
    std::weak_ptr<PurchasingChannelSDK> self = WeakSelf<PurchasingChannelSDK>();
    m_shell.registerOrder(item, product, [self](bool succeed, const std::string& orderId) {
        if (auto me = self.lock()) me->OnOrderRegistered(succeed, orderId);
    });
}

void PurchasingChannelSDK::OnOrderRegistered(bool succeed, const std::string& orderId) {
    // Both a refused registration and a missing item end here, before anything is added to the
    // book.
    if (!succeed || !m_operationItem) {
        OnPurchaserError("register order failled!");
        return;
    }
    OpenWindow(3);
    m_operationOrderId = orderId;
    PayOrderInfo order;
    order.orderId = orderId;
    order.userId = UserId();
    order.productId = m_operationItem->productId;
    order.price = m_operationItem->price;
    // The order is saved before the store is asked for payment. If the process ends between
    // payment and verification, the next start finds the order in the file and can verify the
    // purchase.
    AddOrder(order);
    nlohmann::ordered_json payload;
    // The order goes in as JSON text, not as a nested object, so the outer dump escapes its quotes
    // and a reader has to parse accountId a second time.
    payload["accountId"] = PurchaseOrderBook::OrderJson(order);
    payload["developerPayload"] = orderId;
    std::shared_ptr<const Host::IStoreProduct> product = operationProduct();
    if (!m_storeController || !product) {
        // The order stays in the book, as for any purchase that never reached the store.
        OnPurchaserError(Host::ToString(Host::StorePurchaseFailureReason::ProductUnavailable));
        return;
    }
    m_storeController->InitiatePurchase(product, payload.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

bool PurchasingChannelSDK::CurrentOrderInBook() const {
    // Without an order id there is nothing to compare, and an empty id must not match a booked
    // order whose id is also empty.
    if (!m_operationItem || m_operationOrderId.empty()) return false;
    const std::vector<PayOrderInfo>* orders = GetOrders(m_operationItem->productId);
    if (!orders) return false;
    for (const PayOrderInfo& order : *orders)
        if (order.orderId == m_operationOrderId) return true;
    return false;
}

Host::StoreProcessingResult PurchasingChannelSDK::ProcessPurchase(const Host::StorePurchaseEvent& event) {
    if (Host::MainThread::IsMainThread()) return ProcessOnMainThread(event);
    // Off the main thread the answer is Pending, and a purchase that turns out
    // to need no verification is confirmed on the main thread instead.
    std::weak_ptr<PurchasingChannelSDK> self = WeakSelf<PurchasingChannelSDK>();
    // The event is captured by value, because the reference is only sure to be valid during the
    // store's call.
    Host::MainThread::Post([self, event] {
        auto me = self.lock();
        if (!me) return;
        if (me->ProcessOnMainThread(event) == Host::StoreProcessingResult::Complete && me->m_storeController)
            me->m_storeController->ConfirmPendingPurchase(event.product);
    });
    return Host::StoreProcessingResult::Pending;
}

Host::StoreProcessingResult PurchasingChannelSDK::ProcessOnMainThread(const Host::StorePurchaseEvent& event) {
    // Without a product there is no id to look up, so nothing can be matched or verified.
    if (!event.product) return Host::StoreProcessingResult::Complete;
    const std::string productId = event.product->storeId();
    // Copies all that verification needs into the queue, so the entry no longer depends on the
    // event. The current flag decides later whether the player is told the outcome.
    auto queue = [&](const std::string& orderId, bool current) {
        PendingProductInfo info;
        info.productId = productId;
        info.orderId = orderId;
        info.receipt = event.receipt;
        info.localizedPrice = event.product->localizedPriceText();
        info.isoCurrencyCode = event.product->isoCurrencyCode();
        info.currentPurchase = current;
        m_pendingProductInfos.push_back(std::move(info));
    };
    // This is the purchase now being made only if the product id matches the requested item and
    // its order is still in the book. Otherwise the event is handled as one left from earlier.
    if (m_operationItem && operationProduct() && productId == m_operationItem->productId && CurrentOrderInBook()) {
        queue(m_operationOrderId, true);
        // A chain is already running. The new entry waits in the queue, and AdvanceQueue starts it
        // once those before it are settled.
        if (m_inOperation) return Host::StoreProcessingResult::Pending;
        m_inOperation = true;
        OpenWindow(4);
        StartVerification();
        return Host::StoreProcessingResult::Pending;
    }
    const std::vector<PayOrderInfo>* orders = GetOrders(productId);
    if (!orders || orders->empty()) return Host::StoreProcessingResult::Complete;
    const std::string userId = UserId();
    bool matched = false;
    for (const PayOrderInfo& order : *orders) {
        // The event does not name its order, so each booked order of this user for the product is
        // queued. With A1 and A2 booked and no chain running, verification starts for A1, and A2
        // follows through AdvanceQueue.
        if (order.userId != userId) continue;
        matched = true;
        queue(order.orderId, false);
        if (!m_inOperation) {
            m_inOperation = true;
            StartVerification();
        }
    }
    return matched ? Host::StoreProcessingResult::Pending : Host::StoreProcessingResult::Complete;
}

void PurchasingChannelSDK::StartVerification() { FrameRoutineFactory::CreateAndStart(ToServerPurchaset()); }

Host::Routine PurchasingChannelSDK::ToServerPurchaset() { return VerifyStep(WeakSelf<PurchasingChannelSDK>()); }

// The weak pointer is taken by value, so the coroutine frame owns its copy and a routine that runs
// after the channel is gone just ends.
Host::Routine PurchasingChannelSDK::VerifyStep(std::weak_ptr<PurchasingChannelSDK> self) {
    auto me = self.lock();
    if (!me) co_return;
    me->m_inOperation = true;
    if (me->m_pendingProductInfos.empty()) co_return;
    // A copy, because the reply may arrive inside the verify call and remove the front entry while
    // its fields are still in use.
    const PendingProductInfo head = me->m_pendingProductInfos.front();
    if (!me->m_shell.verifyOrder) {
        // With no verifier the entry takes the path of an unusable reply, so the queue still moves
        // on instead of stalling.
        me->OnVerifyReply("");
        co_return;
    }
    auto verify = me->m_shell.verifyOrder;
    // From here only the weak pointer is left, so the call does not keep the channel alive. That
    // is why the function and the head entry were copied out first.
    me.reset();
    verify(head.orderId, head.receipt, [self](const std::string& reply) {
        if (auto channel = self.lock()) channel->OnVerifyReply(reply);
    });
}

void PurchasingChannelSDK::Confirm(const std::string& productId) {
    // Without a controller, or when the store does not know the product, nothing is confirmed and
    // no error is raised.
    if (!m_storeController) return;
    if (auto product = m_storeController->WithId(productId)) m_storeController->ConfirmPendingPurchase(product);
}

void PurchasingChannelSDK::AdvanceQueue() {
    if (!m_pendingProductInfos.empty()) m_pendingProductInfos.pop_front();
    // The flag stays true between two entries, so a purchase reported meanwhile is only queued and
    // does not start a second chain. It is cleared once the queue is empty.
    if (!m_pendingProductInfos.empty()) StartVerification();
    else m_inOperation = false;
}

void PurchasingChannelSDK::OnVerifyReply(const std::string& reply) {
    if (m_pendingProductInfos.empty()) {
        m_inOperation = false;
        return;
    }
    // A reply carries no order id that is checked here; it is taken to belong to the front entry.
    // This holds as long as one verification runs at a time.
    PendingProductInfo& head = m_pendingProductInfos.front();
    const std::optional<std::string> stats = VerificationStats(reply);
    if (!stats) Host::Debug::LogWarning("[Purchasing] the verification reply of order " + head.orderId + " is unusable");
    // "4" asks for a fresh receipt. On success the entry stays at the front and is verified again
    // with the new text, so this branch leaves without advancing the queue.
    if (stats && *stats == "4") {
        if (!m_appleExtensions) {
            Host::Debug::LogError("[Purchasing] no receipt refresh on this store");
            OnPurchaserError(REFRESH_EXCEPTION);
            AdvanceQueue();
            return;
        }
        std::weak_ptr<PurchasingChannelSDK> self = WeakSelf<PurchasingChannelSDK>();
        auto refreshed = [self](const std::string& receipt) {
            // The work is wrapped so that it can run at once on the main thread or be posted
            // there, because it changes the queue.
            auto run = [self, receipt] {
                auto channel = self.lock();
                if (!channel || channel->m_pendingProductInfos.empty()) return;
                PendingProductInfo& h = channel->m_pendingProductInfos.front();
                bool replaced = false;
                try {
                    nlohmann::ordered_json object;
                    // If the receipt is nested too deeply, object stays null, the is_object test
                    // fails, and the entry ends with the refresh error.
                    if (!Host::JsonRead::TooDeepAt(h.receipt)) object = nlohmann::ordered_json::parse(h.receipt);
                    if (object.is_object()) {
                        // Only "Payload" is replaced; the other members of the receipt and their
                        // order are kept for the next verification.
                        object["Payload"] = receipt;
                        h.receipt = object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
                        replaced = true;
                    }
                } catch (const nlohmann::json::exception&) {
                }
                if (!replaced) {
                    Host::Debug::LogError("[Purchasing] the receipt of order " + h.orderId + " is not a JSON object");
                    channel->OnPurchaserError(REFRESH_EXCEPTION);
                    channel->AdvanceQueue();
                    return;
                }
                channel->StartVerification();
            };
            if (Host::MainThread::IsMainThread()) run();
            else Host::MainThread::Post(run);
        };
        auto failed = [self] {
            auto run = [self] {
                auto channel = self.lock();
                if (!channel) return;
                // The entry leaves the queue, but its order stays in the book and the purchase is
                // not confirmed, so a later report from the store can be matched again.
                channel->OnPurchaserError(REFRESH_EXCEPTION);
                channel->AdvanceQueue();
            };
            if (Host::MainThread::IsMainThread()) run();
            else Host::MainThread::Post(run);
        };
        m_appleExtensions->RefreshAppReceipt(refreshed, failed);
        return;
    }
    // Copied because AdvanceQueue removes the front entry and the shell's functions run before
    // that with this data.
    const PendingProductInfo entry = head;
    const std::string status = stats.value_or("");
    // Both "1" and "2" close the purchase: it is confirmed to the store and its order leaves the
    // book. Only "1" is passed to sendPurchase and counts as a success. With "3" or an unusable
    // reply the order and the open purchase remain.
    if (status == "1" || status == "2") {
        Confirm(entry.productId);
        RemoveOrder(entry.productId, entry.orderId, UserId());
        if (status == "1" && m_shell.sendPurchase) m_shell.sendPurchase(entry);
    }
    // Entries matched from earlier orders are settled without telling the player, since no
    // purchase of theirs is waiting for an answer.
    if (entry.currentPurchase) {
        if (status == "1") OnPurchaserSucceed(std::make_shared<PayCallbackInfo>(channelName()));
        else OnPurchaserError(ORDER_BUY_EXCEPTION);  // "2", "3" and every unusable or other reply
    }
    AdvanceQueue();
}

void PurchasingChannelSDK::OnPurchaseFailed(std::shared_ptr<const Host::IStoreProduct> product,
                                            Host::StorePurchaseFailureReason reason) {
    (void)product;
    // Only the error is reported. The order stays in the book, since this method does not remove
    // it.
    OnPurchaserError(Host::ToString(reason));
}

void PurchasingChannelSDK::OnDeferred(std::shared_ptr<const Host::IStoreProduct> product) {
    (void)product;
    if (initialized() && inOperation()) OnPurchaserError("Purchase Deferred Error.");
}

// ---- order book ------------------------------------------------------------

void PurchasingChannelSDK::ReadOrder() {
    const std::string path = OrderFilePath();
    bool succeed = false;
    const std::string text = FilePathUtils::FileReadAllText(path, succeed);
    // A file that cannot be read and an empty file both give an empty book, without a log entry.
    if (!succeed || text.empty()) {
        m_payOrderDictionary.emplace();
        return;
    }
    std::string why;
    std::optional<PurchaseOrderBook::Map> map = PurchaseOrderBook::Parse(text, &why);
    if (map) {
        m_payOrderDictionary = std::move(map);
        return;
    }
    // Kept aside, so that the orders can still be recovered by hand; the book
    // starts empty and the next write does not destroy them.
    const std::string kept = path + ".corrupt-" + CorruptStamp();
    std::error_code ec;
    // The overload with an error code reports a failed rename through ec instead of throwing, so
    // initialisation can go on.
    std::filesystem::rename(path, kept, ec);
    if (ec)
        Host::Debug::LogError("[Purchasing] the order book \"" + path + "\" does not parse (" + why +
                              ") and could not be kept aside: " + ec.message());
    else
        Host::Debug::LogError("[Purchasing] the order book \"" + path + "\" does not parse (" + why + "); kept as \"" +
                              kept + "\", starting with an empty book");
    m_payOrderDictionary.emplace();
}

void PurchasingChannelSDK::AddOrder(const PayOrderInfo& order) {
    if (!m_payOrderDictionary) m_payOrderDictionary.emplace();
    // The book is a sequence of product and order-list pairs, searched from the start. This keeps
    // products in the order in which they were first added, in memory and in the file.
    auto it = std::find_if(m_payOrderDictionary->begin(), m_payOrderDictionary->end(),
                           [&](const auto& entry) { return entry.first == order.productId; });
    if (it == m_payOrderDictionary->end()) m_payOrderDictionary->emplace_back(order.productId, std::vector{order});
    else it->second.push_back(order);
    SaveOrder();
}

const std::vector<PayOrderInfo>* PurchasingChannelSDK::GetOrders(const std::string& productId) const {
    // Null means the product has no entry; a product whose orders were all removed gives an empty
    // list, so callers must expect both. The pointer refers into the book and must not be kept
    // across a change to it.
    if (!m_payOrderDictionary) return nullptr;
    for (const auto& [id, orders] : *m_payOrderDictionary)
        if (id == productId) return &orders;
    return nullptr;
}

void PurchasingChannelSDK::RemoveOrder(const std::string& productId, const std::string& orderId,
                                       const std::string& userId) {
    if (!m_payOrderDictionary) return;
    for (auto& [id, orders] : *m_payOrderDictionary) {
        if (id != productId) continue;
        for (auto it = orders.begin(); it != orders.end(); ++it) {
            // Order id and user id must both match. The erase invalidates the iterator, so the
            // method saves and returns at once; without a match the file is not written.
            if (it->orderId == orderId && it->userId == userId) {
                orders.erase(it);
                SaveOrder();
                return;
            }
        }
        return;
    }
}

void PurchasingChannelSDK::SaveOrder() {
    if (!m_payOrderDictionary) return;
    Host::Files::IoError error;
    // The whole book is written each time, as one atomic replacement, so an interrupted write does
    // not leave half a file. A failure is only logged, and the book in memory keeps the change.
    if (!Host::Files::WriteAllTextAtomic(OrderFilePath(), PurchaseOrderBook::Serialize(*m_payOrderDictionary), &error))
        Host::Debug::LogError("FileWriteAllText Exception: " + error.message);
}

} // namespace VornEngine::Core
