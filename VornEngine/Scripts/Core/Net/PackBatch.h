#pragma once
// The received packs of one or a few reads of the receive thread, made
// together: up to MAX_PACKS packs in one object, their small frames in its
// buffer, so reads that complete hundreds of frames cost one object instead
// of two heap allocations per frame, and cross to the main thread as one
// item. Each pack is handed out as a SocketPackPtr that shares
// ownership of its batch; the batch goes when the last of its packs is gone.
// Batch memory is recycled through a pool (see PackBatch.cpp), so the receive
// thread keeps reusing memory instead of allocating what the main thread
// frees, and takes blocks from the shared pool only now and then.
//
// Frames are kept whole (header and body), back to back, in the shared
// buffer: the receive thread reads from the socket straight into it and
// declares the whole frames it found there (AdoptFrames), or, for bytes it
// had to collect elsewhere, copies a run of consecutive small frames in one
// block copy (AddRun); either way it records nothing per frame. The consumer
// finds the frames again by walking their length fields (they were checked
// before they joined the batch) when it makes the packs, which it does in
// order. A frame that does not fit, or whose body is large, gets its own
// bytes and a record of its place among the packs. The pack objects
// themselves are made by the consumer in an array of its own (one allocation
// per batch), so the memory the receive thread writes again is only the
// frames.
//
// A batch that holds few bytes (a read of a slow peer) would keep a whole
// block alive while its packs wait: Compact copies it into memory of its own
// size. footprint() is what a batch keeps alive, for the bounds on what
// waits for the listeners.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Core/Net/Bytes.h"
#include "Core/Net/SocketPack.h"

namespace VornEngine::Core {

class PackBatch {
public:
    /// Reads of 4096 bytes one batch can take in.
    static constexpr std::size_t READS = 8;
    static constexpr std::size_t MAX_PACKS = 64 * READS;
    /// Room for small frames (header and body); a frame that does not fit
    /// gets its own bytes. Enough for the frames of READS reads of 4096 bytes
    /// plus the rest of a small frame begun in the read before; no more, so
    /// that the memory in flight to the main thread stays small.
    static constexpr std::size_t BODY_BYTES = 4096 * READS + 1024 + 16;
    /// Bytes of a frame's header kept before its body.
    static constexpr std::size_t HEADER_BYTES = 16;
    /// Bodies up to this size go into the shared buffer.
    static constexpr std::size_t SMALL_BODY = 1024;

    /// A new, empty batch (from the pool when one is free).
    static std::shared_ptr<PackBatch> Make();
    /// Batches using at most this many bytes of their buffer are worth
    /// compacting (a read's worth).
    static constexpr std::size_t COMPACT_BYTES = BODY_BYTES / 8;
    /// The batch itself, or, when it uses at most COMPACT_BYTES of its
    /// buffer, a copy of it in memory of its own size (the block goes back
    /// to the pool). Before any of its packs was made; throws
    /// std::logic_error after.
    static std::shared_ptr<PackBatch> Compact(std::shared_ptr<PackBatch> batch);

    ~PackBatch();
    PackBatch(const PackBatch&) = delete;
    PackBatch& operator=(const PackBatch&) = delete;

    bool full() const { return m_count == MAX_PACKS; }
    /// Room left for packs.
    std::size_t packRoom() const { return MAX_PACKS - m_count; }
    /// Bytes left in the shared buffer.
    std::size_t byteRoom() const { return m_capacity - m_bodyUsed; }
    /// Bytes of the shared buffer in use.
    std::size_t bytesUsed() const { return m_bodyUsed; }
    /// Bytes this batch keeps alive: its block, the bodies of its large
    /// frames and its pack objects (made or not).
    std::size_t footprint() const;

    /// Adds a received frame (the batch must not be full). The receiving
    /// thread only copies it; the pack object is made when it is first asked
    /// for.
    void Add(std::int32_t cmd, std::int32_t sessionId, const std::uint8_t* body, std::size_t size);

    // The reassembler's fast path. A run is a stretch of `count` whole frames
    // of `bytes` bytes that lie back to back in the caller's buffer, each of
    // them with a length field of at least 12 and a body of at most
    // SMALL_BODY bytes. It must fit: count <= packRoom(), bytes <= byteRoom().
    /// Whether a small frame of `frameBytes` (header included) can be one of
    /// the frames of such a run.
    static bool RunFrame(std::size_t frameBytes) { return frameBytes - HEADER_BYTES <= SMALL_BODY; }
    /// Copies the run's frames in one copy. Throws std::logic_error when they
    /// do not fit.
    void AddRun(const std::uint8_t* frames, std::size_t bytes, std::size_t count);

    // The receive thread's direct path: it reads from the socket straight
    // into the frame buffer of an empty batch, then declares the whole
    // frames it found there.
    /// The frame buffer (BODY_BYTES long in a batch from Make).
    std::uint8_t* frameBuffer() { return m_bodies; }
    /// Declares that the first `bytes` of the frame buffer, written there
    /// directly, are `count` whole frames with checked length fields (bodies
    /// of any size that fits). The batch must be empty; throws
    /// std::logic_error otherwise or when they do not fit.
    void AdoptFrames(std::size_t bytes, std::size_t count);

    std::size_t size() const { return m_count; }
    /// Pack i, made on first use (with every pack before it). One thread at a
    /// time (the consumer).
    SocketPack& operator[](std::size_t i);

    /// Pack i as a pointer that keeps the whole batch alive.
    static SocketPackPtr Share(const std::shared_ptr<PackBatch>& batch, std::size_t i) {
        return SocketPackPtr(batch, &(*batch)[i]);
    }

    /// Batch memory blocks waiting in the shared pool (for tests); blocks a
    /// thread has taken out for its own next batches are not counted.
    static std::size_t PooledCount();

protected:
    // The frame buffer is the derived object's (see PackBatch.cpp).
    PackBatch(std::uint8_t* bodies, std::size_t capacity, std::size_t blockBytes);

private:
    struct Large {
        std::size_t index;  // among the packs
        std::int32_t cmd;
        std::int32_t sessionId;
        Bytes body;
    };
    SocketPack* Packs() { return m_packs; }

    // The counts first: made in pooled memory behind the shared-pointer
    // control block, they share its cache line.
    std::size_t m_count = 0;      // frames held
    std::size_t m_made = 0;       // packs made, always the first ones
    std::size_t m_bodyUsed = 0;   // bytes of m_bodies in use
    std::size_t m_walk = 0;       // offset of the next small frame to make a pack of
    std::size_t m_nextLarge = 0;  // the next entry of m_large to make a pack of
    std::size_t m_largeBytes = 0; // bytes of the large frames' bodies and records
    std::unique_ptr<std::vector<Large>> m_large;
    // The pack objects, made by the consumer, in memory of its own: the
    // block the receive thread fills again holds only the frames.
    SocketPack* m_packs = nullptr;
    std::uint8_t* m_bodies;
    std::size_t m_capacity;
    std::size_t m_blockBytes;
};

} // namespace VornEngine::Core
