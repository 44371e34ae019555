/*
 * Stores only local position, rotation and scale, and derives world values on demand by walking up
 * the parent chain. Nothing is cached, so a moved parent needs no update of its children, but each
 * world read costs time in proportion to the depth. World setters convert into the parent's space
 * and write the local fields. Tree changes with side effects go to World::Reparent; sibling order
 * is edited here directly.
 */
#include "host/scene/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "host/scene/detail/World.h"

namespace Host {

namespace {

constexpr float EPSILON = 1e-6f;

// Maps an angle into [0, 360): 725 gives 5, and -90 gives 270.
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // fmod of values a hair below 360 after the addition rounds to 360.
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

glm::mat4 LocalMatrix(const glm::vec3& p, const glm::quat& r, const glm::vec3& s) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), p);
    m *= glm::mat4_cast(r);
    m = glm::scale(m, s);
    return m;
}

} // namespace

void Transform::SetLocalRotation(const glm::quat& q) { m_localRotation = glm::normalize(q); }

// The rightmost factor acts first: roll, then pitch, then yaw. (0, 90, 0) turns +z to +x, and (90,
// 0, 0) turns +z to -y. ToEuler relies on this order.
glm::quat Transform::FromEuler(const glm::vec3& degrees) {
    glm::vec3 r = glm::radians(degrees);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

glm::vec3 Transform::ToEuler(const glm::quat& rotation) {
    // M = Ry(b) * Rx(a) * Rz(c); with m(r, c) the element of row r, column c:
    //   m(1,2) = -sin a, m(0,2) = sin b cos a, m(2,2) = cos b cos a,
    //   m(1,0) = cos a sin c, m(1,1) = cos a cos c.
    glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    auto at = [&](int row, int col) { return m[col][row]; };  // glm is column-major
    // Rounding can push the element slightly past 1, where asin would give NaN.
    float sinX = std::clamp(-at(1, 2), -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y, z;
    if (std::abs(sinX) < 1.0f - EPSILON) {
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {
        // Pitch at ±90: yaw and roll turn about the same axis; read it all as yaw.
        z = 0.0f;
        // At pitch 90 only yaw minus roll is defined, at -90 only their sum. (90, 30, 10) reads
        // back as (90, 20, 0), and (-90, 30, 10) as (270, 40, 0); both are the same rotation as
        // before.
        y = std::atan2(-at(2, 0), at(0, 0));
    }
    glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
    return {Wrap360(deg.x), Wrap360(deg.y), Wrap360(deg.z)};
}

glm::mat4 Transform::localToWorldMatrix() const {
    glm::mat4 local = LocalMatrix(m_localPosition, m_localRotation, m_localScale);
    return m_parent ? m_parent->localToWorldMatrix() * local : local;
}

// Needs a non-zero scale on every axis up to the root, since a singular matrix has no inverse.
glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

// Only the parent's matrix is needed: an object's own rotation and scale do not move its origin.
glm::vec3 Transform::position() const {
    return m_parent ? glm::vec3(m_parent->localToWorldMatrix() * glm::vec4(m_localPosition, 1.0f)) : m_localPosition;
}

void Transform::SetPosition(const glm::vec3& worldPosition) {
    m_localPosition =
        m_parent ? glm::vec3(m_parent->worldToLocalMatrix() * glm::vec4(worldPosition, 1.0f)) : worldPosition;
}

// Multiplies the rotations up the chain and leaves scale out, so a mirroring negative scale does
// not show here.
glm::quat Transform::rotation() const {
    return m_parent ? glm::normalize(m_parent->rotation() * m_localRotation) : m_localRotation;
}

void Transform::SetRotation(const glm::quat& worldRotation) {
    glm::quat q = glm::normalize(worldRotation);
    m_localRotation = m_parent ? glm::normalize(glm::inverse(m_parent->rotation()) * q) : q;
}

void Transform::SetPositionAndRotation(const glm::vec3& worldPosition, const glm::quat& worldRotation) {
    SetPosition(worldPosition);
    SetRotation(worldRotation);
}

glm::vec3 Transform::lossyScale() const { return m_parent ? m_parent->lossyScale() * m_localScale : m_localScale; }

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

void Transform::LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp) {
    glm::vec3 f = worldPoint - position();
    // A target at the object's own position gives no direction; the rotation stays as it is.
    if (glm::length(f) < EPSILON) return;
    f = glm::normalize(f);
    glm::vec3 u = worldUp;
    // An up vector parallel to the view direction would make the cross product zero and the
    // normalize below meaningless. Looking straight up with worldUp (0, 1, 0) takes +z as up
    // instead, which gives right = (-1, 0, 0).
    if (glm::length(glm::cross(u, f)) < EPSILON) u = std::abs(f.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
    // Left-handed frame: right = up x forward, up = forward x right.
    glm::vec3 r = glm::normalize(glm::cross(u, f));
    glm::vec3 up = glm::cross(f, r);
    glm::mat3 basis(r, up, f);  // columns: the images of +x, +y, +z
    SetRotation(glm::quat_cast(basis));
}

// Self turns `delta` by the rotation only, so scale does not stretch the step: at yaw 90, (0, 0,
// 1) moves one unit along world +x.
void Transform::Translate(const glm::vec3& delta, Space relativeTo) {
    if (relativeTo == Space::World) SetPosition(position() + delta);
    else SetPosition(position() + TransformDirection(delta));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space relativeTo) {
    glm::quat q = FromEuler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes; the world case multiplies on the
    // left of the world rotation.
    if (relativeTo == Space::Self) m_localRotation = glm::normalize(m_localRotation * q);
    else SetRotation(q * rotation());
}

glm::vec3 Transform::TransformPoint(const glm::vec3& localPoint) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(localPoint, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& worldPoint) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(worldPoint, 1.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& localDirection) const { return rotation() * localDirection; }

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& worldDirection) const {
    return glm::inverse(rotation()) * worldDirection;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    detail::World::Get().Reparent(this, parent, worldPositionStays);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return m_children[static_cast<size_t>(index)];
}

// Takes the first matching child at each step and does not go back: if two children are named "a"
// and only the second has "b", "a/b" gives null. An empty path gives null, and "a/" gives the same
// as "a".
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : at->m_children)
            if (child->gameObject()->name() == part) {
                next = child;
                break;
            }
        if (!next) return nullptr;
        at = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return at == this ? nullptr : const_cast<Transform*>(at);
}

