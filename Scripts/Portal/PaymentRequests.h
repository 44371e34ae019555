#pragma once
// The two visits of a store purchase to the payment service:
//   PurchaserRegisterOrderRequest  registers an order for the item before the
//                                  store is asked, and gets its order id;
//   PurchaserOrderRequest          sends the store receipt with the order id
//                                  for verification and hands the service's
//                                  reply to the purchase channel.
// The first attempt goes through the framework POST action in web-form mode
// (handlers CSharpRequestSucceed / CSharpRequestFailled, no time-out of its
// own); each retry through the frame routine with a time-out of
// retryTimeoutMs (15 s). At most four attempts. Neither opens a wait window.
//
// Receipts and reply bodies are never written to the log. The sign is the
// unkeyed digest the service expects; it is no proof of anything.
//
// Make them with std::make_shared. Main thread.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/Log/LogUser.h"
#include "Core/SDK/SDKRecords.h"
#include "Scripts/Portal/PortalRequest.h"
#include "host/net/http/HttpResponse.h"
#include "host/platform/StoreProduct.h"

namespace TavikGame {

/// Time-out of every payment retry, in milliseconds.
struct PaymentRequestSettings {
    inline static int retryTimeoutMs = 15000;
};

class PurchaserRegisterOrderRequest : public VornEngine::Core::LogUser,
                                      public std::enable_shared_from_this<PurchaserRegisterOrderRequest> {
public:
    using Callback = std::function<void(bool ok, const std::string& orderId)>;
    struct Data {
        std::string stats, orderId;
        static Data Read(const nlohmann::json& object);
    };

    PurchaserRegisterOrderRequest(VornEngine::Core::PayItemInfo item, std::shared_ptr<const Host::IStoreProduct> product,
                                  Callback callback)
        : m_callback(std::move(callback)), m_item(std::move(item)), m_product(std::move(product)) {}

    /// MD5 of app id + account id + itemId + store id + price text.
    std::string GetSign() const;
    /// The 15 fields in wire order.
    PortalFields Form() const;
    /// The first attempt by the POST action, a retry by the frame routine.
    void Request();
    /// The routine of one retry (not started).
    Host::Routine CallRequest();
    void CSharpRequestSucceed(const Host::Http::HttpResponse& response);
    void CSharpRequestFailled(const Host::Http::HttpResponse& response);
    /// (stats is "1", orderId), so a refusal still passes the order id it holds.
    void RequestSucceed(const std::string& text);
    void RequestFailled(const std::string& error);

    Callback m_callback;
    VornEngine::Core::PayItemInfo m_item;
    std::shared_ptr<const Host::IStoreProduct> m_product;
    int retryTimes = 0;

private:
    void Finish(bool ok, const std::string& orderId);
};

/// The verification reply as the purchase channel reads it.
struct PurchaserOrderRequestData {
    std::string stats;
    /// Unused; a text or the texts of an array.
    std::vector<std::string> productId;
    static PurchaserOrderRequestData Read(const nlohmann::json& object);
};

class PurchaserOrderRequest : public VornEngine::Core::LogUser,
                              public std::enable_shared_from_this<PurchaserOrderRequest> {
public:
    using Callback = std::function<void(const std::string& reply)>;
    /// What the callback gets when no attempt got a reply.
    static constexpr const char* FAILURE_REPLY = R"({"stats":"3"})";

    PurchaserOrderRequest(std::string orderId, std::string receipt, Callback callback)
        : m_callback(std::move(callback)), m_orderId(std::move(orderId)), m_receipt(std::move(receipt)) {}

    /// google_data, orderId, platform, channel, packageId.
    PortalFields FirstForm() const;
    /// platform, channel, packageId, google_data, orderId.
    PortalFields RetryForm() const;
    /// An empty order id or receipt sends nothing and calls back with
    /// FAILURE_REPLY at once; otherwise one attempt.
    void Request();
    Host::Routine CallRequest();
    void CSharpRequestSucceed(const Host::Http::HttpResponse& response);
    void CSharpRequestFailled(const Host::Http::HttpResponse& response);
    /// The reply as received.
    void RequestSucceed(const std::string& text);
    void RequestFailled(const std::string& error);

    Callback m_callback;
    std::string m_orderId;
    std::string m_receipt;
    /// Retries made.
    int retryTime = 0;

private:
    void Finish(const std::string& reply);
};

} // namespace TavikGame
