/*
 * Turns the root's draw items into overlay rectangles, keeping their back-to-front order. Collect
 * walks the items once, adds a rectangle for each and a bar for progress items, while button
 * titles wait on a stack until their subtree is done. Graph items with a scene object also get
 * fitted meshes, and the ids of those renderers go into the frame. A last pass stretches the
 * result when the target differs in size from the root's screen. Install registers a source that
 * calls Collect while the enabled flag is set.
 */
#include "host/ui/UIToolkitOverlay.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/matrix.hpp>

#include "host/bundle/Assets.h"
#include "host/render/Mesh.h"
#include "host/render/Renderer.h"
#include "host/scene/GameObject.h"
#include "host/scene/Transform.h"
#include "host/ui/UIRoot.h"
#include "host/ui/UISceneContent.h"
#include "host/ui/UIDrawItems.h"

namespace Host {

namespace {

bool g_enabled = true;

// Size of button titles, which carry no font size of their own (design units).
constexpr float kTitleFontSize = 24.0f;

const glm::vec4 kOutline{0.85f, 0.85f, 0.85f, 0.55f};
const glm::vec4 kProgressFill{0.30f, 0.75f, 0.35f, 1.0f};

glm::vec4 Rgba(std::uint32_t c) {
    const UIColor color = UIColor::FromRGBA32(c);
    return {color.r, color.g, color.b, color.a};
}

glm::vec4 Faded(glm::vec4 c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

// A rectangle cut to the clip of scrolling ancestors, as x, y, width, height.
glm::vec4 Cut(const UIRect& r, const std::optional<UIRect>& clip) {
    if (!clip) return {r.x, r.y, r.width, r.height};
    float x0 = std::max(r.x, clip->x), y0 = std::max(r.y, clip->y);
    // Edges are compared as right and bottom coordinates: x 10 with width 50 against a clip at x
    // 40 with width 100 leaves x 40, width 20. Rectangles that do not meet get size 0, not a
    // negative one.
    float x1 = std::min(r.x + r.width, clip->x + clip->width), y1 = std::min(r.y + r.height, clip->y + clip->height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool IsText(const std::string& kind) { return kind == "text" || kind == "richtext" || kind == "input"; }

// The wrapped object's meshes, fitted into the graph's rectangle. Vertices are
// taken relative to the wrap target, so where the object stands in the scene
// does not matter, only its own shape.
void AddSceneMeshes(const UIDrawItem& item, OverlayRect& o, std::set<int>& drawn) {
    GameObject* target = item.sceneObject ? item.sceneObject->wrapTarget() : nullptr;
    if (!target) return;
    glm::mat4 toTarget = target->transform()->worldToLocalMatrix();
    struct Part {
        MeshRenderer* renderer;
        std::shared_ptr<Mesh> mesh;
        glm::mat4 rel;
    };
    // Parts are gathered first because the fit needs the bounds of all of them together.
    std::vector<Part> parts;
    float inf = std::numeric_limits<float>::infinity();
    // Inverted infinite bounds let the first vertex set both corners.
    glm::vec3 lo(inf), hi(-inf);
    for (MeshRenderer* r : target->GetComponentsInChildren<MeshRenderer>()) {
        auto mesh = r->mesh();
        // Skipped renderers neither widen the bounds nor enter the drawn set.
        if (!r->enabled() || !mesh || mesh->vertices().empty()) continue;
        glm::mat4 rel = toTarget * r->transform()->localToWorldMatrix();
        for (const auto& v : mesh->vertices()) {
            glm::vec3 p = glm::vec3(rel * glm::vec4(v, 1.0f));
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        parts.push_back({r, mesh, rel});
        drawn.insert(r->GetInstanceID());
    }
    if (parts.empty()) return;
    glm::vec3 size = hi - lo;
    // A flat axis gives infinity, so the other axis decides the scale. A shape of 2 x 4 in a 100 x
    // 100 rectangle gets min(50, 25) = 25 and appears as 50 x 100.
    float kx = size.x > 1e-6f ? item.rect.width / size.x : inf;
    float ky = size.y > 1e-6f ? item.rect.height / size.y : inf;
    float k = std::min(kx, ky);
    if (!std::isfinite(k)) k = 1.0f;  // a point or a line along z: nothing to fit
    glm::vec3 mid = (lo + hi) * 0.5f;
    // screen = rect centre + (p - mid) * k, with y flipped (the UI counts downwards).
    glm::mat4 fit(1.0f);
    fit[0][0] = k;
    fit[1][1] = -k;
    fit[2][2] = k;
    // The translation carries the opposite sign for y because the y scale is negative: a point at
    // mid.y lands on the rectangle's centre, and a higher one lands above it.
    fit[3] = glm::vec4(item.rect.x + item.rect.width * 0.5f - mid.x * k, item.rect.y + item.rect.height * 0.5f + mid.y * k,
                       -mid.z * k, 1.0f);
    for (const auto& p : parts) {
        OverlayMesh m;
        m.mesh = p.mesh;
        // Applied right to left: mesh space to target space, then target space to screen.
        m.toScreen = fit * p.rel;
        m.material = p.renderer->drawnMaterial();
        m.properties = p.renderer->propertyBlock();
        m.name = p.renderer->name();
        if (item.alpha < 1.0f) {
            // The UI's alpha fades the object on top of its own "_Alpha" (block first, then material).
            float own = 1.0f;
            if (const auto* e = m.properties.Find("_Alpha"); e && e->kind == MaterialPropertyBlock::Kind::Float)
                own = std::get<float>(e->value);
            else if (m.material && m.material->HasProperty("_Alpha"))
                own = m.material->GetFloat("_Alpha");
            // The two alphas multiply, so an own value of 0.5 under a UI alpha of 0.5 is drawn at
            // 0.25.
            m.properties.SetFloat("_Alpha", own * item.alpha);
        }
        o.meshes.push_back(std::move(m));
    }
}

// Stretches a frame from the UI's screen to a picture of another size.
void Stretch(std::vector<OverlayRect>& rects, float sx, float sy) {
    glm::mat4 s(1.0f);
    s[0][0] = sx;
    s[1][1] = sy;
    for (auto& o : rects) {
        o.x *= sx;
        o.y *= sy;
        o.width *= sx;
        o.height *= sy;
        o.clip = {o.clip.x * sx, o.clip.y * sy, o.clip.z * sx, o.clip.w * sy};
        // Text has a single size, so it follows the smaller ratio: size 20 stretched by 2 and 1.5
        // becomes 30. The floor of 1 keeps tiny pictures from rounding it to 0.
        o.fontSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(o.fontSize) * std::min(sx, sy))));
        // The stretch multiplies from the left because it acts on points that are already in
        // screen pixels.
        for (auto& m : o.meshes) m.toScreen = s * m.toScreen;
    }
}

} // namespace

UIToolkitOverlay::Frame UIToolkitOverlay::Collect(const UIRoot& root, int targetWidth, int targetHeight) {
    Frame frame;
    // A button's title goes over its children (its background image, say):
    // it waits until the items of the button's subtree have been listed.
    std::vector<OverlayRect> titles;
    // Emits the waiting titles whose button does not contain nextPath. The stack holds nested
    // buttons innermost last, so checking can stop at the first owner that still contains the
    // path.
    auto flushTitles = [&](const std::string& nextPath) {
        while (!titles.empty()) {
            const std::string& owner = titles.back().path;
            // The slash test keeps siblings with a common prefix apart: "a/b" contains "a/b/c" but
            // not "a/bc".
            if (nextPath.size() > owner.size() && nextPath.compare(0, owner.size(), owner) == 0 &&
                nextPath[owner.size()] == '/')
                break;
            frame.rects.push_back(std::move(titles.back()));
            titles.pop_back();
        }
    };
    for (const UIDrawItem& item : CollectUIDrawItems(root)) {
        flushTitles(item.path);
        OverlayRect o;
        o.source = kSource;
        o.path = item.path;
        o.x = item.rect.x;
        o.y = item.rect.y;
        o.width = item.rect.width;
        o.height = item.rect.height;
        o.clipped = item.clip.has_value();
        // Without a second clip, Cut just converts the rectangle to a vector.
        if (item.clip) o.clip = Cut(*item.clip, std::nullopt);
        glm::vec4 color = Rgba(item.color);
        const std::string& kind = item.kind;
        // Cleared for textured items and for plain images; the other kinds keep their outline.
        bool outlined = true;
        if (kind == "image" || kind == "loader") {
            if (item.texture) {
                o.texture = item.texture;
                o.tint = Faded(color, item.alpha);
                outlined = false;
            } else if (kind == "image") {
                o.color = Faded(color, item.alpha);
                outlined = false;
            }
        } else if (IsText(kind)) {
            o.text = item.text;
            o.textColor = Faded(color, item.alpha);
            o.fontSize = std::max(1, static_cast<int>(std::lround(item.fontSize)));
            // Text is cut to its own rectangle (and to any scrolling view around it).
            o.clipped = true;
            o.clip = Cut(item.rect, item.clip);
        } else if (kind == "button" && !item.text.empty()) {
            OverlayRect title;
            title.source = kSource;
            title.path = item.path;
            title.x = o.x;
            title.y = o.y;
            title.width = o.width;
            title.height = o.height;
            title.text = item.text;
            title.textColor = Faded(glm::vec4(1.0f), item.alpha);
            // The title size is in design units while the rectangle is already scaled, so the
            // factor is applied here: 24 at a factor of 1.5 gives 36.
            title.fontSize = std::max(1, static_cast<int>(std::lround(kTitleFontSize * root.contentScaleFactor())));
            title.centerText = true;
            title.clipped = true;
            title.clip = Cut(item.rect, item.clip);
            // Pushed after flushTitles has run for this same path, so the title waits for the
            // items that follow.
            titles.push_back(std::move(title));
        } else if (kind == "graph" && item.sceneObject) {
            AddSceneMeshes(item, o, frame.uiRenderers);
        }
        if (outlined) o.outline = Faded(kOutline, item.alpha);
        // Copied out because o is moved into the frame before the bar needs them.
        const bool clipped = o.clipped;
        const glm::vec4 clip = o.clip;
        frame.rects.push_back(std::move(o));
        // A negative progress means the item has no bar. The bar follows its item directly, so it
        // covers the item but lies under later ones; a width of 200 at 0.25 gives a bar of 50.
        if (item.progress >= 0.0f) {
            OverlayRect bar;
            bar.source = kSource;
            bar.path = item.path + "#bar";
            bar.x = item.rect.x;
            bar.y = item.rect.y;
            bar.width = item.rect.width * item.progress;
            bar.height = item.rect.height;
            bar.color = Faded(kProgressFill, item.alpha);
            bar.clipped = clipped;
            bar.clip = clip;
            frame.rects.push_back(std::move(bar));
        }
    }
    // No owner contains the empty path, so this empties the stack.
    flushTitles({});
    if (targetWidth > 0 && targetHeight > 0 && (targetWidth != root.screenWidth() || targetHeight != root.screenHeight()))
        Stretch(frame.rects, static_cast<float>(targetWidth) / static_cast<float>(std::max(1, root.screenWidth())),
                static_cast<float>(targetHeight) / static_cast<float>(std::max(1, root.screenHeight())));
    return frame;
}

void UIToolkitOverlay::SetEnabled(bool enabled) { g_enabled = enabled; }
bool UIToolkitOverlay::enabled() { return g_enabled; }

void UIToolkitOverlay::Install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // The flag is read on each call, so SetEnabled takes effect after installation too.
    UIOverlay::SetToolkitSource([](int targetWidth, int targetHeight) {
        return enabled() ? Collect(UIRoot::inst(), targetWidth, targetHeight) : Frame{};
    });
}

} // namespace Host
