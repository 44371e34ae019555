#pragma once
// The per-frame draw list: everything one camera would draw this frame, in
// drawing order, as plain data. It is the main oracle of the map's tests
// (dumped as stable JSON) and the input of the software renderer.
//
// What is taken, for a camera (enabled or not):
//   - the camera's parameters;
//   - every enabled renderer of an active object that has a mesh and lies at
//     least partly inside the view volume. Objects parked by an instance pool
//     (world y below kPooledBelowY, the pool parks at y = -1000) are listed
//     with "pooled": true and are not drawn;
//   - every instanced draw of the camera's command buffers, stage by stage;
//   - lines (LineRenderer) and polylines, world panels, and the screen
//     overlay rectangles: first the UI toolkit's visible tree (what it
//     installs with UIOverlay::SetToolkitSource: host/ui/UIToolkitOverlay.h,
//     while enabled), then what the other UI layers
//     report (UIOverlay). Renderers of scene objects that the toolkit shows
//     inside a graph are drawn there, in UI order, and left out of the scene.
// Drawing order of renderers: render queue ascending; inside a queue, queues
// below 2500 (opaque) near to far and the others far to near by the distance
// of the object's position from the camera; equal distances by instance id.
// World panels go by sorting order. Overlay rectangles by their order.
//
// Main thread only (capturing); the result is a plain value.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "host/render/CameraModel.h"
#include "host/render/MaterialPropertyBlock.h"

namespace Host {

class Camera;
class Mesh;
class Material;
class Texture2D;

/// A mesh drawn flat inside an overlay rectangle (a scene object the UI
/// shows in its own order). `toScreen` maps mesh vertices to screen pixels
/// (x right, y down); z only orders the triangles, the largest first.
struct OverlayMesh {
    std::shared_ptr<Mesh> mesh;
    glm::mat4 toScreen{1.0f};
    std::shared_ptr<Material> material;
    MaterialPropertyBlock properties;
    std::string name;  // the renderer's object
};

/// A rectangle drawn over the frame by a UI layer: pixels from the top-left
/// corner of the screen, fill colour, optional text in a small bitmap font.
/// Layers may add an image stretched over the rectangle, a one-pixel
/// outline, meshes, and a clip rectangle outside which nothing of the item
/// (fill, image, outline, text, meshes) is drawn.
struct OverlayRect {
    float x = 0, y = 0, width = 0, height = 0;
    glm::vec4 color{0.0f};
    std::string text;
    glm::vec4 textColor{1.0f};
    int fontSize = 8;
    int order = 0;
    std::string source;  // who reported it ("gui", a toolkit name, ...)
    /// One-pixel border inside the rectangle; not drawn while its alpha is 0.
    glm::vec4 outline{0.0f};
    /// Drawn over the fill, stretched to the rectangle, times `tint` (alpha blended).
    std::shared_ptr<Texture2D> texture{};
    glm::vec4 tint{1.0f};
    /// Text centred in the rectangle instead of from its top-left corner.
    bool centerText = false;
    bool clipped = false;
    glm::vec4 clip{0.0f};  // x, y, width, height in screen pixels, when clipped
    std::vector<OverlayMesh> meshes{};
    std::string path{};    // the reporting layer's name for the item (a UI path)
};

/// What the UI toolkit hands a capture: its overlay rectangles and the
/// renderers it draws inside graphs (left out of the 3-D pass).
struct ToolkitOverlayFrame {
    std::vector<OverlayRect> rects;
    /// Instance ids of the renderers drawn inside graphs.
    std::set<int> uiRenderers;
};

/// Registry of UI layers that report overlay rectangles for the draw list.
class UIOverlay {
public:
    using Source = std::function<std::vector<OverlayRect>()>;
    /// Returns an id for RemoveSource.
    static int AddSource(Source source);
    static void RemoveSource(int id);
    /// Everything the sources report now, ordered by `order` (stable).
    static std::vector<OverlayRect> Collect();

    /// The UI toolkit's frame for a camera picture of the given size. The
    /// toolkit installs it when its root is first made (UIToolkitOverlay.h);
    /// until then a capture has no toolkit part.
    using ToolkitSource = std::function<ToolkitOverlayFrame(int targetWidth, int targetHeight)>;
    static void SetToolkitSource(ToolkitSource source);
    static ToolkitOverlayFrame CollectToolkit(int targetWidth, int targetHeight);
};

struct DrawList {
    static constexpr float kPooledBelowY = -900.0f;
    static constexpr int kTransparentQueue = 2500;

    struct RendererItem {
        int instanceId = 0;
        std::string name;
        std::string path;    // scene path of the object
        std::string source;  // template or art path
        glm::mat4 world{1.0f};
        std::shared_ptr<Mesh> mesh;
        std::shared_ptr<Material> material;
        int queue = 2000;
        int sortingOrder = 0;
        float distance = 0.0f;
        bool pooled = false;
        MaterialPropertyBlock properties;
    };
    struct CommandDraw {
        std::string buffer;
        std::string stage;
        std::shared_ptr<Mesh> mesh;
        std::shared_ptr<Material> material;
        std::vector<glm::mat4> matrices;
        MaterialPropertyBlock properties;
    };
    struct LineItem {
        int instanceId = 0;
        std::string path;
        bool polyline = false;
        std::vector<glm::vec3> points;
        std::vector<float> widths;       // one per point
        std::vector<glm::vec4> colors;   // one per point
        bool closed = false;
        std::shared_ptr<Material> material;
        int queue = 3000;
    };
    struct PanelItem {
        int instanceId = 0;
        std::string path;
        glm::mat4 world{1.0f};
        int sortingOrder = 0;
        glm::vec2 size{1.0f};
        glm::vec4 color{1.0f};
        std::string label;
        nlohmann::json snapshot;
    };

    std::string cameraName;
    CameraModel camera;
    std::vector<RendererItem> renderers;
    std::vector<CommandDraw> commandDraws;
    std::vector<LineItem> lines;
    std::vector<PanelItem> panels;
    std::vector<OverlayRect> overlays;

    /// The frame as the camera sees it now (see above).
    static DrawList Capture(const Camera& camera);

    /// Stable JSON: keys in a fixed order, floats rounded to 4 decimals (no -0).
    nlohmann::ordered_json ToJson() const;
    std::string Dump(int indent = 1) const;
};

/// Colour a draw is shaded with: "_Color" of the property block, else of the
/// material, else white; times "_Alpha" (block, then material) when present.
glm::vec4 BaseColor(const Material* material, const MaterialPropertyBlock& block);

} // namespace Host
