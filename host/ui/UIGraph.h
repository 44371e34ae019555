#pragma once
// A placeholder for native content or a regular polygon. Main thread only.
#include <any>
#include <memory>
#include <optional>
#include <vector>

#include "host/ui/UIColor.h"

#include "host/ui/UIObjectBase.h"

namespace Host {

/// The regular polygon a graph draws.
struct UIPolygonShape {
    int sides = 0;
    float lineSize = 0;
    UIColor lineColor;
    UIColor centerColor;  ///< the fill at the centre (a gradient towards fillColor at the rim)
    UIColor fillColor;
    float rotation = 0;   ///< degrees, clockwise on screen
    /// Per vertex, a share of the full radius (1: the regular polygon's vertex).
    std::vector<float> distances;
};

/// A placeholder that holds native content (a scene-object wrapper) drawn in
/// UI order, or draws a shape of its own (a regular polygon).
class UIGraph : public UIObject {
public:
    std::string kind() const override { return "graph"; }
    std::any nativeContent;
    /// A scene object shown in UI order (UISceneContent.h); null when none.
    std::shared_ptr<UISceneObjectWrapper> sceneObject;
    void SetNativeObject(std::shared_ptr<UISceneObjectWrapper> wrapper) { sceneObject = std::move(wrapper); }
    /// Regular polygon drawn by the graph (0 sides: a rectangle). Kept equal
    /// to shape() by DrawRegularPolygon.
    int polygonSides = 0;
    std::vector<float> polygonDistances;

    /// Replaces the graph's shape with a regular polygon of `sides` (>= 3)
    /// inscribed in the graph's rectangle: centre at the middle, full radius
    /// min(width, height) / 2. Vertex i sits at `rotation` + i × 360 / sides
    /// degrees, clockwise from straight up, at distances[i] × the full radius
    /// (missing entries: 1; negative or not finite: 0). Fewer than 3 sides
    /// draws nothing, with a logged error.
    void DrawRegularPolygon(int sides, float lineSize, UIColor centerColor, UIColor lineColor, UIColor fillColor,
                            float rotation = 0, std::vector<float> distances = {});
    /// Removes the shape.
    void Clear();
    bool ReadProperties(const UIPackageNode& node) override;
    const std::optional<UIPolygonShape>& shape() const { return m_shape; }
    /// The polygon's vertices in the graph's local space (empty without a polygon).
    std::vector<UIPoint> polygonPoints() const;

private:
    std::optional<UIPolygonShape> m_shape;
};

} // namespace Host
