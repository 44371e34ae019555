/*
 * Implements the in-memory asset objects: constructors take over decoded data, accessors read it,
 * and the OnDestroy overrides drop payloads. Constructors move their arguments into members and
 * fix up sizes where a class derives them, so later reads can rely on those values. Lookups that
 * find nothing answer with an empty, zero, null or -1 result instead of throwing. Material is the
 * one type here with setters, and they all go through Slot, which keeps a property's type and
 * value in step.
 */
#include "host/bundle/Assets.h"

#include <algorithm>
#include <cmath>

#include "host/bundle/AssetBundleManifest.h"

namespace Host {

// ---- TextAsset ----

TextAsset::TextAsset(std::string name, std::vector<std::uint8_t> bytes, AssetKind kind)
    : Asset(kind, std::move(name)), m_bytes(std::move(bytes)) {}

// Returns a copy that starts after the mark, so EF BB BF 41 gives "A". The bytes are not checked
// for valid UTF-8.
std::string TextAsset::text() const {
    std::size_t start = 0;
    if (m_bytes.size() >= 3 && m_bytes[0] == 0xEF && m_bytes[1] == 0xBB && m_bytes[2] == 0xBF) start = 3;
    return std::string(m_bytes.begin() + static_cast<std::ptrdiff_t>(start), m_bytes.end());
}

// Swapping with an empty temporary releases the buffer at once, whereas clear() would keep its
// capacity.
void TextAsset::OnDestroy() { std::vector<std::uint8_t>().swap(m_bytes); }

// ---- Texture2D ----

Texture2D::Texture2D(std::string name, int width, int height, std::vector<std::uint8_t> pixels)
    : Asset(AssetKind::Texture, std::move(name)),
      m_width(std::max(width, 0)),
      m_height(std::max(height, 0)),
      m_pixels(std::move(pixels)) {
    // Makes the buffer match the size exactly: a 2x2 texture needs 16 bytes, so 10 bytes gain 6
    // zeros and 20 are cut to 16. GetPixel indexes without a further check because of this. The
    // sides are widened before multiplying so that the product is not computed in int.
    m_pixels.resize(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 4, 0);
}

Color32 Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || m_pixels.empty()) return {};
    // Rows are stored one after another, 4 bytes per pixel: with width 4, pixel (1, 2) starts at
    // byte (2 * 4 + 1) * 4 = 36.
    std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)) * 4;
    return {m_pixels[i], m_pixels[i + 1], m_pixels[i + 2], m_pixels[i + 3]};
}

// The sides go to zero together with the pixels, so the bounds test in GetPixel rejects every
// coordinate afterwards.
void Texture2D::OnDestroy() {
    std::vector<std::uint8_t>().swap(m_pixels);
    m_width = 0;
    m_height = 0;
}

// ---- AudioClip ----

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> samples)
    : Asset(AssetKind::Audio, std::move(name)), m_samples(std::move(samples)) {
    m_info.channels = std::max(channels, 0);
    m_info.frequency = std::max(frequency, 0);
    m_info.bitsPerSample = 32;
    // Rounds down to whole frames: 7 samples in 2 channels count as 3 frames. Zero channels give 0
    // frames instead of a division by zero.
    m_info.frames = m_info.channels > 0 ? static_cast<std::int64_t>(m_samples.size()) / m_info.channels : 0;
    m_info.decoded = true;
}

// Stores info as given, without comparing it to the samples, so the caller must pass a matching
// pair.
AudioClip::AudioClip(std::string name, Info info, std::vector<float> samples, std::vector<std::uint8_t> wav)
    : Asset(AssetKind::Audio, std::move(name)), m_info(info), m_samples(std::move(samples)), m_wav(std::move(wav)) {}

float AudioClip::length() const {
    if (m_info.frequency <= 0) return 0.0f;
    // Dividing as double keeps the fraction: 66150 frames at 44100 give 1.5 seconds.
    return static_cast<float>(static_cast<double>(m_info.frames) / m_info.frequency);
}

