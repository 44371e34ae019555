#pragma once
// An RGBA8 image, row 0 at the top, with PNG reading and writing (libpng).
// Plain value; any thread.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/bundle/Assets.h"  // Color32

namespace Host {

class Image {
public:
    Image() = default;
    /// A width x height image filled with `fill` (negative sizes count as 0).
    Image(int width, int height, Color32 fill = {0, 0, 0, 255});

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool empty() const { return m_width == 0 || m_height == 0; }
    /// Pixel at column x, row y (row 0 the top); transparent black outside.
    Color32 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color32 c);
    std::vector<std::uint8_t>& pixels() { return m_pixels; }
    const std::vector<std::uint8_t>& pixels() const { return m_pixels; }

    /// Writes an 8-bit RGBA PNG. False, with an error logged, when the file cannot be written.
    bool WritePng(const std::string& path) const;
    /// Reads a PNG (any colour type, converted to RGBA8). None, with an error
    /// logged, for a missing, truncated or malformed file.
    static std::optional<Image> ReadPng(const std::string& path);

    struct Difference {
        bool sameSize = false;
        int maxChannelDelta = 0;   // largest |a - b| over every channel
        int pixelsOverTolerance = 0;
    };
    /// Compares two images channel by channel; pixels whose largest channel
    /// difference exceeds `tolerance` are counted.
    static Difference Compare(const Image& a, const Image& b, int tolerance);

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint8_t> m_pixels;
};

} // namespace Host
