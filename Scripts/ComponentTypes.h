#pragma once
// The one list of scene component types: every component class of the host,
// the framework and the game that a scene description may name, registered
// with the host's component factory. The runner, the tools and the tests call
// this instead of registering classes themselves, so a scene that names
// "VornEngine.Launch" or a sprite-sheet controller runs the same everywhere.
// Idempotent. Main thread.

namespace TavikGame {

void RegisterComponentTypes();

} // namespace TavikGame
