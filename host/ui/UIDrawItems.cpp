/*
 * Flattens the UI tree into a list of draw items, parents before their children and siblings in
 * child order. DrawInto recurses from the root and hands down the multiplied alpha and a narrowing
 * clip. The root gets no item of its own, but its alpha and clip still count.
 */
#include "host/ui/UIDrawItems.h"

#include <algorithm>

#include "host/scene/GameObject.h"
#include "host/ui/UISceneContent.h"

namespace Host {

namespace {

// No clip yet means b alone. Rectangles that don't overlap give size 0, not a negative one: x 0 to
// 10 against 20 to 30 gives x 20, width 0.
std::optional<UIRect> Intersect(const std::optional<UIRect>& a, const UIRect& b) {
    if (!a) return b;
    float x0 = std::max(a->x, b.x), y0 = std::max(a->y, b.y);
    float x1 = std::min(a->x + a->width, b.x + b.width), y1 = std::min(a->y + a->height, b.y + b.height);
    return UIRect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void DrawInto(const UIObject& obj, const UIRoot& root, float alpha, const std::optional<UIRect>& clip,
              std::vector<UIDrawItem>& out) {
    // Returning here leaves out the whole subtree, not just this object.
    if (!obj.displayed()) return;
    alpha *= obj.alpha;
    UIRect r = obj.globalRect();
    float s = root.contentScaleFactor();
    UIDrawItem item;
    // Scaled from root units: at factor 2, x 10 and width 50 become 20 and 100. Clips are built
    // from these scaled rectangles.
    item.rect = {r.x * s, r.y * s, r.width * s, r.height * s};
    item.kind = obj.kind();
    item.path = obj.path();
    item.text = obj.text();
    item.alpha = alpha;
    item.clip = clip;
    if (auto* i = dynamic_cast<const UIImage*>(&obj)) {
        item.color = i->color;
        item.texture = i->texture;
    }
    if (auto* l = dynamic_cast<const UILoader*>(&obj)) item.texture = l->texture();
    if (auto* t = dynamic_cast<const UITextField*>(&obj)) {
        item.color = t->color;
        item.fontSize = t->fontSize * s;
    }
    if (auto* p = dynamic_cast<const UIProgressBar*>(&obj)) {
        double span = p->max - p->min;
        // An empty or reversed range shows no progress instead of dividing by zero; 25 in 0 to 50
        // gives 0.5.
        double f = span > 0 ? (p->value - p->min) / span : 0.0;
        item.progress = static_cast<float>(std::clamp(f, 0.0, 1.0));
    }
    if (auto* g = dynamic_cast<const UIGraph*>(&obj); g && g->sceneObject && g->sceneObject->visible)
        if (auto* go = g->sceneObject->wrapTarget()) {
            item.text = "scene:" + go->name();
            item.sceneObject = g->sceneObject;
        }
    std::optional<UIRect> inner = clip;
    auto* comp = dynamic_cast<const UIComponent*>(&obj);
    if (comp && comp->scrollPane()) inner = Intersect(clip, item.rect);  // scrolled children stay in the view
    if (&obj != &root) out.push_back(std::move(item));
    if (comp)
        for (const auto& c : comp->children()) DrawInto(*c, root, alpha, inner, out);
}

} // namespace

std::vector<UIDrawItem> CollectUIDrawItems(const UIRoot& root) {
    std::vector<UIDrawItem> out;
    DrawInto(root, root, 1, std::nullopt, out);
    return out;
}

} // namespace Host
