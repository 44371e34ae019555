/*
 * Switches an object between clips by handing each unit of the chosen clip to a child component.
 * Play by name resolves to an index, and Play by index marks the clip as playing, makes sure that
 * enough units exist, turns the surplus ones off, starts the rest and then replaces the attached
 * object. Units are remembered by weak reference and found again by child name, which lets a
 * copied controller adopt its copied children. The attached object has its own loader and serial,
 * so a late result for an earlier clip is dropped.
 */
#include "Core/SequenceFrame/SequenceFrameUVController.h"

#include <nlohmann/json.hpp>

#include "Core/Res/AssetBundleLoader.h"
#include "host/Log.h"
#include "host/bundle/Assets.h"
#include "host/scene/ComponentFactory.h"
#include "host/scene/GameObject.h"
#include "host/scene/SceneFields.h"
#include "host/scene/TemplateInstance.h"
#include "host/scene/Transform.h"

namespace VornEngine::Core {
namespace {

// The name is the link between index and child: lookup and creation both use it, so a change here
// must hold for both.
std::string UnitName(std::size_t index) { return "Unit-" + std::to_string(index); }

} // namespace

SequenceFrameUVController::SequenceFrameUVController(const SequenceFrameUVController& other)
    : Host::ScriptBehaviour(other), clips(other.clips), aotuPlay(other.aotuPlay), asyncLoad(other.asyncLoad) {
    // The playing flag travels with the copied clips, but the copy has started nothing yet.
    for (SequenceFrameUVClip& c : clips) c.SetIsPlaying(false);
}

const SequenceFrameUVClip* SequenceFrameUVController::clip() const {
    // The list is public and may shrink after a Play; index 3 in a list of two clips reads as no
    // current clip.
    if (!m_clipIndex || *m_clipIndex >= clips.size()) return nullptr;
    return &clips[*m_clipIndex];
}

std::vector<SequenceFrameUV*> SequenceFrameUVController::sequenceFrameUVs() const {
    std::vector<SequenceFrameUV*> out;
    out.reserve(m_units.size());
    // Destroyed units stay in the list as null, so position i still means "Unit-i".
    for (const auto& unit : m_units) out.push_back(unit.Get());
    return out;
}

void SequenceFrameUVController::Play(const std::string& name) {
    // The flag is not cleared when another clip takes over, so it counts only together with the
    // current index.
    if (const SequenceFrameUVClip* current = clip(); current && current->clipName == name && current->isPlaying())
        return;
    for (std::size_t i = 0; i < clips.size(); ++i)
        if (clips[i].clipName == name) {
            Play(static_cast<int>(i));
            return;
        }
}

void SequenceFrameUVController::Play(int index) {
    if (clips.empty()) return;
    // The sign is tested before the cast, since -1 as an unsigned size would be a huge number.
    if (index < 0 || static_cast<std::size_t>(index) >= clips.size()) {
        Host::Debug::LogError("SequenceFrameUVController clip index out of range: " + std::to_string(index) + " of " +
                              std::to_string(clips.size()));
        return;
    }
    const std::size_t at = static_cast<std::size_t>(index);
    // The comparison is by name, not index: a second clip named like the current, playing one is
    // not started.
    if (!clip()) m_clipIndex = at;
    else if (clips[at].clipName == clip()->clipName && clip()->isPlaying()) return;

    m_clipIndex = at;
    SequenceFrameUVClip& current = clips[at];
    current.SetIsPlaying(true);

    // Must come before the loops below, which index m_units up to the number of units in the clip.
    EnsureUnits(current.units.size());
    // After a clip with three units, one with two leaves "Unit-2" inactive but keeps it for later.
    // Units are activated before they are played.
    for (std::size_t i = 0; i < m_units.size(); ++i)
        if (SequenceFrameUV* unit = m_units[i].Get()) unit->SetActive(i < current.units.size());
    // A copy: a unit may outlive a later change of `clips`.
    const std::vector<SequenceFrameUVClipUnit> units = current.units;
    for (std::size_t i = 0; i < units.size(); ++i)
        if (SequenceFrameUV* unit = m_units[i].Get()) unit->Play(units[i]);

    ShowAttached(current);
}

void SequenceFrameUVController::EnsureUnits(std::size_t count) {
    // The list only grows; units beyond the count keep their entries.
    if (m_units.size() < count) m_units.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (m_units[i]) continue;
        // Reuse what the children already carry (a copied controller, or a
        // unit list lost to a destroyed component) before making a new one.
        SequenceFrameUV* found = nullptr;
        if (Host::Transform* child = transform()->Find(UnitName(i)))
            found = child->gameObject()->GetComponent<SequenceFrameUV>();
        // The weak reference is empty for a new slot and for a destroyed component alike, so both
        // are filled the same way.
        m_units[i] = Host::WeakRef<SequenceFrameUV>(found ? found : CreateUnit(static_cast<int>(i)));
    }
}

