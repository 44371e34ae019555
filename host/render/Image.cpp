/*
 * Holds pixels as one tightly packed byte array, four bytes each, row after row from the top. That
 * is the layout libpng's simplified API reads and writes when given a row stride of 0, so files go
 * straight from and into the array. The accessors, WritePng and Compare all rely on its length
 * being width * height * 4, which code that edits through pixels() must preserve.
 */
#include "host/render/Image.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>

#include "host/Log.h"

namespace Host {

Image::Image(int width, int height, Color32 fill)
    : m_width(std::max(0, width)), m_height(std::max(0, height)) {
    // Widened before multiplying, so the byte count of a large image is not computed in int.
    m_pixels.resize(static_cast<size_t>(m_width) * m_height * 4);
    for (size_t i = 0; i < m_pixels.size(); i += 4) {
        m_pixels[i] = fill.r;
        m_pixels[i + 1] = fill.g;
        m_pixels[i + 2] = fill.b;
        m_pixels[i + 3] = fill.a;
    }
}

Color32 Image::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return {};
    // Byte offset of the pixel: in an image 4 wide, (1, 2) starts at (2 * 4 + 1) * 4 = 36.
    const std::uint8_t* p = &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Image::SetPixel(int x, int y, Color32 c) {
    // Writes outside the image are dropped, so callers may draw shapes that overlap the edge.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    std::uint8_t* p = &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

bool Image::WritePng(const std::string& path) const {
    if (empty()) {
        Debug::LogError("Image.WritePng '" + path + "': the image is empty");
        return false;
    }
    // libpng requires the struct zeroed and its version set before the call.
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(m_width);
    img.height = static_cast<png_uint_32>(m_height);
    img.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&img, path.c_str(), 0, m_pixels.data(), 0, nullptr)) {
        Debug::LogError("Image.WritePng '" + path + "': " + img.message);
        png_image_free(&img);
        return false;
    }
    return true;
}

std::optional<Image> Image::ReadPng(const std::string& path) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) {
        Debug::LogError("Image.ReadPng '" + path + "': " + img.message);
        png_image_free(&img);
        return std::nullopt;
    }
    // Refuse absurd sizes before allocating (a corrupted header).
    if (img.width == 0 || img.height == 0 || img.width > 16384 || img.height > 16384) {
        Debug::LogError("Image.ReadPng '" + path + "': unsupported size " + std::to_string(img.width) + "x" +
                        std::to_string(img.height));
        // The read has begun and libpng holds state for it, so leaving early has to release it.
        png_image_free(&img);
        return std::nullopt;
    }
    // Set between begin and finish, this asks libpng to convert whatever the file holds to four
    // 8-bit channels, which is the size `out` is allocated for.
    img.format = PNG_FORMAT_RGBA;
    Image out(static_cast<int>(img.width), static_cast<int>(img.height));
    if (!png_image_finish_read(&img, nullptr, out.m_pixels.data(), 0, nullptr)) {
        Debug::LogError("Image.ReadPng '" + path + "': " + img.message);
        png_image_free(&img);
        return std::nullopt;
    }
    return out;
}

Image::Difference Image::Compare(const Image& a, const Image& b, int tolerance) {
    Difference d;
    d.sameSize = a.m_width == b.m_width && a.m_height == b.m_height;
    // The other fields stay 0 here, so callers must check sameSize before reading zeros as a
    // match.
    if (!d.sameSize) return d;
    for (size_t i = 0; i < a.m_pixels.size(); i += 4) {
        int worst = 0;
        for (int k = 0; k < 4; ++k) worst = std::max(worst, std::abs(int(a.m_pixels[i + k]) - int(b.m_pixels[i + k])));
        d.maxChannelDelta = std::max(d.maxChannelDelta, worst);
        // A pixel counts once, by its worst channel, alpha included: channel differences of 2, 0,
        // 5 and 0 count at tolerance 4 but not at 5.
        if (worst > tolerance) ++d.pixelsOverTolerance;
    }
    return d;
}

} // namespace Host
