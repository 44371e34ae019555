/*
 * Plays the store service from a script: a request is recorded, its outcome and delivery are
 * picked, and the delivery runner then calls the listener or callback. Successful initialisation
 * is followed by the handover of unfinished transactions, and a delivered purchase joins that same
 * list until the listener answers Complete or confirms it. Changes to the list are made under
 * m_mutex and then written by SavePending, which takes the mutex itself. The listener is called
 * with the mutex released, because it may call straight back into the store, for example to
 * confirm a purchase.
 */
#include "host/platform/Store.h"

#include <algorithm>

#include "host/Files.h"
#include "host/JsonRead.h"
#include "host/Log.h"

namespace Host {

namespace {

// The position in each of these three tables is the enumerator's numeric value, so a reason or
// type added to an enum needs its name at the same position here.
constexpr const char* PRODUCT_TYPE_NAMES[] = {"Consumable", "NonConsumable", "Subscription"};
constexpr const char* INIT_FAILURE_NAMES[] = {"PurchasingUnavailable", "NoProductsAvailable", "AppNotKnown"};
constexpr const char* PURCHASE_FAILURE_NAMES[] = {"PurchasingUnavailable", "ExistingPurchasePending",
                                                  "ProductUnavailable",    "SignatureInvalid",
                                                  "UserCancelled",         "PaymentDeclined",
                                                  "DuplicateTransaction",  "Unknown"};

// Converting to an unsigned index turns a negative value into a huge one, so the single bound
// check sends values outside the table on either side to the fallback.
template <class E, std::size_t N>
std::string NameOf(E value, const char* const (&names)[N], const char* fallback) {
    const auto i = static_cast<std::size_t>(value);
    return i < N ? names[i] : fallback;
}

// Names must match in full and in case: "UserCancelled" is found at index 4 of the purchase table,
// "usercancelled" gives none.
template <class E, std::size_t N>
std::optional<E> FromName(const std::string& name, const char* const (&names)[N]) {
    for (std::size_t i = 0; i < N; ++i)
        if (name == names[i]) return static_cast<E>(i);
    return std::nullopt;
}

std::string ResultName(StoreProcessingResult result) {
    return result == StoreProcessingResult::Complete ? "Complete" : "Pending";
}

} // namespace

std::string ToString(StoreProductType type) { return NameOf(type, PRODUCT_TYPE_NAMES, "Consumable"); }
std::string ToString(StoreInitializationFailureReason reason) {
    return NameOf(reason, INIT_FAILURE_NAMES, "PurchasingUnavailable");
}
std::optional<StoreInitializationFailureReason> StoreInitializationFailureReasonFromName(const std::string& name) {
    return FromName<StoreInitializationFailureReason>(name, INIT_FAILURE_NAMES);
}
std::string ToString(StorePurchaseFailureReason reason) { return NameOf(reason, PURCHASE_FAILURE_NAMES, "Unknown"); }
std::optional<StorePurchaseFailureReason> StorePurchaseFailureReasonFromName(const std::string& name) {
    return FromName<StorePurchaseFailureReason>(name, PURCHASE_FAILURE_NAMES);
}

// Until a script says otherwise every purchase fails. Refreshes fail too, since a default
// RefreshOutcome has ok = false.
ScriptedStore::ScriptedStore() : m_purchases(PurchaseOutcome::Failing(StorePurchaseFailureReason::PurchasingUnavailable)) {}

// Waits for callbacks still running on their own threads before the members go. Callbacks that
// start later find their weak reference to the store expired and do nothing.
ScriptedStore::~ScriptedStore() { m_runner.JoinThreads(); }

// The ordered JSON type keeps the insertion order Store, TransactionID, Payload; the plain type
// would sort the keys and change the text. Quotes inside the payload are escaped by dump().
std::string ScriptedStore::MakeReceipt(const std::string& transactionId, const std::string& payload) {
    nlohmann::ordered_json receipt;
    receipt["Store"] = "Fake";
    receipt["TransactionID"] = transactionId;
    receipt["Payload"] = payload;
    return receipt.dump();
}

// The listener is remembered whether or not initialisation succeeds. The store must be owned by a
// shared_ptr: otherwise weak_from_this() is empty and the callback below ends without an answer.
void ScriptedStore::Initialize(std::shared_ptr<IStoreListener> listener, const StoreConfiguration& configuration) {
    std::string products;
    // Two products "a" and "b" become "a:Consumable,b:Subscription"; no products give an empty
    // text.
    for (const auto& [id, type] : configuration.products) products += (products.empty() ? "" : ",") + id + ":" + ToString(type);
    m_calls.Record("initialize", {configuration.storeModule, products});
    std::optional<StoreInitializationFailureReason> failure;
    Delivery delivery;
    {
        std::lock_guard lock(m_mutex);
        m_listener = listener;
        // An empty optional in the queue is a scripted success, not a missing entry, so the
        // queue's size decides whether it is used. With {none, AppNotKnown} queued, the first call
        // succeeds, the second fails and the third uses m_initFailure.
        if (!m_initQueue.empty()) {
            failure = m_initQueue.front();
            m_initQueue.pop_front();
        } else {
            failure = m_initFailure;
        }
        delivery = m_initDelivery;
    }
    std::weak_ptr<ScriptedStore> self = weak_from_this();
    std::weak_ptr<IStoreListener> weakListener = listener;
    // Weak references keep a waiting delivery from prolonging the life of the store or the
    // listener; if either is gone, nothing is called. The listener is the one given to this call,
    // even if a later Initialize has replaced m_listener.
    m_runner.Run(delivery, [self, weakListener, failure] {
        auto me = self.lock();
        auto target = weakListener.lock();
        if (!me || !target) return;
        if (failure) {
            target->OnInitializeFailed(*failure);
            return;
        }
        // The store is both controller and extension. The listener must receive them before
        // Redeliver runs, since it may need the controller to confirm the transactions handed over
        // next.
        target->OnInitialized(me, me);
        me->Redeliver();
    });
}

// Offers each unfinished transaction to the listener again under its old id and receipt. A Pending
// answer leaves it in the list for the next successful Initialize.
void ScriptedStore::Redeliver() {
    // The loop walks a copy, because the listener can change m_pending through
    // ConfirmPendingPurchase while it is being called.
    std::vector<Transaction> pending = PendingTransactions();
    for (const Transaction& t : pending) {
        auto listener = m_listener.lock();
        if (!listener) return;
        std::shared_ptr<const IStoreProduct> product;
        {
            std::lock_guard lock(m_mutex);
            for (const auto& p : m_catalogue)
                if (p->id == t.productId) product = p;
        }
        // A transaction can outlive its catalogue entry, for instance when it was read from a
        // file. A substitute product with the same id still lets the listener process it.
        if (!product) product = std::make_shared<ScriptedStoreProduct>(t.productId, "USD", "0");
        const StoreProcessingResult result = listener->ProcessPurchase({product, t.transactionId, t.receipt});
        m_calls.Record("processPurchase", {t.productId, t.transactionId, ResultName(result)});
        if (result == StoreProcessingResult::Complete) {
            {
                std::lock_guard lock(m_mutex);
                // Searched afresh after the call: the listener may already have confirmed this
                // transaction, and then there is nothing left to erase.
                auto it = std::find(m_pending.begin(), m_pending.end(), t);
                if (it != m_pending.end()) m_pending.erase(it);
            }
            SavePending();
        }
    }
}

std::shared_ptr<const IStoreProduct> ScriptedStore::WithId(const std::string& productId) {
    std::lock_guard lock(m_mutex);
    // An unavailable product stays in the catalogue but is hidden here, so the caller sees the
    // same null as for an unknown id.
    if (std::find(m_unavailable.begin(), m_unavailable.end(), productId) != m_unavailable.end()) return nullptr;
    for (const auto& p : m_catalogue)
        if (p->id == productId) return p;
    return nullptr;
}

// Records the request at once and reports the result through the chosen delivery. A null product
// is recorded with an empty id; the cancel and fail outcomes pass it on as null, while a delivery
// of it is dropped by Deliver.
void ScriptedStore::InitiatePurchase(const std::shared_ptr<const IStoreProduct>& product, const std::string& payload) {
    const std::string id = product ? product->storeId() : std::string();
    m_calls.Record("initiatePurchase", {id, PlatformArg::Secret(payload)});
    {
        std::lock_guard lock(m_mutex);
        m_payloads.push_back(payload);
    }
    // Taken now and not inside the callback, both because the outcome carries its own delivery and
    // so that outcomes match requests in call order, however late each answer comes.
    const PurchaseOutcome outcome = m_purchases.Next();
    std::weak_ptr<ScriptedStore> self = weak_from_this();
    m_runner.Run(outcome.delivery, [self, product, payload, outcome] {
        auto me = self.lock();
        if (!me) return;
        auto listener = me->m_listener.lock();
        if (!listener) return;
        using K = PurchaseOutcome::Kind;
        switch (outcome.kind) {
        case K::Deliver:
        case K::DeliverTwice: {
            const int times = outcome.kind == K::DeliverTwice ? 2 : 1;
            // Delivering twice makes two separate transactions, such as T1 and T2, for one
            // request. A built receipt differs between them by its id; a scripted receipt is the
            // same text both times.
            for (int i = 0; i < times; ++i) {
                std::string transactionId;
                {
                    std::lock_guard lock(me->m_mutex);
                    transactionId = "T" + std::to_string(me->m_nextTransaction++);
                }
                // A scripted receipt is used even when it is empty; only an unset one makes the
                // store build its own.
                me->Deliver(product, transactionId, outcome.receipt ? *outcome.receipt : MakeReceipt(transactionId, payload));
            }
            break;
        }
        case K::Cancel:
            me->m_calls.Record("purchaseFailed", {product ? product->storeId() : "", "UserCancelled"});
            listener->OnPurchaseFailed(product, StorePurchaseFailureReason::UserCancelled);
            break;
        case K::Fail:
            me->m_calls.Record("purchaseFailed", {product ? product->storeId() : "", ToString(outcome.reason)});
            listener->OnPurchaseFailed(product, outcome.reason);
            break;
        case K::Defer: {
            me->m_calls.Record("deferred", {product ? product->storeId() : ""});
            std::function<void(std::shared_ptr<const IStoreProduct>)> deferred;
            {
                std::lock_guard lock(me->m_mutex);
                // Copied out so that the callback runs without the mutex and may register another
                // listener or call the store.
                deferred = me->m_deferredListener;
            }
            if (deferred) deferred(product);
            break;
        }
        // The request stays unanswered: the listener hears nothing, and the only trace is the
        // initiatePurchase record.
        case K::Hang: break;
        }
    });
}

// Hands one transaction to the listener. Without a live listener or a product it returns before
// anything is stored or recorded.
void ScriptedStore::Deliver(const std::shared_ptr<const IStoreProduct>& product, const std::string& transactionId,
                            const std::string& receipt) {
    auto listener = m_listener.lock();
    if (!listener || !product) return;
    Transaction t;
    t.productId = product->storeId();
    t.receipt = receipt;
    t.transactionId = transactionId;
    {
        std::lock_guard lock(m_mutex);
        m_pending.push_back(t);
    }
    // Saved before the listener is asked, so that a run which ends during processing finds the
    // transaction in the file at its next start.
    SavePending();
    const StoreProcessingResult result = listener->ProcessPurchase({product, t.transactionId, t.receipt});
    m_calls.Record("processPurchase", {t.productId, t.transactionId, ResultName(result)});
    if (result == StoreProcessingResult::Complete) {
        {
            std::lock_guard lock(m_mutex);
            auto it = std::find(m_pending.begin(), m_pending.end(), t);
            if (it != m_pending.end()) m_pending.erase(it);
        }
        SavePending();
    }
}

// The product id is recorded as a confirmation even when no transaction of it is pending.
void ScriptedStore::ConfirmPendingPurchase(const std::shared_ptr<const IStoreProduct>& product) {
    const std::string id = product ? product->storeId() : std::string();
    m_calls.Record("confirmPendingPurchase", {id});
    {
        std::lock_guard lock(m_mutex);
        m_confirmations.push_back(id);
        // New transactions are appended, so the first match is the oldest. With T1 and T3 pending
        // for one product, this call removes T1 and the next one T3.
        auto it = std::find_if(m_pending.begin(), m_pending.end(), [&](const Transaction& t) { return t.productId == id; });
        if (it != m_pending.end()) m_pending.erase(it);
    }
    SavePending();
}

void ScriptedStore::RegisterPurchaseDeferredListener(std::function<void(std::shared_ptr<const IStoreProduct>)> listener) {
    m_calls.Record("registerPurchaseDeferredListener");
    std::lock_guard lock(m_mutex);
    m_deferredListener = std::move(listener);
}

void ScriptedStore::RefreshAppReceipt(std::function<void(const std::string&)> succeeded, std::function<void()> failed) {
    const RefreshOutcome outcome = m_refreshes.Next();
    // Recorded when the request is made, so with a later delivery this entry precedes the
    // callback.
    m_calls.Record("refreshAppReceipt", {outcome.ok ? "ok" : "failed"});
    m_runner.Run(outcome.delivery, [outcome, succeeded = std::move(succeeded), failed = std::move(failed)] {
        if (outcome.ok) {
            if (succeeded) succeeded(outcome.receipt);
        } else if (failed) {
            failed();
        }
    });
}

// The old entry and any unavailable mark are removed first, which keeps one entry per id and lets
// a product become available again. Holders of the old product object keep it unchanged.
void ScriptedStore::AddProduct(const std::string& id, const std::string& price, const std::string& currency,
                               bool available) {
    std::lock_guard lock(m_mutex);
    m_catalogue.erase(std::remove_if(m_catalogue.begin(), m_catalogue.end(), [&](const auto& p) { return p->id == id; }),
                      m_catalogue.end());
    m_unavailable.erase(std::remove(m_unavailable.begin(), m_unavailable.end(), id), m_unavailable.end());
    m_catalogue.push_back(std::make_shared<ScriptedStoreProduct>(id, currency, price));
    if (!available) m_unavailable.push_back(id);
}

void ScriptedStore::SetInitOutcome(std::optional<StoreInitializationFailureReason> failure, Delivery delivery) {
    std::lock_guard lock(m_mutex);
    m_initFailure = failure;
    m_initDelivery = delivery;
}

void ScriptedStore::PushInitOutcome(std::optional<StoreInitializationFailureReason> failure) {
    std::lock_guard lock(m_mutex);
    m_initQueue.push_back(failure);
}

// Replaces the list in memory with the file's content. An empty path, or a file with no readable
// text, leaves the list empty.
void ScriptedStore::SetPendingFile(const std::filesystem::path& file) {
    std::vector<Transaction> loaded;
    if (!file.empty()) {
        if (auto text = Files::ReadAllText(file); text && !text->empty()) {
            try {
                const nlohmann::json doc = JsonRead::Parse(*text);
                // Absent members become empty texts, while an entry that is not an object, or a
                // member of another type, throws. The handler then drops the entries already read,
                // so a file is never half loaded.
                for (const auto& item : doc)
                    loaded.push_back({item.value("productId", ""), item.value("transactionId", ""), item.value("receipt", "")});
            } catch (const nlohmann::json::exception& e) {
                Debug::LogError("[Store] the pending transactions file \"" + file.string() + "\" is unreadable: " + e.what());
                loaded.clear();
            }
        }
    }
    std::lock_guard lock(m_mutex);
    m_pendingFile = file;
    m_pending = std::move(loaded);
    for (const auto& t : m_pending) {
        if (t.transactionId.size() > 1 && t.transactionId[0] == 'T') {
            try {
                // Moves the counter past the loaded ids so that new ones do not repeat them: with
                // T3 and T7 loaded and the counter at 1, the next id is T8. Ids whose rest is not
                // a number are skipped by the empty handler.
                m_nextTransaction = std::max(m_nextTransaction, std::stoi(t.transactionId.substr(1)) + 1);
            } catch (const std::exception&) {
            }
        }
    }
}

void ScriptedStore::AddPendingTransaction(Transaction transaction) {
    {
        std::lock_guard lock(m_mutex);
        m_pending.push_back(std::move(transaction));
    }
    SavePending();
}

// Calls the listener directly on the caller's thread, with no scripted delivery, so its answer has
// been handled on return. The lookup ignores availability, and an id outside the catalogue gets a
// substitute product.
std::string ScriptedStore::DeliverTransaction(const std::string& productId, const std::string& receipt) {
    std::shared_ptr<const IStoreProduct> product;
    std::string transactionId;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& p : m_catalogue)
            if (p->id == productId) product = p;
        transactionId = "T" + std::to_string(m_nextTransaction++);
    }
    if (!product) product = std::make_shared<ScriptedStoreProduct>(productId, "USD", "0");
    Deliver(product, transactionId, receipt);
    return transactionId;
}