// Gives one integer per stored sample in the same interleaved order; NaN and infinities become 0.
std::vector<std::int16_t> AudioClip::GetDataInt16() const {
    std::vector<std::int16_t> out(m_samples.size());
    for (std::size_t i = 0; i < m_samples.size(); ++i) {
        // The inverse of decoding (value / 32768), so 16-bit data round-trips exactly.
        float s = std::isfinite(m_samples[i]) ? m_samples[i] : 0.0f;
        long v = std::lrint(std::clamp(s, -1.0f, 1.0f) * 32768.0f);
        // Full scale 1.0 becomes 32768, one above the 16-bit maximum, so it is held to 32767; -1.0
        // fits as -32768.
        out[i] = static_cast<std::int16_t>(std::clamp(v, -32768L, 32767L));
    }
    return out;
}

void AudioClip::OnDestroy() {
    std::vector<float>().swap(m_samples);
    std::vector<std::uint8_t>().swap(m_wav);
    // Resetting the info makes isDecoded() false and length() 0, in line with the emptied buffers.
    m_info = Info{};
}

// ---- ObjectTemplate ----

const TemplateComponent* TemplateNode::FindComponent(std::string_view type) const {
    // The result points into the components vector, so it must not be kept across changes to that
    // vector.
    for (const auto& c : components)
        if (c.type == type) return &c;
    return nullptr;
}

ObjectTemplate::ObjectTemplate(std::string name, TemplateNode root, nlohmann::json source)
    : Asset(AssetKind::ObjectTemplate, std::move(name)), m_root(std::move(root)), m_source(std::move(source)) {}

void ObjectTemplate::OnDestroy() {
    m_root = TemplateNode{};
    m_source = nlohmann::json();
}

// ---- Material ----

Material::Material(std::string name, std::string shaderName)
    : Asset(AssetKind::Material, std::move(name)), m_shaderName(std::move(shaderName)) {}

// Properties are copied by value, so setting one on the copy leaves this material alone. Texture
// objects are shared, since the slots hold shared pointers.
std::shared_ptr<Material> Material::Clone() const {
    auto copy = std::make_shared<Material>(name(), m_shaderName);
    copy->m_renderQueue = m_renderQueue;
    copy->m_props = m_props;
    return copy;
}

bool Material::HasProperty(const std::string& name) const { return m_props.count(name) != 0; }

// Names come out in sorted order, the map's own order, not in the order they were set.
std::vector<std::string> Material::GetPropertyNames() const {
    std::vector<std::string> names;
    names.reserve(m_props.size());
    for (const auto& [k, v] : m_props) names.push_back(k);
    return names;
}

// An Int property is converted, while vectors and textures read as 0.
float Material::GetFloat(const std::string& name) const {
    auto it = m_props.find(name);
    if (it == m_props.end()) return 0.0f;
    if (it->second.type == PropType::Float) return it->second.f;
    if (it->second.type == PropType::Int) return static_cast<float>(it->second.i);
    return 0.0f;
}

int Material::GetInt(const std::string& name) const {
    auto it = m_props.find(name);
    if (it == m_props.end()) return 0;
    if (it->second.type == PropType::Int) return it->second.i;
    // The cast drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2.
    if (it->second.type == PropType::Float) return static_cast<int>(it->second.f);
    return 0;
}

Material::Vector4 Material::GetVector(const std::string& name) const {
    auto it = m_props.find(name);
    if (it == m_props.end() || it->second.type != PropType::Vector) return {0, 0, 0, 0};
    return it->second.v;
}

// The pointer refers to the stored slot, so it sees later setter changes and dangles once
// OnDestroy clears the map.
const Material::TextureSlot* Material::GetTexture(const std::string& name) const {
    auto it = m_props.find(name);
    if (it == m_props.end() || it->second.type != PropType::Texture) return nullptr;
    return &it->second.tex;
}

