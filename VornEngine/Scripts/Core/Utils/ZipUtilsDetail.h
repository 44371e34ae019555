#pragma once
// What the unpacking and the packing halves of ZipUtils share: the failure
// they throw internally and the traditional zip encryption. Private to
// ZipUtilsUnpack.cpp and ZipUtilsPack.cpp.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <system_error>

namespace VornEngine::ZipDetail {

inline std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

/// Thrown inside an operation; its text is what the operation logs.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Traditional zip encryption (the only kind the zip tools write by default).
// The system's zip library is built without it, so the client does it here:
// encrypted entries are read and written raw and passed through these keys.
class ZipCryptoKeys {
public:
    explicit ZipCryptoKeys(const std::string& password) {
        for (char c : password)
            Update(static_cast<std::uint8_t>(c));
    }
    std::uint8_t Decrypt(std::uint8_t c) {
        c = static_cast<std::uint8_t>(c ^ StreamByte());
        Update(c);
        return c;
    }
    std::uint8_t Encrypt(std::uint8_t plain) {
        auto c = static_cast<std::uint8_t>(plain ^ StreamByte());
        Update(plain);
        return c;
    }

private:
    static std::uint32_t Crc(std::uint32_t crc, std::uint8_t b) {
        return static_cast<std::uint32_t>(get_crc_table()[(crc ^ b) & 0xFF]) ^ (crc >> 8);
    }
    std::uint8_t StreamByte() const {
        const std::uint32_t t = (m_k2 & 0xFFFF) | 2;
        return static_cast<std::uint8_t>(((t * (t ^ 1)) >> 8) & 0xFF);
    }
    void Update(std::uint8_t c) {
        m_k0 = Crc(m_k0, c);
        m_k1 = (m_k1 + (m_k0 & 0xFF)) * 134775813u + 1;
        m_k2 = Crc(m_k2, static_cast<std::uint8_t>(m_k1 >> 24));
    }
    std::uint32_t m_k0 = 0x12345678u, m_k1 = 0x23456789u, m_k2 = 0x34567890u;
};

constexpr std::size_t CRYPT_HEADER_SIZE = 12;

} // namespace VornEngine::ZipDetail
