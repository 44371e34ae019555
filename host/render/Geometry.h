#pragma once
// Rays, planes and bounding boxes in world space (the scene's left-handed,
// y-up frame, see Transform.h). Plain values; any thread.
#include <glm/vec3.hpp>

namespace Host {

/// A half-line: origin plus a unit direction.
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};

    Ray() = default;
    /// The direction is normalised (a zero direction is kept as +z).
    Ray(const glm::vec3& origin, const glm::vec3& direction);
    /// The point `distance` units along the ray.
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

/// An infinite plane: the points p with dot(normal, p) + distance == 0.
struct Plane {
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;

    Plane() = default;
    /// Plane through `point` with the (normalised) normal.
    Plane(const glm::vec3& normal, const glm::vec3& point);
    /// Plane with the (normalised) normal at signed distance `d` from the origin.
    Plane(const glm::vec3& normal, float d);

    /// Signed distance of a point from the plane (positive on the normal's side).
    float GetDistanceToPoint(const glm::vec3& point) const;
    /// Intersects a ray with the plane. `enter` is the signed distance along
    /// the ray to the crossing: negative when the plane lies behind the
    /// origin, 0 when the ray runs parallel. Returns true only for a crossing
    /// in front of the origin (enter > 0); callers that want the point behind
    /// can still use `enter`.
    bool Raycast(const Ray& ray, float& enter) const;
};

/// Axis-aligned box by centre and half size.
struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};

    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.0f; }
    /// Grows the box to hold `point`.
    void Encapsulate(const glm::vec3& point);
    /// Nearest crossing of the ray with the box at distance >= 0 (0 when the
    /// origin is inside); false when the ray misses.
    bool IntersectRay(const Ray& ray, float& distance) const;
};

} // namespace Host
