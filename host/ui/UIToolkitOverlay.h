#pragma once
// Draws the UI toolkit's visible tree over the frame: turns the root's draw
// items (CollectUIDrawItems, back to front, content scaling applied) into
// overlay rectangles for the draw list and the software renderer. The root
// installs it as the draw list's toolkit source when it is first made.
//
// What each object becomes:
//   - an image: its texture stretched over its rectangle, tinted by its colour
//     (alpha respected); without a texture, its rectangle filled with its colour;
//   - a loader: its texture like an image; else its outline;
//   - text kinds: the text in the bitmap font, in the text colour, cut to the
//     object's rectangle; an outline marks the rectangle;
//   - a button: outline and its title centred;
//   - a progress bar: outline and a bar filled to its value;
//   - a graph holding a visible scene object: the object's meshes, fitted into
//     the graph's rectangle (aspect kept, centred; seen along +z) and drawn in
//     UI order; those renderers are then left out of the 3-D pass;
//   - anything else (components, windows, lists, empty graphs): its outline.
// Everything is multiplied by the alpha of the object and its parents and cut
// to the views of scrolling ancestors. Main thread only.
#include <vector>

#include "host/render/DrawList.h"

namespace Host {

class UIRoot;

class UIToolkitOverlay {
public:
    using Frame = ToolkitOverlayFrame;
    /// The overlay of a root's visible tree now, in the root's screen pixels;
    /// with a target size (both > 0) stretched from the root's screen size to
    /// it (a camera whose picture differs in size from the UI's screen).
    static Frame Collect(const UIRoot& root, int targetWidth = 0, int targetHeight = 0);
    /// Whether DrawList::Capture includes the running toolkit (default true).
    static void SetEnabled(bool enabled);
    static bool enabled();
    /// Makes DrawList::Capture take the running toolkit (UIRoot::inst(), while
    /// enabled). Called by UIRoot::inst(); calling it again changes nothing.
    static void Install();

    static constexpr const char* kSource = "ui";
};

} // namespace Host
