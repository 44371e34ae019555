/*
 * Builds a quad or material on the first request for its key and returns the same object for later
 * ones. The maps own the assets and callers get plain pointers, which they must not delete.
 */
#include "Core/SequenceFrame/SequenceFrameAssetCache.h"

#include "host/Log.h"
#include "host/TypeName.h"
#include "host/render/ShaderLibrary.h"

HOST_TYPE_NAME(VornEngine::Core::SequenceFrameAssetCache, "VornEngine.Core.SequenceFrameAssetCache");
HOST_TYPE_NAME(VornEngine::ComponentSingleton<VornEngine::Core::SequenceFrameAssetCache>,
               "VornEngine.ComponentSingleton`1[VornEngine.Core.SequenceFrameAssetCache]");

namespace VornEngine::Core {

SequenceFrameMeshAsset* SequenceFrameAssetCache::GetMeshAsset(int scaleX, int scaleY) {
    const int key = MeshKey(scaleX, scaleY);
    if (auto it = m_meshDict.find(key); it != m_meshDict.end()) return it->second.get();

    const float sx = static_cast<float>(scaleX);
    const float sy = static_cast<float>(scaleY);
    // For GetMeshAsset(2, 1) the key is 20001 and the corners are (0,0), (0,1), (2,1), (2,0).
    m_vertices = {{0.0f, 0.0f, 0.0f}, {0.0f, sy, 0.0f}, {sx, sy, 0.0f}, {sx, 0.0f, 0.0f}};
    // Coordinates past 1 repeat the sheet; the tiling sent with the parameters
    // brings one frame back to the unit square.
    m_uvs = {{0.0f, 0.0f}, {0.0f, sy}, {sx, sy}, {sx, 0.0f}};
    auto mesh = std::make_shared<Host::Mesh>(kMeshName);
    mesh->SetVertices(m_vertices);
    mesh->SetUV(m_uvs);
    // Both triangles share the diagonal 0-2 and wind the same way; reversing the order of one
    // would make it face away from the other.
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    auto asset = std::make_unique<SequenceFrameMeshAsset>(std::move(mesh));
    // Taken before the move below empties `asset`; the object itself stays where it is, so the
    // pointer remains good.
    SequenceFrameMeshAsset* raw = asset.get();
    m_meshDict.emplace(key, std::move(asset));
    return raw;
}

// The path serves only as the cache key: no texture is loaded or set on the material here.
SequenceFrameMaterialAsset* SequenceFrameAssetCache::GetMaterialAsset(const std::string& resName) {
    if (auto it = m_materialDict.find(resName); it != m_materialDict.end()) return it->second.get();

    // A missing shader is logged, yet the material is still made under the constant's name and
    // cached, so the error appears once per path and not on every request.
    std::string shaderName = kShaderName;
    if (std::shared_ptr<Host::Shader> shader = Host::ShaderLibrary::Find(kShaderName)) shaderName = shader->name();
    else Host::Debug::LogError(std::string("SequenceFrameAssetCache shader not found: ") + kShaderName);
    auto material = std::make_shared<Host::Material>(kMaterialName, shaderName);
    material->setRenderQueue(kRenderQueue);
    auto asset = std::make_unique<SequenceFrameMaterialAsset>(std::move(material));
    SequenceFrameMaterialAsset* raw = asset.get();
    m_materialDict.emplace(resName, std::move(asset));
    return raw;
}

} // namespace VornEngine::Core
