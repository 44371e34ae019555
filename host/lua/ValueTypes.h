#pragma once
// Value types that scripts see as tables of the base scripts' types:
// glm::vec2 / vec3 / vec4 as Vector2 / Vector3 / Vector4 {x, y, z, w},
// glm::quat as Quaternion {x, y, z, w}, Color as Color {r, g, b, a}.
// Values are copied both ways; components travel as single-precision floats.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace Host::Lua {

/// An RGBA colour with float channels (1 = full).
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;
    bool operator==(const Color&) const = default;
};

} // namespace Host::Lua
