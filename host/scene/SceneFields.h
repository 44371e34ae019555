#pragma once
// The "fields" of one component in a scene description, handed to
// Component::ReadFields while the scene is built. Missing or mistyped values
// give the default (a mistyped one also logs a warning naming the field).
// Main thread only; valid only during the ReadFields call.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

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
    /// A 2-number array [x, y].
    glm::vec2 Vector2(std::string_view key, const glm::vec2& fallback = glm::vec2(0.0f)) const;
    /// A colour: [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
    glm::vec4 Color(std::string_view key, const glm::vec4& fallback = glm::vec4(1.0f)) const;
    /// An array of [x, y, z] arrays; the fallback when any entry is malformed.
    std::vector<glm::vec3> Vector3List(std::string_view key, const std::vector<glm::vec3>& fallback = {}) const;
    /// A nested object read with the same rules ("material": {...}); none
    /// (Has() false for every key) when missing or not an object.
    SceneFields Object(std::string_view key) const;
    /// A reference {"ref": "Root/Child"} (or a plain path string) to an object
    /// of the scene being loaded, or, for fields read while a template is
    /// instantiated, to an object of that one instance ("Root" being the
    /// template's root); null with a warning when it names none.
    GameObject* ObjectRef(std::string_view key) const;
    /// The first T on the referenced object.
    template <class T>
    T* ComponentRef(std::string_view key) const;
    /// The whole "fields" object (an empty object when the description has none).
    const nlohmann::json& Raw() const { return m_fields; }

    /// Made by the scene loader for one component (`context` names it in warnings).
    SceneFields(const nlohmann::json& fields, std::string context, const Scene& scene);
    /// Made by the template instantiation: references resolve inside the tree
    /// of `instanceRoot` only.
    SceneFields(const nlohmann::json& fields, std::string context, GameObject& instanceRoot);
    /// The context warnings name ("scene 'X', object 'a/b', component 'T'").
    const std::string& context() const { return m_context; }

private:
    SceneFields(const nlohmann::json& fields, std::string context, int sceneHandle, GameObject* instanceRoot)
        : m_fields(fields), m_context(std::move(context)), m_sceneHandle(sceneHandle), m_instanceRoot(instanceRoot) {}
    const nlohmann::json* Find(std::string_view key) const;
    void Mistyped(std::string_view key, const char* expected) const;

    const nlohmann::json& m_fields;
    std::string m_context;  // "scene 'X', object 'a/b', component 'T'" for warnings
    int m_sceneHandle;
    GameObject* m_instanceRoot = nullptr;  // set while a template is instantiated
};

} // namespace Host

#include "host/scene/GameObject.h"

template <class T>
T* Host::SceneFields::ComponentRef(std::string_view key) const {
    GameObject* go = ObjectRef(key);
    return go ? go->GetComponent<T>() : nullptr;
}
