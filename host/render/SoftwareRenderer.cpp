/*
 * Draws a DrawList into an Image on the CPU. Render builds a Target, which holds the camera, the
 * pixels and the depth buffer, and hands it to the drawing steps in turn. Meshes, lines and panels
 * are moved to camera space, cut at the near plane by Triangle and filled by RasterFront; overlays
 * work directly in pixels and ignore depth. Both routes end in Plot. What is drawn later blends
 * over what is already there, so the sequence of calls in Render is part of the result.
 * Target::cull is shared state that DrawMesh sets and puts back.
 */
#include "host/render/SoftwareRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "host/Log.h"
#include "host/bundle/Assets.h"
#include "host/render/BitmapFont.h"
#include "host/render/Camera.h"
#include "host/render/Mesh.h"

namespace Host {

namespace {

// Adding 0.5 before the cast rounds to the nearest step instead of down: 0.5 gives 127.5 + 0.5 =
// 128. The clamp has to come first, because a value such as 1.2 would not fit in a byte.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// The canvas of one Render call. Pixels and depth are both stored row by row with row 0 at the
// top, so the same row * W + x position addresses both.
struct Target {
    int W = 0, H = 0;
    CameraModel cam;
    glm::mat4 view{1.0f};
    Image image;
    std::vector<float> depth;  // 1 / camera depth; 0 = nothing drawn
    int triangles = 0;

    // Writes one pixel without a bounds check, so callers must cut x and row to the target first;
    // depth is left to them too. The stored alpha stays 255 even when blending: white at alpha
    // 0.25 over black gives 63.75 + 0.5, stored as 64 in each colour channel of an opaque pixel.
    void Plot(int x, int row, const glm::vec4& c, bool blend) {
        std::uint8_t* p = &image.pixels()[(static_cast<size_t>(row) * W + x) * 4];
        if (!blend) {
            p[0] = ToByte(c.r);
            p[1] = ToByte(c.g);
            p[2] = ToByte(c.b);
            p[3] = 255;
            return;
        }
        float a = std::clamp(c.a, 0.0f, 1.0f);
        p[0] = ToByte(c.r * a + (p[0] / 255.0f) * (1.0f - a));
        p[1] = ToByte(c.g * a + (p[1] / 255.0f) * (1.0f - a));
        p[2] = ToByte(c.b * a + (p[2] / 255.0f) * (1.0f - a));
        p[3] = 255;
    }

    // Rasterises a triangle whose vertices are all in front of the near plane.
    // cull: +1 drops back faces (clockwise on screen is the front), -1 drops
    // front faces (a mirrored world matrix), 0 draws both sides.
    int cull = 0;

