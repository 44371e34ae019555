#pragma once
// The Content-Range header of a download's response.
#include <cstdint>
#include <optional>
#include <string_view>

namespace VornEngine::Core {

struct ContentRange {
    std::int64_t start = -1;  // -1 for "bytes */N"
    std::int64_t end = -1;
    std::int64_t total = -1;  // -1 for ".../*"
};

/// "bytes 500-1499/1500", "bytes 0-9/*" or "bytes */1500" (leading blanks
/// allowed, numbers of up to 18 decimal digits, start <= end); nothing for
/// anything else.
std::optional<ContentRange> ParseContentRange(std::string_view text);

} // namespace VornEngine::Core
