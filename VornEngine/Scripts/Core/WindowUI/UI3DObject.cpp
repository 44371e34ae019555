/*
 * Puts scene objects into graph placeholders of windows. UIWindow3DObject::Add gives a window its
 * set, whose order is computed once; UI3DObject::Create then makes holders with that order, and
 * each holder wraps its object and hands the wrapper to the placeholder. Position, scale and
 * angles are stored in the holder as well as set on the object, so that a replacement model can
 * take them over. Removing a window disposes its holders, which destroy their objects before
 * giving the bundles back.
 */
#include "Core/WindowUI/UI3DObject.h"

#include <algorithm>

#include "Core/Res/AssetBundleLoader.h"
#include "Core/WindowUI/UIWindow.h"
#include "host/anim/Animation.h"
#include "host/bundle/Assets.h"
#include "host/render/Primitives.h"
#include "host/scene/GameObject.h"
#include "host/scene/TemplateInstance.h"
#include "host/scene/Transform.h"
#include "host/TypeName.h"
#include "host/ui/UISceneContent.h"

HOST_TYPE_NAME(VornEngine::WindowUI::UI3DObject, "VornEngine.WindowUI.UI3DObject");
HOST_TYPE_NAME(VornEngine::WindowUI::UIModelHolder, "VornEngine.WindowUI.UIModelHolder");

