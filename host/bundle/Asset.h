#pragma once
// Base of every loadable asset (text, texture, audio clip, template, material,
// shader, manifest). Assets are shared_ptr-held; unloading an asset destroys it
// in place: every holder then sees isValid() == false and an emptied payload.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Host {

/// Kind of an asset, as stored in a bundle's table of contents (one byte).
enum class AssetKind : std::uint8_t {
    Text = 1,            // TextAsset, UTF-8 text
    Bytes = 2,           // TextAsset, opaque bytes (".bytes" files, scripts)
    Texture = 3,         // Texture2D
    Audio = 4,           // AudioClip (WAV)
    ObjectTemplate = 5,  // ObjectTemplate (JSON scene-object description)
    Material = 6,        // Material (JSON)
    Shader = 7,          // Shader (JSON)
    ShaderVariants = 8,  // ShaderVariantCollection (JSON)
    Manifest = 9,        // AssetBundleManifest (JSON)
};

/// Lower-case name of a kind: "text", "bytes", "texture", "audio", "template",
/// "material", "shader", "shadervariants", "manifest".
std::string ToString(AssetKind kind);
/// Kind for a name given by AssetKindName; none for anything else.
std::optional<AssetKind> ParseAssetKind(std::string_view name);
/// True for the byte values of the enumeration above.
bool IsKnownAssetKind(std::uint8_t value);

class Asset;
namespace detail {
/// Whoever caches loaded assets (a bundle, the built-in resources) and must
/// forget one when it is destroyed.
class AssetOwner {
public:
    virtual ~AssetOwner() = default;
    /// Drops the cache entry holding obj, if any. Main thread.
    virtual void Forget(const Asset* obj) = 0;
};
void AttachOwner(Asset& obj, std::weak_ptr<AssetOwner> owner);
} // namespace detail

class Asset {
public:
    Asset(AssetKind kind, std::string name);
    virtual ~Asset();
    Asset(const Asset&) = delete;
    Asset& operator=(const Asset&) = delete;

    /// The asset's name (see docs/bundle-format.md for where it comes from). Main thread.
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    AssetKind kind() const { return m_kind; }

    /// False once the asset was destroyed (unloaded). Any thread.
    bool isValid() const { return !m_destroyed.load(std::memory_order_acquire); }
    bool destroyed() const { return !isValid(); }

    /// True only for scene-object templates, which are never unloaded one by one.
    virtual bool isTemplate() const { return false; }

    /// Destroys the asset: marks it invalid, frees its payload and removes it
    /// from the cache that loaded it, so a later load makes a fresh object.
    /// Idempotent. Main thread.
    void Destroy();

protected:
    /// Frees the payload; called once by Destroy.
    virtual void OnDestroy() {}

private:
    friend void detail::AttachOwner(Asset& obj, std::weak_ptr<detail::AssetOwner> owner);

    AssetKind m_kind;
    std::string m_name;
    std::atomic<bool> m_destroyed{false};
    std::weak_ptr<detail::AssetOwner> m_owner;
};

} // namespace Host
