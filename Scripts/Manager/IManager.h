#pragma once
// What the game root asks of every manager.
namespace TavikGame {

class IManager {
public:
    virtual ~IManager() = default;
    /// Runs once, when the game root creates the manager.
    virtual void Initialize() = 0;
    virtual void Release() = 0;
};

} // namespace TavikGame
