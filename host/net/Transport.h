#pragma once
// The TCP layer the game-server connection runs on: name resolution and
// stream sockets with an asynchronous connect, a blocking receive for a
// dedicated thread, and ordered asynchronous sends.
//
// The process has one current transport (the POSIX one by default). Tests
// install their own, so they can complete connects and sends on demand and
// feed bytes to the receiving thread.
//
// Completion callbacks run on a worker thread of the socket, never inside
// the call that started the operation. A callback must not Close the socket
// it belongs to (Shutdown is fine).
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/net/IPAddress.h"

namespace Host::Net {

/// A socket operation that could not even be started (socket creation, an
/// option refused, a second connect on one socket).
class SocketFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Flags of SendAsync.
enum SendFlags : unsigned {
    SendNone = 0,
    /// Asks the network layer not to route (MSG_DONTROUTE). Linux TCP ignores
    /// it, loopback included; it is passed on as asked.
    SendDontRoute = 1u << 0,
};

/// The outcome of an asynchronous operation: empty on success, else the
/// failure's text.
using SocketCompletion = std::function<void(const std::string& error)>;

class ITcpSocket {
public:
    virtual ~ITcpSocket() = default;

    virtual AddressFamily family() const = 0;
    /// TCP no-delay on or off. Throws SocketFailure when refused.
    virtual void SetNoDelay(bool enabled) = 0;
    /// The send time-out: a send that cannot hand a single byte to the
    /// network layer for this long (the peer does not read and the buffers
    /// are full) fails with a text that says so. 0 or less: none. Throws
    /// SocketFailure when refused.
    virtual void SetSendTimeout(std::int32_t milliseconds) = 0;
    /// Starts connecting (once per socket; a second call throws SocketFailure).
    /// `done` runs on a worker thread with the outcome; Shutdown or Close
    /// cancel a pending attempt, which then completes with an error.
    virtual void ConnectAsync(const IPEndPoint& endpoint, SocketCompletion done) = 0;
    /// True from a successful connect until Shutdown, Close, or a send or
    /// receive that found the connection gone. Any thread.
    virtual bool Connected() const = 0;
    /// Blocks until bytes arrive: returns their count (at most `size`), 0 when
    /// the peer closed its side or the socket was shut down, -1 on an error
    /// (its text in `error`). One receiving thread at a time; Shutdown from
    /// another thread unblocks it.
    virtual int Receive(std::uint8_t* buffer, int size, std::string& error) = 0;
    /// Result of TryReceive when no byte is waiting.
    static constexpr int WouldBlock = -2;
    /// Receive without blocking: the bytes already waiting (at most `size`),
    /// 0 and -1 as for Receive, or WouldBlock when nothing is waiting yet.
    /// The receiving thread's call, like Receive. A socket that cannot tell
    /// always answers WouldBlock, which sends its caller to Receive.
    virtual int TryReceive(std::uint8_t* buffer, int size, std::string& error) {
        (void)buffer;
        (void)size;
        (void)error;
        return WouldBlock;
    }
    /// Queues the whole buffer for sending. Buffers go on the wire in the order
    /// of the calls and never interleave; each `done` runs on a worker thread
    /// once its buffer was written completely (or failed), in the same order.
    virtual void SendAsync(std::vector<std::uint8_t> bytes, unsigned flags, SocketCompletion done) = 0;
    /// Shuts both directions down, ignoring failures. Any thread.
    virtual void Shutdown() = 0;
    /// Shuts down and releases the socket. A completion that is running is
    /// waited for; operations not yet started are dropped without a callback.
    /// Idempotent.
    virtual void Close() = 0;
};

class ITransport {
public:
    virtual ~ITransport() = default;
    /// The addresses of a host name, in the resolver's order; empty when it
    /// cannot be resolved. Blocks.
    virtual std::vector<IPAddress> Resolve(const std::string& host) = 0;
    /// A new TCP stream socket of that family. Throws SocketFailure.
    virtual std::shared_ptr<ITcpSocket> CreateSocket(AddressFamily family) = 0;
};

class Transport {
public:
    /// The current transport. Any thread. Under the loopback-only policy
    /// (NetworkPolicy.h) it is the installed one behind that policy.
    static std::shared_ptr<ITransport> Current();
    /// Installs a transport for everything created from now on; null puts the
    /// POSIX transport back. Any thread.
    static void Set(std::shared_ptr<ITransport> transport);
};

} // namespace Host::Net
