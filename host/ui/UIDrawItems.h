#pragma once
// What the UI toolkit paints: every visible object of a root as a rectangle in
// screen pixels, back to front (each object's screen rectangle, colour and
// text; content scaling applied; clipped to the views of scrolling
// ancestors). UIToolkitOverlay turns these into the draw list's overlay
// rectangles. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/ui/UIRoot.h"

namespace Host {

class Texture2D;

/// One rectangle to paint, in screen pixels, back to front.
struct UIDrawItem {
    UIRect rect;
    std::string kind;
    std::string path;
    std::string text;
    std::uint32_t color = 0xFFFFFFFFu;
    float alpha = 1;
    /// Image or loader content, stretched over `rect` and tinted by `color`.
    std::shared_ptr<Texture2D> texture{};
    /// Screen rectangle the item is cut to (the views of scrolling ancestors); none: unclipped.
    std::optional<UIRect> clip{};
    /// Text kinds: the font size in screen pixels (content scaling applied); 0 otherwise.
    float fontSize = 0;
    /// Progress bars: (value - min) / (max - min), clamped to [0, 1]; -1 for other kinds.
    float progress = -1;
    /// Graphs holding a visible scene object: its wrapper (drawn in UI order).
    std::shared_ptr<UISceneObjectWrapper> sceneObject{};
};

/// The visible tree of a root, back to front (invisible objects and the root
/// itself left out). It leaves the root's event observer alone.
std::vector<UIDrawItem> CollectUIDrawItems(const UIRoot& root);

} // namespace Host