// Finds or creates the property and makes it the requested type. A type change resets every field,
// so SetFloat on a texture property drops its texture, scale and offset. With the type unchanged,
// the other fields survive, which lets the texture setters each change one part of a slot.
Material::Property& Material::Slot(const std::string& name, PropType type) {
    Property& p = m_props[name];
    if (p.type != type) {
        p = Property{};
        p.type = type;
    }
    return p;
}

void Material::SetFloat(const std::string& name, float value) { Slot(name, PropType::Float).f = value; }
void Material::SetInt(const std::string& name, int value) { Slot(name, PropType::Int).i = value; }
void Material::SetVector(const std::string& name, Vector4 value) { Slot(name, PropType::Vector).v = value; }
void Material::SetTexture(const std::string& name, std::shared_ptr<Texture2D> texture) {
    auto& slot = Slot(name, PropType::Texture).tex;
    // The name is read before the pointer is moved away. A null texture clears the object but
    // keeps the name already in the slot.
    if (texture) slot.textureName = texture->name();
    slot.texture = std::move(texture);
}
void Material::SetTextureName(const std::string& name, std::string textureName) {
    Slot(name, PropType::Texture).tex.textureName = std::move(textureName);
}
// On an unknown name this creates a texture slot with no name or object, and HasProperty then
// reports true.
void Material::SetTextureScale(const std::string& name, Vector2 scale) { Slot(name, PropType::Texture).tex.scale = scale; }
void Material::SetTextureOffset(const std::string& name, Vector2 offset) {
    Slot(name, PropType::Texture).tex.offset = offset;
}

void Material::OnDestroy() { m_props.clear(); }

// ---- Shader ----

Shader::Shader(std::string name, int renderQueue, std::vector<Property> properties)
    : Asset(AssetKind::Shader, std::move(name)), m_renderQueue(renderQueue), m_properties(std::move(properties)) {}

// Linear search; with duplicate names the lowest index wins.
int Shader::FindPropertyIndex(std::string_view name) const {
    for (std::size_t i = 0; i < m_properties.size(); ++i)
        if (m_properties[i].name == name) return static_cast<int>(i);
    return -1;
}

void Shader::OnDestroy() { m_properties.clear(); }

// ---- ShaderVariantCollection ----

ShaderVariantCollection::ShaderVariantCollection(std::string name, std::vector<Entry> shaders)
    : Asset(AssetKind::ShaderVariants, std::move(name)), m_shaders(std::move(shaders)) {}

// Sums the keyword sets over all entries: shaders with 3 and 2 sets give 5, and one without sets
// adds nothing.
int ShaderVariantCollection::variantCount() const {
    std::size_t n = 0;
    for (const auto& e : m_shaders) n += e.variants.size();
    return static_cast<int>(n);
}

void ShaderVariantCollection::OnDestroy() {
    m_shaders.clear();
    m_warmedUp = false;
}

// ---- AssetBundleManifest ----

AssetBundleManifest::AssetBundleManifest(std::string name, std::map<std::string, Entry> bundles)
    : Asset(AssetKind::Manifest, std::move(name)), m_bundles(std::move(bundles)) {}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
    std::vector<std::string> names;
    names.reserve(m_bundles.size());
    for (const auto& [k, v] : m_bundles) names.push_back(k);
    return names;
}

// Returns a copy of the stored list and does not walk the dependencies itself. An unknown bundle
// gives the same empty list as one without dependencies.
std::vector<std::string> AssetBundleManifest::GetAllDependencies(const std::string& bundleName) const {
    auto it = m_bundles.find(bundleName);
    return it == m_bundles.end() ? std::vector<std::string>{} : it->second.allDependencies;
}

std::vector<std::string> AssetBundleManifest::GetDirectDependencies(const std::string& bundleName) const {
    auto it = m_bundles.find(bundleName);
    return it == m_bundles.end() ? std::vector<std::string>{} : it->second.dependencies;
}

} // namespace Host
