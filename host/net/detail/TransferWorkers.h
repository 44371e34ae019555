#pragma once
// Between the transfer front (Transfer.cpp) and its two workers.
#include "host/net/detail/Transfer.h"

namespace Host::Net::detail {

/// A fresh id, unique across both workers. Any thread.
TransferId NextTransferId();
/// Cancels on the HTTP worker when it runs (nothing otherwise). Any thread.
void CancelHttpTransfer(TransferId id);
/// Cancels on the file reader when it runs (nothing otherwise). Any thread.
void CancelFileTransfer(TransferId id);

} // namespace Host::Net::detail
