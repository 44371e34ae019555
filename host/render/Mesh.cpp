/*
 * Keeps a mesh's vertex data consistent and builds a few basic shapes. Vertices come first: they
 * set the bounds, and SetTriangles checks its indices against the vertices present at that moment.
 * Normals are derived from both, so RecalculateNormals comes last, and the Create functions follow
 * that order.
 */
#include "host/render/Mesh.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "host/Log.h"

namespace Host {

// Only the bounds follow the new vertices. Triangles and normals stay as they were, so set them
// again when the vertex count or shape changes.
void Mesh::SetVertices(std::vector<glm::vec3> vertices) {
    m_vertices = std::move(vertices);
    RecalculateBounds();
}

bool Mesh::SetTriangles(std::vector<int> triangles) {
    // Everything is checked before anything is stored, so a rejected list leaves the previous
    // triangles in place. An empty list passes.
    if (triangles.size() % 3 != 0) {
        Debug::LogError("Mesh '" + m_name + "': triangle list length " + std::to_string(triangles.size()) +
                        " is not a multiple of 3");
        return false;
    }
    for (int index : triangles) {
        if (index < 0 || index >= static_cast<int>(m_vertices.size())) {
            Debug::LogError("Mesh '" + m_name + "': triangle index " + std::to_string(index) +
                            " is out of bounds (vertex count " + std::to_string(m_vertices.size()) + ")");
            return false;
        }
    }
    m_triangles = std::move(triangles);
    return true;
}

void Mesh::RecalculateNormals() {
    m_normals.assign(m_vertices.size(), glm::vec3(0.0f));
    for (size_t t = 0; t + 2 < m_triangles.size(); t += 3) {
        const glm::vec3& a = m_vertices[m_triangles[t]];
        const glm::vec3& b = m_vertices[m_triangles[t + 1]];
        const glm::vec3& c = m_vertices[m_triangles[t + 2]];
        // Clockwise winding seen from the front in this left-handed frame.
        glm::vec3 n = glm::cross(b - a, c - a);
        // The cross product is added unnormalised. Its length is twice the triangle's area, so
        // larger faces weigh more in a shared vertex's normal.
        for (int k = 0; k < 3; ++k) m_normals[m_triangles[t + k]] += n;
    }
    for (auto& n : m_normals) {
        float len = glm::length(n);
        // Vertices that no triangle uses, or whose face normals cancel out, would divide by zero;
        // they get +y.
        n = len > 0.0f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
    }
}

void Mesh::RecalculateBounds() {
    if (m_vertices.empty()) {
        m_bounds = Bounds{};
        return;
    }
    // Starts from a real vertex rather than zero, so a mesh away from the origin gets a tight box.
    glm::vec3 lo = m_vertices[0], hi = m_vertices[0];
    for (const auto& v : m_vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    m_bounds.center = (lo + hi) * 0.5f;
    m_bounds.extents = (hi - lo) * 0.5f;
}

void Mesh::Clear() {
    m_vertices.clear();
    m_uv.clear();
    m_normals.clear();
    m_triangles.clear();
    m_bounds = Bounds{};
}

std::shared_ptr<Mesh> Mesh::CreateQuad() {
    auto mesh = std::make_shared<Mesh>("Quad");
    // Faces -z: for triangle 0, 1, 2 the edges are (0, 1, 0) and (1, 1, 0), whose cross product is
    // (0, 0, -1).
    mesh->SetVertices({{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}});
    mesh->SetUV({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    mesh->RecalculateNormals();
    return mesh;
}

std::shared_ptr<Mesh> Mesh::CreateCube() {
    auto mesh = std::make_shared<Mesh>("Cube");
    std::vector<glm::vec3> v;
    std::vector<glm::vec2> uv;
    std::vector<int> tri;
    // One quad per face, four own vertices each (flat normals).
    const glm::vec3 axes[6][3] = {
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    for (const auto& face : axes) {
        // Outward normal, right and up of the face. Cross(u, r) must equal n, or the winding turns
        // the face inwards; the first face gives y cross x = -z.
        glm::vec3 n = face[0], r = face[1], u = face[2];
        // Index of this face's first vertex: 0, 4, up to 20, for 24 vertices and 12 triangles in
        // all. Sharing corners between faces would average their normals.
        int base = static_cast<int>(v.size());
        v.push_back(n * 0.5f - r * 0.5f - u * 0.5f);
        v.push_back(n * 0.5f - r * 0.5f + u * 0.5f);
        v.push_back(n * 0.5f + r * 0.5f + u * 0.5f);
        v.push_back(n * 0.5f + r * 0.5f - u * 0.5f);
        uv.insert(uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        tri.insert(tri.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    mesh->SetVertices(std::move(v));
    mesh->SetUV(std::move(uv));
    mesh->SetTriangles(std::move(tri));
    mesh->RecalculateNormals();
    return mesh;
}

std::shared_ptr<Mesh> Mesh::CreateHexagon(float radius) {
    auto mesh = std::make_shared<Mesh>("Hexagon");
    std::vector<glm::vec3> v{{0, 0, 0}};
    std::vector<glm::vec2> uv{{0.5f, 0.5f}};
    for (int i = 0; i < 6; ++i) {
        float a = static_cast<float>(i) * 3.14159265358979f / 3.0f;  // corner 0 along +z, clockwise from above
        glm::vec3 p(std::sin(a) * radius, 0.0f, std::cos(a) * radius);
        v.push_back(p);
        // Independent of the radius: the hexagon always spans the unit circle around the texture's
        // centre, with corner 0 at (0.5, 1).
        uv.emplace_back(0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a));
    }
    std::vector<int> tri;
    // A fan around vertex 0, with the corners at 1 to 6. The modulo closes it: the last triangle
    // is 0, 6, 1. This order makes the normals point to +y.
    for (int i = 0; i < 6; ++i) tri.insert(tri.end(), {0, 1 + i, 1 + (i + 1) % 6});
    mesh->SetVertices(std::move(v));
    mesh->SetUV(std::move(uv));
    mesh->SetTriangles(std::move(tri));
    mesh->RecalculateNormals();
    return mesh;
}

} // namespace Host
