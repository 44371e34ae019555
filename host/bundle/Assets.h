#pragma once
// The asset types a bundle or the built-in resources hand out. All are plain
// data once loaded; every accessor is main-thread unless it says otherwise.
// After Destroy() the payload accessors return empty data.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/bundle/Asset.h"

namespace Host {

/// Text or opaque bytes (kinds Text and Bytes).
class TextAsset : public Asset {
public:
    TextAsset(std::string name, std::vector<std::uint8_t> bytes, AssetKind kind = AssetKind::Text);
    /// The bytes as UTF-8 text; a leading UTF-8 byte-order mark is skipped.
    std::string text() const;
    /// The stored bytes, unchanged (a byte-order mark included).
    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }

protected:
    void OnDestroy() override;

private:
    std::vector<std::uint8_t> m_bytes;
};

/// 8-bit RGBA colour.
struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Color32&) const = default;
};

/// A 2D texture held as RGBA8 pixels, row 0 at the top.
class Texture2D : public Asset {
public:
    /// pixels must hold width * height * 4 bytes (shorter input is padded with zeros).
    Texture2D(std::string name, int width, int height, std::vector<std::uint8_t> pixels);
    int width() const { return m_width; }
    int height() const { return m_height; }
    const std::vector<std::uint8_t>& pixels() const { return m_pixels; }
    /// Pixel at (x, y), y = 0 the top row; transparent black outside the texture.
    Color32 GetPixel(int x, int y) const;

protected:
    void OnDestroy() override;

private:
    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_pixels;
};

/// A sound clip. PCM and float WAV files are decoded into interleaved float
/// samples in [-1, 1]; other encodings keep their format facts and raw bytes
/// only (isDecoded() false).
class AudioClip : public Asset {
public:
    struct Info {
        int channels = 0;
        int frequency = 0;          // sample frames per second
        int bitsPerSample = 0;
        std::int64_t frames = 0;    // sample frames per channel
        bool decoded = false;
    };
    /// A clip made in code from interleaved samples.
    AudioClip(std::string name, int channels, int frequency, std::vector<float> samples);
    /// A clip read from a WAV file (see BundleCodec::DecodeWav).
    AudioClip(std::string name, Info info, std::vector<float> samples, std::vector<std::uint8_t> wav);

    /// Length in seconds (frames / frequency; 0 without a frequency).
    float length() const;
    int channels() const { return m_info.channels; }
    int frequency() const { return m_info.frequency; }
    /// Sample frames per channel.
    std::int64_t samples() const { return m_info.frames; }
    int bitsPerSample() const { return m_info.bitsPerSample; }
    bool isDecoded() const { return m_info.decoded; }
    /// Interleaved samples (channels * samples() values) in [-1, 1]; empty when not decoded.
    const std::vector<float>& data() const { return m_samples; }
    /// The same samples as 16-bit integers.
    std::vector<std::int16_t> GetDataInt16() const;
    /// The WAV file bytes the clip was read from (empty for clips made in code).
    const std::vector<std::uint8_t>& wavBytes() const { return m_wav; }

protected:
    void OnDestroy() override;

private:
    Info m_info;
    std::vector<float> m_samples;
    std::vector<std::uint8_t> m_wav;
};

/// One component of a template node: its type name and serialized fields.
struct TemplateComponent {
    std::string type;
    nlohmann::json fields = nlohmann::json::object();
};

/// One scene object of a template, with its children.
struct TemplateNode {
    std::string name;
    bool active = true;
    std::string tag;
    int layer = 0;
    std::vector<TemplateComponent> components;
    std::vector<TemplateNode> children;

    /// The first component of that type name, or null.
    const TemplateComponent* FindComponent(std::string_view type) const;
};

/// A scene-object template (kind ObjectTemplate): a tree of named objects with
/// component type names and fields. Scene code instantiates it.
class ObjectTemplate : public Asset {
public:
    ObjectTemplate(std::string name, TemplateNode root, nlohmann::json source);
    const TemplateNode& root() const { return m_root; }
    /// The JSON description as stored.
    const nlohmann::json& json() const { return m_source; }
    bool isTemplate() const override { return true; }
    /// The "is template" test: true when obj is a scene-object template.
    static bool IsTemplate(const Asset* obj) { return obj && obj->isTemplate(); }

protected:
    void OnDestroy() override;

private:
    TemplateNode m_root;
    nlohmann::json m_source;
};

