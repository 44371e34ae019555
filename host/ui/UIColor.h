#pragma once
// A colour with float channels, as the toolkit's scripts and shapes use it.
#include <cstdint>

namespace Host {

/// A colour with float channels in 0..1.
struct UIColor {
    float r = 1, g = 1, b = 1, a = 1;
    /// From 0xRRGGBBAA.
    static UIColor FromRGBA32(std::uint32_t rgba);
    /// From 8-bit channels (channel / 255).
    static UIColor FromBytes(int r, int g, int b, int a = 255);
    /// To 0xRRGGBBAA (channels clamped to 0..1 and rounded).
    std::uint32_t ToRGBA32() const;
    friend bool operator==(const UIColor&, const UIColor&) = default;
};

} // namespace Host
