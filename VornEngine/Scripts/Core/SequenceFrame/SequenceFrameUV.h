#pragma once
// One layer of a sprite-sheet clip: loads the sheet texture, shows it on a
// shared quad on a child "Unit-UV", and hands the shader its parameters. The
// frame itself is chosen on the graphics side from the time and these
// parameters, so the unit only sends them when it starts, pauses or changes;
// while it plays it does no work per frame (only a pending delay counts down).
//
// With `optimize` (the default) every unit of a sheet shares one material
// and sends its own values through a per-renderer property block:
//   "_MainTex_ST" (1/scaleX, 1/scaleY, 1, 1), "_Speed", "_SpeedScale" (0 when
//   paused), "_Column" = vertical, "_Row" = horizontal, "_MainTex" = texture.
// Without it the same values go onto the renderer's own material copy, the
// tiling as the "_MainTex" texture scale.
//
// Main thread only; texture loads complete through the resource system's
// main-thread callbacks.
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "Core/SequenceFrame/SequenceFrameUVClip.h"
#include "host/render/MaterialPropertyBlock.h"
#include "host/render/Renderer.h"
#include "host/scene/Component.h"
#include "host/scene/Object.h"

namespace Host {
class Texture2D;
} // namespace Host

namespace VornEngine::Core {

class AssetBundleLoader;
class SequenceFrameMeshAsset;
class SequenceFrameMaterialAsset;

class SequenceFrameUV : public Host::ScriptBehaviour {
    HOST_COMPONENT(SequenceFrameUV, "VornEngine.Core.SequenceFrameUV")
    SequenceFrameUV() = default;
    /// A copy carries the settings only; the copy loads and builds its own.
    SequenceFrameUV(const SequenceFrameUV& other);
    SequenceFrameUV& operator=(const SequenceFrameUV&) = delete;

    /// Switches to a unit. Same sheet as the loaded one: take the unit, rebuild
    /// the quad when the size changed, then Play(delay). Otherwise load the
    /// unit's sheet and, once it has arrived, SetTexture and (unless paused) Play(delay).
    void Play(const SequenceFrameUVClipUnit& clipUnit);
    /// Starts the current unit after `delay` seconds of scaled time, frozen
    /// ("_SpeedScale" 0) until then; places the unit from its space.
    void Play(float delay);
    void Play() { Play(0.0f); }
    /// Freezes the unit until the next Play (a pending delay is dropped).
    void Pause();
    /// Shows or hides the unit's object.
    void SetActive(bool active);
    /// Keeps the texture, builds the quad on first use and sends the
    /// parameters when the texture is not null.
    void SetTexture(std::shared_ptr<Host::Texture2D> texture);

    bool hasClipUnit() const { return m_hasClipUnit; }
    const SequenceFrameUVClipUnit& clipUnit() const { return m_clipUnit; }
    bool asyncLoad = true;
    /// Parameters through the property block on the shared material (true) or
    /// on the renderer's own material copy (false).
    bool optimize = true;

    bool isPlaying() const { return m_isPlaying; }
    bool isPause() const { return m_isPause; }
    bool isWaitDealy() const { return m_isWaitDealy; }
    float mDealy() const { return m_dealy; }
    const glm::vec3& m_scale() const { return m_scaleValue; }
    const std::shared_ptr<Host::Texture2D>& texture() const { return m_texture; }
    /// The child that carries the quad (null before the first texture).
    Host::GameObject* uvObject() const { return m_uvObject.Get(); }
    Host::MeshFilter* meshFilter() const { return m_meshFilter.Get(); }
    Host::MeshRenderer* meshRenderer() const { return m_renderer.Get(); }
    SequenceFrameMeshAsset* meshAsset() const { return m_meshAsset; }
    SequenceFrameMaterialAsset* materialAsset() const { return m_materialAsset; }
    const Host::MaterialPropertyBlock& propertyBlock() const { return m_block; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void LoadTexture();
    void OnTextureLoaded(bool ready);
    void BuildMesh();
    void RebuildMesh();
    void SendParameters();
    void ApplyPlacement();
    void ReleaseLoader();

    SequenceFrameUVClipUnit m_clipUnit;
    bool m_hasClipUnit = false;
    std::shared_ptr<Host::Texture2D> m_texture;
    std::string m_textureFor;  // the sheet path m_texture was loaded for
    std::shared_ptr<AssetBundleLoader> m_loader;
    unsigned m_loadSerial = 0;
    float m_dealy = 0.0f;
    bool m_isWaitDealy = false;
    bool m_isPlaying = false;
    bool m_isPause = false;
    bool m_pausedByCaller = false;  // Pause() called since the last Play
    Host::WeakRef<Host::GameObject> m_uvObject;
    Host::WeakRef<Host::MeshFilter> m_meshFilter;
    Host::WeakRef<Host::MeshRenderer> m_renderer;
    SequenceFrameMeshAsset* m_meshAsset = nullptr;
    SequenceFrameMaterialAsset* m_materialAsset = nullptr;
    Host::MaterialPropertyBlock m_block;
    glm::vec3 m_scaleValue{1.0f};
};

} // namespace VornEngine::Core
