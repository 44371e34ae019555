#pragma once
// The world map's manager as far as the game root and the scenes call it:
// Run when the main scene is entered, ForeResetMap after a login or a short
// stay in the background, and the frame and late updates. The map itself
// (cells, troops, camera, protocol) fills these in; until then the calls are
// counted, so the shell's use of them can be followed. Main thread only.
#include "Scripts/Manager/ManagerBase.h"

namespace TavikGame {

class MapManager : public ManagerBase {
public:
    void Run() { ++runCount; running = true; }
    void ForeResetMap() { ++resetCount; }
    void OnUpdate() override { ++updateCount; }
    void OnLateUpdate() override { ++lateUpdateCount; }

    bool running = false;
    int runCount = 0;
    int resetCount = 0;
    int updateCount = 0;
    int lateUpdateCount = 0;
};

/// The map tutorial's manager; the tutorial fills it in.
class MapGuideManager : public ManagerBase {
public:
    void OnUpdate() override { ++updateCount; }
    int updateCount = 0;
};

} // namespace TavikGame
