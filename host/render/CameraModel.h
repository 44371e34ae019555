#pragma once
// The one perspective projection of the client. The camera component, the
// ray casts, the UI's world-to-screen conversion and the software renderer
// all go through these functions, so what is drawn at a pixel and what a tap
// at that pixel hits always agree.
//
// Conventions: camera space has x right, y up and z forward (the camera's
// forward axis); viewport coordinates run 0..1 from the bottom-left corner of
// the screen; screen coordinates are pixels from the bottom-left corner; the
// centre of pixel (i, j) is at (i + 0.5, j + 0.5). The z returned by the
// world-to-screen/viewport functions is the depth along the camera's forward
// axis in world units (negative behind the camera).
// Plain value; any thread.
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "host/render/Geometry.h"

namespace Host {

struct CameraModel {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    int pixelWidth = 1920;
    int pixelHeight = 1080;

    float aspect() const;
    glm::vec3 forward() const;
    glm::vec3 up() const;
    glm::vec3 right() const;

    /// World point -> camera space.
    glm::vec3 WorldToCameraPoint(const glm::vec3& world) const;
    /// The same as a matrix (rigid: rotation and translation only).
    glm::mat4 worldToCameraMatrix() const;
    /// Camera-space point -> viewport x, y and depth: the projection itself,
    /// shared by every world-to-screen path (the rasteriser included).
    glm::vec3 ProjectCameraPoint(const glm::vec3& cameraPoint) const;
    /// tan(fieldOfView / 2), the field of view clamped to 0.01..179 degrees.
    float tanHalfFov() const;
    /// Viewport (x, y in 0..1) and depth; see the conventions above.
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    /// Screen pixels (bottom-left origin) and depth.
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    /// The world point at viewport (x, y) and depth z along forward.
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec2 ScreenToViewportPoint(const glm::vec2& screen) const;
    glm::vec2 ViewportToScreenPoint(const glm::vec2& viewport) const;
    /// Ray from the near plane through the viewport point, away from the camera.
    Ray ViewportPointToRay(float vx, float vy) const;
    Ray ScreenPointToRay(float px, float py) const;
};

} // namespace Host
