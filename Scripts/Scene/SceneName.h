#pragma once
// The logical scenes. The value of a scene is also the build index of the
// engine scene that belongs to it; LaunchScene has no logical scene object.
namespace TavikGame {

enum class SceneName : int {
    LaunchScene = 0,
    InitScene = 1,
    LoaderScene = 2,
    LoginScene = 3,
    MainScene = 4,
    BattleScene = 5,
};

/// The enumeration name ("MainScene", ...); "SceneName(<n>)" for other values.
const char* ToString(SceneName name);

} // namespace TavikGame
