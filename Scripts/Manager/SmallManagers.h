#pragma once
// The game root's manager that has nothing of its own: TestManager (created
// and updated like the others, does nothing).
#include "Scripts/Manager/ManagerBase.h"

namespace TavikGame {

class TestManager : public ManagerBase {};

} // namespace TavikGame
