#pragma once
// The frame reassembler of the receive thread: bytes go in as they are read
// (PrepareRead, then CommitWrite of what arrived), whole frames come out as
// batches of received packs (TakeReadyBatch after each read, TakeBatch for
// everything before a read that would wait).
//
// The held bytes always begin at a frame boundary. A frame is complete when
// length + 4 bytes are held; its body is bytes 16 .. length + 4. A length
// field below 12 or above the maximum frame length throws
// SocketReceiveError once every frame before it has been given: the stream
// cannot be delimited any more, and the connection is to be dropped. The
// arithmetic is 64-bit, so no length field can overflow it, and the buffer
// never grows far beyond the maximum frame length.
//
// While the frame being collected is small, reads go straight into the frame
// buffer of the batch its frames will be handed over in, one read after the
// other, so the bytes are written once, by the kernel, into the memory the
// main thread will read them from, and a batch carries the frames of several
// reads. A batch is closed when the next read would not fit it
// (TakeReadyBatch gives it then) or when the caller takes everything
// (TakeBatch); only the unfinished frame at its end moves to the next one.
// A frame with a body over PackBatch::SMALL_BODY is collected in a growing
// buffer instead, from the read that brings its header on, and reads go
// back into batches once the bytes held are few. The growing buffer keeps a
// read position: consumed frames are not copied away after each extraction;
// the held remainder moves to the front only when a read needs the room.
// Its capacity grows by the ByteCache rule (doubling to powers of two) and
// is kept across frames.
//
// Batches come out compacted (PackBatch::Compact), so one that holds a few
// bytes keeps no whole block alive while it waits.
//
// One thread at a time (the receive thread; Clear after it has stopped).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "Core/Net/PackBatch.h"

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

    /// Room for up to `size` bytes for the next read (see above); CommitWrite
    /// then appends the `n` bytes that arrived there. May close the current
    /// batch (TakeReadyBatch gives it).
    std::uint8_t* PrepareRead(std::int32_t size);
    /// Appends the `n` bytes the read put where PrepareRead pointed.
    void CommitWrite(std::int32_t n);
    /// The batches already closed, in order, then (for bytes collected in the
    /// growing buffer) the complete frames held, as TakeBatch; null when
    /// there are none. A bad length is refused (thrown) as soon as every
    /// frame before it has been given. Call until null after each read.
    std::shared_ptr<PackBatch> TakeReadyBatch();
    /// Every complete frame held, in order, in batches of up to
    /// PackBatch::MAX_PACKS packs: call until null (before a read that would
    /// wait, and at the end). A bad length after good frames is thrown by the
    /// next call, so the frames before it come out first.
    std::shared_ptr<PackBatch> TakeBatch();
    /// Whether complete frames are held in the batch still being filled, and
    /// how many.
    bool HasOpenFrames() const { return m_direct && m_scannedCount > 0; }
    std::size_t openFrames() const { return m_direct ? m_scannedCount : 0; }
    /// Forgets every held byte and the frames not yet taken.
    void Clear();

    /// Bytes held (of unfinished frames, and of complete frames not yet
    /// taken out).
    std::int32_t held() const { return m_direct ? m_directHeld : m_cursor - m_readCursor; }
    /// Whether the held bytes are in the next batch's frame buffer.
    bool readsIntoBatch() const { return m_direct; }
    /// Capacity of the growing buffer.
    std::size_t capacity() const { return m_cache.size(); }
    std::int64_t maxFrameLength() const { return m_maxFrameLength; }

private:
    // The growing buffer: room for `size` more bytes (grown by the rule
    // above), and appending bytes held elsewhere.
    std::uint8_t* PrepareWrite(std::int32_t size);
    void Append(const std::uint8_t* data, std::int32_t size);
    bool BadLength(std::int64_t length) const;
    [[noreturn]] void RefuseLength(std::int64_t length) const;
    // Moves the held bytes from the batch's frame buffer to the growing
    // buffer.
    void LeaveBatch();
    // Whether `count` held bytes at `bytes` (the beginning of a frame) may be
    // collected in a batch with `more` bytes read behind them.
    bool FitsBatch(const std::uint8_t* bytes, std::int64_t count, std::int64_t more) const;
    // Whether a read of `more` bytes goes into the batch being filled.
    bool RoomInBatch(std::int64_t more) const;
    void EnterBatch();
    // Counts the complete frames of the batch being filled that follow the
    // ones already counted.
    void Scan();
    // Closes the batch being filled (it holds complete frames) into m_ready.
    void CloseBatch();
    std::shared_ptr<PackBatch> PopReady();
    // The complete frames of the growing buffer, as TakeBatch.
    std::shared_ptr<PackBatch> TakeFromBuffer();

    std::vector<std::uint8_t> m_cache;
    std::int32_t m_cursor = 0;      // end of the held bytes
    std::int32_t m_readCursor = 0;  // start of the frame being collected
    std::int64_t m_maxFrameLength;
    // The direct path: the held bytes are the first m_directHeld bytes of
    // m_batch's frame buffer (and the growing buffer holds none).
    bool m_direct = false;
    std::int32_t m_directHeld = 0;
    std::int32_t m_scanned = 0;      // end of the complete frames counted
    std::size_t m_scannedCount = 0;  // how many
    bool m_refused = false;          // the frame at m_scanned has a bad length
    std::shared_ptr<PackBatch> m_batch;
    std::vector<std::shared_ptr<PackBatch>> m_ready;  // closed, not yet taken
    std::size_t m_readyHead = 0;
};

} // namespace VornEngine::Core
