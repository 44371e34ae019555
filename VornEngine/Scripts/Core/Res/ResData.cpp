/*
 * Hands out pooled key objects and turns them into the texts that records are cached under. The
 * Allocate variants leave the name their type does not use empty and all pass through Init, which
 * overwrites the three key fields, so nothing of an object's earlier use leaks into a new key.
 */
#include "Core/Res/ResData.h"

#include "Core/Pool/ObjectPool.h"
#include "host/TypeName.h"

HOST_TYPE_NAME(VornEngine::Core::ResData, "VornEngine.Core.ResData");

namespace VornEngine::Core {

std::string ToString(ResState state) {
    switch (state) {
    case ResState::Waiting: return "Waiting";
    case ResState::Loading: return "Loading";
    case ResState::Failed: return "Failed";
    case ResState::Ready: return "Ready";
    }
    return "Unknown";
}

std::string ToString(ResType type) {
    switch (type) {
    case ResType::Bundle: return "Bundle";
    case ResType::Asset: return "Asset";
    case ResType::Resource: return "Resource";
    }
    return "Unknown";
}

// Works byte by byte on A to Z without consulting the locale, so a key is the same on every
// machine and the bytes of non-ASCII characters stay as they are.
std::string ResKeyLower(const std::string& text) {
    std::string lower = text;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

std::string ResData::poolKey() const {
    switch (m_type) {
    case ResType::Bundle: return ResKeyLower(m_bundleName);
    // The asset name keeps its case: bundle "UI/Main" with asset "Icon" gives "ui/mainIcon", while
    // asset "icon" gives a different key.
    case ResType::Asset: return ResKeyLower(m_bundleName) + m_assetName;
    case ResType::Resource: return ResKeyLower(m_assetName);
    }
    // Reached only when m_type holds a value outside the enum.
    return {};
}

std::shared_ptr<ResData> ResData::Allocate(const std::string& assetName, const std::string& bundleName, ResType type) {
    std::shared_ptr<ResData> data = ObjectPool<ResData>::Instance()->Allocate();
    data->Init(assetName, bundleName, type);
    return data;
}

std::shared_ptr<ResData> ResData::AllocateBundle(const std::string& bundleName) {
    return Allocate(std::string(), bundleName, ResType::Bundle);
}

std::shared_ptr<ResData> ResData::AllocateAsset(const std::string& assetName, const std::string& bundleName) {
    return Allocate(assetName, bundleName, ResType::Asset);
}

std::shared_ptr<ResData> ResData::AllocateResource(const std::string& assetName) {
    return Allocate(assetName, std::string(), ResType::Resource);
}

void ResData::Init(const std::string& assetName, const std::string& bundleName, ResType type) {
    m_assetName = assetName;
    m_bundleName = bundleName;
    m_type = type;
}

void ResData::Recycle() {
    // The pool refuses a record it already holds; a key record has no other owner to tell.
    (void)ObjectPool<ResData>::Instance()->Recycle(shared_from_this());
}

} // namespace VornEngine::Core
