#pragma once
// The received packs that one read of the receive thread completes, made
// together: up to MAX_PACKS packs side by side in one object, their small
// bodies in its buffer, so a read that completes fifty frames costs one
// object instead of two heap allocations per frame, and crosses to the main
// thread as one item. Each pack is handed out as a SocketPackPtr that shares
// ownership of its batch; the batch goes when the last of its packs is gone.
// Batch memory is recycled through a small pool, so the receive thread keeps
// reusing warm memory instead of allocating what the main thread frees.
//
// Small frames are kept whole (header and body) in the shared buffer: the
// reassembler copies a run of consecutive frames straight out of its read
// buffer in one block copy (AddRun), recording only where each one starts;
// the command and session ids are read from the kept header when the pack is
// made. The receive thread thus does no per-frame scattered stores beyond a
// short record, and the bulk copy into batch memory that another thread used
// last stays cheap.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Core/Net/Bytes.h"
#include "Core/Net/SocketPack.h"

namespace VornEngine::Core {

class PackBatch {
public:
    static constexpr std::size_t MAX_PACKS = 64;
    /// Room for small frames (header and body); a frame that does not fit
    /// gets its own bytes. Enough for the frames one 4096-byte read completes
    /// plus the rest of a frame begun in the read before.
    static constexpr std::size_t BODY_BYTES = 8192;
    /// Bytes of a frame's header kept before its body.
    static constexpr std::size_t HEADER_BYTES = 16;
    /// Bodies up to this size go into the shared buffer.
    static constexpr std::size_t SMALL_BODY = 1024;

    /// A new, empty batch (from the pool when one is free).
    static std::shared_ptr<PackBatch> Make();

    PackBatch();
    ~PackBatch();
    PackBatch(const PackBatch&) = delete;
    PackBatch& operator=(const PackBatch&) = delete;

    bool full() const { return m_count == MAX_PACKS; }
    /// Adds a received frame (the batch must not be full). The receiving
    /// thread only records the frame and copies its body; the pack object is
    /// made when it is first asked for.
    void Add(std::int32_t cmd, std::int32_t sessionId, const std::uint8_t* body, std::size_t size);

    // The reassembler's fast path. A run is a stretch of whole frames that
    // lie back to back in the caller's buffer; `pending` is the number of
    // bytes of the run noted so far and not yet copied.
    /// Whether a small frame of `frameBytes` (header included) can join the
    /// run (the batch must not be full).
    bool RunFits(std::size_t pending, std::size_t frameBytes) const {
        return frameBytes - HEADER_BYTES <= SMALL_BODY && BODY_BYTES - m_bodyUsed - pending >= frameBytes;
    }
    /// Notes the next frame of the run, `pending` bytes after the run's start,
    /// with a body of `size` bytes (RunFits must have said yes).
    void NoteRunFrame(std::size_t pending, std::size_t size) {
        Frame& frame = m_frames[m_count++];
        frame.offset = static_cast<std::uint32_t>(m_bodyUsed + pending);
        frame.size = static_cast<std::uint32_t>(size);
        frame.large = false;
    }
    /// Copies the run's `bytes` bytes from `frames`, ending it.
    void AddRun(const std::uint8_t* frames, std::size_t bytes);

    std::size_t size() const { return m_count; }
    /// Pack i, made on first use. One thread at a time (the consumer).
    SocketPack& operator[](std::size_t i);

    /// Pack i as a pointer that keeps the whole batch alive.
    static SocketPackPtr Share(const std::shared_ptr<PackBatch>& batch, std::size_t i) {
        return SocketPackPtr(batch, &(*batch)[i]);
    }

    /// Batch memory blocks waiting in the pool (for tests).
    static std::size_t PooledCount();

private:
    struct Frame {
        std::int32_t cmd;        // large frames only; a small frame's header holds it
        std::int32_t sessionId;  // likewise
        std::uint32_t offset;    // of the whole frame in m_bodies, or into m_large when large
        std::uint32_t size;
        bool large;
    };
    SocketPack* Packs() { return reinterpret_cast<SocketPack*>(m_storage); }

    alignas(SocketPack) unsigned char m_storage[MAX_PACKS * sizeof(SocketPack)];
    Frame m_frames[MAX_PACKS];
    std::size_t m_count = 0;  // frames recorded
    std::size_t m_made = 0;   // packs made, always the first ones
    std::size_t m_bodyUsed = 0;
    std::unique_ptr<std::vector<Bytes>> m_large;
    std::uint8_t m_bodies[BODY_BYTES];
};

} // namespace VornEngine::Core
