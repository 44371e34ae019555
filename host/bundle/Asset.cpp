/*
 * Maps asset kinds to names and back, and carries out the one-time destruction of an asset
 * together with its removal from the owner's cache.
 */
#include "host/bundle/Asset.h"

#include <array>

namespace Host {

namespace {
struct KindName {
    AssetKind kind;
    const char* name;
};
// The three lookups below all read this table, so a kind without a row is named "unknown", cannot
// be parsed and counts as an unknown byte.
constexpr std::array<KindName, 9> KIND_NAMES{{
    {AssetKind::Text, "text"},
    {AssetKind::Bytes, "bytes"},
    {AssetKind::Texture, "texture"},
    {AssetKind::Audio, "audio"},
    {AssetKind::ObjectTemplate, "template"},
    {AssetKind::Material, "material"},
    {AssetKind::Shader, "shader"},
    {AssetKind::ShaderVariants, "shadervariants"},
    {AssetKind::Manifest, "manifest"},
}};
} // namespace

std::string ToString(AssetKind kind) {
    for (const auto& k : KIND_NAMES)
        if (k.kind == kind) return k.name;
    return "unknown";
}

// The match is exact, so "Text" yields nothing.
std::optional<AssetKind> ParseAssetKind(std::string_view name) {
    for (const auto& k : KIND_NAMES)
        if (name == k.name) return k.kind;
    return std::nullopt;
}

bool IsKnownAssetKind(std::uint8_t value) {
    for (const auto& k : KIND_NAMES)
        if (static_cast<std::uint8_t>(k.kind) == value) return true;
    return false;
}

Asset::Asset(AssetKind kind, std::string name) : m_kind(kind), m_name(std::move(name)) {}

Asset::~Asset() = default;

void Asset::Destroy() {
    // The exchange lets only the first call through and marks the asset invalid before its payload
    // is freed.
    if (m_destroyed.exchange(true, std::memory_order_acq_rel)) return;
    OnDestroy();
    // Last: the owner may hold the only reference to this object, so nothing
    // of this object is touched after Forget returns.
    if (auto owner = m_owner.lock()) owner->Forget(this);
}

namespace detail {
// Held weakly, so an asset may outlive its owner; Destroy then skips Forget.
void AttachOwner(Asset& obj, std::weak_ptr<AssetOwner> owner) { obj.m_owner = std::move(owner); }
} // namespace detail

} // namespace Host
