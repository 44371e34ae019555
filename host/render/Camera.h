#pragma once
// The camera component: a perspective camera on its scene object's transform
// (looking along the transform's forward axis). Its projection is the shared
// CameraModel. Rays and projections work whether or not the camera is
// enabled; the enabled flag only decides whether it draws.
// Main thread only.
#include <map>
#include <memory>
#include <vector>

#include "host/render/CameraModel.h"
#include "host/render/CommandBuffer.h"
#include "host/scene/Component.h"

namespace Host {

class Camera : public Behaviour {
    HOST_COMPONENT(Camera, "Host.Camera")

    Camera() = default;
    Camera(const Camera& other);

    /// First enabled camera, active in hierarchy, on an object tagged
    /// "MainCamera"; null when none.
    static Camera* main();

    float fieldOfView() const { return m_fieldOfView; }
    /// Clamped to 0.01..179 degrees.
    void SetFieldOfView(float degrees);
    float nearClipPlane() const { return m_near; }
    void SetNearClipPlane(float value) { m_near = value; }
    float farClipPlane() const { return m_far; }
    void SetFarClipPlane(float value) { m_far = value; }
    /// Drawing order among cameras (lower first).
    float depth() const { return m_depth; }
    void SetDepth(float depth) { m_depth = depth; }

    /// Target size in pixels: the screen's (Screen::width/height) unless set.
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const { return model().aspect(); }
    /// Renders at this size instead of the screen's (0, 0: back to the screen).
    void SetTargetSize(int width, int height);

    /// The projection of this camera now (transform pose, field of view, clip planes, size).
    CameraModel model() const;

    glm::vec3 WorldToScreenPoint(const glm::vec3& p) const { return model().WorldToScreenPoint(p); }
    glm::vec3 WorldToViewportPoint(const glm::vec3& p) const { return model().WorldToViewportPoint(p); }
    glm::vec3 ViewportToWorldPoint(const glm::vec3& v) const { return model().ViewportToWorldPoint(v); }
    glm::vec3 ScreenToWorldPoint(const glm::vec3& s) const { return model().ScreenToWorldPoint(s); }
    Ray ViewportPointToRay(float vx, float vy) const { return model().ViewportPointToRay(vx, vy); }
    Ray ScreenPointToRay(float px, float py) const { return model().ScreenPointToRay(px, py); }

    // ---- command buffers ----
    /// Attaches a buffer at a stage (a second attach of the same buffer at the same stage is ignored).
    void AddCommandBuffer(CameraEvent stage, std::shared_ptr<CommandBuffer> buffer);
    void RemoveCommandBuffer(CameraEvent stage, const std::shared_ptr<CommandBuffer>& buffer);
    void RemoveCommandBuffers(CameraEvent stage);
    void RemoveAllCommandBuffers() { m_buffers.clear(); }
    std::vector<std::shared_ptr<CommandBuffer>> GetCommandBuffers(CameraEvent stage) const;
    int commandBufferCount() const;
    /// Every attached buffer by stage, in stage order, then attach order.
    const std::map<CameraEvent, std::vector<std::shared_ptr<CommandBuffer>>>& commandBuffers() const {
        return m_buffers;
    }

protected:
    /// Scene description fields: "fieldOfView", "nearClipPlane", "farClipPlane",
    /// "depth", and "width"/"height" for a fixed target size.
    void ReadFields(const SceneFields& fields) override;

private:
    float m_fieldOfView = 60.0f;
    float m_near = 0.3f;
    float m_far = 1000.0f;
    float m_depth = 0.0f;
    int m_targetWidth = 0;
    int m_targetHeight = 0;
    std::map<CameraEvent, std::vector<std::shared_ptr<CommandBuffer>>> m_buffers;
};

} // namespace Host
