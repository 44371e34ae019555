#pragma once
// Renderables: what the draw list records and the software renderer draws.
//
//   MeshFilter    holds the mesh of its object
//   Renderer      base: shared material (render queue), per-renderer property
//                 block, sorting order, the template or art path it came from
//   MeshRenderer  draws the object's MeshFilter mesh
//   LineRenderer  a polyline of positions with start/end width and colour
//   Polyline      points each with their own width and colour, corner setting
//   WorldPanel    a UI panel placed in the world (the UI toolkit's 3-D panels):
//                 size, colour, label, sorting order and a UI tree snapshot
//
// Scene descriptions (Scene.h) fill them from their "fields":
//   MeshFilter    "mesh": "Cube", "Quad" or "Hexagon" (the built-in shapes)
//   renderers     "material": { "name", "shader", "queue", "color",
//                 "texture" (a built-in resource path, drawn as "_MainTex"),
//                 "textureScale", "textureOffset" }, "sortingOrder"
//   LineRenderer  also "positions" ([[x, y, z], ...]), "startWidth",
//                 "endWidth", "startColor", "endColor", "useWorldSpace"
//   WorldPanel    "size" [w, h], "color", "label", "sortingOrder"
// A sprite is a "Quad" with a textured material. Unknown shapes and missing
// textures are logged as warnings and left out; the object is still made.
//
// Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "host/render/MaterialPropertyBlock.h"
#include "host/scene/Component.h"

namespace Host {

class Mesh;
class Material;

class MeshFilter : public Component {
    HOST_COMPONENT(MeshFilter, "Host.MeshFilter")
    MeshFilter() = default;
    MeshFilter(const MeshFilter&) = default;

    const std::shared_ptr<Mesh>& sharedMesh() const { return m_mesh; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) { m_mesh = std::move(mesh); }
    void ReadFields(const SceneFields& fields) override;

private:
    std::shared_ptr<Mesh> m_mesh;
};

class Renderer : public Behaviour {
public:
    /// The material shared with other renderers (null when none is set).
    const std::shared_ptr<Material>& sharedMaterial() const { return m_sharedMaterial; }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    /// This renderer's own material: a copy of the shared one made on first
    /// use (a fresh default material when none is shared); from then on it is
    /// the material drawn.
    std::shared_ptr<Material> material();
    /// The material drawn: the own copy when one was made, else the shared one.
    std::shared_ptr<Material> drawnMaterial() const { return m_ownMaterial ? m_ownMaterial : m_sharedMaterial; }

    /// Copies the block into the renderer (an empty block clears it).
    void SetPropertyBlock(const MaterialPropertyBlock& block) { m_block = block; }
    /// Copies the renderer's block out (empty when none was set).
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = m_block; }
    bool HasPropertyBlock() const { return !m_block.isEmpty(); }
    const MaterialPropertyBlock& propertyBlock() const { return m_block; }

    /// Order among UI-ordered draws; 0 by default.
    int sortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }
    /// Render queue of the drawn material (2000 without one).
    int renderQueue() const;

    /// The template or art path this renderer's object was made from ("" when unknown).
    const std::string& sourcePath() const { return m_sourcePath; }
    void SetSourcePath(std::string path) { m_sourcePath = std::move(path); }

    void ReadFields(const SceneFields& fields) override;

protected:
    Renderer() = default;
    Renderer(const Renderer& other) = default;

private:
    std::shared_ptr<Material> m_sharedMaterial;
    std::shared_ptr<Material> m_ownMaterial;
    MaterialPropertyBlock m_block;
    int m_sortingOrder = 0;
    std::string m_sourcePath;
};

class MeshRenderer : public Renderer {
    HOST_COMPONENT(MeshRenderer, "Host.MeshRenderer")
    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer&) = default;
    /// The mesh of the object's MeshFilter (null when none).
    std::shared_ptr<Mesh> mesh() const;
};

class LineRenderer : public Renderer {
    HOST_COMPONENT(LineRenderer, "Host.LineRenderer")
    LineRenderer();
    LineRenderer(const LineRenderer&) = default;
    void ReadFields(const SceneFields& fields) override;

