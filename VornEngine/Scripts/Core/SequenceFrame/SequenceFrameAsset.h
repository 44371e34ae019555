#pragma once
// The shared pieces a sprite-sheet unit draws with: a quad per size and a
// material per sheet texture. They are handed out by SequenceFrameAssetCache
// and live for the rest of the process; the reference-count operations exist
// for callers that pair them, but do not count (see SequenceFrameAssetCache).
// Main thread only.
#include <memory>

#include "Core/Pool/SimpleRef.h"
#include "host/bundle/Assets.h"
#include "host/render/Mesh.h"

namespace VornEngine::Core {

class SequenceFrameAsset : public Ref::IRef {
public:
    ~SequenceFrameAsset() override = default;
    /// Always 0: Retain and Release do nothing.
    int refCount() const override { return mRefCount; }
    void Retain() override {}
    void Release() override {}

protected:
    SequenceFrameAsset() = default;
    int mRefCount = 0;
};

/// A quad named "sequence-frame-mesh".
class SequenceFrameMeshAsset : public SequenceFrameAsset {
public:
    explicit SequenceFrameMeshAsset(std::shared_ptr<Host::Mesh> mesh) : m_mesh(std::move(mesh)) {}
    const std::shared_ptr<Host::Mesh>& mesh() const { return m_mesh; }

private:
    std::shared_ptr<Host::Mesh> m_mesh;
};

/// A material shared by every unit drawing the same sheet.
class SequenceFrameMaterialAsset : public SequenceFrameAsset {
public:
    explicit SequenceFrameMaterialAsset(std::shared_ptr<Host::Material> material) : m_material(std::move(material)) {}
    const std::shared_ptr<Host::Material>& material() const { return m_material; }

private:
    std::shared_ptr<Host::Material> m_material;
};

/// Placeholder for a cached texture; carries nothing.
class SequenceFrameTextureAsset : public SequenceFrameAsset {};

} // namespace VornEngine::Core