    void RasterFront(const glm::vec3& c0, const glm::vec3& c1, const glm::vec3& c2, const glm::vec4& color,
                     bool depthTest, bool depthWrite, bool blend) {
        glm::vec3 s[3] = {cam.ProjectCameraPoint(c0), cam.ProjectCameraPoint(c1), cam.ProjectCameraPoint(c2)};
        float iz[3];
        for (int k = 0; k < 3; ++k) {
            // Depth is kept as its reciprocal because 1/z, unlike z, changes linearly across the
            // screen. Halfway on screen between depths 2 and 4 the value is (0.5 + 0.25) / 2 =
            // 0.375, which is the correct depth 2.67, not 3.
            iz[k] = 1.0f / s[k].z;
            s[k].x *= static_cast<float>(W);
            s[k].y *= static_cast<float>(H);
        }
        float area = (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[1].y - s[0].y) * (s[2].x - s[0].x);
        // The negated test also drops a NaN area, for which the comparison is false. The division
        // by area further down relies on this return.
        if (!(std::fabs(area) > 1e-9f)) return;
        if ((cull > 0 && area > 0) || (cull < 0 && area < 0)) return;
        // The fill loop treats a pixel as inside when the three edge values are not negative,
        // which holds only for positive area. Swapping two corners turns the winding, and their
        // depths must move with them. This has to follow the cull test, which needs the original
        // sign.
        if (area < 0) {
            std::swap(s[1], s[2]);
            std::swap(iz[1], iz[2]);
            area = -area;
        }
        float minXf = std::min({s[0].x, s[1].x, s[2].x}), maxXf = std::max({s[0].x, s[1].x, s[2].x});
        float minYf = std::min({s[0].y, s[1].y, s[2].y}), maxYf = std::max({s[0].y, s[1].y, s[2].y});
        if (maxXf < 0 || maxYf < 0 || minXf > W || minYf > H) return;
        int minX = std::max(0, static_cast<int>(std::floor(minXf)));
        int maxX = std::min(W - 1, static_cast<int>(std::ceil(maxXf)));
        int minY = std::max(0, static_cast<int>(std::floor(minYf)));
        int maxY = std::min(H - 1, static_cast<int>(std::ceil(maxYf)));
        // Counted after culling and the off-screen test, and once per piece, so a triangle that
        // the near plane cuts into two can add two.
        ++triangles;
        // Edge functions: e_k is the edge opposite vertex k.
        auto edge = [](const glm::vec3& a, const glm::vec3& b, float px, float py) {
            return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
        };
        const glm::vec3 &A = s[0], &B = s[1], &C = s[2];
        // How much each edge value changes for one pixel to the right. The inner loop adds these
        // steps instead of evaluating the edges again at every pixel.
        float dx0 = -(C.y - B.y), dx1 = -(A.y - C.y), dx2 = -(B.y - A.y);
        float inv = 1.0f / area;
        for (int j = minY; j <= maxY; ++j) {
            float py = static_cast<float>(j) + 0.5f, px = static_cast<float>(minX) + 0.5f;
            float w0 = edge(B, C, px, py), w1 = edge(C, A, px, py), w2 = edge(A, B, px, py);
            // Projected y runs upwards while image rows run downwards: with H = 100, j = 0 is the
            // bottom row, 99.
            int row = H - 1 - j;
            float* drow = &depth[static_cast<size_t>(row) * W];
            for (int i = minX; i <= maxX; ++i, w0 += dx0, w1 += dx1, w2 += dx2) {
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                // The three edge values add up to the area, so multiplying by its inverse makes
                // them weights that sum to 1 and blend the corner depths.
                float z = (w0 * iz[0] + w1 * iz[1] + w2 * iz[2]) * inv;
                // Nearer means a larger reciprocal, and the cleared value 0 lets the first surface
                // through. On a tie the pixel already drawn stays, so draw order decides between
                // surfaces at equal depth.
                if (depthTest && z <= drow[i]) continue;
                if (depthWrite) drow[i] = z;
                Plot(i, row, color, blend);
            }
        }
    }

    // Clips a camera-space triangle against the near plane, then rasterises.
    void Triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec4& color, bool depthTest,
                  bool depthWrite, bool blend) {
        float n = cam.nearClipPlane;
        const glm::vec3 in[3] = {a, b, c};
        int front = (a.z >= n) + (b.z >= n) + (c.z >= n);
        if (front == 3) {
            RasterFront(a, b, c, color, depthTest, depthWrite, blend);
            return;
        }
        // Dropping or cutting what lies before the near plane keeps points at or behind the camera
        // away from the perspective division.
        if (front == 0) return;
        // Four corners are enough: with one corner in front of the plane the cut leaves 1 + 2
        // crossings = 3, with two in front it leaves 2 + 2 = 4.
        glm::vec3 poly[4];
        int count = 0;
        for (int k = 0; k < 3; ++k) {
            const glm::vec3& p = in[k];
            const glm::vec3& q = in[(k + 1) % 3];
            bool pin = p.z >= n, qin = q.z >= n;
            if (pin) poly[count++] = p;
            if (pin != qin) {
                // The two ends lie on different sides of the plane, so the divisor is not zero.
                // With n = 0.3 and depths 0.1 and 0.5, t is 0.2 / 0.4 = 0.5, the middle of the
                // edge.
                float t = (n - p.z) / (q.z - p.z);
                poly[count++] = p + (q - p) * t;
            }
        }
        // Splits the polygon into a fan around its first corner: four corners give (0, 1, 2) and
        // (0, 2, 3). The corners keep their order around the outline, so the cull test still sees
        // the original winding.
        for (int k = 1; k + 1 < count; ++k) RasterFront(poly[0], poly[k], poly[k + 1], color, depthTest, depthWrite, blend);
    }

    glm::vec3 ToCam(const glm::vec3& world) const { return glm::vec3(view * glm::vec4(world, 1.0f)); }