int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>* list = nullptr;
    std::vector<Transform*> roots;
    if (m_parent) {
        list = &m_parent->m_children;
    } else {
        for (GameObject* g : gameObject()->scene().GetRootGameObjects()) roots.push_back(g->transform());
        list = &roots;
    }
    auto it = std::find(list->begin(), list->end(), this);
    return it == list->end() ? 0 : static_cast<int>(it - list->begin());
}

// The index counts places after this entry has been taken out: with [A, B, C], moving A to 1 gives
// [B, A, C]. No hooks run, as the parent does not change.
void Transform::SetSiblingIndex(int index) {
    std::vector<Transform*>* list = nullptr;
    if (m_parent) {
        list = &m_parent->m_children;
        auto it = std::find(list->begin(), list->end(), this);
        if (it == list->end()) return;
        list->erase(it);
        index = std::clamp(index, 0, static_cast<int>(list->size()));
        list->insert(list->begin() + index, this);
    } else if (detail::SceneRecord* r = detail::World::Get().SceneOf(gameObject())) {
        auto& roots = r->roots;
        auto it = std::find(roots.begin(), roots.end(), gameObject());
        if (it == roots.end()) return;
        roots.erase(it);
        index = std::clamp(index, 0, static_cast<int>(roots.size()));
        roots.insert(roots.begin() + index, gameObject());
    }
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == ancestor) return true;
    return false;
}

void Transform::DetachChildren() {
    // Walks a copy because SetParent removes the child from m_children.
    for (Transform* child : std::vector(m_children)) child->SetParent(nullptr, true);
}

} // namespace Host
