#pragma once
// Colliders and ray casts. Brute force over every enabled collider of an
// active object, which is plenty for the map's few hundred colliders.
//
//   BoxCollider    box by local centre and size (scaled and turned by the transform)
//   MeshCollider   the triangles of a mesh (both faces hit)
//   PlaneCollider  infinite ground plane through the object's origin, normal its up axis
//
// Main thread only.
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "host/render/Geometry.h"
#include "host/scene/Component.h"
#include "host/scene/GameObject.h"

namespace Host {

class Mesh;
class Collider;

struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;

    GameObject* gameObject() const;
    Transform* transform() const;
    /// The hit object's tag ("" without a hit).
    std::string tag() const;
    /// First T on the hit object or up its parent chain; null when none.
    template <class T>
    T* GetComponentInParent() const {
        GameObject* go = gameObject();
        return go ? go->GetComponentInParent<T>() : nullptr;
    }
};

class Collider : public Behaviour {
public:
    /// Nearest crossing of a world ray with this collider at distance >= 0.
    virtual bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const = 0;

protected:
    Collider() = default;
    Collider(const Collider& other) = default;
};

class BoxCollider : public Collider {
    HOST_COMPONENT(BoxCollider, "Host.BoxCollider")
    BoxCollider() = default;
    BoxCollider(const BoxCollider&) = default;

    glm::vec3 center() const { return m_center; }
    void SetCenter(const glm::vec3& c) { m_center = c; }
    glm::vec3 size() const { return m_size; }
    void SetSize(const glm::vec3& s) { m_size = s; }
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;

private:
    glm::vec3 m_center{0.0f};
    glm::vec3 m_size{1.0f};
};

class MeshCollider : public Collider {
    HOST_COMPONENT(MeshCollider, "Host.MeshCollider")
    MeshCollider() = default;
    MeshCollider(const MeshCollider&) = default;

    const std::shared_ptr<Mesh>& sharedMesh() const { return m_mesh; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) { m_mesh = std::move(mesh); }
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;

private:
    std::shared_ptr<Mesh> m_mesh;
};

class PlaneCollider : public Collider {
    HOST_COMPONENT(PlaneCollider, "Host.PlaneCollider")
    PlaneCollider() = default;
    PlaneCollider(const PlaneCollider&) = default;
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
};

class Physics {
public:
    /// Every layer except "Ignore Raycast" (2).
    static constexpr int DefaultRaycastLayers = ~(1 << 2);
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    /// Nearest hit along the ray within maxDistance over the enabled colliders
    /// of active objects on the layers of `layerMask`.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = DefaultRaycastLayers);
    /// Every hit (one per collider), nearest first; ties keep creation order.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                              int layerMask = DefaultRaycastLayers);
};

} // namespace Host
