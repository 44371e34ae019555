#pragma once
// The transport over POSIX sockets. Each socket has one worker thread that
// carries out its connect and its sends one after the other, so sends keep
// their order and never overlap; sends use MSG_NOSIGNAL, so a peer that has
// gone away gives an error instead of a signal.
#include <functional>
#include <string>
#include <vector>

#include "host/net/Transport.h"

namespace Host::Net {

class PosixTransport final : public ITransport {
public:
    using Resolver = std::function<std::vector<IPAddress>(const std::string& host)>;

    /// With no resolver, names are resolved by the system (getaddrinfo).
    explicit PosixTransport(Resolver resolver = {});

    /// The system's answer for a host name, in its order, without repeats.
    static std::vector<IPAddress> SystemResolve(const std::string& host);

    std::vector<IPAddress> Resolve(const std::string& host) override;
    std::shared_ptr<ITcpSocket> CreateSocket(AddressFamily family) override;

private:
    Resolver m_resolver;
};

} // namespace Host::Net
