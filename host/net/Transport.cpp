#include "host/net/Transport.h"

#include <mutex>

#include "host/net/PosixTransport.h"

namespace Host::Net {

namespace {
std::mutex g_mutex;
std::shared_ptr<ITransport> g_transport;
} // namespace

std::shared_ptr<ITransport> Transport::Current() {
    std::lock_guard lock(g_mutex);
    if (!g_transport) g_transport = std::make_shared<PosixTransport>();
    return g_transport;
}

void Transport::Set(std::shared_ptr<ITransport> transport) {
    std::lock_guard lock(g_mutex);
    g_transport = std::move(transport);
}

} // namespace Host::Net
