/*
 * Passes byte ranges around as a pointer and a length, without copying or owning them. Growing or
 * destroying the vector behind a view leaves the view dangling, while ToBytes gives a copy that
 * outlives the source. Equality compares contents, not addresses.
 */
#pragma once
// The byte arrays of the game-server transport, and a read-only view of bytes
// that something else keeps alive (a pack's body).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace VornEngine::Core {

using Bytes = std::vector<std::uint8_t>;

class ByteView {
public:
    using value_type = std::uint8_t;
    using const_iterator = const std::uint8_t*;
    using iterator = const_iterator;

    ByteView() = default;
    ByteView(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    // Explicit, so that a vector, a temporary above all, does not turn into a view unnoticed.
    explicit ByteView(const Bytes& bytes) : m_data(bytes.data()), m_size(bytes.size()) {}

    const std::uint8_t* data() const { return m_data; }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const_iterator begin() const { return m_data; }
    const_iterator end() const { return m_data + m_size; }
    // Unchecked: i must be below size().
    std::uint8_t operator[](std::size_t i) const { return m_data[i]; }
    std::span<const std::uint8_t> span() const { return {m_data, m_size}; }
    operator std::span<const std::uint8_t>() const { return span(); }
    /// A copy of the bytes.
    Bytes ToBytes() const { return Bytes(begin(), end()); }

    friend bool operator==(const ByteView& a, const ByteView& b) {
        // The sizes are compared first because this form of std::equal reads as many bytes from b
        // as a holds.
        return a.m_size == b.m_size && std::equal(a.begin(), a.end(), b.begin());
    }
    friend bool operator==(const ByteView& a, const Bytes& b) {
        return a.m_size == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }

private:
    const std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
};

} // namespace VornEngine::Core
