/*
 * Exposes the manager life cycle to scripts: initialise, the two per-frame updates and release; it
 * has no factory, so scripts cannot make a bare manager.
 */
#include "Scripts/LuaGenerate/LuaShellWraps.h"
#include "Scripts/Manager/ManagerBase.h"

void TavikGame_ManagerBaseWrap::Register(Host::Lua::LuaState& L) {
    using TavikGame::ManagerBase;
    auto c = L.BeginClass<ManagerBase, VornEngine::Core::LogUser>("ManagerBase");
    c.Method("Initialize", &ManagerBase::Initialize);
    c.Method("OnUpdate", &ManagerBase::OnUpdate);
    c.Method("OnLateUpdate", &ManagerBase::OnLateUpdate);
    c.Method("Release", &ManagerBase::Release);
    c.ToString();
    c.End();
}