namespace VornEngine::WindowUI {

namespace {

// Set by Windows(), so initialized() can answer without making the map.
bool s_window3DInitialized = false;

// Never destroyed: windows may still leave it while the process exits.
std::map<const UIWindow*, std::shared_ptr<UI3DObject>>& Windows() {
    static auto* windows = new std::map<const UIWindow*, std::shared_ptr<UI3DObject>>();
    s_window3DInitialized = true;
    return *windows;
}

} // namespace

// UIModelHolder ---------------------------------------------------------------

UIModelHolder::UIModelHolder(std::int32_t sortingOrder, const std::shared_ptr<Host::UIGraph>& holder,
                             Host::GameObject* sceneObject)
    : m_sortingOrder(sortingOrder), m_holder(holder) {
    Initialize(sceneObject);
}

UIModelHolder::UIModelHolder(std::int32_t sortingOrder, const std::shared_ptr<Host::UIGraph>& holder,
                             const std::string& resPath)
    : m_sortingOrder(sortingOrder), m_holder(holder) {
    Initialize(LoadModel(resPath));
}

Host::GameObject* UIModelHolder::LoadModel(const std::string& resPath) {
    std::shared_ptr<Host::ObjectTemplate> source;
    try {
        // The loader stays in m_bundleLoader even when loading fails, until ReleaseLoader. A
        // caller that already holds one must release it first, since this assignment drops it
        // without Unload.
        m_bundleLoader = Core::AssetBundleLoader::Allocate(resPath);
        if (m_bundleLoader->LoadSync() && m_bundleLoader->assetRes())
            source = m_bundleLoader->assetRes()->GetAsset<Host::ObjectTemplate>();
    } catch (const Core::ResMappingError&) {
        // Logged by the mapping: the model becomes a cube.
    }
    if (source) return Host::TemplateInstance::Instantiate(*source);
    return Host::Primitives::CreatePrimitive(Host::PrimitiveType::Cube);
}

void UIModelHolder::Initialize(Host::GameObject* obj) {
    m_sceneObject = obj;
    if (obj) {
        Host::Transform* t = obj->transform();
        // Keeps the object's own x and y, but moves it to z = the 3D order.
        setPosition({t->localPosition().x, t->localPosition().y, static_cast<float>(m_sortingOrder)});
        setScale(t->localScale());
        setAngles(t->localEulerAngles());
    } else {
        // Scale and angles keep their defaults of 1 and 0, which ApplyPlacement gives to an object
        // set later.
        m_position = {0.0f, 0.0f, static_cast<float>(m_sortingOrder)};
    }
    m_wrapper = std::make_shared<Host::UISceneObjectWrapper>(obj);
    if (auto graph = m_holder.lock()) graph->SetNativeObject(m_wrapper);
}

void UIModelHolder::setPosition(const glm::vec3& position) {
    // Stored z and object z can differ: with order 3000, (10, 20, 5) is stored as (10, 20, 3000)
    // while the object goes to z = 5. ApplyPlacement later uses the stored value.
    m_position = {position.x, position.y, static_cast<float>(m_sortingOrder)};
    if (Host::GameObject* obj = m_sceneObject.Get()) obj->transform()->SetLocalPosition(position);
}

void UIModelHolder::setScale(const glm::vec3& scale) {
    m_scale = scale;
    if (Host::GameObject* obj = m_sceneObject.Get()) obj->transform()->SetLocalScale(scale);
}

void UIModelHolder::setAngles(const glm::vec3& angles) {
    m_angles = angles;
    if (Host::GameObject* obj = m_sceneObject.Get()) obj->transform()->SetLocalEulerAngles(angles);
}

void UIModelHolder::setVisible(bool visible) {
    m_visible = visible;
    if (m_wrapper) m_wrapper->visible = visible;
}

void UIModelHolder::SetPixelSize(float size) { setScale({size, size, size}); }

void UIModelHolder::SetXY(float x, float y) { setPosition({x, y, static_cast<float>(m_sortingOrder)}); }

void UIModelHolder::SetZoomSize(float size) {
    std::vector<Host::ParticleSystem*> systems = Host::ParticleSystem::CollectDepthFirst(m_sceneObject.Get());
    for (std::size_t i = 1; i < systems.size(); ++i) {
        systems[i]->main().scalingMode = Host::ParticleSystem::ScalingMode::Local;
        Host::Transform* t = systems[i]->transform();
        // The factor applies to the current scale, so calls compound: 2 and then 3 gives 6 times
        // the first scale.
        t->SetLocalScale(t->localScale() * size);
    }
}

void UIModelHolder::ApplyPlacement(Host::GameObject* obj) const {
    Host::Transform* t = obj->transform();
    t->SetLocalPosition(m_position);
    t->SetLocalScale(m_scale);
    t->SetLocalEulerAngles(m_angles);
}

void UIModelHolder::DestroyObject() {
    if (Host::GameObject* obj = m_sceneObject.Get()) Host::Object::DestroyImmediate(obj);
    m_sceneObject = nullptr;
}

void UIModelHolder::ReleaseLoader() {
    if (!m_bundleLoader) return;
    // Detached from the member first, so a nested call during Unload finds nothing left to
    // release.
    std::shared_ptr<Core::AssetBundleLoader> loader = std::move(m_bundleLoader);
    m_bundleLoader.reset();
    loader->Unload();
}

void UIModelHolder::ReplaceSceneObject(Host::GameObject* target, bool cloneMaterial) {
    if (m_sceneObject.Get() != target) DestroyObject();
    m_sceneObject = target;
    if (target) ApplyPlacement(target);
    if (m_wrapper) m_wrapper->SetWrapTarget(target, cloneMaterial);
}

void UIModelHolder::ReplaceSceneObject(const std::string& resPath, bool cloneMaterial) {
    // The instance goes before the bundle it was made from, and the old loader must be gone before
    // LoadModel stores a new one.
    DestroyObject();
    ReleaseLoader();
    Host::GameObject* obj = LoadModel(resPath);
    m_sceneObject = obj;
    ApplyPlacement(obj);
    if (m_wrapper) m_wrapper->SetWrapTarget(obj, cloneMaterial);
}

void UIModelHolder::UpdateSceneObject() {
    if (m_wrapper) m_wrapper->CacheRenderers();
}

void UIModelHolder::Dispose() {
    DestroyObject();
    ReleaseLoader();
    if (m_wrapper) {
        // The placeholder is cleared only if it still shows this wrapper; other content put there
        // since then stays.
        if (auto graph = m_holder.lock(); graph && graph->sceneObject == m_wrapper) graph->SetNativeObject(nullptr);
        m_wrapper->Dispose();
    }
}

// UI3DObject ------------------------------------------------------------------

std::shared_ptr<UIModelHolder> UI3DObject::Create(const std::shared_ptr<Host::UIGraph>& holder,
                                                  Host::GameObject* sceneObject) {
    auto h = std::make_shared<UIModelHolder>(sortingOrder, holder, sceneObject);
    m_wrappers.push_back(h);
    return h;
}

std::shared_ptr<UIModelHolder> UI3DObject::Create(const std::shared_ptr<Host::UIGraph>& holder,
                                                  const std::string& resPath) {
    auto h = std::make_shared<UIModelHolder>(sortingOrder, holder, resPath);
    m_wrappers.push_back(h);
    return h;
}

void UI3DObject::Remove(const std::shared_ptr<UIModelHolder>& holder) {
    if (!holder) return;
    holder->Dispose();
    auto it = std::find(m_wrappers.begin(), m_wrappers.end(), holder);
    if (it != m_wrappers.end()) m_wrappers.erase(it);
}

void UI3DObject::RemoveAll() {
    // The list is emptied before the first Dispose, so the loop runs over its own vector and
    // m_wrappers can change meanwhile.
    std::vector<std::shared_ptr<UIModelHolder>> all = std::move(m_wrappers);
    m_wrappers.clear();
    for (const auto& h : all) h->Dispose();
}

// UIWindow3DObject ------------------------------------------------------------

std::int32_t UIWindow3DObject::SortOrder3D(std::int32_t layer, std::int32_t sortingOrder) {
    // In 64 bits and cut to 32, so orders far outside the layers wrap instead of overflowing.
    const std::int64_t base = static_cast<std::int64_t>(layer) * 1000000;
    // Layer 2 with sort order 2000003: base is 2000000, so the result is 3 × 1000 + 2000000 =
    // 2003000.
    return static_cast<std::int32_t>((sortingOrder - base) * Z_AXIS_THICKNESS + base);
}

std::shared_ptr<UI3DObject> UIWindow3DObject::Add(UIWindow& window) {
    auto& windows = Windows();
    // An existing set keeps the order it was made with, even if the window's sort order has
    // changed since.
    if (auto it = windows.find(&window); it != windows.end()) return it->second;
    auto set = std::make_shared<UI3DObject>(SortOrder3D(window.layer, window.sortingOrder()));
    // The key is the window's address and owns nothing, so the entry has to leave through Remove
    // or Forget before the window does; otherwise a later window at that address would get this
    // set.
    windows.emplace(&window, set);
    UpdateCameraFar(set->sortingOrder);
    return set;
}

void UIWindow3DObject::Remove(UIWindow& window) {
    auto& windows = Windows();
    auto it = windows.find(&window);
    if (it == windows.end()) return;
    // Held here because erasing the entry may drop the last other reference. The window is already
    // without a set while its models are disposed.
    std::shared_ptr<UI3DObject> set = it->second;
    windows.erase(it);
    set->RemoveAll();
}

std::shared_ptr<UI3DObject> UIWindow3DObject::Get(const UIWindow& window) {
    auto& windows = Windows();
    auto it = windows.find(&window);
    return it == windows.end() ? nullptr : it->second;
}

void UIWindow3DObject::Sort() { Windows(); }

bool UIWindow3DObject::initialized() { return s_window3DInitialized; }

void UIWindow3DObject::UpdateCameraFar(std::int32_t order) {
    Host::UIStageCamera* camera = uiCamera();
    if (!camera) return;
    // Both branches meet at 3000, where 3000 / 100 is 30. The division drops the rest, so 4567
    // gives 45; negative orders take 30.
    camera->farClipPlane = order < 3000 ? 30.0f : static_cast<float>(order / 100);
}

Host::UIStageCamera* UIWindow3DObject::uiCamera() { return &Host::UIRoot::inst().stageCamera(); }

void UIWindow3DObject::Forget(const UIWindow& window) { Windows().erase(&window); }

} // namespace VornEngine::WindowUI
