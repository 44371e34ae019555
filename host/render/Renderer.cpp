/*
 * Fills renderable components from scene fields and answers what is to be drawn: which material,
 * which mesh and which world points. A renderer holds a shared material and, once material() has
 * been called, a private copy that takes precedence; renderQueue follows whichever is in effect.
 * The line classes store points as given and convert them to world space only on request.
 */
#include "host/render/Renderer.h"

#include "host/Log.h"
#include "host/Resources.h"
#include "host/bundle/Assets.h"
#include "host/render/Mesh.h"
#include "host/scene/GameObject.h"
#include "host/scene/SceneFields.h"
#include "host/scene/Transform.h"

namespace Host {

// An absent key, an empty name or an unknown shape leaves the current mesh in place.
void MeshFilter::ReadFields(const SceneFields& fields) {
    if (!fields.Has("mesh")) return;
    std::string shape = fields.String("mesh");
    if (shape == "Cube") m_mesh = Mesh::CreateCube();
    else if (shape == "Quad") m_mesh = Mesh::CreateQuad();
    else if (shape == "Hexagon") m_mesh = Mesh::CreateHexagon();
    else if (!shape.empty())
        Debug::LogWarning(fields.context() + ": unknown mesh '" + shape + "' (Cube, Quad or Hexagon); no mesh is set");
}

void Renderer::ReadFields(const SceneFields& fields) {
    m_sortingOrder = fields.Int("sortingOrder", m_sortingOrder);
    // The sorting order has already been read, so fields without a material still change it while
    // the current material stays.
    if (!fields.Has("material")) return;
    SceneFields m = fields.Object("material");
    auto material = std::make_shared<Material>(m.String("name", name()), m.String("shader", "Default"));
    material->setRenderQueue(m.Int("queue", Material::DEFAULT_RENDER_QUEUE));
    if (m.Has("color")) {
        glm::vec4 c = m.Color("color");
        material->SetVector("_Color", {c.r, c.g, c.b, c.a});
    }
    // Scale and offset are read only when a texture is named; without one they are ignored.
    if (std::string path = m.String("texture"); !path.empty()) {
        if (auto texture = Resources::Load<Texture2D>(path)) {
            material->SetTexture("_MainTex", texture);
        } else {
            Debug::LogWarning(m.context() + ": texture '" + path + "' is not a built-in resource; drawn without it");
            // Keeps the path on the material although there is no texture object; scale and offset
            // are still applied below.
            material->SetTextureName("_MainTex", path);
        }
        glm::vec2 scale = m.Vector2("textureScale", glm::vec2(1.0f));
        glm::vec2 offset = m.Vector2("textureOffset", glm::vec2(0.0f));
        material->SetTextureScale("_MainTex", {scale.x, scale.y});
        material->SetTextureOffset("_MainTex", {offset.x, offset.y});
    }
    SetSharedMaterial(std::move(material));
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    m_sharedMaterial = std::move(material);
    // Without this reset an earlier private copy would go on hiding the new material in
    // drawnMaterial(). A pointer obtained from material() before this call no longer affects this
    // renderer.
    m_ownMaterial.reset();
}

// Calling this has a lasting effect: drawnMaterial() returns the copy until SetSharedMaterial
// drops it. A shared material "Rock" gives a copy named "Rock (Instance)"; with none shared, the
// new material keeps the name "Default-Material". Code that only wants to look should use
// drawnMaterial().
std::shared_ptr<Material> Renderer::material() {
    if (!m_ownMaterial) {
        m_ownMaterial = m_sharedMaterial ? m_sharedMaterial->Clone()
                                         : std::make_shared<Material>("Default-Material", "Default");
        if (m_sharedMaterial) m_ownMaterial->setName(m_sharedMaterial->name() + " (Instance)");
    }
    return m_ownMaterial;
}

// Goes through drawnMaterial(), because material() would create a private copy as a side effect of
// a query.
int Renderer::renderQueue() const {
    auto m = drawnMaterial();
    return m ? m->renderQueue() : Material::DEFAULT_RENDER_QUEUE;
}

std::shared_ptr<Mesh> MeshRenderer::mesh() const {
    auto* filter = GetComponent<MeshFilter>();
    return filter ? filter->sharedMesh() : nullptr;
}

LineRenderer::LineRenderer() : m_positions(2, glm::vec3(0.0f)) {}

// Surviving positions keep their values: going from 2 to 4 appends two origins, going from 4 to 1
// keeps the first.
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
    // Unlike SetPosition, a bad index is answered with the origin and nothing is logged.
    if (index < 0 || index >= positionCount()) return glm::vec3(0.0f);
    return m_positions[index];
}

void LineRenderer::ReadFields(const SceneFields& fields) {
    // The base reads the material and sorting order; each line field below passes its current
    // value as the fallback.
    Renderer::ReadFields(fields);
    m_positions = fields.Vector3List("positions", m_positions);
    m_startWidth = static_cast<float>(fields.Number("startWidth", m_startWidth));
    m_endWidth = static_cast<float>(fields.Number("endWidth", m_endWidth));
    m_startColor = fields.Color("startColor", m_startColor);
    m_endColor = fields.Color("endColor", m_endColor);
    m_worldSpace = fields.Bool("useWorldSpace", m_worldSpace);
}

std::vector<glm::vec3> LineRenderer::WorldPositions() const {
    // Without a transform there is nothing to convert by, so local points are returned as stored.
    if (m_worldSpace || !transform()) return m_positions;
    std::vector<glm::vec3> out;
    out.reserve(m_positions.size());
    for (const auto& p : m_positions) out.push_back(transform()->TransformPoint(p));
    return out;
}

void Polyline::SetPoints(std::vector<PolylinePoint> points) {
    m_points = std::move(points);
    // Every change to the points must raise this flag, since meshOutOfDate() is how others learn
    // that the line changed.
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

void WorldPanel::ReadFields(const SceneFields& fields) {
    m_sortingOrder = fields.Int("sortingOrder", m_sortingOrder);
    m_size = fields.Vector2("size", m_size);
    m_color = fields.Color("color", m_color);
    m_label = fields.String("label", m_label);
}

} // namespace Host
