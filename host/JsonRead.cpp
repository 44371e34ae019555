/*
 * Measures bracket depth in one pass without recursion, and hands the text to nlohmann's parser
 * only when the depth is acceptable. The byte overload goes through the text one, so both get the
 * check.
 */
#include "host/JsonRead.h"

namespace Host::JsonRead {

std::optional<std::size_t> TooDeepAt(std::string_view text, std::size_t limit) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        switch (c) {
        case '"': inString = true; break;
        case '[':
        case '{':
            // With limit 2, the text "[[[" returns offset 2, where depth reaches 3.
            if (++depth > limit) return i;
            break;
        case ']':
        case '}':
            // A stray closing bracket must not wrap the unsigned depth below zero; the parser
            // rejects such text later.
            if (depth > 0) --depth;
            break;
        default: break;
        }
    }
    return std::nullopt;
}

std::string DepthError() { return "nested deeper than " + std::to_string(MAX_DEPTH) + " levels"; }

nlohmann::json Parse(std::string_view text, bool allowExceptions) {
    if (auto at = TooDeepAt(text)) {
        if (!allowExceptions) return nlohmann::json(nlohmann::json::value_t::discarded);
        // The offset is 0-based, while nlohmann counts error positions from 1.
        throw nlohmann::json::parse_error::create(101, *at + 1, DepthError(), nullptr);
    }
    return nlohmann::json::parse(text.begin(), text.end(), nullptr, allowExceptions);
}

nlohmann::json Parse(std::span<const std::uint8_t> bytes, bool allowExceptions) {
    return Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), allowExceptions);
}

} // namespace Host::JsonRead
