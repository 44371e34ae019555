/*
 * Turns durations into clock texts. The float and millisecond forms reduce their input to whole
 * seconds within int range and pass it to the int form, which alone does the layout.
 */
#include "Scripts/Common/Utils.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "host/TypeName.h"

HOST_TYPE_NAME(TavikGame::Utils, "TavikGame.Utils");

namespace TavikGame {

namespace {
std::string TwoDigits(long long value) {
    char text[32];
    std::snprintf(text, sizeof text, "%02lld", value);
    return text;
}
} // namespace

std::string Utils::TimeSecondFormat(int seconds) {
    const long long s = seconds;
    const long long minutes = (s % 3600) / 60;
    const long long rest = s % 60;
    // 3599 gives "59:59"; 3661 gives "01:01:01".
    if (s < 3600) return TwoDigits(minutes) + ":" + TwoDigits(rest);
    return TwoDigits(s / 3600) + ":" + TwoDigits(minutes) + ":" + TwoDigits(rest);
}

std::string Utils::TimeSecondFormat(float seconds) {
    // Out-of-range and NaN values would be undefined to convert: clamp them.
    if (std::isnan(seconds)) return TimeSecondFormat(0);
    const float truncated = std::trunc(seconds);
    // 2147483520 is the largest float below 2^31; the next one up no longer fits an int.
    if (truncated >= 2147483520.0f) return TimeSecondFormat(std::numeric_limits<int>::max());
    if (truncated <= -2147483648.0f) return TimeSecondFormat(std::numeric_limits<int>::min());
    return TimeSecondFormat(static_cast<int>(truncated));
}

std::string Utils::TimeMillisecondFormat(std::int64_t ms) {
    const std::int64_t s = ms / 1000;
    // Checked before the cast, which would otherwise wrap a large count into a wrong time.
    if (s > std::numeric_limits<int>::max()) return TimeSecondFormat(std::numeric_limits<int>::max());
    if (s < std::numeric_limits<int>::min()) return TimeSecondFormat(std::numeric_limits<int>::min());
    return TimeSecondFormat(static_cast<int>(s));
}

} // namespace TavikGame
