#pragma once
// Process-wide cache of the quads and materials sprite-sheet units share:
// one quad per (scaleX, scaleY), one material per sheet texture path.
//
//     auto* cache = SequenceFrameAssetCache::Instance();
//     SequenceFrameMeshAsset* quad = cache->GetMeshAsset(2, 1);          // 2 x 1 quad, uv 0..2 across
//     SequenceFrameMaterialAsset* mat = cache->GetMaterialAsset("Troop/walk");
//
// Entries are never released: whether they should go when no unit uses them
// is open, so ReleaseAsset does nothing and the assets do not count.
// Main thread only.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "Core/SequenceFrame/SequenceFrameAsset.h"
#include "Core/Singleton/ComponentSingleton.h"
#include "Core/Singleton/ComponentSingletonPath.h"

namespace VornEngine::Core {

class SequenceFrameAssetCache : public ComponentSingleton<SequenceFrameAssetCache> {
public:
    static constexpr ComponentSingletonPath componentSingletonPath{"VornEngine/SequenceFrameAssetCache"};
    static constexpr const char* kShaderName = "VornEngine/SequenceFrameUV";
    static constexpr int kRenderQueue = 3010;
    static constexpr const char* kMeshName = "sequence-frame-mesh";
    static constexpr const char* kMaterialName = "sequence-frame-material";

    SequenceFrameAssetCache() = default;

    /// The quad for that size, built on first request under the key
    /// scaleX * 10000 + scaleY: vertices (0,0,0), (0,sy,0), (sx,sy,0), (sx,0,0),
    /// each with the texture coordinate of its own (x, y), triangles 0-1-2 and 0-2-3.
    SequenceFrameMeshAsset* GetMeshAsset(int scaleX, int scaleY);
    /// The material for that sheet texture path, made on first request: shader
    /// "VornEngine/SequenceFrameUV", render queue 3010, name "sequence-frame-material".
    SequenceFrameMaterialAsset* GetMaterialAsset(const std::string& resName);
    /// Does nothing: cached assets stay for the life of the process.
    void ReleaseAsset(SequenceFrameAsset* asset) { (void)asset; }

    static int MeshKey(int scaleX, int scaleY) { return scaleX * 10000 + scaleY; }

    const std::map<std::string, std::unique_ptr<SequenceFrameMaterialAsset>>& mMaterialDict() const {
        return m_materialDict;
    }
    const std::map<int, std::unique_ptr<SequenceFrameMeshAsset>>& mMeshDict() const { return m_meshDict; }
    /// Created and kept empty: textures are held by the units that load them.
    const std::map<std::string, std::unique_ptr<SequenceFrameTextureAsset>>& mTextureDict() const {
        return m_textureDict;
    }
    /// Vertex and texture-coordinate arrays of the last quad built.
    const std::vector<glm::vec3>& vertices() const { return m_vertices; }
    const std::vector<glm::vec2>& uvs() const { return m_uvs; }

private:
    std::map<std::string, std::unique_ptr<SequenceFrameMaterialAsset>> m_materialDict;
    std::map<int, std::unique_ptr<SequenceFrameMeshAsset>> m_meshDict;
    std::map<std::string, std::unique_ptr<SequenceFrameTextureAsset>> m_textureDict;
    std::vector<glm::vec3> m_vertices;
    std::vector<glm::vec2> m_uvs;
};

} // namespace VornEngine::Core
