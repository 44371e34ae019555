/*
 * Converts points between world, camera, viewport and screen space for a perspective camera, and
 * builds rays through viewport or screen points. Projecting undoes position and rotation, then
 * divides by depth; unprojecting multiplies by the same tangent, aspect and depth, so both
 * directions must change together. The screen functions only scale the viewport ones by the pixel
 * size. Nothing is cached, so a changed field takes effect at the next call.
 */
#include "host/render/CameraModel.h"

#include <algorithm>
#include <cmath>

namespace Host {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
// A degenerate field of view or screen would divide by zero; keep the
// projection finite instead.
float TanHalf(float fovDegrees) {
    float fov = std::clamp(fovDegrees, 0.01f, 179.0f);
    // For 60 degrees this is tan(30) = 0.577, half the height of the view one unit in front of the
    // camera.
    return std::tan(fov * 0.5f * kDegToRad);
}
} // namespace

float CameraModel::aspect() const {
    if (pixelWidth <= 0 || pixelHeight <= 0) return 1.0f;
    return static_cast<float>(pixelWidth) / static_cast<float>(pixelHeight);
}

glm::vec3 CameraModel::forward() const { return rotation * glm::vec3(0, 0, 1); }
glm::vec3 CameraModel::up() const { return rotation * glm::vec3(0, 1, 0); }
glm::vec3 CameraModel::right() const { return rotation * glm::vec3(1, 0, 0); }

glm::vec3 CameraModel::WorldToCameraPoint(const glm::vec3& world) const {
    return glm::inverse(rotation) * (world - position);
}

float CameraModel::tanHalfFov() const { return TanHalf(fieldOfView); }

glm::mat4 CameraModel::worldToCameraMatrix() const {
    glm::mat4 r = glm::mat4_cast(glm::inverse(rotation));
    glm::mat4 t(1.0f);
    t[3] = glm::vec4(-position, 1.0f);
    // The translation stands on the right so that it applies first: a point p becomes r * (p -
    // position), as in WorldToCameraPoint.
    return r * t;
}

glm::vec3 CameraModel::WorldToViewportPoint(const glm::vec3& world) const {
    return ProjectCameraPoint(WorldToCameraPoint(world));
}

glm::vec3 CameraModel::ProjectCameraPoint(const glm::vec3& c) const {
    float th = TanHalf(fieldOfView);
    float z = c.z;
    // A point exactly in the camera's plane has no projection; answer the
    // centre rather than infinities.
    if (std::fabs(z) < 1e-12f) return {0.5f, 0.5f, z};
    // With 90 degrees and aspect 1, the camera point (1, 0, 2) gives ndcX 0.5 and viewport x 0.75.
    // Behind the camera z is negative and the division mirrors x and y, so callers need to look at
    // z before using them.
    float ndcX = c.x / (z * th * aspect());
    float ndcY = c.y / (z * th);
    return {(ndcX + 1.0f) * 0.5f, (ndcY + 1.0f) * 0.5f, z};
}

glm::vec3 CameraModel::WorldToScreenPoint(const glm::vec3& world) const {
    glm::vec3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(pixelWidth), v.y * static_cast<float>(pixelHeight), v.z};
}

glm::vec3 CameraModel::ViewportToWorldPoint(const glm::vec3& viewport) const {
    float th = TanHalf(fieldOfView);
    // The inverse of ProjectCameraPoint: with the same camera, viewport x 0.75 at depth 2 gives
    // 0.5 * 2 = 1.
    glm::vec3 c((viewport.x * 2.0f - 1.0f) * th * aspect() * viewport.z, (viewport.y * 2.0f - 1.0f) * th * viewport.z,
                viewport.z);
    return position + rotation * c;
}

glm::vec3 CameraModel::ScreenToWorldPoint(const glm::vec3& screen) const {
    glm::vec2 v = ScreenToViewportPoint({screen.x, screen.y});
    return ViewportToWorldPoint({v.x, v.y, screen.z});
}

glm::vec2 CameraModel::ScreenToViewportPoint(const glm::vec2& screen) const {
    // An axis without a positive size divides by 1, which keeps the result finite.
    float w = pixelWidth > 0 ? static_cast<float>(pixelWidth) : 1.0f;
    float h = pixelHeight > 0 ? static_cast<float>(pixelHeight) : 1.0f;
    return {screen.x / w, screen.y / h};
}

glm::vec2 CameraModel::ViewportToScreenPoint(const glm::vec2& viewport) const {
    return {viewport.x * static_cast<float>(pixelWidth), viewport.y * static_cast<float>(pixelHeight)};
}

Ray CameraModel::ViewportPointToRay(float vx, float vy) const {
    float th = TanHalf(fieldOfView);
    // Since z is 1 here, scaling by nearClipPlane puts the origin exactly on the near plane, at
    // camera depth 0.3 by default. The direction is handed to Ray without being normalised.
    glm::vec3 dirCam((vx * 2.0f - 1.0f) * th * aspect(), (vy * 2.0f - 1.0f) * th, 1.0f);
    glm::vec3 origin = position + rotation * (dirCam * nearClipPlane);
    return Ray(origin, rotation * dirCam);
}

Ray CameraModel::ScreenPointToRay(float px, float py) const {
    glm::vec2 v = ScreenToViewportPoint({px, py});
    return ViewportPointToRay(v.x, v.y);
}

} // namespace Host
