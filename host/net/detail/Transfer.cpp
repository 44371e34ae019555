/*
 * Holds what both transfer workers share: header lookup without regard to case, one id counter,
 * and a cancel that is offered to both workers because an id does not tell which one owns it.
 */
#include "host/net/detail/Transfer.h"

#include <atomic>
#include <cctype>

#include "host/net/detail/TransferWorkers.h"

namespace Host::Net::detail {

namespace {

std::atomic<TransferId> g_nextId{1};

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts matter because std::tolower is undefined for negative values other than EOF,
        // which a plain char can hold.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

} // namespace

std::string FindHeader(const HeaderList& headers, std::string_view name) {
    // Searched from the back so that the last of several equal names wins.
    for (auto it = headers.rbegin(); it != headers.rend(); ++it)
        if (EqualsNoCase(it->first, name)) return it->second;
    return {};
}

bool HasHeader(const HeaderList& headers, std::string_view name) {
    for (const auto& h : headers)
        if (EqualsNoCase(h.first, name)) return true;
    return false;
}

TransferId NextTransferId() { return g_nextId.fetch_add(1, std::memory_order_relaxed); }

void CancelTransfer(TransferId id) {
    CancelHttpTransfer(id);
    CancelFileTransfer(id);
}

} // namespace Host::Net::detail