std::vector<ScriptedStore::Transaction> ScriptedStore::PendingTransactions() const {
    std::lock_guard lock(m_mutex);
    return m_pending;
}

// Copies path and list under the mutex and writes after releasing it, so file access does not
// block other calls. The whole list is rewritten each time; a failed write is logged and the list
// in memory stays as it is.
void ScriptedStore::SavePending() {
    std::filesystem::path file;
    nlohmann::ordered_json doc = nlohmann::ordered_json::array();
    {
        std::lock_guard lock(m_mutex);
        file = m_pendingFile;
        for (const auto& t : m_pending)
            doc.push_back({{"productId", t.productId}, {"transactionId", t.transactionId}, {"receipt", t.receipt}});
    }
    if (file.empty()) return;
    Files::IoError error;
    if (!Files::WriteAllTextAtomic(file, doc.dump(), &error)) Debug::LogError("[Store] " + error.message);
}

std::vector<std::string> ScriptedStore::Confirmations() const {
    std::lock_guard lock(m_mutex);
    return m_confirmations;
}

std::vector<std::string> ScriptedStore::Payloads() const {
    std::lock_guard lock(m_mutex);
    return m_payloads;
}

// Settings take effect as they are read, so an exception leaves the earlier ones in place: a bad
// purchase entry is reported after the catalogue and the initialisation outcome have been applied.
void ScriptedStore::ApplyJson(const nlohmann::json& config, const std::string& where) {
    PlatformJson::ExpectObject(config,
                               {"catalogue", "initialize", "initializeDelivery", "pendingFile", "purchases",
                                "purchaseFallback", "refreshes", "logCalls"},
                               where);
    for (const auto& product : PlatformJson::Objects(config, "catalogue", where)) {
        const std::string at = where + ".catalogue";
        PlatformJson::ExpectObject(product, {"id", "price", "currency", "available"}, at);
        const std::string id = PlatformJson::Text(product, "id", "", at);
        if (id.empty()) throw PlatformConfigError(at + ".id: a product needs an id");
        AddProduct(id, PlatformJson::Text(product, "price", "0", at), PlatformJson::Text(product, "currency", "USD", at),
                   PlatformJson::Bool(product, "available", true, at));
    }
    // Leaving the member out means failure; success has to be asked for with "ok". Outcomes queued
    // by PushInitOutcome are still used first.
    const std::string init = PlatformJson::Text(config, "initialize", "PurchasingUnavailable", where);
    std::optional<StoreInitializationFailureReason> failure;
    if (init != "ok") {
        failure = StoreInitializationFailureReasonFromName(init);
        if (!failure) throw PlatformConfigError(where + ".initialize: unknown outcome \"" + init + "\"");
    }
    SetInitOutcome(failure, PlatformJson::DeliveryOf(config, "initializeDelivery", Delivery::Inline(), where));

    auto readPurchase = [](const nlohmann::json& item, const std::string& at) {
        PlatformJson::ExpectObject(item, {"outcome", "reason", "receipt", "delivery"}, at);
        const std::string kind = PlatformJson::Text(item, "outcome", "", at);
        using K = PurchaseOutcome::Kind;
        PurchaseOutcome outcome;
        if (kind == "deliver") outcome.kind = K::Deliver;
        else if (kind == "cancel") outcome.kind = K::Cancel;
        else if (kind == "fail") outcome.kind = K::Fail;
        else if (kind == "defer") outcome.kind = K::Defer;
        else if (kind == "hang") outcome.kind = K::Hang;
        else if (kind == "deliverTwice") outcome.kind = K::DeliverTwice;
        else throw PlatformConfigError(at + ".outcome: unknown outcome \"" + kind + "\"");
        // Checked for every kind of outcome, so a misspelt reason is rejected even on a "deliver"
        // entry, where it would have no effect. A "fail" without a reason reports Unknown.
        const std::string reason = PlatformJson::Text(item, "reason", "Unknown", at);
        const auto parsed = StorePurchaseFailureReasonFromName(reason);
        if (!parsed) throw PlatformConfigError(at + ".reason: unknown reason \"" + reason + "\"");
        outcome.reason = *parsed;
        // Presence is tested first because an absent receipt means "build one", whereas "receipt":
        // "" means deliver an empty text.
        if (item.contains("receipt")) outcome.receipt = PlatformJson::Text(item, "receipt", "", at);
        outcome.delivery = PlatformJson::DeliveryOf(item, "delivery", Delivery::Inline(), at);
        return outcome;
    };
    std::vector<PurchaseOutcome> purchases;
    for (const auto& item : PlatformJson::Objects(config, "purchases", where))
        purchases.push_back(readPurchase(item, where + ".purchases"));
    // Replaces what was queued before, so a configuration without "purchases" empties the queue.
    // The fallback, by contrast, changes only when its member is present.
    m_purchases.Set(std::move(purchases));
    if (config.contains("purchaseFallback")) m_purchases.SetFallback(readPurchase(config["purchaseFallback"], where + ".purchaseFallback"));

    std::vector<RefreshOutcome> refreshes;
    for (const auto& item : PlatformJson::Objects(config, "refreshes", where)) {
        const std::string at = where + ".refreshes";
        PlatformJson::ExpectObject(item, {"ok", "receipt", "delivery"}, at);
        refreshes.push_back({PlatformJson::Bool(item, "ok", false, at), PlatformJson::Text(item, "receipt", "", at),
                             PlatformJson::DeliveryOf(item, "delivery", Delivery::Inline(), at)});
    }
    m_refreshes.Set(std::move(refreshes));
    // Applied only when present, because SetPendingFile discards the current list; an explicit
    // empty text therefore clears it and switches to memory only.
    if (config.contains("pendingFile")) SetPendingFile(PlatformJson::Text(config, "pendingFile", "", where));
    m_calls.SetLogEnabled(PlatformJson::Bool(config, "logCalls", false, where));
}

} // namespace Host
