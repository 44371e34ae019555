#pragma once
// The base of the game root's managers: a log user (mark and switch set by
// the manager itself through InitializeLogUser) with four empty virtual
// operations, in this slot order. The game root constructs a manager, runs
// Initialize once, then drives OnUpdate / OnLateUpdate of the managers that
// have a frame update; nothing calls Release. Main thread only.
#include "Core/Log/LogUser.h"
#include "Scripts/Manager/IManager.h"

namespace TavikGame {

class ManagerBase : public VornEngine::Core::LogUser, public IManager {
public:
    ManagerBase() = default;
    ~ManagerBase() override = default;
    ManagerBase(const ManagerBase&) = delete;
    ManagerBase& operator=(const ManagerBase&) = delete;

    void Initialize() override {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    void Release() override {}
};

} // namespace TavikGame
