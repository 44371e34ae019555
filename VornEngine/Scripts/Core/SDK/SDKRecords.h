#pragma once
// The purchase records shared by the platform channels and the game facade.
#include <string>

namespace VornEngine::Core {

/// A purchase request, made by the facade for each purchase.
struct PayItemInfo {
    std::string itemId;     // the game's item id
    std::string productId;  // the store product id
    double price = 0.0;
};

/// A stored purchase order of the order book.
struct PayOrderInfo {
    std::string orderId;
    std::string userId;
    std::string productId;
    double price = 0.0;
};

/// A completed store purchase waiting for verification.
struct ProductInfo {
    std::string productId;        // the purchased product's identifier
    std::string orderId;          // the payment server's order id
    std::string receipt;          // the store's receipt text
    std::string localizedPrice;   // exact decimal amount as text ("4.99"), in the buyer's currency
    std::string isoCurrencyCode;  // the currency of that price
};

} // namespace VornEngine::Core
