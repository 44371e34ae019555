/*
 * Holds a camera's lens settings, target size and attached command buffers, and packs the settings
 * and the transform's pose into a fresh CameraModel on request. Projection calls and the draw list
 * both start from such a model, so a changed setting shows in the next model() call, not in one
 * already taken. Buffers sit in a map ordered by stage, and a stage has an entry only while it
 * holds at least one buffer.
 */
#include "host/render/Camera.h"

#include <algorithm>

#include "host/Application.h"
#include "host/scene/GameObject.h"
#include "host/scene/SceneFields.h"
#include "host/scene/Transform.h"

namespace Host {

Camera::Camera(const Camera& other)
    : Behaviour(other),
      m_fieldOfView(other.m_fieldOfView),
      m_near(other.m_near),
      m_far(other.m_far),
      m_depth(other.m_depth),
      m_targetWidth(other.m_targetWidth),
      m_targetHeight(other.m_targetHeight) {}  // command buffers stay with the original

Camera* Camera::main() {
    // The search runs again on each call and nothing is cached; with several tagged cameras the
    // first one found wins.
    for (Camera* camera : Object::FindObjectsOfType<Camera>())
        if (camera->CompareTag("MainCamera")) return camera;
    return nullptr;
}

void Camera::ReadFields(const SceneFields& fields) {
    // Current values go in as fallbacks. The field of view passes through its setter to be
    // clamped, while the clip planes and depth are stored as read.
    SetFieldOfView(static_cast<float>(fields.Number("fieldOfView", m_fieldOfView)));
    m_near = static_cast<float>(fields.Number("nearClipPlane", m_near));
    m_far = static_cast<float>(fields.Number("farClipPlane", m_far));
    m_depth = static_cast<float>(fields.Number("depth", m_depth));
    SetTargetSize(fields.Int("width", m_targetWidth), fields.Int("height", m_targetHeight));
}

void Camera::SetFieldOfView(float degrees) { m_fieldOfView = std::clamp(degrees, 0.01f, 179.0f); }

// Width and height fall back separately: a 512 x 0 target on a 1920 x 1080 screen gives 512 x
// 1080.
int Camera::pixelWidth() const { return m_targetWidth > 0 ? m_targetWidth : Screen::width(); }
int Camera::pixelHeight() const { return m_targetHeight > 0 ? m_targetHeight : Screen::height(); }

void Camera::SetTargetSize(int width, int height) {
    m_targetWidth = std::max(0, width);
    m_targetHeight = std::max(0, height);
}

CameraModel Camera::model() const {
    CameraModel m;
    // Without a transform the model keeps its default pose, at the origin looking along +z.
    if (Transform* t = transform()) {
        m.position = t->position();
        m.rotation = t->rotation();
    }
    m.fieldOfView = m_fieldOfView;
    m.nearClipPlane = m_near;
    m.farClipPlane = m_far;
    m.pixelWidth = pixelWidth();
    m.pixelHeight = pixelHeight();
    return m;
}

void Camera::AddCommandBuffer(CameraEvent stage, std::shared_ptr<CommandBuffer> buffer) {
    if (!buffer) return;
    auto& list = m_buffers[stage];
    // Buffers are compared by pointer within one stage, so the same buffer may sit at two stages
    // and is then counted twice by commandBufferCount.
    if (std::find(list.begin(), list.end(), buffer) == list.end()) list.push_back(std::move(buffer));
}

void Camera::RemoveCommandBuffer(CameraEvent stage, const std::shared_ptr<CommandBuffer>& buffer) {
    auto it = m_buffers.find(stage);
    if (it == m_buffers.end()) return;
    auto& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), buffer), list.end());
    if (list.empty()) m_buffers.erase(it);
}

void Camera::RemoveCommandBuffers(CameraEvent stage) { m_buffers.erase(stage); }

std::vector<std::shared_ptr<CommandBuffer>> Camera::GetCommandBuffers(CameraEvent stage) const {
    auto it = m_buffers.find(stage);
    return it == m_buffers.end() ? std::vector<std::shared_ptr<CommandBuffer>>{} : it->second;
}

int Camera::commandBufferCount() const {
    int n = 0;
    for (const auto& [stage, list] : m_buffers) n += static_cast<int>(list.size());
    return n;
}

} // namespace Host
