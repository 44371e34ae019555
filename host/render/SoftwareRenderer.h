#pragma once
// Turns a frame's draw list into an image, for snapshots and pixel tests. It
// shows the logic of a frame (what is where, in which colour, in which
// order), not its art:
//   - meshes as flat, unlit triangles in their base colour ("_Color" of the
//     property block or material, times "_Alpha"), times the colour of the
//     material's "_MainTex" at the triangle's centre when the material has a
//     texture (the tile picked by "_ST" / "_MainTex_ST"); "_FogFlag" > 0.5
//     darkens by `fogShade`;
//   - instanced draws take "_Color", "_FogFlag" and "_ST" per instance from
//     their arrays when present;
//   - z-buffered; opaque queues first, then the command buffers of the
//     opaque stages, then queues >= 2500 in draw-list order with alpha
//     blending (they write depth only when fully opaque), then the later
//     command-buffer stages, world panels by sorting order, and the overlay
//     rectangles of the UI layers (the toolkit's tree first, see
//     UIToolkitOverlay.h) in their order: fill, image stretched over the
//     rectangle (nearest texel, alpha blended), meshes shown in the UI
//     (flat, farthest triangle first), outline, then text in a small bitmap
//     font, everything cut to the item's clip rectangle;
//   - mesh triangles facing away from the camera are not drawn (clockwise
//     seen from the camera is the front);
//   - lines and polylines as camera-facing quads of their width;
//   - pooled objects are not drawn; a renderer without material is magenta.
// Projection is the camera model's, so a point projected with the camera
// lands on the pixel that shows it. Runs on request only, never in the frame.
// Any thread (it reads only the draw list).
#include <string>

#include "host/render/DrawList.h"
#include "host/render/Image.h"

namespace Host {

class Camera;

class SoftwareRenderer {
public:
    struct Options {
        Color32 background{40, 44, 52, 255};
        float fogShade = 0.45f;
    };
    SoftwareRenderer() = default;
    explicit SoftwareRenderer(const Options& options) : m_options(options) {}

    /// Renders at the draw list's camera size.
    Image Render(const DrawList& list) const;
    /// Captures the camera's frame now, renders it and writes a PNG. False,
    /// with an error logged, when the file cannot be written.
    static bool Snapshot(const Camera& camera, const std::string& path, const Options& options);
    static bool Snapshot(const Camera& camera, const std::string& path);

    /// Triangles rasterised by the last Render (for the benchmark's report).
    int lastTriangleCount() const { return m_lastTriangles; }

private:
    Options m_options;
    mutable int m_lastTriangles = 0;
};

} // namespace Host
