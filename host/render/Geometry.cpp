/*
 * Computes ray, plane and box queries. The constructors bring directions and normals to unit
 * length, so the distances reported along a ray are in world units. The fields are public, so code
 * that assigns a direction or normal directly has to keep it unit length.
 */
#include "host/render/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

namespace Host {

Ray::Ray(const glm::vec3& o, const glm::vec3& d) : origin(o) {
    float len = glm::length(d);
    direction = (len > 0.0f && std::isfinite(len)) ? d / len : glm::vec3(0.0f, 0.0f, 1.0f);
}

namespace {
glm::vec3 UnitOrUp(const glm::vec3& n) {
    float len = glm::length(n);
    return (len > 0.0f && std::isfinite(len)) ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
}
} // namespace

Plane::Plane(const glm::vec3& n, const glm::vec3& point) : normal(UnitOrUp(n)) {
    distance = -glm::dot(normal, point);
}

// `d` is taken as given, not rescaled with the normal: normal (0, 2, 0) with d = -4 is the plane y
// = 4.
Plane::Plane(const glm::vec3& n, float d) : normal(UnitOrUp(n)), distance(d) {}

float Plane::GetDistanceToPoint(const glm::vec3& point) const {
    return glm::dot(normal, point) + distance;
}

bool Plane::Raycast(const Ray& ray, float& enter) const {
    float denom = glm::dot(ray.direction, normal);
    float num = -glm::dot(ray.origin, normal) - distance;
    if (std::fabs(denom) < 1e-7f) {
        enter = 0.0f;
        return false;
    }
    enter = num / denom;
    return enter > 0.0f;
}

void Bounds::Encapsulate(const glm::vec3& point) {
    // A default box is the point at the origin, so growing one from there keeps the origin inside.
    glm::vec3 lo = glm::min(min(), point);
    glm::vec3 hi = glm::max(max(), point);
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
}

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    float tmin = 0.0f;
    float tmax = std::numeric_limits<float>::infinity();
    glm::vec3 lo = min(), hi = max();
    for (int axis = 0; axis < 3; ++axis) {
        float o = ray.origin[axis], d = ray.direction[axis];
        // A ray parallel to this pair of faces never crosses them, so it misses unless its origin
        // lies between them; skipping the axis also avoids dividing by zero.
        if (std::fabs(d) < 1e-12f) {
            if (o < lo[axis] || o > hi[axis]) return false;
            continue;
        }
        float t1 = (lo[axis] - o) / d;
        float t2 = (hi[axis] - o) / d;
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        // The ray is inside the box only where all three spans overlap. From z = -5 along +z, a
        // box with extents 1 at the origin gives the span 4 to 6, so distance is 4. `distance` is
        // left unwritten on a miss.
        if (tmin > tmax) return false;
    }
    distance = tmin;
    return true;
}

} // namespace Host
