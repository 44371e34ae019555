#pragma once
// What the scene manager asks of every logical scene.
#include "Scripts/Scene/SceneName.h"

namespace TavikGame {

class IScene {
public:
    virtual ~IScene() = default;
    virtual void Initialize(SceneName name) = 0;
    virtual void Load() = 0;
    virtual void EnterScene() = 0;
    virtual void ExitScene() = 0;
};

} // namespace TavikGame