    // Pixels outside [cx0, cx1) x [cy0, cy1) are left alone (the whole target by default).
    void Text(int x, int yTop, const std::string& text, int scale, const glm::vec4& color) {
        Text(x, yTop, text, scale, color, 0, 0, W, H);
    }
    // Coordinates here are image pixels with y running down, and depth is neither read nor
    // written, so text lands on top of what is already drawn. The box is first cut to the target,
    // which is what makes the Plot call below stay within the image.
    void Text(int x, int yTop, const std::string& text, int scale, const glm::vec4& color, int cx0, int cy0, int cx1,
              int cy1) {
        cx0 = std::max(cx0, 0);
        cy0 = std::max(cy0, 0);
        cx1 = std::min(cx1, W);
        cy1 = std::min(cy1, H);
        int cx = x;
        for (char ch : text) {
            if (cx >= cx1) break;  // the rest of the line is cut off
            const std::uint8_t* g = BitmapFont::Glyph(ch);
            // A glyph is seven rows of five dots, with bit 0x10 as the leftmost. Each set dot
            // becomes a square of scale * scale pixels: at scale 2, column 3 covers the pixels 6
            // and 7 to the right of cx.
            for (int r = 0; r < 7; ++r)
                for (int col = 0; col < 5; ++col)
                    if (g[r] & (0x10 >> col))
                        for (int dy = 0; dy < scale; ++dy)
                            for (int dx = 0; dx < scale; ++dx) {
                                int px = cx + col * scale + dx, py = yTop + r * scale + dy;
                                if (px >= cx0 && py >= cy0 && px < cx1 && py < cy1) Plot(px, py, color, color.a < 0.999f);
                            }
            cx += BitmapFont::kCellWidth * scale;
        }
    }
};

// The values one mesh draw needs after property block, material and instance arrays have been
// weighed up. In st, x and y scale the texture coordinates and z and w shift them.
struct Shading {
    glm::vec4 base{1.0f};
    float fog = 0.0f;
    bool hasST = false;
    glm::vec4 st{1, 1, 0, 0};
};

// Nearest-texel lookup that repeats outside 0..1: u = -0.25 becomes 0.75, which is column 3 of 4.
// An empty texture returns white, which leaves the colour it is multiplied with unchanged.
glm::vec4 SampleTexture(const Texture2D& tex, glm::vec2 uv) {
    if (tex.width() <= 0 || tex.height() <= 0) return glm::vec4(1.0f);
    float u = uv.x - std::floor(uv.x), v = uv.y - std::floor(uv.y);
    int x = std::min(tex.width() - 1, static_cast<int>(u * static_cast<float>(tex.width())));
    // v runs upwards and texture rows run downwards. The cap matters at v = 0, where (1 - 0) *
    // height is one past the last row.
    int y = std::min(tex.height() - 1, static_cast<int>((1.0f - v) * static_cast<float>(tex.height())));
    Color32 c = tex.GetPixel(x, y);
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

void DrawMesh(Target& t, const Mesh& mesh, const glm::mat4& world, const Material* material, const Shading& sh,
              float fogShade, bool transparentQueue) {
    const auto& verts = mesh.vertices();
    const auto& tris = mesh.triangles();
    const auto& uvs = mesh.uv();
    glm::mat4 m = t.view * world;
    std::vector<glm::vec3> cs(verts.size());
    for (size_t i = 0; i < verts.size(); ++i) cs[i] = glm::vec3(m * glm::vec4(verts[i], 1.0f));

    const Material::TextureSlot* slot = material ? material->GetTexture("_MainTex") : nullptr;
    const Texture2D* tex = (slot && slot->texture && slot->texture->width() > 0) ? slot->texture.get() : nullptr;
    // The shading's scale and offset replace those of the material's slot as a whole; the two are
    // not combined.
    glm::vec4 st = sh.hasST ? sh.st : (slot ? glm::vec4(slot->scale[0], slot->scale[1], slot->offset[0], slot->offset[1])
                                            : glm::vec4(1, 1, 0, 0));
    glm::vec4 flat = sh.base;
    // Fog darkens the colour channels only, so it cannot turn an opaque mesh into a blended one.
    if (sh.fog > 0.5f) flat = glm::vec4(glm::vec3(flat) * fogShade, flat.a);
    bool blend = flat.a < 0.999f;
    // Decided once per mesh from the base alpha, before a texture is sampled. A base alpha of 0.5
    // writes depth in an opaque queue but not in a transparent one, where later surfaces behind it
    // must still be able to draw.
    bool depthWrite = !transparentQueue || !blend;
    bool hasUV = uvs.size() == verts.size();
    // A mirroring matrix, such as a scale of (-1, 1, 1) with determinant -1, reverses the winding
    // on screen, so the side to drop has to change with it.
    t.cull = glm::determinant(glm::mat3(world)) < 0.0f ? -1 : 1;
    for (size_t k = 0; k + 2 < tris.size(); k += 3) {
        glm::vec4 color = flat;
        if (tex && hasUV) {
            // One sample at the centre of the triangle colours all of it; scale and offset are
            // applied before the lookup wraps the coordinates.
            glm::vec2 uv = (uvs[tris[k]] + uvs[tris[k + 1]] + uvs[tris[k + 2]]) / 3.0f;
            uv = uv * glm::vec2(st.x, st.y) + glm::vec2(st.z, st.w);
            color *= SampleTexture(*tex, uv);
        }
        t.Triangle(cs[tris[k]], cs[tris[k + 1]], cs[tris[k + 2]], color, true, depthWrite, color.a < 0.999f);
    }
    // Lines and panels call Triangle without setting cull and need both sides drawn, so a value
    // left over from a mesh would make some of them vanish.
    t.cull = 0;
}

// Values in the property block win over the material's. The kind is tested before std::get, which
// throws when the variant holds another type; a "_FogFlag" entry of another kind falls through to
// the material.
Shading ShadingFor(const Material* material, const MaterialPropertyBlock& block) {
    Shading sh;
    sh.base = BaseColor(material, block);
    if (const auto* e = block.Find("_FogFlag"); e && e->kind == MaterialPropertyBlock::Kind::Float)
        sh.fog = std::get<float>(e->value);
    else if (material && material->HasProperty("_FogFlag"))
        sh.fog = material->GetFloat("_FogFlag");
    // The first usable name wins, so "_ST" takes precedence over "_MainTex_ST" when both are set.
    for (const char* name : {"_ST", "_MainTex_ST"}) {
        if (const auto* e = block.Find(name); e && (e->kind == MaterialPropertyBlock::Kind::Vector ||
                                                     e->kind == MaterialPropertyBlock::Kind::Color)) {
            sh.hasST = true;
            sh.st = std::get<glm::vec4>(e->value);
            break;
        }
    }
    return sh;
}

// Draws the mesh once per matrix. Values shared by the instances are worked out once through
// ShadingFor, then array entries replace them instance by instance. Arrays are kept out of the
// shared block because they hold no single value to read.
void DrawCommand(Target& t, const DrawList::CommandDraw& d, float fogShade) {
    if (!d.mesh) return;
    const auto* colors = d.properties.Find("_Color");
    const auto* fogs = d.properties.Find("_FogFlag");
    const auto* sts = d.properties.Find("_ST");
    using K = MaterialPropertyBlock::Kind;
    MaterialPropertyBlock uniform;  // the non-array values apply to every instance
    for (const auto& [name, e] : d.properties.entries())
        if (e.kind != K::FloatArray && e.kind != K::VectorArray) {
            if (e.kind == K::Float) uniform.SetFloat(name, std::get<float>(e.value));
            else uniform.SetVector(name, std::get<glm::vec4>(e.value));
        }
    Shading common = ShadingFor(d.material.get(), uniform);
    bool transparentQueue = d.material && d.material->renderQueue() >= DrawList::kTransparentQueue;
    for (size_t i = 0; i < d.matrices.size(); ++i) {
        Shading sh = common;
        if (colors && colors->kind == K::VectorArray) {
            const auto& a = std::get<std::vector<glm::vec4>>(colors->value);
            // An array may be shorter than the list of matrices: with three matrices and two
            // colours, the third instance keeps the common colour. An entry replaces the whole
            // base colour computed by BaseColor.
            if (i < a.size()) sh.base = a[i];
        }
        if (fogs && fogs->kind == K::FloatArray) {
            const auto& a = std::get<std::vector<float>>(fogs->value);
            if (i < a.size()) sh.fog = a[i];
        }
        if (sts && sts->kind == K::VectorArray) {
            const auto& a = std::get<std::vector<glm::vec4>>(sts->value);
            if (i < a.size()) {
                sh.hasST = true;
                sh.st = a[i];
            }
        }
        DrawMesh(t, *d.mesh, d.matrices[i], d.material.get(), sh, fogShade, transparentQueue);
    }
}

void DrawLine(Target& t, const DrawList::LineItem& l) {
    size_t n = l.points.size();
    if (n < 2) return;
    glm::vec4 tint = BaseColor(l.material.get(), MaterialPropertyBlock{});
    // A closed line has one more segment, and the modulo below leads it back to the start: three
    // points give 0-1, 1-2 and 2-0.
    size_t segments = l.closed ? n : n - 1;
    for (size_t s = 0; s < segments; ++s) {
        size_t i = s, j = (s + 1) % n;
        glm::vec3 a = l.points[i], b = l.points[j];
        glm::vec3 dir = b - a;
        if (glm::length(dir) < 1e-6f) continue;
        glm::vec3 toCam = t.cam.position - (a + b) * 0.5f;
        // Perpendicular to both the segment and the direction to the camera, so the quad built
        // along it shows its full width to the viewer.
        glm::vec3 side = glm::cross(dir, toCam);
        // A segment pointing straight at the camera makes the cross product vanish, and
        // normalizing a zero vector would give NaN. The camera's up vector supplies another
        // direction.
        if (glm::length(side) < 1e-9f) side = glm::cross(dir, t.cam.up());
        side = glm::normalize(side);
        float wa = i < l.widths.size() ? l.widths[i] : 0.1f, wb = j < l.widths.size() ? l.widths[j] : 0.1f;
        glm::vec4 ca = i < l.colors.size() ? l.colors[i] : glm::vec4(1.0f);
        glm::vec4 cb = j < l.colors.size() ? l.colors[j] : glm::vec4(1.0f);
        // Each segment gets one flat colour, the mean of its two ends: a white and a black end
        // give mid grey before the tint.
        glm::vec4 color = (ca + cb) * 0.5f * tint;
        glm::vec3 p0 = t.ToCam(a - side * wa * 0.5f), p1 = t.ToCam(a + side * wa * 0.5f);
        glm::vec3 p2 = t.ToCam(b + side * wb * 0.5f), p3 = t.ToCam(b - side * wb * 0.5f);
        bool blend = color.a < 0.999f;
        t.Triangle(p0, p1, p2, color, true, !blend, blend);
        t.Triangle(p0, p2, p3, color, true, !blend, blend);
    }
}

void DrawPanel(Target& t, const DrawList::PanelItem& p) {
    glm::vec3 corners[4] = {{-p.size.x * 0.5f, -p.size.y * 0.5f, 0}, {-p.size.x * 0.5f, p.size.y * 0.5f, 0},
                            {p.size.x * 0.5f, p.size.y * 0.5f, 0}, {p.size.x * 0.5f, -p.size.y * 0.5f, 0}};
    glm::vec3 c[4];
    for (int k = 0; k < 4; ++k) c[k] = t.ToCam(glm::vec3(p.world * glm::vec4(corners[k], 1.0f)));
    bool blend = p.color.a < 0.999f;
    // Panels are tested against the scene's depth but do not write their own, so among overlapping
    // panels the later one in the list covers the earlier.
    t.Triangle(c[0], c[1], c[2], p.color, true, false, blend);
    t.Triangle(c[0], c[2], c[3], p.color, true, false, blend);
    if (!p.label.empty()) {
        glm::vec3 centre = t.cam.WorldToScreenPoint(glm::vec3(p.world[3]));
        // A centre behind the near plane has no meaningful screen position, so the label is left
        // out. Otherwise the label is drawn without a depth test, at a fixed size whatever the
        // distance.
        if (centre.z > t.cam.nearClipPlane) {
            int w = BitmapFont::TextWidth(p.label, 1);
            t.Text(static_cast<int>(centre.x) - w / 2, t.H - static_cast<int>(centre.y) - BitmapFont::kCellHeight / 2,
                   p.label, 1, glm::vec4(1.0f));
        }
    }
}

// Screen pixels an overlay may touch: the target, cut to the item's clip.
struct PixelBox {
    // Half-open: x1 and y1 are the first column and row outside. Cutting can leave x0 beyond x1,
    // which empty() also reports and the loops treat as nothing to do.
    int x0, y0, x1, y1;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// Pixel column or row of a coordinate, kept in int range (a layer may report
// anything, NaN included: that counts as off the picture).
int PixelOf(float v) {
    // NaN is the one value unequal to itself. Half of the minimum is used so that callers can
    // still add or subtract a few pixels without overflowing.
    if (!(v == v)) return std::numeric_limits<int>::min() / 2;
    return static_cast<int>(std::floor(std::clamp(v, -1.0e7f, 1.0e7f)));
}

PixelBox Cut(PixelBox a, float x, float y, float w, float h) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h)) return {0, 0, 0, 0};
    a.x0 = std::max(a.x0, PixelOf(x));
    a.y0 = std::max(a.y0, PixelOf(y));
    a.x1 = std::min(a.x1, PixelOf(x + w));
    a.y1 = std::min(a.y1, PixelOf(y + h));
    return a;
}