    int positionCount() const { return static_cast<int>(m_positions.size()); }
    /// Resizes the position list (new positions are the origin; negative counts as 0).
    void SetPositionCount(int count);
    /// Sets position i; an index outside the list is refused with an error.
    void SetPosition(int index, const glm::vec3& position);
    glm::vec3 GetPosition(int index) const;
    void SetPositions(std::vector<glm::vec3> positions) { m_positions = std::move(positions); }
    const std::vector<glm::vec3>& positions() const { return m_positions; }
    /// Positions are world points (true, the default) or local to the object.
    bool useWorldSpace() const { return m_worldSpace; }
    void SetUseWorldSpace(bool world) { m_worldSpace = world; }
    /// The positions as world points.
    std::vector<glm::vec3> WorldPositions() const;

    float startWidth() const { return m_startWidth; }
    float endWidth() const { return m_endWidth; }
    void SetWidth(float start, float end) { m_startWidth = start; m_endWidth = end; }
    glm::vec4 startColor() const { return m_startColor; }
    glm::vec4 endColor() const { return m_endColor; }
    void SetColors(const glm::vec4& start, const glm::vec4& end) { m_startColor = start; m_endColor = end; }

private:
    std::vector<glm::vec3> m_positions;
    bool m_worldSpace = true;
    float m_startWidth = 0.1f;
    float m_endWidth = 0.1f;
    glm::vec4 m_startColor{1.0f};
    glm::vec4 m_endColor{1.0f};
};

struct PolylinePoint {
    glm::vec3 point{0.0f};
    float thickness = 0.1f;
    glm::vec4 color{1.0f};
};

class Polyline : public Renderer {
    HOST_COMPONENT(Polyline, "Host.Polyline")
    enum class Joins { Simple, Round };
    Polyline() = default;
    Polyline(const Polyline&) = default;

    const std::vector<PolylinePoint>& points() const { return m_points; }
    void SetPoints(std::vector<PolylinePoint> points);
    void AddPoint(const PolylinePoint& point);
    void ClearPoints();
    /// Points are local to the object (default) or world points.
    bool worldSpace() const { return m_worldSpace; }
    void SetWorldSpace(bool world) { m_worldSpace = world; m_meshOutOfDate = true; }
    bool closed() const { return m_closed; }
    void SetClosed(bool closed) { m_closed = closed; m_meshOutOfDate = true; }
    Joins joins() const { return m_joins; }
    void SetJoins(Joins joins) { m_joins = joins; m_meshOutOfDate = true; }
    /// Set by any change; cleared when the line is drawn (the draw list is taken).
    bool meshOutOfDate() const { return m_meshOutOfDate; }
    void SetMeshOutOfDate(bool dirty) { m_meshOutOfDate = dirty; }
    std::vector<glm::vec3> WorldPoints() const;

private:
    std::vector<PolylinePoint> m_points;
    bool m_worldSpace = false;
    bool m_closed = false;
    Joins m_joins = Joins::Simple;
    bool m_meshOutOfDate = true;
};

class WorldPanel : public Behaviour {
    HOST_COMPONENT(WorldPanel, "Host.WorldPanel")
    WorldPanel() = default;
    WorldPanel(const WorldPanel&) = default;
    void ReadFields(const SceneFields& fields) override;

    int sortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }
    /// Size in world units in the object's local x-y plane, centred on it.
    glm::vec2 size() const { return m_size; }
    void SetSize(const glm::vec2& size) { m_size = size; }
    glm::vec4 color() const { return m_color; }
    void SetColor(const glm::vec4& color) { m_color = color; }
    const std::string& label() const { return m_label; }
    void SetLabel(std::string label) { m_label = std::move(label); }
    /// The UI tree shown on the panel, as the UI toolkit reports it.
    void SetSnapshotProvider(std::function<nlohmann::json()> provider) { m_snapshot = std::move(provider); }
    nlohmann::json Snapshot() const { return m_snapshot ? m_snapshot() : nlohmann::json(); }

private:
    int m_sortingOrder = 0;
    glm::vec2 m_size{1.0f, 1.0f};
    glm::vec4 m_color{1.0f};
    std::string m_label;
    std::function<nlohmann::json()> m_snapshot;
};

} // namespace Host
