#include "host/render/Renderer.h"

#include "host/Log.h"
#include "host/bundle/Assets.h"
#include "host/render/Mesh.h"
#include "host/scene/GameObject.h"
#include "host/scene/Transform.h"

namespace Host {

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    m_sharedMaterial = std::move(material);
    m_ownMaterial.reset();
}

std::shared_ptr<Material> Renderer::material() {
    if (!m_ownMaterial) {
        m_ownMaterial = m_sharedMaterial ? m_sharedMaterial->Clone()
                                         : std::make_shared<Material>("Default-Material", "Default");
        if (m_sharedMaterial) m_ownMaterial->setName(m_sharedMaterial->name() + " (Instance)");
    }
    return m_ownMaterial;
}

int Renderer::renderQueue() const {
    auto m = drawnMaterial();
    return m ? m->renderQueue() : Material::DEFAULT_RENDER_QUEUE;
}

std::shared_ptr<Mesh> MeshRenderer::mesh() const {
    auto* filter = GetComponent<MeshFilter>();
    return filter ? filter->sharedMesh() : nullptr;
}

LineRenderer::LineRenderer() : m_positions(2, glm::vec3(0.0f)) {}

void LineRenderer::SetPositionCount(int count) { m_positions.resize(count < 0 ? 0 : count, glm::vec3(0.0f)); }

void LineRenderer::SetPosition(int index, const glm::vec3& position) {
    if (index < 0 || index >= positionCount()) {
        Debug::LogError("LineRenderer.SetPosition: index " + std::to_string(index) + " out of bounds (positionCount " +
                        std::to_string(positionCount()) + ")");
        return;
    }
    m_positions[index] = position;
}

glm::vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return glm::vec3(0.0f);
    return m_positions[index];
}

std::vector<glm::vec3> LineRenderer::WorldPositions() const {
    if (m_worldSpace || !transform()) return m_positions;
    std::vector<glm::vec3> out;
    out.reserve(m_positions.size());
    for (const auto& p : m_positions) out.push_back(transform()->TransformPoint(p));
    return out;
}

void Polyline::SetPoints(std::vector<PolylinePoint> points) {
    m_points = std::move(points);
    m_meshOutOfDate = true;
}
void Polyline::AddPoint(const PolylinePoint& point) {
    m_points.push_back(point);
    m_meshOutOfDate = true;
}
void Polyline::ClearPoints() {
    m_points.clear();
    m_meshOutOfDate = true;
}

std::vector<glm::vec3> Polyline::WorldPoints() const {
    std::vector<glm::vec3> out;
    out.reserve(m_points.size());
    for (const auto& p : m_points)
        out.push_back((m_worldSpace || !transform()) ? p.point : transform()->TransformPoint(p.point));
    return out;
}

} // namespace Host
