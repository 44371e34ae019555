/*
 * Keeps a regular polygon for a graph and turns it into vertices on request. DrawRegularPolygon
 * replaces the stored shape and mirrors its sides and distances into the public fields, while
 * Clear empties both copies together. polygonPoints works from the stored shape and the graph's
 * current size, so a resize needs no new draw call.
 */
#include "host/ui/UIGraph.h"

#include <algorithm>
#include <cmath>

#include "host/Log.h"
#include "host/LogFormat.h"
#include "host/ui/UIPackageNode.h"

namespace Host {

void UIGraph::DrawRegularPolygon(int sides, float lineSize, UIColor centerColor, UIColor lineColor, UIColor fillColor,
                                 float rotation, std::vector<float> distances) {
    if (sides < 3) {
        Clear();
        Debug::LogErrorFormat("UI graph '{0}': a regular polygon needs at least 3 sides, not {1}", name, sides);
        return;
    }
    UIPolygonShape shape;
    shape.sides = sides;
    shape.lineSize = std::isfinite(lineSize) ? std::max(0.0f, lineSize) : 0.0f;
    shape.centerColor = centerColor;
    shape.lineColor = lineColor;
    shape.fillColor = fillColor;
    shape.rotation = std::isfinite(rotation) ? rotation : 0.0f;
    // One distance per side from here on: extra entries are dropped and missing ones become 1,
    // which lets polygonPoints index by side without a bounds check.
    distances.resize(static_cast<size_t>(sides), 1.0f);
    for (float& d : distances)
        if (!std::isfinite(d) || d < 0) d = 0;
    shape.distances = std::move(distances);
    polygonSides = sides;
    polygonDistances = shape.distances;
    m_shape = std::move(shape);
}

void UIGraph::Clear() {
    m_shape.reset();
    polygonSides = 0;
    polygonDistances.clear();
}

std::vector<UIPoint> UIGraph::polygonPoints() const {
    std::vector<UIPoint> out;
    if (!m_shape) return out;
    constexpr double kPi = 3.14159265358979323846;
    // A 100 x 60 graph has centre (50, 30) and radius 30, so four sides without rotation give (50,
    // 0), (80, 30), (50, 60) and (20, 30).
    const double cx = width() / 2.0, cy = height() / 2.0, radius = std::min(width(), height()) / 2.0;
    for (int i = 0; i < m_shape->sides; ++i) {
        // Screen y grows downwards: straight up is -90 degrees, clockwise is increasing angle.
        double deg = -90.0 + m_shape->rotation + 360.0 * i / m_shape->sides;
        double rad = deg * kPi / 180.0;
        double r = radius * m_shape->distances[static_cast<size_t>(i)];
        out.push_back({static_cast<float>(cx + r * std::cos(rad)), static_cast<float>(cy + r * std::sin(rad))});
    }
    return out;
}

bool UIGraph::ReadProperties(const UIPackageNode& node) {
    if (!UIObject::ReadProperties(node)) return false;
    if (node.json.contains("sides")) polygonSides = node.json.value("sides", 0);
    return true;
}

} // namespace Host
