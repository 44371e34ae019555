#pragma once
// Placement of a scene object and its place in the scene tree.
//
// Coordinate convention (one for the whole client):
//   - y is up, x is right, z is forward: a left-handed frame;
//   - angles are in degrees; Euler angles (x, y, z) are applied z first, then
//     x, then y (roll, then pitch, then yaw), i.e. q = Ry * Rx * Rz;
//   - a positive yaw turns forward (0,0,1) toward right (1,0,0); a positive
//     pitch turns forward toward down (0,-1,0);
//   - Euler angles read back are normalised to [0, 360);
//   - matrices are glm's (column-major, column vectors): world = parent * T * R * S.
//   - lossyScale ignores the shear that a rotated, non-uniformly scaled parent adds.
// Main thread only.
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <string_view>
#include <vector>

#include "host/scene/Component.h"

namespace Host {

enum class Space { Self, World };

class Transform final : public Component {
public:
    static constexpr std::string_view kTypeName = "Host.Transform";
    /// "Host.Transform".
    std::string_view TypeName() const override { return kTypeName; }

    // ---- placement ----
    /// Position relative to the parent (the world position for a root).
    glm::vec3 localPosition() const { return m_localPosition; }
    void SetLocalPosition(const glm::vec3& p) { m_localPosition = p; }
    /// Rotation relative to the parent; the setter normalises.
    glm::quat localRotation() const { return m_localRotation; }
    void SetLocalRotation(const glm::quat& q);
    /// Local rotation as Euler angles in degrees, each in [0, 360).
    glm::vec3 localEulerAngles() const { return ToEuler(m_localRotation); }
    void SetLocalEulerAngles(const glm::vec3& degrees) { m_localRotation = FromEuler(degrees); }
    /// Scale relative to the parent.
    glm::vec3 localScale() const { return m_localScale; }
    void SetLocalScale(const glm::vec3& s) { m_localScale = s; }

    /// World position.
    glm::vec3 position() const;
    void SetPosition(const glm::vec3& worldPosition);
    /// World rotation.
    glm::quat rotation() const;
    void SetRotation(const glm::quat& worldRotation);
    /// World rotation as Euler angles in degrees, each in [0, 360).
    glm::vec3 eulerAngles() const { return ToEuler(rotation()); }
    void SetEulerAngles(const glm::vec3& degrees) { SetRotation(FromEuler(degrees)); }
    /// Sets world position and rotation together.
    void SetPositionAndRotation(const glm::vec3& worldPosition, const glm::quat& worldRotation);
    /// World scale as the product of the local scales up the tree.
    glm::vec3 lossyScale() const;

    /// World directions of the local +z, +x and +y axes.
    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;
    /// Rotates so that forward points at `worldPoint`, keeping `worldUp` as close to up as possible.
    void LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp = glm::vec3(0, 1, 0));
    /// Moves by `delta`, in local axes (Self) or world axes.
    void Translate(const glm::vec3& delta, Space relativeTo = Space::Self);
    /// Rotates by Euler angles in degrees, about local axes (Self) or world axes.
    void Rotate(const glm::vec3& eulerDegrees, Space relativeTo = Space::Self);

    /// Local space -> world space (parent * T * R * S), and its inverse.
    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    /// Local point -> world point, and back.
    glm::vec3 TransformPoint(const glm::vec3& localPoint) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& worldPoint) const;
    /// Local direction -> world direction (rotation only), and back.
    glm::vec3 TransformDirection(const glm::vec3& localDirection) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& worldDirection) const;

    /// Euler angles (degrees, convention above) -> rotation.
    static glm::quat FromEuler(const glm::vec3& degrees);
    /// Rotation -> Euler angles in degrees, each in [0, 360); at pitch ±90 the roll reads 0.
    static glm::vec3 ToEuler(const glm::quat& rotation);

    // ---- tree ----
    /// Parent transform, null for a root.
    Transform* parent() const { return m_parent; }
    /// Moves under `parent` (null: to the root of the scene the object is in;
    /// a parent in another scene moves the tree there). With worldPositionStays
    /// the world placement is kept, else the local values are. Refused with an
    /// error when `parent` is this transform, one of its descendants, or destroyed.
    /// Active-state hooks run when the object's activeInHierarchy changes.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    /// The topmost ancestor (this for a root).
    Transform* root() const;
    /// Number of direct children.
    int childCount() const { return static_cast<int>(m_children.size()); }
    /// Child by index (0-based, sibling order); null when out of range.
    Transform* GetChild(int index) const;
    /// Descendant by a relative path of child names, "a" or "a/b/c"; inactive
    /// children included; the first child of that name at each step. Null when none.
    Transform* Find(std::string_view path) const;
    /// Place among the parent's children (or the scene's roots), 0-based.
    int GetSiblingIndex() const;
    /// Moves to that place (clamped to the range).
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    /// True when this is `ancestor` or lies below it.
    bool IsChildOf(const Transform* ancestor) const;
    /// Makes every child a root (keeping world placement).
    void DetachChildren();

    /// Every object has exactly one Transform, made with it; it is never copied.
    Transform(const Transform&) = delete;

private:
    friend class detail::World;
    friend class GameObject;
    Transform() = default;

    glm::vec3 m_localPosition{0.0f};
    glm::quat m_localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 m_localScale{1.0f};
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
};

} // namespace Host
