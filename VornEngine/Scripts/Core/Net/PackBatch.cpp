#include "Core/Net/PackBatch.h"

#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace VornEngine::Core {

namespace {

// Blocks of one size (a batch with its shared-pointer control block), kept
// for reuse; any other size goes straight to the heap.
class BlockPool {
public:
    static constexpr std::size_t LIMIT = 1024;

    void* Take(std::size_t size) {
        {
            std::lock_guard lock(m_mutex);
            if (size == m_size && !m_free.empty()) {
                // The block released longest ago: the least likely to still sit
                // in the releasing thread's cache.
                void* block = m_free.front();
                m_free.pop_front();
                return block;
            }
            if (m_size == 0) m_size = size;
        }
        return ::operator new(size);
    }
    void Give(void* block, std::size_t size) {
        {
            std::lock_guard lock(m_mutex);
            if (size == m_size && m_free.size() < LIMIT) {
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

template <class T>
struct PooledAllocator {
    using value_type = T;
    PooledAllocator() = default;
    template <class U>
    PooledAllocator(const PooledAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(Pool().Take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) { Pool().Give(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PooledAllocator<U>&) const { return true; }
};

} // namespace

std::shared_ptr<PackBatch> PackBatch::Make() { return std::allocate_shared<PackBatch>(PooledAllocator<PackBatch>()); }

std::size_t PackBatch::PooledCount() { return Pool().count(); }

// User-provided, so making a batch does not zero its arrays.
PackBatch::PackBatch() {}

PackBatch::~PackBatch() {
    for (std::size_t i = m_made; i-- > 0;) Packs()[i].~SocketPack();
}

namespace {
void PutLe32(std::uint8_t* p, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) p[k] = static_cast<std::uint8_t>(v >> (8 * k));
}
std::int32_t Le32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                     (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
}
} // namespace

void PackBatch::Add(std::int32_t cmd, std::int32_t sessionId, const std::uint8_t* body, std::size_t size) {
    if (full()) throw std::logic_error("PackBatch: no room for another pack");
    Frame& frame = m_frames[m_count];
    frame.cmd = cmd;
    frame.sessionId = sessionId;
    frame.size = static_cast<std::uint32_t>(size);
    if (size <= SMALL_BODY && BODY_BYTES - m_bodyUsed >= size + HEADER_BYTES) {
        // Kept like a frame of a run: a header (only its ids are read back),
        // then the body.
        std::uint8_t* at = m_bodies + m_bodyUsed;
        PutLe32(at, static_cast<std::uint32_t>(size + HEADER_BYTES - 4));
        PutLe32(at + 4, 0);
        PutLe32(at + 8, static_cast<std::uint32_t>(cmd));
        PutLe32(at + 12, static_cast<std::uint32_t>(sessionId));
        if (size > 0) std::memcpy(at + HEADER_BYTES, body, size);
        frame.offset = static_cast<std::uint32_t>(m_bodyUsed);
        frame.large = false;
        m_bodyUsed += size + HEADER_BYTES;
    } else {
        if (!m_large) m_large = std::make_unique<std::vector<Bytes>>();
        frame.offset = static_cast<std::uint32_t>(m_large->size());
        frame.large = true;
        m_large->emplace_back(body, body + size);
    }
    ++m_count;
}

void PackBatch::AddRun(const std::uint8_t* frames, std::size_t bytes) {
    if (bytes == 0) return;
    if (BODY_BYTES - m_bodyUsed < bytes) throw std::logic_error("PackBatch: no room for the run");
    std::memcpy(m_bodies + m_bodyUsed, frames, bytes);
    m_bodyUsed += bytes;
}

SocketPack& PackBatch::operator[](std::size_t i) {
    if (i >= m_count) throw std::out_of_range("PackBatch: no pack " + std::to_string(i));
    while (m_made <= i) {
        const Frame& frame = m_frames[m_made];
        if (frame.large) {
            new (Packs() + m_made) SocketPack(frame.cmd, frame.sessionId, std::move((*m_large)[frame.offset]));
        } else {
            const std::uint8_t* kept = m_bodies + frame.offset;
            new (Packs() + m_made) SocketPack(SocketPack::BatchMember{}, Le32(kept + 8), Le32(kept + 12),
                                              ByteView(kept + HEADER_BYTES, frame.size));
        }
        ++m_made;
    }
    return Packs()[i];
}

} // namespace VornEngine::Core