// A flat triangle in screen pixels (y down), cut to `box`. frontSign: the
// sign of the edge area of triangles that face the viewer (the others are
// not drawn); 0 draws both sides.
void ScreenTriangle(Target& t, glm::vec2 a, glm::vec2 b, glm::vec2 c, const glm::vec4& color, const PixelBox& box,
                    int frontSign) {
    for (const auto& p : {a, b, c})
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (!(std::fabs(area) > 1e-9f)) return;
    if ((frontSign > 0 && area < 0) || (frontSign < 0 && area > 0)) return;
    // As in RasterFront, positive area is needed by the inside test, and the facing check above
    // must see the sign first.
    if (area < 0) std::swap(b, c);
    int minX = std::max(box.x0, PixelOf(std::min({a.x, b.x, c.x})));
    // The last column is inclusive here, hence the - 1 on the box. The + 1 only widens the search;
    // the edge test decides which pixels are filled.
    int maxX = std::min(box.x1 - 1, PixelOf(std::max({a.x, b.x, c.x})) + 1);
    int minY = std::max(box.y0, PixelOf(std::min({a.y, b.y, c.y})));
    int maxY = std::min(box.y1 - 1, PixelOf(std::max({a.y, b.y, c.y})) + 1);
    if (minX > maxX || minY > maxY) return;
    ++t.triangles;
    auto edge = [](glm::vec2 p, glm::vec2 q, float px, float py) { return (q.x - p.x) * (py - p.y) - (q.y - p.y) * (px - p.x); };
    bool blend = color.a < 0.999f;
    for (int y = minY; y <= maxY; ++y)
        for (int x = minX; x <= maxX; ++x) {
            float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            if (edge(b, c, px, py) < 0 || edge(c, a, px, py) < 0 || edge(a, b, px, py) < 0) continue;
            t.Plot(x, y, color, blend);
        }
}

