#include "Core/Net/PackBatch.h"

#include "Core/Net/SocketPackHeader.h"

#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace VornEngine::Core {

namespace {

// Blocks of one size (a batch with its shared-pointer control block), kept
// for reuse; any other size goes straight to the heap.
//
// A block is freed by whichever thread drops the last pack of its batch
// (normally the main thread, one block at a time) and taken again by a
// receive thread. The taking side takes a handful of blocks at once into a
// stash of its own thread, so it meets the lock once every STASH blocks
// instead of once per read; the freeing side only appends under the lock.
class BlockPool {
public:
    /// Bytes of blocks kept at most.
    static constexpr std::size_t LIMIT_BYTES = 8 << 20;
    static constexpr std::size_t STASH = 16;

    /// Up to `n` blocks of `size` bytes into `out`; how many.
    std::size_t TakeSome(std::size_t size, void** out, std::size_t n) {
        std::lock_guard lock(m_mutex);
        if (m_size == 0) m_size = size;
        if (size != m_size) return 0;
        std::size_t got = 0;
        // The most recently freed first: measured, it beats taking the ones
        // freed longest ago (which have gone further out of every cache).
        while (got < n && !m_free.empty()) {
            out[got++] = m_free.back();
            m_free.pop_back();
        }
        return got;
    }
    void Give(void* block, std::size_t size) {
        {
            std::lock_guard lock(m_mutex);
            if (size == m_size && (m_free.size() + 1) * size <= LIMIT_BYTES) {
                m_free.push_back(block);
                return;
            }
        }
        ::operator delete(block);
    }
    std::size_t count() {
        std::lock_guard lock(m_mutex);
        return m_free.size();
    }
    ~BlockPool() {
        for (void* block : m_free) ::operator delete(block);
    }

private:
    std::mutex m_mutex;
    std::size_t m_size = 0;
    std::deque<void*> m_free;
};

BlockPool& Pool() {
    static BlockPool pool;
    return pool;
}

// The blocks one thread has taken out of the pool for its next batches. They
// go back to the pool when the thread ends.
struct Stash {
    void* blocks[BlockPool::STASH];
    std::size_t count = 0;
    std::size_t size = 0;

