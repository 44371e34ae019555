#pragma once
// Per-renderer (or per-draw) material overrides: colours, floats, vectors,
// textures and, for instanced draws, float and vector arrays with one entry
// per instance.
// Values are kept by name in name order, so the draw list prints them stably.
// Main thread only.
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <glm/vec4.hpp>

namespace Host {

class Texture2D;

class MaterialPropertyBlock {
public:
    enum class Kind { Float, Color, Vector, FloatArray, VectorArray };
    using Value = std::variant<float, glm::vec4, std::vector<float>, std::vector<glm::vec4>>;
    struct Entry {
        Kind kind = Kind::Float;
        Value value;
    };

    void SetFloat(const std::string& name, float value);
    void SetColor(const std::string& name, const glm::vec4& rgba);
    void SetVector(const std::string& name, const glm::vec4& value);
    void SetFloatArray(const std::string& name, std::vector<float> values);
    void SetVectorArray(const std::string& name, std::vector<glm::vec4> values);

    /// Getters answer 0 / the zero vector / an empty array when the name is
    /// missing or holds another kind (a colour and a vector read as each other).
    float GetFloat(const std::string& name) const;
    glm::vec4 GetColor(const std::string& name) const { return GetVector(name); }
    glm::vec4 GetVector(const std::string& name) const;
    std::vector<float> GetFloatArray(const std::string& name) const;
    std::vector<glm::vec4> GetVectorArray(const std::string& name) const;

    /// Textures are kept apart from the values above (a null texture clears the slot).
    void SetTexture(const std::string& name, std::shared_ptr<Texture2D> texture);
    /// The texture under that name, null when none.
    std::shared_ptr<Texture2D> GetTexture(const std::string& name) const;
    const std::map<std::string, std::shared_ptr<Texture2D>>& textures() const { return m_textures; }

    bool Has(const std::string& name) const { return m_entries.count(name) != 0 || m_textures.count(name) != 0; }
    const Entry* Find(const std::string& name) const;
    bool isEmpty() const { return m_entries.empty() && m_textures.empty(); }
    void Clear() {
        m_entries.clear();
        m_textures.clear();
    }
    const std::map<std::string, Entry>& entries() const { return m_entries; }

    static const char* KindName(Kind kind);

private:
    std::map<std::string, Entry> m_entries;
    std::map<std::string, std::shared_ptr<Texture2D>> m_textures;
};

} // namespace Host