SequenceFrameUV* SequenceFrameUVController::CreateUnit(int index) {
    Host::GameObject* go = nullptr;
    // The child may exist without the component; it then gets a new component rather than a twin
    // with the same name.
    if (Host::Transform* child = transform()->Find(UnitName(static_cast<std::size_t>(index)))) go = child->gameObject();
    if (!go) {
        go = Host::GameObject::Create(UnitName(static_cast<std::size_t>(index)));
        go->transform()->SetParent(transform(), false);
        go->transform()->SetLocalPosition(glm::vec3(0.0f));
    }
    auto* unit = go->AddComponent<SequenceFrameUV>();
    // Set before the first Play, where the unit chooses how to load. Units found on existing
    // children keep their own setting.
    unit->asyncLoad = asyncLoad;
    return unit;
}

void SequenceFrameUVController::ShowAttached(const SequenceFrameUVClip& current) {
    // Runs before the check for an empty path, so a clip without an attached object still removes
    // the one of the previous clip.
    DestroyAttached();
    if (current.attachGoRes.empty()) return;
    // Copied into a member because the load may finish after this call has returned, and
    // OnAttachLoaded needs the placement then.
    m_attachSpace = current.attachGoSpace;
    const unsigned serial = ++m_attachSerial;
    Host::WeakRef<SequenceFrameUVController> self(this);
    ResNotificationListener listener([self, serial](bool ready, Res*) {
        SequenceFrameUVController* controller = self.Get();
        // A result counts only if its serial is the newest and the loader is still held;
        // DestroyAttached and OnDestroy empty the loader.
        if (controller && controller->m_attachSerial == serial && controller->m_attachLoader)
            controller->OnAttachLoaded(ready);
    });
    try {
        m_attachLoader = AssetBundleLoader::Allocate(current.attachGoRes, listener);
    } catch (const ResMappingError&) {
        return;  // logged by the mapping; the clip plays without it
    }
    if (asyncLoad) m_attachLoader->LoadAsync();
    else m_attachLoader->LoadSync();
}

void SequenceFrameUVController::OnAttachLoaded(bool ready) {
    std::shared_ptr<Host::ObjectTemplate> source;
    // m_attachLoader is used unchecked, as the listener calls this method only while it is set.
    if (ready && m_attachLoader->assetRes()) source = m_attachLoader->assetRes()->GetAsset<Host::ObjectTemplate>();
    if (!source) {
        Host::Debug::LogError("SequenceFrameUVController attached object failed to load. res: " +
                              (clip() ? clip()->attachGoRes : std::string()));
        return;
    }
    Host::GameObject* go = Host::TemplateInstance::Instantiate(*source, transform());
    // The placement is applied after instantiation, so it replaces the template's own local
    // position and angles.
    go->transform()->SetLocalPosition(m_attachSpace.position);
    go->transform()->SetLocalEulerAngles(m_attachSpace.angle);
    m_attachGo = Host::WeakRef<Host::GameObject>(go);
}

void SequenceFrameUVController::DestroyAttached() {
    // Destroyed at once rather than at the end of the frame, so the old object is gone before a
    // synchronous load adds the next.
    if (Host::GameObject* go = m_attachGo.Get()) Host::Object::DestroyImmediate(go);
    m_attachGo.Reset();
    if (m_attachLoader) {
        // The member is emptied before Unload, so a listener called during it finds no loader and
        // returns.
        std::shared_ptr<AssetBundleLoader> loader = std::move(m_attachLoader);
        m_attachLoader.reset();
        loader->Unload();
    }
}

void SequenceFrameUVController::ReadFields(const Host::SceneFields& fields) {
    aotuPlay = fields.Bool("aotuPlay", aotuPlay);
    asyncLoad = fields.Bool("asyncLoad", asyncLoad);
    const nlohmann::json& raw = fields.Raw();
    // Without a "clips" array the present clips stay; with one they are replaced as a whole.
    if (raw.contains("clips") && raw["clips"].is_array()) {
        clips.clear();
        const nlohmann::json& list = raw["clips"];
        for (std::size_t i = 0; i < list.size(); ++i) {
            try {
                clips.push_back(SequenceFrameUVClip::FromJson(list[i]));
            } catch (const SequenceFrameUVClipError& e) {
                // A bad table plays nothing rather than something half read.
                clips.clear();
                // The texts join to a full path, for example "clips[2].units[0].scaleX: 2.5 is
                // not...". Returning here also skips the entries after the bad one.
                Host::Debug::LogError(fields.context() + ": clips[" + std::to_string(i) + "]." + e.what() +
                                      "; the clips are left out");
                return;
            }
        }
    }
}

void SequenceFrameUVController::OnDestroy() {
    // Loads still under way must not call back into a destroyed controller.
    if (m_attachLoader) {
        std::shared_ptr<AssetBundleLoader> loader = std::move(m_attachLoader);
        m_attachLoader.reset();
        loader->Unload();
    }
}

// Run it before a scene description that names these components is loaded, since the factory finds
// them by the registered type name.
void RegisterSequenceFrameComponents() {
    Host::ComponentFactory::Register<SequenceFrameUVController>(SequenceFrameUVController::kTypeName);
    Host::ComponentFactory::Register<SequenceFrameUV>(SequenceFrameUV::kTypeName);
}

} // namespace VornEngine::Core
