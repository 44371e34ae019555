/*
 * Answers world-space ray queries against colliders. Physics::RaycastAll filters the colliders by
 * layer, calls each one's Raycast and sorts the hits; Physics::Raycast takes the first of them.
 * The box and mesh tests run in the object's local space through ToLocal, while the plane test
 * stays in world space. All three hand a ray parameter and a normal to Finish, which applies the
 * range check and fills the RaycastHit.
 */
#include "host/render/Physics.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "host/render/Mesh.h"
#include "host/scene/Transform.h"

namespace Host {

GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }
std::string RaycastHit::tag() const { return collider ? collider->tag() : std::string(); }

namespace {

// Ray in the collider's local space; distances are converted back to world
// units by measuring the world point (the transform may scale).
struct LocalRay {
    glm::vec3 origin;
    glm::vec3 direction;  // not normalised: one unit of t is one world unit
};

// Origin and direction go through the same matrix, so t means the same in both spaces. At scale 2,
// a ray from z = -5 along +z becomes origin -2.5, direction 0.5; a unit box's face at -0.5 gives t
// = 2 / 0.5 = 4, the world distance to z = -1.
LocalRay ToLocal(const Transform& t, const Ray& ray) {
    glm::mat4 inv = t.worldToLocalMatrix();
    glm::vec3 o = glm::vec3(inv * glm::vec4(ray.origin, 1.0f));
    glm::vec3 d = glm::vec3(inv * glm::vec4(ray.direction, 0.0f));
    return {o, d};
}

bool Finish(const Collider& c, const Ray& ray, float t, const glm::vec3& worldNormal, float maxDistance,
            RaycastHit& hit) {
    // The negated comparison also rejects NaN, and isfinite stops an infinite t that an infinite
    // maxDistance would let through. On failure hit is left untouched.
    if (!(t >= 0.0f) || t > maxDistance || !std::isfinite(t)) return false;
    hit.collider = const_cast<Collider*>(&c);
    hit.distance = t;
    hit.point = ray.GetPoint(t);
    float len = glm::length(worldNormal);
    hit.normal = len > 0.0f ? worldNormal / len : glm::vec3(0, 1, 0);
    return true;
}

glm::vec3 NormalToWorld(const Transform& t, const glm::vec3& local) {
    // Normals go through the inverse transpose.
    glm::mat3 m = glm::transpose(glm::mat3(t.worldToLocalMatrix()));
    return m * local;
}

} // namespace

// Clips the ray against the three pairs of faces: tmin is the latest entry, tmax the earliest
// exit. Starting tmin at 0 rejects boxes behind the origin; a ray that starts inside reports
// distance 0 with the local up axis as normal.
bool BoxCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    Transform* t = transform();
    if (!t) return false;
    LocalRay lr = ToLocal(*t, ray);
    glm::vec3 lo = m_center - glm::abs(m_size) * 0.5f;
    glm::vec3 hi = m_center + glm::abs(m_size) * 0.5f;
    float tmin = 0.0f, tmax = std::numeric_limits<float>::infinity();
    int axisHit = -1;
    float sign = 1.0f;
    for (int axis = 0; axis < 3; ++axis) {
        float o = lr.origin[axis], d = lr.direction[axis];
        // A ray parallel to these two faces never crosses them, so its origin must already lie
        // between them; dividing by d would give infinities or NaN.
        if (std::fabs(d) < 1e-12f) {
            if (o < lo[axis] || o > hi[axis]) return false;
            continue;
        }
        float t1 = (lo[axis] - o) / d, t2 = (hi[axis] - o) / d;
        // The ray enters through the low face (normal -1) unless the swap below shows it running
        // down the axis, entering through the high one.
        float s = -1.0f;
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1.0f;
        }
        if (t1 > tmin) {
            tmin = t1;
            axisHit = axis;
            sign = s;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    glm::vec3 n(0.0f, 1.0f, 0.0f);
    if (axisHit >= 0) {
        n = glm::vec3(0.0f);
        n[axisHit] = sign;
    }
    return Finish(*this, ray, tmin, NormalToWorld(*t, n), maxDistance, hit);
}

bool MeshCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    Transform* t = transform();
    if (!t || !m_mesh) return false;
    LocalRay lr = ToLocal(*t, ray);
    const auto& v = m_mesh->vertices();
    const auto& tri = m_mesh->triangles();
    float best = std::numeric_limits<float>::infinity();
    glm::vec3 bestNormal(0, 1, 0);
    for (size_t i = 0; i + 2 < tri.size(); i += 3) {
        const glm::vec3& a = v[tri[i]];
        const glm::vec3& b = v[tri[i + 1]];
        const glm::vec3& c = v[tri[i + 2]];
        glm::vec3 e1 = b - a, e2 = c - a;
        glm::vec3 p = glm::cross(lr.direction, e2);
        float det = glm::dot(e1, p);
        // The ray is parallel to the triangle or the triangle has no area. Testing the absolute
        // value keeps both signs of det, so back faces count.
        if (std::fabs(det) < 1e-12f) continue;
        float inv = 1.0f / det;
        glm::vec3 s = lr.origin - a;
        float u = glm::dot(s, p) * inv;
        if (u < 0.0f || u > 1.0f) continue;
        glm::vec3 q = glm::cross(s, e1);
        float w = glm::dot(lr.direction, q) * inv;
        if (w < 0.0f || u + w > 1.0f) continue;
        float d = glm::dot(e2, q) * inv;
        if (d >= 0.0f && d < best) {
            best = d;
            // Follows the winding and is not turned towards the ray; Finish brings it to unit
            // length.
            bestNormal = glm::cross(e1, e2);
        }
    }
    if (!std::isfinite(best)) return false;
    return Finish(*this, ray, best, NormalToWorld(*t, bestNormal), maxDistance, hit);
}

bool PlaneCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    Transform* t = transform();
    if (!t) return false;
    Plane plane(t->up(), t->position());
    float enter = 0.0f;
    if (!plane.Raycast(ray, enter)) {
        // The origin lying on the plane counts as a hit at 0.
        if (std::fabs(plane.GetDistanceToPoint(ray.origin)) > 1e-6f) return false;
        enter = 0.0f;
    }
    return Finish(*this, ray, enter, plane.normal, maxDistance, hit);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
    std::vector<RaycastHit> hits;
    for (Collider* c : Object::FindObjectsOfType<Collider>()) {
        GameObject* go = c->gameObject();
        // With the default mask ~(1 << 2), an object on layer 2 shifts a 0 into the low bit and is
        // skipped.
        if (!go || ((layerMask >> go->layer()) & 1) == 0) continue;
        RaycastHit hit;
        if (c->Raycast(ray, maxDistance, hit)) hits.push_back(hit);
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    auto hits = RaycastAll(ray, maxDistance, layerMask);
    if (hits.empty()) return false;
    hit = hits.front();
    return true;
}

} // namespace Host
