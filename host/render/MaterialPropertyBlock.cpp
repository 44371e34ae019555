/*
 * Stores overrides in two maps, one for tagged values and one for textures, so the same name can
 * exist in both without clashing. Each value setter records a kind beside the variant, and the
 * typed getters check that kind before unpacking. Setting a name again replaces both its kind and
 * its value.
 */
#include "host/render/MaterialPropertyBlock.h"

#include "host/bundle/Assets.h"

namespace Host {

void MaterialPropertyBlock::SetFloat(const std::string& name, float value) {
    // The kind must match the alternative stored with it: the getters trust it, and std::get
    // throws on a mismatch.
    m_entries[name] = Entry{Kind::Float, value};
}
void MaterialPropertyBlock::SetColor(const std::string& name, const glm::vec4& rgba) {
    // Colours and vectors share the vec4 alternative; only the kind tells them apart, for readers
    // of entries() or Find.
    m_entries[name] = Entry{Kind::Color, rgba};
}
void MaterialPropertyBlock::SetVector(const std::string& name, const glm::vec4& value) {
    m_entries[name] = Entry{Kind::Vector, value};
}
void MaterialPropertyBlock::SetFloatArray(const std::string& name, std::vector<float> values) {
    m_entries[name] = Entry{Kind::FloatArray, std::move(values)};
}
void MaterialPropertyBlock::SetVectorArray(const std::string& name, std::vector<glm::vec4> values) {
    m_entries[name] = Entry{Kind::VectorArray, std::move(values)};
}

void MaterialPropertyBlock::SetTexture(const std::string& name, std::shared_ptr<Texture2D> texture) {
    // Null is never stored, so Has and isEmpty do not count a cleared slot.
    if (texture) m_textures[name] = std::move(texture);
    else m_textures.erase(name);
}
std::shared_ptr<Texture2D> MaterialPropertyBlock::GetTexture(const std::string& name) const {
    auto it = m_textures.find(name);
    return it == m_textures.end() ? nullptr : it->second;
}

const MaterialPropertyBlock::Entry* MaterialPropertyBlock::Find(const std::string& name) const {
    auto it = m_entries.find(name);
    // Points into the map: overwriting the same name changes the entry in place, while Clear or
    // destroying the block leaves the pointer dangling.
    return it == m_entries.end() ? nullptr : &it->second;
}

float MaterialPropertyBlock::GetFloat(const std::string& name) const {
    const Entry* e = Find(name);
    // A stored 0 and a missing name look the same here; use Find to tell them apart. After
    // SetColor on a name, GetFloat answers 0 for it while GetVector answers the colour.
    return (e && e->kind == Kind::Float) ? std::get<float>(e->value) : 0.0f;
}
glm::vec4 MaterialPropertyBlock::GetVector(const std::string& name) const {
    const Entry* e = Find(name);
    return (e && (e->kind == Kind::Color || e->kind == Kind::Vector)) ? std::get<glm::vec4>(e->value) : glm::vec4(0.0f);
}
std::vector<float> MaterialPropertyBlock::GetFloatArray(const std::string& name) const {
    const Entry* e = Find(name);
    // Returns a copy of the whole array; Find gives access without copying.
    return (e && e->kind == Kind::FloatArray) ? std::get<std::vector<float>>(e->value) : std::vector<float>{};
}
std::vector<glm::vec4> MaterialPropertyBlock::GetVectorArray(const std::string& name) const {
    const Entry* e = Find(name);
    return (e && e->kind == Kind::VectorArray) ? std::get<std::vector<glm::vec4>>(e->value)
                                               : std::vector<glm::vec4>{};
}

const char* MaterialPropertyBlock::KindName(Kind kind) {
    switch (kind) {
        case Kind::Float: return "float";
        case Kind::Color: return "color";
        case Kind::Vector: return "vector";
        case Kind::FloatArray: return "floatArray";
        case Kind::VectorArray: return "vectorArray";
    }
    // Reached only by a value outside the enumerators.
    return "float";
}

} // namespace Host
