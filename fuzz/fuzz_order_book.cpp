// Arbitrary text read as the store channel's order book file. Beyond "no
// crash, no sanitizer report": a book that was read, written back and read
// again gives the same book, and writing it again gives the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Core/SDK/PurchasingChannelSDK.h"

namespace {

using VornEngine::Core::PurchaseOrderBook;

bool SameBook(const PurchaseOrderBook::Map& a, const PurchaseOrderBook::Map& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].first != b[i].first || a[i].second.size() != b[i].second.size()) return false;
        for (std::size_t j = 0; j < a[i].second.size(); ++j) {
            const auto& x = a[i].second[j];
            const auto& y = b[i].second[j];
            if (x.orderId != y.orderId || x.userId != y.userId || x.productId != y.productId) return false;
            if (!(x.price == y.price) && !(x.price != x.price && y.price != y.price)) return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string why;
    auto book = PurchaseOrderBook::Parse(text, &why);
    if (!book) return 0;
    const std::string written = PurchaseOrderBook::Serialize(*book);
    auto again = PurchaseOrderBook::Parse(written, &why);
    if (!again || !SameBook(*book, *again)) std::abort();
    if (PurchaseOrderBook::Serialize(*again) != written) std::abort();
    return 0;
}
