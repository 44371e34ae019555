#pragma once
// A byte buffer as the script runtime hands it over: the bytes a script
// encoded itself (a pack body of kind LuaProto), or a received body shown to
// a script. A buffer either owns its bytes or views bytes that a shared owner
// keeps alive, so a received body reaches a script without being copied.
//
// The script host converts between its strings and this type; the transport
// only stores and frames it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>

#include "Core/Net/Bytes.h"

namespace VornEngine::Core {

class ScriptByteBuffer {
public:
    /// No bytes.
    ScriptByteBuffer() = default;
    /// Owns the bytes.
    explicit ScriptByteBuffer(Bytes bytes) {
        auto owned = std::make_shared<const Bytes>(std::move(bytes));
        m_data = owned->data();
        m_length = owned->size();
        m_owner = std::move(owned);
    }
    /// Views `length` bytes at `data`, kept alive by `owner`.
    ScriptByteBuffer(std::shared_ptr<const void> owner, const std::uint8_t* data, std::size_t length)
        : m_owner(std::move(owner)), m_data(data), m_length(length) {}

    const std::uint8_t* data() const { return m_data; }
    std::size_t Length() const { return m_length; }
    bool empty() const { return m_length == 0; }
    std::span<const std::uint8_t> bytes() const { return {m_data, m_length}; }
    /// A copy of the bytes.
    Bytes ToBytes() const { return Bytes(m_data, m_data + m_length); }

private:
    std::shared_ptr<const void> m_owner;
    const std::uint8_t* m_data = nullptr;
    std::size_t m_length = 0;
};

} // namespace VornEngine::Core
