#pragma once
// The game root's managers by name; the values are also the creation order.
namespace TavikGame {

enum class ManagerName : int {
    ResManager = 0,
    SceneManager = 1,
    WindowManager = 2,
    PoolManager = 3,
    MapManager = 4,
    TestManager = 5,
    ProtocolWaitManager = 6,
    MapGuideManager = 7,
    VideoManager = 8,
};

/// The enumeration name ("ResManager", ...); "ManagerName(<n>)" for other values.
const char* ToString(ManagerName name);

} // namespace TavikGame
