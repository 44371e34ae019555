#pragma once
// A growable byte buffer: the send batch being assembled.
//
// Growth (shared with the frame reassembler): P(x) is the smallest power of
// two >= x (P(0) = 1). When the free room is smaller than the bytes to add,
// the new capacity is 2 for an empty buffer, else 2 * P(capacity); when that
// is still too small for everything, 2 * P(held + added) instead.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Core/Net/Bytes.h"

namespace VornEngine::Core {

class ByteCache {
public:
    static constexpr std::int32_t DEFAULT_CACHE_SIZE = 256;

    explicit ByteCache(std::int32_t capacity = DEFAULT_CACHE_SIZE);

    /// The capacity the growth rule gives a buffer of `capacity` bytes that
    /// holds `held` bytes and must take `adding` more (unchanged when they fit).
    static std::size_t GrownCapacity(std::size_t capacity, std::size_t held, std::size_t adding);

    /// Appends dataSize bytes.
    void Write(const std::uint8_t* data, std::int32_t dataSize);
    /// When at least readSize unread bytes are held: a copy of them from the
    /// read position, which moves on; succeed true. Otherwise nothing, succeed false.
    Bytes Read(std::int32_t readSize, bool& succeed);
    /// Empties the buffer; the capacity stays.
    void Clear();

    /// Unread bytes held.
    std::int32_t size() const { return m_cursor - m_readCursor; }
    std::size_t capacity() const { return m_cache.size(); }

private:
    std::vector<std::uint8_t> m_cache;
    std::int32_t m_cursor = 0;      // end of the written bytes
    std::int32_t m_readCursor = 0;  // read position
};

} // namespace VornEngine::Core
