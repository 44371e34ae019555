/*
 * Builds a URL-encoded body from name and value pairs. AddField stores the raw text; escaping
 * happens in Encode at each call of data, so fields still returns what was added.
 */
#include "host/net/WebForm.h"

#include <cstring>

namespace Host {

std::string WebForm::Escape(std::string_view text) {
    static constexpr char HEX[] = "0123456789abcdef";
    static constexpr const char* ESCAPED = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Unsigned, so bytes above 0x7F do not turn negative and index outside HEX: 0xC3 gives
        // "%c3".
        const auto c = static_cast<unsigned char>(ch);
        if (c == ' ') {
            out += "%20";
        } else if (c < 0x20 || c > 0x7E || std::strchr(ESCAPED, ch) != nullptr) {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 0x0F];
        } else {
            out += ch;
        }
    }
    return out;
}

std::string WebForm::Encode(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string body;
    bool first = true;
    for (const auto& [name, value] : fields) {
        if (!first) body += '&';
        first = false;
        // Escaping turns '&' and '=' inside the text into "%26" and "%3d", so only the separators
        // added here remain: a field a with value 1&2 gives "a=1%262".
        body += Escape(name);
        body += '=';
        body += Escape(value);
    }
    return body;
}

void WebForm::AddField(const std::string& fieldName, const std::string& value) { m_fields.emplace_back(fieldName, value); }

void WebForm::AddField(const std::string& fieldName, int i) { m_fields.emplace_back(fieldName, std::to_string(i)); }

std::vector<std::uint8_t> WebForm::data() const {
    const std::string body = Encode(m_fields);
    return std::vector<std::uint8_t>(body.begin(), body.end());
}

std::map<std::string, std::string> WebForm::headers() const { return {{"Content-Type", CONTENT_TYPE}}; }

} // namespace Host