    void* Take(std::size_t n) {
        if (count == 0 || size != n) {
            Return();
            count = Pool().TakeSome(n, blocks, BlockPool::STASH);
            size = n;
            if (count == 0) return ::operator new(n);
        }
        void* block = blocks[--count];
        // The next block's first lines (the control block and the counts,
        // which the freeing thread wrote last) start coming over now, while
        // this batch is filled and the next read waits in the kernel.
        if (count > 0) {
            __builtin_prefetch(blocks[count - 1], 1);
            __builtin_prefetch(static_cast<const char*>(blocks[count - 1]) + 64, 1);
        }
        return block;
    }
    void Return() {
        while (count > 0) Pool().Give(blocks[--count], size);
    }
    ~Stash() { Return(); }
};

Stash& ThreadStash() {
    // The pool is made before the first stash, so it outlives every stash.
    Pool();
    thread_local Stash stash;
    return stash;
}

template <class T>
struct PooledAllocator {
    using value_type = T;
    PooledAllocator() = default;
    template <class U>
    PooledAllocator(const PooledAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(ThreadStash().Take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) { Pool().Give(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PooledAllocator<U>&) const { return true; }
};

// A batch with its full-size frame buffer, in pooled memory.
struct PooledBatch final : PackBatch {
    // User-provided, so making a batch does not zero its buffer.
    PooledBatch() : PackBatch(storage, BODY_BYTES, sizeof(PooledBatch)) {}
    std::uint8_t storage[BODY_BYTES];
};

// A batch whose frames were copied into a buffer of their own size.
struct CompactBatch final : PackBatch {
    CompactBatch(std::unique_ptr<std::uint8_t[]> buffer, std::size_t bytes)
        : PackBatch(buffer.get(), bytes, sizeof(CompactBatch) + bytes), storage(std::move(buffer)) {}
    std::unique_ptr<std::uint8_t[]> storage;
};

} // namespace

std::shared_ptr<PackBatch> PackBatch::Make() { return std::allocate_shared<PooledBatch>(PooledAllocator<PooledBatch>()); }

std::shared_ptr<PackBatch> PackBatch::Compact(std::shared_ptr<PackBatch> batch) {
    // (A batch of its own size already is compact.)
    if (!batch || batch->m_bodyUsed > COMPACT_BYTES || batch->m_capacity < BODY_BYTES) return batch;
    if (batch->m_packs) throw std::logic_error("PackBatch: compacted after its packs were made");
    const std::size_t bytes = batch->m_bodyUsed;
    auto compact = std::make_shared<CompactBatch>(std::make_unique_for_overwrite<std::uint8_t[]>(bytes > 0 ? bytes : 1), bytes);
    if (bytes > 0) std::memcpy(compact->storage.get(), batch->m_bodies, bytes);
    compact->m_count = batch->m_count;
    compact->m_bodyUsed = batch->m_bodyUsed;
    compact->m_largeBytes = batch->m_largeBytes;
    compact->m_large = std::move(batch->m_large);
    return compact;
}

std::size_t PackBatch::PooledCount() { return Pool().count(); }

PackBatch::PackBatch(std::uint8_t* bodies, std::size_t capacity, std::size_t blockBytes)
    : m_bodies(bodies), m_capacity(capacity), m_blockBytes(blockBytes) {}

std::size_t PackBatch::footprint() const { return m_blockBytes + m_largeBytes + m_count * sizeof(SocketPack); }

PackBatch::~PackBatch() {
    for (std::size_t i = m_made; i-- > 0;) Packs()[i].~SocketPack();
    if (m_packs) std::allocator<SocketPack>().deallocate(m_packs, m_count);
}

void PackBatch::Add(std::int32_t cmd, std::int32_t sessionId, const std::uint8_t* body, std::size_t size) {
    if (m_packs) throw std::logic_error("PackBatch: frames added after its packs were made");
    if (full()) throw std::logic_error("PackBatch: no room for another pack");
    if (size <= SMALL_BODY && byteRoom() >= size + HEADER_BYTES) {
        // Kept like a frame of a run: a header (its length and ids are read
        // back), then the body.
        std::uint8_t* at = m_bodies + m_bodyUsed;
        SocketPackHeader::WriteInt32(at, static_cast<std::int32_t>(size + HEADER_BYTES - 4));
        SocketPackHeader::WriteInt32(at + 4, 0);
        SocketPackHeader::WriteInt32(at + 8, cmd);
        SocketPackHeader::WriteInt32(at + 12, sessionId);
        if (size > 0) std::memcpy(at + HEADER_BYTES, body, size);
        m_bodyUsed += size + HEADER_BYTES;
    } else {
        if (!m_large) m_large = std::make_unique<std::vector<Large>>();
        m_large->push_back(Large{m_count, cmd, sessionId, Bytes(body, body + size)});
        m_largeBytes += size + sizeof(Large);
    }
    ++m_count;
}

void PackBatch::AddRun(const std::uint8_t* frames, std::size_t bytes, std::size_t count) {
    if (m_packs) throw std::logic_error("PackBatch: frames added after its packs were made");
    if (count == 0 && bytes == 0) return;
    if (byteRoom() < bytes || packRoom() < count) throw std::logic_error("PackBatch: no room for the run");
    std::memcpy(m_bodies + m_bodyUsed, frames, bytes);
    m_bodyUsed += bytes;
    m_count += count;
}

void PackBatch::AdoptFrames(std::size_t bytes, std::size_t count) {
    if (m_count != 0 || m_bodyUsed != 0) throw std::logic_error("PackBatch: frames adopted by a batch in use");
    if (bytes > m_capacity || count > MAX_PACKS || bytes < count * HEADER_BYTES)
        throw std::logic_error("PackBatch: no room for the adopted frames");
    m_bodyUsed = bytes;
    m_count = count;
}

SocketPack& PackBatch::operator[](std::size_t i) {
    if (i >= m_count) throw std::out_of_range("PackBatch: no pack " + std::to_string(i));
    // The batch is complete once it is read: room for all of its packs.
    if (!m_packs) m_packs = std::allocator<SocketPack>().allocate(m_count);
    while (m_made <= i) {
        if (m_large && m_nextLarge < m_large->size() && (*m_large)[m_nextLarge].index == m_made) {
            Large& large = (*m_large)[m_nextLarge++];
            new (Packs() + m_made) SocketPack(large.cmd, large.sessionId, std::move(large.body));
        } else {
            // The frames were checked when they joined; the walk never leaves
            // the bytes in use unless the batch was misused.
            if (m_bodyUsed - m_walk < HEADER_BYTES) throw std::logic_error("PackBatch: frames and records disagree");
            const std::uint8_t* kept = m_bodies + m_walk;
            const auto frameBytes = static_cast<std::size_t>(SocketPackHeader::ReadInt32(kept)) + 4;
            if (frameBytes < HEADER_BYTES || frameBytes > m_bodyUsed - m_walk)
                throw std::logic_error("PackBatch: frames and records disagree");
            new (Packs() + m_made) SocketPack(SocketPack::BatchMember{}, SocketPackHeader::ReadInt32(kept + 8), SocketPackHeader::ReadInt32(kept + 12),
                                              ByteView(kept + HEADER_BYTES, frameBytes - HEADER_BYTES));
            m_walk += frameBytes;
        }
        ++m_made;
    }
    return Packs()[i];
}

} // namespace VornEngine::Core
