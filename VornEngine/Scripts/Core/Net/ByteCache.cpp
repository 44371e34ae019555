/*
 * Appends at one cursor and hands out copies from another, over a vector whose size is the
 * capacity. Bytes between the cursors are unread. Room before the read cursor comes back only when
 * a Read takes the last byte or Clear runs, since both cursors then return to 0.
 */
#include "Core/Net/ByteCache.h"

#include <bit>
#include <cstring>
#include <stdexcept>

namespace VornEngine::Core {

namespace {
std::size_t PowerOfTwoAtLeast(std::size_t x) { return x <= 1 ? 1 : std::bit_ceil(x); }
} // namespace

ByteCache::ByteCache(std::int32_t capacity) : m_cache(static_cast<std::size_t>(capacity > 0 ? capacity : 0)) {}

std::size_t ByteCache::GrownCapacity(std::size_t capacity, std::size_t held, std::size_t adding) {
    // Needs held <= capacity, or the unsigned difference wraps. With capacity 256, 200 held and
    // 1000 to add, 512 is short of 1200, so the result is 2 * 2048 = 4096.
    if (capacity - held >= adding) return capacity;
    std::size_t grown = capacity == 0 ? 2 : 2 * PowerOfTwoAtLeast(capacity);
    if (grown < held + adding) grown = 2 * PowerOfTwoAtLeast(held + adding);
    return grown;
}

void ByteCache::Write(const std::uint8_t* data, std::int32_t dataSize) {
    if (dataSize < 0) throw std::invalid_argument("ByteCache: negative size");
    if (dataSize == 0) return;
    const auto n = static_cast<std::size_t>(dataSize);
    const auto end = static_cast<std::size_t>(m_cursor);
    const std::size_t grown = GrownCapacity(m_cache.size(), end, n);
    if (grown != m_cache.size()) m_cache.resize(grown);
    std::memcpy(m_cache.data() + end, data, n);
    m_cursor += dataSize;
}

Bytes ByteCache::Read(std::int32_t readSize, bool& succeed) {
    if (readSize < 0 || readSize > size()) {
        succeed = false;
        return {};
    }
    Bytes out(m_cache.begin() + m_readCursor, m_cache.begin() + m_readCursor + readSize);
    m_readCursor += readSize;
    if (m_readCursor == m_cursor) m_readCursor = m_cursor = 0;
    succeed = true;
    return out;
}

void ByteCache::Clear() {
    m_cursor = 0;
    m_readCursor = 0;
}

} // namespace VornEngine::Core
