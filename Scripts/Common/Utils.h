#pragma once
// Time texts of the game: "mm:ss" below an hour, "hh:mm:ss" from an hour on,
// each field at least two digits (hours may have more: 360000 s is
// "100:00:00"). Divisions truncate toward zero.
#include <cstdint>
#include <string>

namespace TavikGame {

class Utils {
public:
    Utils() = delete;
    static std::string TimeSecondFormat(int seconds);
    /// Truncated toward zero, then as the int form.
    static std::string TimeSecondFormat(float seconds);
    /// ms / 1000 truncated toward zero, then as the int form.
    static std::string TimeMillisecondFormat(std::int64_t ms);
};

/// The scene-object tags the client uses.
struct GlobalTag {
    static constexpr const char* Troop = "Troop";
    static constexpr const char* MainCamera = "MainCamera";
    static constexpr const char* Untagged = "Untagged";
};

/// The names of the five title layers.
struct GlobalLayer {
    static constexpr const char* TitleOwn = "TitleOwn";
    static constexpr const char* TitleOther = "TitleOther";
    static constexpr const char* TitleTroopOwn = "TitleTroopOwn";
    static constexpr const char* TitleTroopOther = "TitleTroopOther";
    static constexpr const char* TitleFunction = "TitleFunction";
};

struct ARMY_ID_TYPE {
    /// The army id of the wandering troop the map builds from push 311.
    static constexpr int WOGH = -99;
};

} // namespace TavikGame
