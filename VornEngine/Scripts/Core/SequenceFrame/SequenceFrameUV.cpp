/*
 * Turns a clip unit into a drawn, running quad. Playing a unit stores it and either reuses the
 * texture in hand or starts a load, whose listener ends in OnTextureLoaded; from there SetTexture
 * builds the child quad and Play(delay) starts it. Every change of state ends in SendParameters,
 * which does nothing until a renderer and a unit exist. A serial number and a weak reference
 * decide whether a load result still counts, and m_pausedByCaller carries a pause across a load
 * that is still under way.
 */
#include "Core/SequenceFrame/SequenceFrameUV.h"

#include <algorithm>

#include "Core/Res/AssetBundleLoader.h"
#include "Core/SequenceFrame/SequenceFrameAssetCache.h"
#include "host/Log.h"
#include "host/Time.h"
#include "host/bundle/Assets.h"
#include "host/scene/GameObject.h"
#include "host/scene/Transform.h"

namespace VornEngine::Core {
namespace {

constexpr const char* kUVObjectName = "Unit-UV";

// Sizes below 1 would divide the tiling by zero (or flip it); authoring data
// with such a size is drawn 1 wide instead.
SequenceFrameUVClipUnit Checked(SequenceFrameUVClipUnit unit) {
    // The unit is a by-value copy, so the caller's table keeps its own numbers. Only the side that
    // is too small is raised: 0x4 becomes 1x4.
    if (unit.scaleX < 1 || unit.scaleY < 1) {
        Host::Debug::LogError("SequenceFrameUV invalid size " + std::to_string(unit.scaleX) + "x" +
                              std::to_string(unit.scaleY) + ", drawn as 1x1 minimum. res: " + unit.textureRes);
        unit.scaleX = std::max(unit.scaleX, 1);
        unit.scaleY = std::max(unit.scaleY, 1);
    }
    return unit;
}

} // namespace

// Everything not named here starts from its default, so the weak references are empty and the
// first texture goes through BuildMesh, which looks for the copied child.
SequenceFrameUV::SequenceFrameUV(const SequenceFrameUV& other)
    : Host::ScriptBehaviour(other), asyncLoad(other.asyncLoad), optimize(other.optimize) {}

void SequenceFrameUV::Play(const SequenceFrameUVClipUnit& clipUnit) {
    // Checked before it is stored: m_clipUnit is written only in this method, so the divisions by
    // scaleX and scaleY elsewhere rely on both being at least 1.
    SequenceFrameUVClipUnit next = Checked(clipUnit);
    // m_textureFor is filled only by a successful load, so a unit whose sheet failed does not
    // match here and asks for the load again.
    if (m_hasClipUnit && m_texture && next.textureRes == m_textureFor) {
        const SequenceFrameUVClipUnit previous = m_clipUnit;
        m_clipUnit = std::move(next);
        // The mesh depends on the size alone. Changed speed, frame counts or flips reach the
        // renderer and the child through the Play call that follows.
        if (previous.scaleX != m_clipUnit.scaleX || previous.scaleY != m_clipUnit.scaleY) RebuildMesh();
        Play(m_clipUnit.delay);
        return;
    }
    // Both members must be set before LoadTexture: a synchronous load runs SendParameters inside
    // that call, and it returns early while m_hasClipUnit is false.
    m_clipUnit = std::move(next);
    m_hasClipUnit = true;
    // The delay of the unit being left no longer applies; the new one starts
    // when its sheet arrives.
    m_isWaitDealy = false;
    LoadTexture();
}

void SequenceFrameUV::LoadTexture() {
    ReleaseLoader();
    // Until the new sheet arrives nothing of the old one may be reused for it.
    m_texture.reset();
    m_textureFor.clear();
    // Only the load last asked for may deliver; a given-back loader also drops its listener.
    const unsigned serial = ++m_loadSerial;
    // Held weakly because the component may be destroyed while the load is under way; Get() then
    // gives null and the result is dropped.
    Host::WeakRef<SequenceFrameUV> self(this);
    ResNotificationListener listener([self, serial](bool ready, Res*) {
        SequenceFrameUV* unit = self.Get();
        // If load 1 is still pending when load 2 is asked for, the serial is 2 and the result
        // carrying 1 is ignored. An empty m_loader means that the load was given back.
        if (unit && unit->m_loadSerial == serial && unit->m_loader) unit->OnTextureLoaded(ready);
    });
    try {
        // Stored before the load is started, since the listener and OnTextureLoaded both need
        // m_loader, even when the result comes synchronously.
        m_loader = AssetBundleLoader::Allocate(m_clipUnit.textureRes, listener);
    } catch (const ResMappingError&) {
        // Logged by the mapping; the unit stays without a sheet.
        OnTextureLoaded(false);
        return;
    }
    // Synchronously the listener has handled the result before LoadSync returns.
    if (asyncLoad) m_loader->LoadAsync();
    else m_loader->LoadSync();
}

void SequenceFrameUV::OnTextureLoaded(bool ready) {
    std::shared_ptr<Host::Texture2D> texture;
    // The loader is kept after it has delivered; ReleaseLoader gives it back when another sheet is
    // loaded or the component is destroyed.
    if (ready && m_loader && m_loader->assetRes()) texture = m_loader->assetRes()->GetAsset<Host::Texture2D>();
    if (!texture) {
        Host::Debug::LogError("SequenceFrameUV Texture load failed. res: " + m_clipUnit.textureRes);
        // Nothing is drawn for a unit without its sheet.
        if (Host::GameObject* uv = m_uvObject.Get()) uv->SetActive(false);
        return;
    }
    m_textureFor = m_clipUnit.textureRes;
    // Undoes the hiding done by an earlier failed load.
    if (Host::GameObject* uv = m_uvObject.Get()) uv->SetActive(true);
    // Comes before Play because SetTexture creates the renderer on first use, and Play's
    // parameters would have nowhere to go without it.
    SetTexture(texture);
    // After a Pause() during the load the unit stays frozen on its new sheet: SetTexture has
    // already sent a speed scale of 0.
    if (!m_pausedByCaller) Play(m_clipUnit.delay);
}

void SequenceFrameUV::SetTexture(std::shared_ptr<Host::Texture2D> texture) {
    m_texture = std::move(texture);
    if (!m_uvObject) BuildMesh();
    if (m_texture) SendParameters();
}

void SequenceFrameUV::BuildMesh() {
    m_meshAsset = SequenceFrameAssetCache::Instance()->GetMeshAsset(m_clipUnit.scaleX, m_clipUnit.scaleY);
    // A copied unit finds the copied child; it is reused rather than doubled.
    Host::GameObject* uv = nullptr;
    if (Host::Transform* found = transform()->Find(kUVObjectName)) uv = found->gameObject();
    if (!uv) {
        uv = Host::GameObject::Create(kUVObjectName);
        uv->transform()->SetParent(transform(), false);
    }
    m_uvObject = Host::WeakRef<Host::GameObject>(uv);
    // Mirroring is done by scale: filpX = -1 and filpY = 1 give (-1, 1, 1), which flips the quad
    // left to right.
    m_scaleValue = glm::vec3(static_cast<float>(m_clipUnit.filpX), static_cast<float>(m_clipUnit.filpY), 1.0f);
    uv->transform()->SetLocalScale(m_scaleValue);
    // A reused child may already carry the filter and renderer, so each is looked up before one is
    // added.
    Host::MeshFilter* filter = uv->GetComponent<Host::MeshFilter>();
    if (!filter) filter = uv->AddComponent<Host::MeshFilter>();
    filter->SetSharedMesh(m_meshAsset->mesh());
    Host::MeshRenderer* renderer = uv->GetComponent<Host::MeshRenderer>();
    if (!renderer) renderer = uv->AddComponent<Host::MeshRenderer>();
    m_meshFilter = Host::WeakRef<Host::MeshFilter>(filter);
    m_renderer = Host::WeakRef<Host::MeshRenderer>(renderer);
    // Starts with an empty block, so no values meant for an earlier renderer remain; SetTexture
    // fills it again right after.
    m_block = Host::MaterialPropertyBlock();
}

// Swaps the mesh on the existing quad and sends only the tiling; a 4x2 unit gets (0.25, 0.5). The
// remaining parameters follow from the Play(delay) that its caller runs next.
void SequenceFrameUV::RebuildMesh() {
    m_meshAsset = SequenceFrameAssetCache::Instance()->GetMeshAsset(m_clipUnit.scaleX, m_clipUnit.scaleY);
    if (Host::MeshFilter* filter = m_meshFilter.Get()) filter->SetSharedMesh(m_meshAsset->mesh());
    Host::MeshRenderer* renderer = m_renderer.Get();
    if (!renderer) return;
    const float tx = 1.0f / static_cast<float>(m_clipUnit.scaleX);
    const float ty = 1.0f / static_cast<float>(m_clipUnit.scaleY);
    if (optimize) {
        m_block.SetVector("_MainTex_ST", glm::vec4(tx, ty, 1.0f, 1.0f));
        renderer->SetPropertyBlock(m_block);
    } else {
        renderer->material()->SetTextureScale("_MainTex", {tx, ty});
    }
}

// Freezes the unit first and then, without a delay, starts it in the same call. With a delay of
// 0.5 it shows a speed scale of 0, with m_isPause true, until Update has counted the time down.
void SequenceFrameUV::Play(float delay) {
    m_pausedByCaller = false;
    m_isPlaying = false;
    m_isPause = true;
    SendParameters();
    m_dealy = delay;
    m_isWaitDealy = true;
    if (delay <= 0.0f) {
        m_isWaitDealy = false;
        m_isPlaying = true;
        m_isPause = false;
        SendParameters();
    }
    ApplyPlacement();
}

// Position and angle go on the unit's own object and the flip on the child, so mirroring the quad
// leaves the unit's own transform unscaled.
void SequenceFrameUV::ApplyPlacement() {
    transform()->SetLocalPosition(m_clipUnit.space.position);
    transform()->SetLocalEulerAngles(m_clipUnit.space.angle);
    m_scaleValue.x = static_cast<float>(m_clipUnit.filpX);
    m_scaleValue.y = static_cast<float>(m_clipUnit.filpY);
    if (Host::GameObject* uv = m_uvObject.Get()) uv->transform()->SetLocalScale(m_scaleValue);
}

void SequenceFrameUV::Pause() {
    // Remembered apart from m_isPause, which is also true during a delay; OnTextureLoaded must
    // tell the two apart.
    m_pausedByCaller = true;
    // A pending delay would otherwise start the unit again behind the caller's back.
    m_isWaitDealy = false;
    m_isPlaying = false;
    m_isPause = true;
    SendParameters();
}

void SequenceFrameUV::SetActive(bool active) { gameObject()->SetActive(active); }

void SequenceFrameUV::Update() {
    if (!m_isWaitDealy) return;
    // With a delay of 0.05 and frames of 0.02 the remainder goes 0.03, 0.01, -0.01, so the unit
    // starts on the third frame.
    m_dealy -= Host::Time::deltaTime();
    if (m_dealy <= 0.0f) {
        m_isWaitDealy = false;
        // Goes through Play again, so the placement is also applied a second time when the delay
        // ends.
        Play(0.0f);
    }
}

void SequenceFrameUV::SendParameters() {
    Host::MeshRenderer* renderer = m_renderer.Get();
    if (!renderer || !m_hasClipUnit) return;  // no quad yet: nothing to send to
    m_materialAsset = SequenceFrameAssetCache::Instance()->GetMaterialAsset(m_clipUnit.textureRes);
    renderer->SetSharedMaterial(m_materialAsset->material());
    const float tx = 1.0f / static_cast<float>(m_clipUnit.scaleX);
    const float ty = 1.0f / static_cast<float>(m_clipUnit.scaleY);
    // Pausing changes only this factor; "_Speed" keeps the unit's value, so resuming needs no
    // other parameter restored.
    const float speedScale = m_isPause ? 0.0f : m_clipUnit.speedScale;
    if (!m_texture) Host::Debug::LogError("SequenceFrameUV Texture null. res: " + m_clipUnit.textureRes);
    if (optimize) {
        m_block.SetVector("_MainTex_ST", glm::vec4(tx, ty, 1.0f, 1.0f));
        m_block.SetFloat("_Speed", static_cast<float>(m_clipUnit.speed));
        m_block.SetFloat("_SpeedScale", speedScale);
        // With the default unit "_Column" gets 4 and "_Row" gets 8.
        m_block.SetFloat("_Column", static_cast<float>(m_clipUnit.vertical));
        m_block.SetFloat("_Row", static_cast<float>(m_clipUnit.horizontal));
        if (m_texture) m_block.SetTexture("_MainTex", m_texture);
        renderer->SetPropertyBlock(m_block);
    } else {
        std::shared_ptr<Host::Material> own = renderer->material();
        own->SetTextureScale("_MainTex", {tx, ty});
        own->SetFloat("_Speed", static_cast<float>(m_clipUnit.speed));
        own->SetFloat("_SpeedScale", speedScale);
        own->SetFloat("_Column", static_cast<float>(m_clipUnit.vertical));
        own->SetFloat("_Row", static_cast<float>(m_clipUnit.horizontal));
        if (m_texture) own->SetTexture("_MainTex", m_texture);
    }
}

void SequenceFrameUV::ReleaseLoader() {
    if (!m_loader) return;
    // Moved out first, so m_loader is already empty while Unload runs and a listener called from
    // there does nothing. A second call returns at the check above.
    std::shared_ptr<AssetBundleLoader> loader = std::move(m_loader);
    m_loader.reset();
    loader->Unload();
}

void SequenceFrameUV::OnDestroy() { ReleaseLoader(); }

} // namespace VornEngine::Core
