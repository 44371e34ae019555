#pragma once
// Plays named sprite-sheet clips on an object: each clip is a set of units
// (layers), each drawn by a SequenceFrameUV on a child "Unit-<i>". Unit
// components and their children are made on demand and kept for reuse;
// the ones a shorter clip does not need are deactivated.
//
//     auto* anim = troop->AddComponent<SequenceFrameUVController>();
//     anim->clips = {walk, attack};
//     anim->Play("walk");      // again while "walk" plays: nothing happens
//
// Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Core/SequenceFrame/SequenceFrameUV.h"
#include "Core/SequenceFrame/SequenceFrameUVClip.h"
#include "host/scene/Component.h"
#include "host/scene/Object.h"

namespace VornEngine::Core {

class AssetBundleLoader;

class SequenceFrameUVController : public Host::ScriptBehaviour {
    HOST_COMPONENT(SequenceFrameUVController, "VornEngine.Core.SequenceFrameUVController")
    SequenceFrameUVController() = default;
    /// A copy carries the clips and settings; its units are found on the
    /// copied children "Unit-<i>" when it first plays.
    SequenceFrameUVController(const SequenceFrameUVController& other);
    SequenceFrameUVController& operator=(const SequenceFrameUVController&) = delete;

    /// Nothing when the current clip has that name and is playing; otherwise
    /// the first clip with that name; an unknown name does nothing.
    void Play(const std::string& name);
    void Play(const SequenceFrameUVClip& clip) { Play(clip.clipName); }
    /// Plays the clip at `index` (an index outside `clips` is refused with an error).
    void Play(int index);

    std::vector<SequenceFrameUVClip> clips;
    /// Kept for the content; the client does not read it.
    bool aotuPlay = true;
    /// Textures and attached objects load asynchronously (true) or at once.
    bool asyncLoad = true;

    /// The current clip (null before the first Play).
    const SequenceFrameUVClip* clip() const;
    /// The unit components made so far (a destroyed one reads as null).
    std::vector<SequenceFrameUV*> sequenceFrameUVs() const;
    /// The object shown with the current clip (null when none or still loading).
    Host::GameObject* attachGo() const { return m_attachGo.Get(); }

    /// Reads "clips", "aotuPlay" and "asyncLoad" from a scene description.
    void ReadFields(const Host::SceneFields& fields) override;

protected:
    void OnDestroy() override;

private:
    void EnsureUnits(std::size_t count);
    SequenceFrameUV* CreateUnit(int index);
    void ShowAttached(const SequenceFrameUVClip& clip);
    void OnAttachLoaded(bool ready);
    void DestroyAttached();

    std::optional<std::size_t> m_clipIndex;
    std::vector<Host::WeakRef<SequenceFrameUV>> m_units;
    Host::WeakRef<Host::GameObject> m_attachGo;
    std::shared_ptr<AssetBundleLoader> m_attachLoader;
    unsigned m_attachSerial = 0;
    SequenceFrameUVSpace m_attachSpace;
};

/// Registers the sprite-sheet components with the component factory under
/// their full names, so scene descriptions can name them. Idempotent.
void RegisterSequenceFrameComponents();

} // namespace VornEngine::Core