// Meshes a UI layer shows inside its rectangle: flat triangles, the farthest first.
void DrawOverlayMeshes(Target& t, const OverlayRect& o, const PixelBox& box) {
    struct Tri {
        glm::vec2 p[3];
        float z;
        glm::vec4 color;
        int frontSign;
    };
    // Triangles from all meshes of the overlay are gathered in one list, because without a depth
    // buffer only sorting them together lets the meshes cover each other correctly.
    std::vector<Tri> tris;
    for (const auto& m : o.meshes) {
        if (!m.mesh) continue;
        Shading sh = m.material ? ShadingFor(m.material.get(), m.properties) : Shading{};
        if (!m.material) sh.base = {1, 0, 1, 1};
        const Material::TextureSlot* slot = m.material ? m.material->GetTexture("_MainTex") : nullptr;
        const Texture2D* tex = (slot && slot->texture && slot->texture->width() > 0) ? slot->texture.get() : nullptr;
        const auto& verts = m.mesh->vertices();
        const auto& idx = m.mesh->triangles();
        const auto& uvs = m.mesh->uv();
        std::vector<glm::vec3> s(verts.size());
        for (size_t i = 0; i < verts.size(); ++i) s[i] = glm::vec3(m.toScreen * glm::vec4(verts[i], 1.0f));
        // As in the scene, clockwise seen by the viewer (looking along +z, y up)
        // is the front. The screen's y runs down, which turns the winding, so
        // a mapping with a flipped y (negative determinant) keeps positive
        // screen areas as the front; a mirrored object turns it again.
        int frontSign = glm::determinant(glm::mat3(m.toScreen)) < 0.0f ? 1 : -1;
        for (size_t k = 0; k + 2 < idx.size(); k += 3) {
            int i0 = idx[k], i1 = idx[k + 1], i2 = idx[k + 2];
            // Triangles with an index outside the vertex list are skipped before it is used to
            // read positions or texture coordinates.
            if (i0 < 0 || i1 < 0 || i2 < 0 || static_cast<size_t>(std::max({i0, i1, i2})) >= s.size()) continue;
            // The sum of the three depths orders triangles just as their mean would, so the
            // division by three is left out.
            Tri tri{{glm::vec2(s[i0]), glm::vec2(s[i1]), glm::vec2(s[i2])}, s[i0].z + s[i1].z + s[i2].z, sh.base, frontSign};
            if (tex && uvs.size() == verts.size())
                tri.color *= SampleTexture(*tex, (uvs[i0] + uvs[i1] + uvs[i2]) / 3.0f);
            tris.push_back(tri);
        }
    }
    // Farthest first, so nearer triangles paint over them; the stable sort keeps mesh order among
    // equal depths.
    std::stable_sort(tris.begin(), tris.end(), [](const Tri& a, const Tri& b) { return a.z > b.z; });
    for (const auto& tri : tris) ScreenTriangle(t, tri.p[0], tri.p[1], tri.p[2], tri.color, box, tri.frontSign);
}

