#pragma once
// The frame reassembler of the receive thread: bytes go in as they are read
// (Push), whole frames come out as received packs (TryGetPack, called until
// it gives nothing).
//
// The held bytes always begin at a frame boundary. A frame's header is
// parsed once; the frame is complete when length + 4 bytes are held; its
// body (bytes 16 .. length + 4) is copied out once. A length field below 12
// or above the maximum frame length throws SocketReceiveError: the stream
// cannot be delimited any more, and the connection is to be dropped. The
// arithmetic is 64-bit, so no length field can overflow it, and the buffer
// never grows far beyond the maximum frame length.
//
// The buffer keeps a read position: consumed frames are not copied away
// after each extraction; the held remainder moves to the front only when a
// Push needs the room. Capacity grows by the ByteCache rule (doubling to
// powers of two) and is kept across frames.
//
// One thread at a time (the receive thread; Clear after it has stopped).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "Core/Net/PackBatch.h"
#include "Core/Net/SocketPack.h"
#include "Core/Net/SocketPackHeader.h"

namespace VornEngine::Core {

class SocketReceiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SocketReceiver {
public:
    /// Default upper bound of a frame's length field: 16 MiB.
    static constexpr std::int64_t MAX_FRAME = 16 * 1024 * 1024;

    explicit SocketReceiver(std::int64_t maxFrameLength = MAX_FRAME);

    /// Appends dataSize bytes.
    void Push(const std::uint8_t* data, std::int32_t dataSize);
    /// Room for up to `size` bytes at the end of the held ones (grown by the
    /// same rule as Push), for a read straight into the buffer; CommitWrite
    /// then appends the `n` bytes that arrived there.
    std::uint8_t* PrepareWrite(std::int32_t size);
    void CommitWrite(std::int32_t n);
    /// The next complete frame as a received pack, or null when none is
    /// complete yet. Throws SocketReceiveError for a length out of range.
    SocketPackPtr TryGetPack();
    /// The complete frames held (up to PackBatch::MAX_PACKS of them), in
    /// order, as TryGetPack would give them one by one, made together in one
    /// batch; null when no frame is complete. Call until null. A bad length
    /// after good frames is thrown by the next call, so the frames before it
    /// come out first.
    std::shared_ptr<PackBatch> TakeBatch();
    /// Forgets every held byte and a header parsed for an unfinished frame.
    void Clear();

    /// Bytes held (of unfinished frames).
    std::int32_t held() const { return m_cursor - m_readCursor; }
    std::size_t capacity() const { return m_cache.size(); }
    std::int64_t maxFrameLength() const { return m_maxFrameLength; }

private:
    // The length of the frame at the read position once its header is parsed
    // and checked; nothing when fewer than 16 bytes are held.
    std::optional<std::int64_t> FrameLength();

    std::vector<std::uint8_t> m_cache;
    std::int32_t m_cursor = 0;      // end of the held bytes
    std::int32_t m_readCursor = 0;  // start of the frame being collected
    bool m_isProcessing = false;    // a complete frame is known to be held
    SocketPackHeader m_header;
    std::int64_t m_maxFrameLength;
};

} // namespace VornEngine::Core
