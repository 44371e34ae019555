#include "host/scene/SceneFields.h"

#include <nlohmann/json.hpp>

#include "host/Log.h"
#include "host/scene/Scene.h"
#include "host/scene/detail/World.h"

namespace Host {

SceneFields::SceneFields(const nlohmann::json& fields, std::string context, const Scene& scene)
    : m_fields(fields), m_context(std::move(context)), m_sceneHandle(scene.handle()) {}

const nlohmann::json* SceneFields::Find(std::string_view key) const {
    if (!m_fields.is_object()) return nullptr;
    auto it = m_fields.find(std::string(key));
    return it == m_fields.end() ? nullptr : &*it;
}

void SceneFields::Mistyped(std::string_view key, const char* expected) const {
    Debug::LogWarning(m_context + ": field '" + std::string(key) + "' should be " + expected + "; the default is used");
}

bool SceneFields::Has(std::string_view key) const { return Find(key) != nullptr; }

std::string SceneFields::String(std::string_view key, std::string_view fallback) const {
    const auto* v = Find(key);
    if (!v) return std::string(fallback);
    if (!v->is_string()) {
        Mistyped(key, "a string");
        return std::string(fallback);
    }
    return v->get<std::string>();
}

double SceneFields::Number(std::string_view key, double fallback) const {
    const auto* v = Find(key);
    if (!v) return fallback;
    if (!v->is_number()) {
        Mistyped(key, "a number");
        return fallback;
    }
    return v->get<double>();
}

int SceneFields::Int(std::string_view key, int fallback) const {
    const auto* v = Find(key);
    if (!v) return fallback;
    if (!v->is_number_integer()) {
        Mistyped(key, "a whole number");
        return fallback;
    }
    return v->get<int>();
}

bool SceneFields::Bool(std::string_view key, bool fallback) const {
    const auto* v = Find(key);
    if (!v) return fallback;
    if (!v->is_boolean()) {
        Mistyped(key, "true or false");
        return fallback;
    }
    return v->get<bool>();
}

glm::vec3 SceneFields::Vector3(std::string_view key, const glm::vec3& fallback) const {
    const auto* v = Find(key);
    if (!v) return fallback;
    if (!v->is_array() || v->size() != 3 || !(*v)[0].is_number() || !(*v)[1].is_number() || !(*v)[2].is_number()) {
        Mistyped(key, "an array of 3 numbers");
        return fallback;
    }
    return {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>()};
}

GameObject* SceneFields::ObjectRef(std::string_view key) const {
    const auto* v = Find(key);
    if (!v || v->is_null()) return nullptr;
    std::string path;
    if (v->is_string()) path = v->get<std::string>();
    else if (v->is_object() && v->contains("ref") && (*v)["ref"].is_string()) path = (*v)["ref"].get<std::string>();
    else {
        Mistyped(key, "a reference {\"ref\": \"Root/Child\"}");
        return nullptr;
    }
    std::string_view rest = path;
    size_t slash = rest.find('/');
    std::string_view rootName = rest.substr(0, slash);
    detail::SceneRecord* rec = detail::World::Get().Record(m_sceneHandle);
    GameObject* found = nullptr;
    if (rec) {
        for (GameObject* root : rec->roots)
            if (root->name() == rootName) {
                found = root;
                break;
            }
    }
    if (found && slash != std::string_view::npos) {
        Transform* t = found->transform()->Find(rest.substr(slash + 1));
        found = t ? t->gameObject() : nullptr;
    }
    if (!found)
        Debug::LogWarning(m_context + ": field '" + std::string(key) + "' refers to '" + path +
                          "', which is not in the scene");
    return found;
}

} // namespace Host
