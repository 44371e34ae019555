#pragma once
// The production registration list of the script API, in the order the
// scripts rely on (modules opened, filled and closed; one registration per
// class, enumeration, static library or delegate constructor). Entries whose
// routine is not built yet stand in the list without one and are skipped.
#include "Core/Lua/LuaBinder.h"

namespace TavikGame::LuaGenerate {

/// The full list.
VornEngine::Core::LuaBindList ProductionBindList();
/// Installs it as LuaBinder's production list. Idempotent; call before the
/// script host starts.
void InstallLuaBindList();

} // namespace TavikGame::LuaGenerate
