#pragma once
// A product of the store's catalogue as the payment requests read it: its
// store id, the ISO code of its currency and its localized price as exact
// decimal text ("4.99"), which is sent and signed as it stands. The store
// stand-in's products implement it; StoreProductRecord is the plain form.
// Main thread.
#include <string>
#include <utility>

namespace Host {

class IStoreProduct {
public:
    virtual ~IStoreProduct() = default;
    virtual std::string storeId() const = 0;
    virtual std::string isoCurrencyCode() const = 0;
    virtual std::string localizedPriceText() const = 0;
};

struct StoreProductRecord : IStoreProduct {
    StoreProductRecord(std::string id, std::string currency, std::string price)
        : id(std::move(id)), currency(std::move(currency)), price(std::move(price)) {}
    std::string storeId() const override { return id; }
    std::string isoCurrencyCode() const override { return currency; }
    std::string localizedPriceText() const override { return price; }

    std::string id, currency, price;
};

} // namespace Host