void DrawOverlay(Target& t, const OverlayRect& o) {
    PixelBox area{0, 0, t.W, t.H};
    if (o.clipped) area = Cut(area, o.clip.x, o.clip.y, o.clip.z, o.clip.w);
    if (area.empty()) return;
    // Two boxes are kept: area is the target cut to the clip and bounds the text, while inside is
    // also cut to the item's own rectangle and bounds everything else.
    PixelBox inside = Cut(area, o.x, o.y, o.width, o.height);
    if (o.color.a > 0.0f)
        for (int y = inside.y0; y < inside.y1; ++y)
            for (int x = inside.x0; x < inside.x1; ++x) t.Plot(x, y, o.color, o.color.a < 0.999f);
    if (o.texture && o.texture->width() > 0 && o.texture->height() > 0 && o.width > 0 && o.height > 0) {
        // Nearest texel at each pixel centre, stretched over the rectangle.
        const Texture2D& tex = *o.texture;
        for (int y = inside.y0; y < inside.y1; ++y) {
            // Measured from the full rectangle, not the visible part, so clipping hides a piece of
            // the image without squeezing the rest. With o.y = 10 and height 20, row 15 gives 5.5
            // / 20 = 0.275, which is row 2 of an 8-row texture.
            float v = (static_cast<float>(y) + 0.5f - o.y) / o.height;
            int ty = std::clamp(static_cast<int>(v * static_cast<float>(tex.height())), 0, tex.height() - 1);
            for (int x = inside.x0; x < inside.x1; ++x) {
                float u = (static_cast<float>(x) + 0.5f - o.x) / o.width;
                int tx = std::clamp(static_cast<int>(u * static_cast<float>(tex.width())), 0, tex.width() - 1);
                Color32 c = tex.GetPixel(tx, ty);
                glm::vec4 px = glm::vec4(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f) * o.tint;
                if (px.a > 0.0f) t.Plot(x, y, px, px.a < 0.999f);
            }
        }
    }
    if (!o.meshes.empty()) DrawOverlayMeshes(t, o, inside);
    if (o.outline.a > 0.0f && !inside.empty()) {
        // The border is taken from the uncut rectangle, so a side that the clip removes is not
        // redrawn along the clip's edge.
        int left = PixelOf(o.x), top = PixelOf(o.y);
        int right = PixelOf(o.x + o.width) - 1, bottom = PixelOf(o.y + o.height) - 1;
        bool blend = o.outline.a < 0.999f;
        for (int y = inside.y0; y < inside.y1; ++y)
            for (int x = inside.x0; x < inside.x1; ++x)
                if (x == left || x == right || y == top || y == bottom) t.Plot(x, y, o.outline, blend);
    }
    if (!o.text.empty()) {
        // Glyphs taller than the picture show nothing more (and would cost scale² per dot).
        int scale = std::min(BitmapFont::ScaleFor(o.fontSize), std::max(1, t.H / BitmapFont::kCellHeight));
        std::vector<std::string> lines;
        size_t start = 0;
        // The <= lets a trailing newline produce an empty last line: "a\n" gives "a" and "", and
        // both count when the block is centred.
        while (start <= o.text.size()) {
            size_t end = o.text.find('\n', start);
            lines.push_back(o.text.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        int lineH = BitmapFont::kCellHeight * scale;
        int lineY = PixelOf(o.y) + 2;
        // Centring uses the height of the whole block: two lines of 18 in a height of 50 leave 14,
        // so the first starts 7 below the top. The added 0.5 turns PixelOf's rounding down into
        // rounding to nearest.
        if (o.centerText)
            lineY = PixelOf(o.y + (o.height - static_cast<float>(lineH * static_cast<int>(lines.size()))) * 0.5f + 0.5f);
        // Text may run outside the item's rectangle unless the item is clipped.
        for (const auto& line : lines) {
            int lineX = PixelOf(o.x) + 2;
            if (o.centerText)
                lineX = PixelOf(o.x + (o.width - static_cast<float>(BitmapFont::TextWidth(line, scale))) * 0.5f + 0.5f);
            t.Text(lineX, lineY, line, scale, o.textColor, area.x0, area.y0, area.x1, area.y1);
            lineY += lineH;
        }
    }
}

} // namespace

Image SoftwareRenderer::Render(const DrawList& list) const {
    Target t;
    t.cam = list.camera;
    // At least one pixel each way, so the buffers are not empty. The corrected size goes back into
    // the camera copy, which keeps its projection in step with the image.
    t.W = std::max(1, list.camera.pixelWidth);
    t.H = std::max(1, list.camera.pixelHeight);
    t.cam.pixelWidth = t.W;
    t.cam.pixelHeight = t.H;
    t.view = t.cam.worldToCameraMatrix();
    t.image = Image(t.W, t.H, m_options.background);
    t.depth.assign(static_cast<size_t>(t.W) * t.H, 0.0f);

    auto drawRenderer = [&](const DrawList::RendererItem& r) {
        if (r.pooled || !r.mesh) return;
        if (!r.material) {
            Shading magenta;
            magenta.base = {1, 0, 1, 1};
            DrawMesh(t, *r.mesh, r.world, nullptr, magenta, m_options.fogShade, false);
            return;
        }
        DrawMesh(t, *r.mesh, r.world, r.material.get(), ShadingFor(r.material.get(), r.properties), m_options.fogShade,
                 r.queue >= DrawList::kTransparentQueue);
    };
    // Goes through all command draws for each stage, so those of one stage keep their order in the
    // list. A draw whose stage matches none of the names passed below is not shown.
    auto drawStage = [&](const char* stage) {
        for (const auto& d : list.commandDraws)
            if (d.stage == stage) DrawCommand(t, d, m_options.fogShade);
    };

    drawStage("BeforeForwardOpaque");
    for (const auto& r : list.renderers)
        if (r.queue < DrawList::kTransparentQueue) drawRenderer(r);
    drawStage("AfterForwardOpaque");
    drawStage("BeforeForwardAlpha");
    // Transparent renderers and lines merged by queue; renderers first within a queue.
    size_t ri = 0, li = 0;
    std::vector<const DrawList::LineItem*> lines;
    for (const auto& l : list.lines) lines.push_back(&l);
    std::stable_sort(lines.begin(), lines.end(), [](auto* a, auto* b) { return a->queue < b->queue; });
    // Kept in list order, not sorted like the lines, so the merge below relies on the list already
    // running from low to high queue.
    std::vector<const DrawList::RendererItem*> transparent;
    for (const auto& r : list.renderers)
        if (r.queue >= DrawList::kTransparentQueue) transparent.push_back(&r);
    while (ri < transparent.size() || li < lines.size()) {
        bool takeRenderer = li >= lines.size() || (ri < transparent.size() && transparent[ri]->queue <= lines[li]->queue);
        if (takeRenderer) drawRenderer(*transparent[ri++]);
        else DrawLine(t, *lines[li++]);
    }
    drawStage("AfterForwardAlpha");
    drawStage("AfterEverything");
    for (const auto& p : list.panels) DrawPanel(t, p);
    for (const auto& o : list.overlays) DrawOverlay(t, o);
    m_lastTriangles = t.triangles;
    // A member of a local object is not moved implicitly on return, so without std::move the whole
    // image would be copied.
    return std::move(t.image);
}

bool SoftwareRenderer::Snapshot(const Camera& camera, const std::string& path, const Options& options) {
    SoftwareRenderer renderer(options);
    Image image = renderer.Render(DrawList::Capture(camera));
    return image.WritePng(path);
}

bool SoftwareRenderer::Snapshot(const Camera& camera, const std::string& path) {
    return Snapshot(camera, path, Options{});
}

} // namespace Host
