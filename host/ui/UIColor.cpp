/*
 * Converts colours between float channels and bytes packed as 0xRRGGBBAA, with red in the highest
 * byte.
 */
#include "host/ui/UIColor.h"

#include <algorithm>
#include <cmath>

namespace Host {

UIColor UIColor::FromRGBA32(std::uint32_t v) {
    return FromBytes(static_cast<int>((v >> 24) & 0xFF), static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                     static_cast<int>(v & 0xFF));
}

UIColor UIColor::FromBytes(int r, int g, int b, int a) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            static_cast<float>(a) / 255.0f};
}

std::uint32_t UIColor::ToRGBA32() const {
    auto ch = [](float v) {
        // NaN would pass through the clamp, so non-finite values, infinity included, become 0.
        // Otherwise 0.5 gives 127.5, which rounds to 128.
        if (!std::isfinite(v)) v = 0;
        return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return (ch(r) << 24) | (ch(g) << 16) | (ch(b) << 8) | ch(a);
}

} // namespace Host
