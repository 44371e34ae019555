#include "Core/Net/SocketReceiver.h"

#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "Core/Net/ByteCache.h"
#include "Core/Net/SocketPackHeader.h"

namespace VornEngine::Core {

namespace {
constexpr std::int64_t MIN_LENGTH = SocketPackHeader::HEADER_SIZE - SocketPackHeader::SPLIT_SIZE;  // 12
// The longest length field the buffer can hold with a 4096-byte read behind it.
constexpr std::int64_t LENGTH_CEILING = std::numeric_limits<std::int32_t>::max() / 2;
} // namespace

SocketReceiver::SocketReceiver(std::int64_t maxFrameLength)
    : m_maxFrameLength(maxFrameLength < MIN_LENGTH ? MIN_LENGTH
                       : maxFrameLength > LENGTH_CEILING ? LENGTH_CEILING
                                                         : maxFrameLength) {}

void SocketReceiver::Append(const std::uint8_t* data, std::int32_t size) {
    if (size <= 0) return;
    std::memcpy(PrepareWrite(size), data, static_cast<std::size_t>(size));
    m_cursor += size;
}

std::uint8_t* SocketReceiver::PrepareWrite(std::int32_t size) {
    const auto n = static_cast<std::size_t>(size > 0 ? size : 0);
    if (m_cache.size() - static_cast<std::size_t>(m_cursor) < n && m_readCursor > 0) {
        // Frames already taken out leave room at the front.
        const std::int32_t keep = held();
        if (keep > 0) std::memmove(m_cache.data(), m_cache.data() + m_readCursor, static_cast<std::size_t>(keep));
        m_readCursor = 0;
        m_cursor = keep;
    }
    const std::size_t grown = ByteCache::GrownCapacity(m_cache.size(), static_cast<std::size_t>(m_cursor), n);
    if (grown > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw SocketReceiveError("receive buffer would exceed 2 GiB");
    if (grown != m_cache.size()) m_cache.resize(grown);
    return m_cache.data() + m_cursor;
}

bool SocketReceiver::FitsBatch(const std::uint8_t* bytes, std::int64_t count, std::int64_t more) const {
    if (count + more > static_cast<std::int64_t>(PackBatch::BODY_BYTES)) return false;
    if (count < SocketPackHeader::HEADER_SIZE) return true;
    // A bad length stays where it is, for the scan to refuse.
    const std::int64_t length = SocketPackHeader::ReadInt32(bytes);
    return BadLength(length) ||
           length + SocketPackHeader::SPLIT_SIZE <= static_cast<std::int64_t>(PackBatch::HEADER_BYTES + PackBatch::SMALL_BODY);
}

bool SocketReceiver::RoomInBatch(std::int64_t more) const {
    return m_directHeld + more <= static_cast<std::int64_t>(PackBatch::BODY_BYTES) &&
           m_scannedCount < PackBatch::MAX_PACKS &&
           FitsBatch(m_batch->frameBuffer() + m_scanned, m_directHeld - m_scanned, 0);
}

std::uint8_t* SocketReceiver::PrepareRead(std::int32_t size) {
    const std::int64_t n = size > 0 ? size : 0;
    if (m_direct) {
        if (!RoomInBatch(n) && m_scannedCount > 0) CloseBatch();
        if (RoomInBatch(n)) return m_batch->frameBuffer() + m_directHeld;
        LeaveBatch();
    } else if (FitsBatch(m_cache.data() + m_readCursor, held(), n)) {
        EnterBatch();
        if (RoomInBatch(n)) return m_batch->frameBuffer() + m_directHeld;
        LeaveBatch();
    }
    return PrepareWrite(size);
}

void SocketReceiver::EnterBatch() {
    if (!m_batch) m_batch = PackBatch::Make();
    const std::int32_t keep = held();
    if (keep > 0) std::memcpy(m_batch->frameBuffer(), m_cache.data() + m_readCursor, static_cast<std::size_t>(keep));
    m_directHeld = keep;
    m_scanned = 0;
    m_scannedCount = 0;
    m_refused = false;
    m_cursor = m_readCursor = 0;
    m_direct = true;
    Scan();
}

void SocketReceiver::LeaveBatch() {
    // Complete frames still held (only when a batch ran out of packs) move
    // along and come out of the growing buffer, after the closed batches.
    m_direct = false;
    const std::int32_t keep = m_directHeld;
    m_directHeld = 0;
    m_scanned = 0;
    m_scannedCount = 0;
    m_refused = false;
    Append(m_batch->frameBuffer(), keep);
}

void SocketReceiver::Scan() {
    const std::uint8_t* const buffer = m_batch->frameBuffer();
    const std::int64_t end = m_directHeld;
    std::int64_t at = m_scanned;
    std::size_t count = m_scannedCount;
    while (!m_refused && count < PackBatch::MAX_PACKS && end - at >= SocketPackHeader::HEADER_SIZE) {
        const std::int64_t length = SocketPackHeader::ReadInt32(buffer + at);
        if (BadLength(length)) {
            m_refused = true;
            break;
        }
        const std::int64_t frameSize = length + SocketPackHeader::SPLIT_SIZE;
        if (end - at < frameSize) break;
        at += frameSize;
        ++count;
    }
    m_scanned = static_cast<std::int32_t>(at);
    m_scannedCount = count;
}

void SocketReceiver::CloseBatch() {
    std::shared_ptr<PackBatch> batch = std::move(m_batch);
    batch->AdoptFrames(static_cast<std::size_t>(m_scanned), m_scannedCount);
    // The unfinished frame at the end goes to the front of the next batch.
    m_batch = PackBatch::Make();
    const std::int32_t tail = m_directHeld - m_scanned;
    if (tail > 0) std::memcpy(m_batch->frameBuffer(), batch->frameBuffer() + m_scanned, static_cast<std::size_t>(tail));
    m_directHeld = tail;
    m_scanned = 0;
    m_scannedCount = 0;
    m_ready.push_back(std::move(batch));
    Scan();  // more complete frames when the closed batch was full of packs
}

std::shared_ptr<PackBatch> SocketReceiver::PopReady() {
    if (m_readyHead == m_ready.size()) return nullptr;
    std::shared_ptr<PackBatch> batch = std::move(m_ready[m_readyHead++]);
    if (m_readyHead == m_ready.size()) {
        m_ready.clear();
        m_readyHead = 0;
    }
    return PackBatch::Compact(std::move(batch));
}

std::shared_ptr<PackBatch> SocketReceiver::TakeReadyBatch() {
    if (std::shared_ptr<PackBatch> batch = PopReady()) return batch;
    // A bad length ends the stream: every frame before it comes out now.
    if (!m_direct || m_refused) return TakeBatch();
    return nullptr;
}

void SocketReceiver::CommitWrite(std::int32_t n) {
    if (n <= 0) return;
    if (m_direct) {
        if (static_cast<std::size_t>(m_directHeld) + static_cast<std::size_t>(n) > PackBatch::BODY_BYTES)
            throw SocketReceiveError("more bytes committed than prepared");
        // The scan below goes from length field to length field, each
        // load waiting for the one before; the lines the read filled are
        // asked for all at once first, so they arrive side by side.
        const std::uint8_t* const first = m_batch->frameBuffer() + m_directHeld;
        for (std::int32_t at = 0; at < n; at += 64) __builtin_prefetch(first + at, 0, 3);
        m_directHeld += n;
        Scan();
        return;
    }
    if (static_cast<std::size_t>(m_cursor) + static_cast<std::size_t>(n) > m_cache.size())
        throw SocketReceiveError("more bytes committed than prepared");
    m_cursor += n;
}

bool SocketReceiver::BadLength(std::int64_t length) const { return length < MIN_LENGTH || length > m_maxFrameLength; }

void SocketReceiver::RefuseLength(std::int64_t length) const {
    throw SocketReceiveError("frame length " + std::to_string(length) + " outside " + std::to_string(MIN_LENGTH) +
                             ".." + std::to_string(m_maxFrameLength));
}

std::shared_ptr<PackBatch> SocketReceiver::TakeBatch() {
    if (std::shared_ptr<PackBatch> batch = PopReady()) return batch;
    if (m_direct) {
        if (m_scannedCount > 0) {
            CloseBatch();
            return PopReady();
        }
        if (m_refused) RefuseLength(SocketPackHeader::ReadInt32(m_batch->frameBuffer() + m_scanned));
        return nullptr;
    }
    return PackBatch::Compact(TakeFromBuffer());
}

std::shared_ptr<PackBatch> SocketReceiver::TakeFromBuffer() {
    std::shared_ptr<PackBatch> batch;
    const std::uint8_t* cache = m_cache.data();
    const std::int64_t end = m_cursor;
    std::int64_t at = m_readCursor;   // the next frame
    std::int64_t run = m_readCursor;  // start of the small frames noted but not yet copied
    std::size_t runFrames = 0;
    // Room of the batch for the run; known once the batch exists.
    std::size_t packRoom = 0;
    std::size_t byteRoom = 0;
    for (;;) {
        if (end - at < SocketPackHeader::HEADER_SIZE) break;
        const std::uint8_t* frame = cache + at;
        const std::int64_t length = SocketPackHeader::ReadInt32(frame);
        if (BadLength(length)) {
            if (!batch) RefuseLength(length);  // after good frames the next call does
            break;
        }
        const std::int64_t frameSize = length + SocketPackHeader::SPLIT_SIZE;
        if (end - at < frameSize) break;
        if (!batch) {
            batch = PackBatch::Make();
            // A new batch is empty (not read back: its memory is likely still
            // on its way from the core that freed it).
            packRoom = PackBatch::MAX_PACKS;
            byteRoom = PackBatch::BODY_BYTES;
        }
        const auto pending = static_cast<std::size_t>(at - run);
        const auto bytes = static_cast<std::size_t>(frameSize);
        if (runFrames == packRoom) break;  // full
        if (PackBatch::RunFrame(bytes) && byteRoom - pending >= bytes) {
            ++runFrames;
        } else {
            batch->AddRun(cache + run, pending, runFrames);
            batch->Add(SocketPackHeader::ReadInt32(frame + 8), SocketPackHeader::ReadInt32(frame + 12),
                       frame + SocketPackHeader::HEADER_SIZE, static_cast<std::size_t>(length - MIN_LENGTH));
            run = at + frameSize;
            runFrames = 0;
            packRoom = batch->packRoom();
            byteRoom = batch->byteRoom();
        }
        at += frameSize;
    }
    if (batch) {
        batch->AddRun(cache + run, static_cast<std::size_t>(at - run), runFrames);
        m_readCursor = static_cast<std::int32_t>(at);
    }
    if (m_readCursor == m_cursor) m_readCursor = m_cursor = 0;
    return batch;
}

void SocketReceiver::Clear() {
    m_direct = false;
    m_directHeld = 0;
    m_scanned = 0;
    m_scannedCount = 0;
    m_refused = false;
    m_batch.reset();
    m_ready.clear();
    m_readyHead = 0;
    m_cache.clear();
    m_cache.shrink_to_fit();
    m_cursor = 0;
    m_readCursor = 0;
}

} // namespace VornEngine::Core
