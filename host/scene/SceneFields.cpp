/*
 * Reads typed values out of one JSON object of component fields, handing back the caller's
 * fallback when a key is absent or holds the wrong kind of value. The readers share one path: Find
 * looks the key up, the type is checked before any conversion, and Mistyped logs a warning that
 * starts with the context string. A missing key is silent, so optional fields cost no log noise.
 * ObjectRef goes further and turns a path into a live object, searching either one template
 * instance or the root objects of a scene, depending on which constructor was used.
 */
#include "host/scene/SceneFields.h"

#include <nlohmann/json.hpp>

#include "host/JsonRead.h"
#include "host/Log.h"
#include "host/scene/Scene.h"
#include "host/scene/detail/World.h"

namespace Host {

// Keeps the scene's handle, not its objects, so ObjectRef looks up the roots at the time of each
// call and finds only those that exist by then.
SceneFields::SceneFields(const nlohmann::json& fields, std::string context, const Scene& scene)
    : m_fields(fields), m_context(std::move(context)), m_sceneHandle(scene.handle()) {}

// With an instance root set, ObjectRef searches that instance alone and never falls back to the
// scene's roots.
SceneFields::SceneFields(const nlohmann::json& fields, std::string context, GameObject& instanceRoot)
    : m_fields(fields), m_context(std::move(context)), m_sceneHandle(instanceRoot.scene().handle()),
      m_instanceRoot(&instanceRoot) {}

// A fields value that is not an object acts like an empty one: every key is missing and no warning
// is logged. The pointer refers into the JSON held by m_fields.
const nlohmann::json* SceneFields::Find(std::string_view key) const {
    if (!m_fields.is_object()) return nullptr;
    auto it = m_fields.find(std::string(key));
    return it == m_fields.end() ? nullptr : &*it;
}

void SceneFields::Mistyped(std::string_view key, const char* expected) const {
    Debug::LogWarning(m_context + ": field '" + std::string(key) + "' should be " + expected + "; the default is used");
}

// A key whose value is JSON null still counts as present.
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
    int n = fallback;
    // Numbers written with a decimal point are stored as floating point, so 3.0 is refused here
    // although Number accepts it.
    if (!v->is_number_integer() || !JsonRead::ToInteger(*v, n)) {
        Mistyped(key, "a whole number");
        return fallback;
    }
    return n;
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
    // The size is tested before the elements, because indexing a const JSON array past its end is
    // undefined.
    if (!v->is_array() || v->size() != 3 || !(*v)[0].is_number() || !(*v)[1].is_number() || !(*v)[2].is_number()) {
        Mistyped(key, "an array of 3 numbers");
        return fallback;
    }
    return {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>()};
}

glm::vec2 SceneFields::Vector2(std::string_view key, const glm::vec2& fallback) const {
    const auto* v = Find(key);
    if (!v) return fallback;
    if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number()) {
        Mistyped(key, "an array of 2 numbers");
        return fallback;
    }
    return {(*v)[0].get<float>(), (*v)[1].get<float>()};
}

namespace {

// Takes "#RRGGBB" or "#RRGGBBAA" in either letter case and leaves `out` untouched on failure.
// "#FF8000" gives 1, 128/255 (about 0.502), 0, and alpha stays at its preset 1.
bool ParseHexColor(const std::string& text, glm::vec4& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 1, k = 0; i < text.size(); i += 2, ++k) {
        int value = 0;
        for (size_t j = i; j < i + 2; ++j) {
            char h = text[j];
            int d = h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10 : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
            if (d < 0) return false;
            value = value * 16 + d;
        }
        c[k] = static_cast<float>(value) / 255.0f;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

} // namespace

glm::vec4 SceneFields::Color(std::string_view key, const glm::vec4& fallback) const {
    const auto* v = Find(key);
    if (!v) return fallback;
    // Starting from all ones makes a three-element array opaque. Array values are taken as
    // written, without clamping or dividing by 255.
    glm::vec4 c(1.0f);
    if (v->is_string() && ParseHexColor(v->get<std::string>(), c)) return c;
    if (v->is_array() && (v->size() == 3 || v->size() == 4)) {
        bool numbers = true;
        for (size_t i = 0; i < v->size(); ++i) {
            if (!(*v)[i].is_number()) {
                numbers = false;
                break;
            }
            c[static_cast<int>(i)] = (*v)[i].get<float>();
        }
        if (numbers) return c;
    }
    Mistyped(key, "a colour ([r, g, b(, a)] or \"#RRGGBB(AA)\")");
    return fallback;
}

// All or nothing: one bad element discards the points read so far and returns the fallback. An
// empty array is valid and gives an empty list, not the fallback.
std::vector<glm::vec3> SceneFields::Vector3List(std::string_view key, const std::vector<glm::vec3>& fallback) const {
    const auto* v = Find(key);
    if (!v) return fallback;
    std::vector<glm::vec3> out;
    bool ok = v->is_array();
    if (ok)
        for (const auto& e : *v) {
            if (!e.is_array() || e.size() != 3 || !e[0].is_number() || !e[1].is_number() || !e[2].is_number()) {
                ok = false;
                break;
            }
            out.push_back({e[0].get<float>(), e[1].get<float>(), e[2].get<float>()});
        }
    if (!ok) {
        Mistyped(key, "an array of [x, y, z] arrays");
        return fallback;
    }
    return out;
}

SceneFields SceneFields::Object(std::string_view key) const {
    // Static, so it outlives every reader built on it when the key is missing or mistyped.
    static const nlohmann::json kEmpty = nlohmann::json::object();
    const auto* v = Find(key);
    if (v && !v->is_object()) Mistyped(key, "an object");
    // The nested reader inherits the scene handle and instance root, so references inside it
    // resolve as they do here. Its context grows by the key, which lets a warning show the whole
    // nesting.
    return SceneFields(v && v->is_object() ? *v : kEmpty, m_context + ", field '" + std::string(key) + "'", m_sceneHandle,
                       m_instanceRoot);
}

// Accepts a plain string or an object with a "ref" string. A missing key or null means no
// reference and gives nullptr without a warning; a path that leads nowhere gives nullptr with one.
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
    // For "Canvas/Label" the root name is "Canvas" and "Label" is left for Transform::Find.
    // Without a slash, substr takes the whole path as the root name.
    size_t slash = rest.find('/');
    std::string_view rootName = rest.substr(0, slash);
    GameObject* found = nullptr;
    if (m_instanceRoot) {
        // Inside one instance of a template: its root, or an object below it.
        if (m_instanceRoot->name() == rootName) found = m_instanceRoot;
    } else if (detail::SceneRecord* rec = detail::World::Get().Record(m_sceneHandle)) {
        // The first root with a matching name wins; a later root of the same name is not tried,
        // even if only that one has the child.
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
                          (m_instanceRoot ? "', which is not in the template" : "', which is not in the scene"));
    return found;
}

} // namespace Host