/// A material: shader name, render queue and named properties. Properties
/// are floats, ints, 4-vectors (colours) and texture slots (texture name or
/// object, scale, offset).
class Material : public Asset {
public:
    using Vector4 = std::array<float, 4>;
    using Vector2 = std::array<float, 2>;
    struct TextureSlot {
        std::string textureName;
        std::shared_ptr<Texture2D> texture;
        Vector2 scale{1.0f, 1.0f};
        Vector2 offset{0.0f, 0.0f};
    };
    static constexpr int DEFAULT_RENDER_QUEUE = 2000;

    Material(std::string name, std::string shaderName);
    /// A copy with the same shader, queue and properties (a renderer's own instance).
    std::shared_ptr<Material> Clone() const;

    const std::string& shaderName() const { return m_shaderName; }
    void setShaderName(std::string shader) { m_shaderName = std::move(shader); }
    int renderQueue() const { return m_renderQueue; }
    void setRenderQueue(int queue) { m_renderQueue = queue; }

    bool HasProperty(const std::string& name) const;
    std::vector<std::string> GetPropertyNames() const;
    /// Getters return 0 / zero vector / empty slot when the property is missing or of another type.
    float GetFloat(const std::string& name) const;
    int GetInt(const std::string& name) const;
    Vector4 GetVector(const std::string& name) const;
    const TextureSlot* GetTexture(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    void SetInt(const std::string& name, int value);
    void SetVector(const std::string& name, Vector4 value);
    void SetTexture(const std::string& name, std::shared_ptr<Texture2D> texture);
    void SetTextureName(const std::string& name, std::string textureName);
    void SetTextureScale(const std::string& name, Vector2 scale);
    void SetTextureOffset(const std::string& name, Vector2 offset);

protected:
    void OnDestroy() override;

private:
    enum class PropType { Float, Int, Vector, Texture };
    struct Property {
        PropType type = PropType::Float;
        float f = 0.0f;
        int i = 0;
        Vector4 v{0, 0, 0, 0};
        TextureSlot tex;
    };
    Property& Slot(const std::string& name, PropType type);

    std::string m_shaderName;
    int m_renderQueue = DEFAULT_RENDER_QUEUE;
    std::map<std::string, Property> m_props;
};

/// A shader description: its name (e.g. "VornEngine/SequenceFrameUV"), render
/// queue and declared properties.
class Shader : public Asset {
public:
    struct Property {
        std::string name;
        std::string type;  // "float", "int", "range", "color", "vector", "texture"
        nlohmann::json defaultValue;
    };
    Shader(std::string name, int renderQueue, std::vector<Property> properties);
    int renderQueue() const { return m_renderQueue; }
    const std::vector<Property>& properties() const { return m_properties; }
    /// Index of a declared property, -1 when missing.
    int FindPropertyIndex(std::string_view name) const;

protected:
    void OnDestroy() override;

private:
    int m_renderQueue;
    std::vector<Property> m_properties;
};

/// A list of shaders with the keyword sets to prepare ahead of use.
class ShaderVariantCollection : public Asset {
public:
    struct Entry {
        std::string shader;
        std::vector<std::vector<std::string>> variants;  // keyword sets
    };
    ShaderVariantCollection(std::string name, std::vector<Entry> shaders);
    const std::vector<Entry>& shaders() const { return m_shaders; }
    int shaderCount() const { return static_cast<int>(m_shaders.size()); }
    int variantCount() const;
    /// Prepares every variant; headless, this only records that it happened.
    void WarmUp() { m_warmedUp = true; }
    bool isWarmedUp() const { return m_warmedUp; }

protected:
    void OnDestroy() override;

private:
    std::vector<Entry> m_shaders;
    bool m_warmedUp = false;
};

} // namespace Host
