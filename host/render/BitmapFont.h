#pragma once
// A tiny 5x7 bitmap font for labels in snapshots: digits, capital letters
// (small letters are drawn as capitals) and common punctuation; any other
// visible character is drawn as a hollow box. Cells are 6 x 8 pixels at
// scale 1. Any thread.
#include <cstdint>
#include <string_view>

namespace Host::BitmapFont {

inline constexpr int kCellWidth = 6;
inline constexpr int kCellHeight = 8;

/// Seven rows of five bits (bit 4 the left column) for a character; all zero for a space.
const std::uint8_t* Glyph(char c);
/// Scale for a font size: fontSize / 8, at least 1.
int ScaleFor(int fontSize);
/// Width in pixels of a one-line text at a scale.
int TextWidth(std::string_view text, int scale);

} // namespace Host::BitmapFont
