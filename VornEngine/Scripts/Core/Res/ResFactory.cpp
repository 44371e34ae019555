/*
 * Chooses the record class by the key's type; a value outside the enum leaves the switch and gives
 * null, which ResCache::Get does not store.
 */
#include "Core/Res/ResFactory.h"

#include "Core/Res/AssetRes.h"
#include "Core/Res/BundleRes.h"
#include "Core/Res/ResourceRes.h"

namespace VornEngine::Core {

std::shared_ptr<Res> ResFactory::Create(const ResData& data) {
    switch (data.m_type) {
    case ResType::Bundle: return BundleRes::Allocate(data);
    case ResType::Asset: return AssetRes::Allocate(data);
    case ResType::Resource: return ResourceRes::Allocate(data);
    }
    return nullptr;
}

} // namespace VornEngine::Core
