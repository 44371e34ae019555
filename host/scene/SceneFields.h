#pragma once
// The "fields" of one component in a scene description, handed to
// Component::ReadFields while the scene is built. Missing or mistyped values
// give the default (a mistyped one also logs a warning naming the field).
// Main thread only; valid only during the ReadFields call.
#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace Host {

class GameObject;
class Scene;

class SceneFields {
public:
    /// True when the description has this field.
    bool Has(std::string_view key) const;
    /// Typed reads; the fallback when missing or mistyped.
    std::string String(std::string_view key, std::string_view fallback = {}) const;
    double Number(std::string_view key, double fallback = 0.0) const;
    int Int(std::string_view key, int fallback = 0) const;
    bool Bool(std::string_view key, bool fallback = false) const;
    /// A 3-number array [x, y, z].
    glm::vec3 Vector3(std::string_view key, const glm::vec3& fallback = glm::vec3(0.0f)) const;
    /// A reference {"ref": "Root/Child"} (or a plain path string) to an object
    /// of the scene being loaded; null with a warning when it names none.
    GameObject* ObjectRef(std::string_view key) const;
    /// The first T on the referenced object.
    template <class T>
    T* ComponentRef(std::string_view key) const;
    /// The whole "fields" object (an empty object when the description has none).
    const nlohmann::json& Raw() const { return m_fields; }

    /// Made by the scene loader for one component (`context` names it in warnings).
    SceneFields(const nlohmann::json& fields, std::string context, const Scene& scene);

private:
    const nlohmann::json* Find(std::string_view key) const;
    void Mistyped(std::string_view key, const char* expected) const;

    const nlohmann::json& m_fields;
    std::string m_context;  // "scene 'X', object 'a/b', component 'T'" for warnings
    int m_sceneHandle;
};

} // namespace Host

#include "host/scene/GameObject.h"

template <class T>
T* Host::SceneFields::ComponentRef(std::string_view key) const {
    GameObject* go = ObjectRef(key);
    return go ? go->GetComponent<T>() : nullptr;
}
