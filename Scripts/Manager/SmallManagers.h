#pragma once
// The game root's managers that have nothing of their own yet: TestManager
// (created and updated like the others, does nothing) and PoolManager (the
// instance pools fill it in).
#include "Scripts/Manager/ManagerBase.h"

namespace TavikGame {

class TestManager : public ManagerBase {};

class PoolManager : public ManagerBase {};

} // namespace TavikGame
