#pragma once
// Triangle meshes: positions, texture coordinates, normals and an index list.
// Held by shared_ptr and shared between mesh filters, colliders and draws.
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "host/render/Geometry.h"

namespace Host {

class Mesh {
public:
    explicit Mesh(std::string name = "") : m_name(std::move(name)) {}

    const std::string& name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    const std::vector<glm::vec3>& vertices() const { return m_vertices; }
    /// Replaces the positions and recalculates the bounds.
    void SetVertices(std::vector<glm::vec3> vertices);
    const std::vector<glm::vec2>& uv() const { return m_uv; }
    void SetUV(std::vector<glm::vec2> uv) { m_uv = std::move(uv); }
    const std::vector<glm::vec3>& normals() const { return m_normals; }
    void SetNormals(std::vector<glm::vec3> normals) { m_normals = std::move(normals); }
    /// Three indices per triangle. Triangles naming a vertex that does not
    /// exist are refused with an error (the old list is kept); false then.
    const std::vector<int>& triangles() const { return m_triangles; }
    bool SetTriangles(std::vector<int> triangles);
    int triangleCount() const { return static_cast<int>(m_triangles.size() / 3); }

    /// Area-weighted vertex normals from the triangles.
    void RecalculateNormals();
    /// Box around the vertices (empty mesh: a zero box at the origin).
    void RecalculateBounds();
    const Bounds& bounds() const { return m_bounds; }
    /// Drops every vertex and triangle.
    void Clear();

    // ---- built-in shapes ----
    /// Unit quad in the x-y plane, centred, facing -z (towards a default camera).
    static std::shared_ptr<Mesh> CreateQuad();
    /// Unit cube centred on the origin.
    static std::shared_ptr<Mesh> CreateCube();
    /// Flat hexagon in the x-z plane (y = 0), centre plus six corners at
    /// `radius`, a corner pointing along +z (pointy-top rows on the ground).
    static std::shared_ptr<Mesh> CreateHexagon(float radius = 1.0f);

private:
    std::string m_name;
    std::vector<glm::vec3> m_vertices;
    std::vector<glm::vec2> m_uv;
    std::vector<glm::vec3> m_normals;
    std::vector<int> m_triangles;
    Bounds m_bounds;
};

} // namespace Host
