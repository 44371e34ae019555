/*
 * Builds form bodies by escaping each key and value on its own, then joining them with separators
 * that stay unescaped.
 */
#include "host/net/http/FormEncoding.h"

namespace Host::Http {

namespace {

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

} // namespace

std::string EscapeFormComponent(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Unsigned, so that bytes from 0x80 up give valid table indexes: 0xC3 has the halves 12
        // and 3 and becomes %C3.
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c)) {
            out += ch;
        } else {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 0x0F];
        }
    }
    return out;
}

std::string EncodeForm(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string body;
    for (const auto& [key, value] : fields) {
        // A pair adds at least its "=", so the body is empty only before the first pair, even when
        // keys and values are empty.
        if (!body.empty()) body += '&';
        body += EscapeFormComponent(key);
        body += '=';
        body += EscapeFormComponent(value);
    }
    return body;
}

} // namespace Host::Http
