#pragma once
// Delegate signatures of the platform modules other than the UI toolkit: the
// touch camera controller's nine input events as scripts receive them, and
// the tween library's callback. Script callbacks of one signature share one
// delegate type.
#include <glm/vec2.hpp>

#include "host/CallbackChain.h"

namespace TavikGame::LuaGenerate {

namespace Touch {
/// One position: one-point input (a finger down), drag start, drag stop.
using PositionCallback = Host::Callback<void(glm::vec2)>;
/// (start position, position, delta since the last frame).
using DragUpdateCallback = Host::Callback<void(glm::vec2, glm::vec2, glm::vec2)>;
/// (centre, distance).
using PinchStartCallback = Host::Callback<void(glm::vec2, float)>;
/// (centre, distance, start distance).
using PinchUpdateCallback = Host::Callback<void(glm::vec2, float, float)>;
/// (centre, distance, start distance, previous distance).
using ExtendedPinchUpdateCallback = Host::Callback<void(glm::vec2, float, float, float)>;
/// (progress 0..1).
using LongTapProgressCallback = Host::Callback<void(float)>;
/// (position, long tap).
using ClickCallback = Host::Callback<void(glm::vec2, bool)>;
} // namespace Touch

namespace TweenLib {
/// A tween's start, update, step or completion callback.
using TweenCallback = Host::Callback<void()>;
} // namespace TweenLib

} // namespace TavikGame::LuaGenerate
