#pragma once
// The debug console's options: the built-in resource "VornConsoleOptions"
// (VornConsoleOptions.json in the resources folder), read when the console
// initializes. Format, every key optional (a missing key keeps the default of
// a new options object):
//   {
//     "format": "vorn-console-options", "version": 1,
//     "openState": "Normal" | "Minimize",
//     "miniLayout": "LEFT_TOP" | "LEFT_BOTTOM" | "RIGHT_TOP" | "RIGHT_BOTTOM",
//     "transparent": bool, "touchEnable": bool, "detailEnable": bool, "systemInfoEnable": bool,
//     "colors": [ "#RRGGBB" or "#RRGGBBAA", ... exactly 12 ],
//     "colorIndex": 0..11
//   }
// A text that is not such an object (bad JSON, a wrong type, an unknown
// name, a colour list of another length, an index out of range) is refused
// with the reason. Changes made by the settings window stay in memory.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace VornConsole {

enum class OpenState { Normal = 0, Minimize = 1 };
enum class MiniLayout { LEFT_TOP = 0, LEFT_BOTTOM = 1, RIGHT_TOP = 2, RIGHT_BOTTOM = 3 };

struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    /// 0xRRGGBBAA, the toolkit's colour form.
    std::uint32_t ToRGBA() const { return (std::uint32_t(r) << 24) | (std::uint32_t(g) << 16) | (std::uint32_t(b) << 8) | a; }
    friend bool operator==(const Color32&, const Color32&) = default;
};

class Options {
public:
    static constexpr int COLOR_COUNT = 12;
    static constexpr const char* RESOURCE_NAME = "VornConsoleOptions";

    OpenState openState = OpenState::Minimize;
    MiniLayout miniLayout = MiniLayout::LEFT_TOP;
    bool transparent = false;
    bool touchEnable = false;
    bool detailEnable = false;
    bool systemInfoEnable = true;
    std::array<Color32, COLOR_COUNT> colors = DefaultColors();
    int colorIndex = 0;

    /// colors[colorIndex] (the first colour when the index is out of range).
    Color32 GetColor() const;

    static std::array<Color32, COLOR_COUNT> DefaultColors();
    /// Options from the resource text; none with `error` set on bad input.
    static std::optional<Options> Parse(const std::string& text, std::string& error);
    /// The built-in resource; none (with `error`) when missing or bad.
    static std::optional<Options> Load(std::string& error);
};

} // namespace VornConsole
