/*
 * Captures what a camera shows at one moment as a DrawList and writes that list as JSON. Capture
 * asks the toolkit overlay first, then gathers mesh renderers, command buffer draws, lines, panels
 * and the other overlays, sorting the renderers, panels and overlays into drawing order. Overlays
 * come from callbacks in one process-wide registry that takes no lock, so registering and
 * collecting belong on one thread. Meshes, materials and textures are held by pointer, and ToJson
 * reads their names and material details when it runs, not at capture.
 */
#include "host/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include <glm/geometric.hpp>

#include "host/bundle/Assets.h"
#include "host/render/Camera.h"
#include "host/render/CommandBuffer.h"
#include "host/render/Mesh.h"
#include "host/render/Renderer.h"
#include "host/scene/GameObject.h"
#include "host/scene/Transform.h"

namespace Host {

// ---- overlay registry ------------------------------------------------------

namespace {
struct OverlayRegistry {
    // Ordered by id, and ids only grow, so sources run in the order they were added. That order
    // also decides between rects of equal order.
    std::map<int, UIOverlay::Source> sources;
    // Ids are not reused, so a stale id given to RemoveSource cannot remove a newer source.
    int next = 1;
    UIOverlay::ToolkitSource toolkit;
};
// The registry is built on first use, so a source may register even during static initialisation
// of another translation unit.
OverlayRegistry& Overlays() {
    static OverlayRegistry r;
    return r;
}
} // namespace

int UIOverlay::AddSource(Source source) {
    auto& r = Overlays();
    int id = r.next++;
    r.sources[id] = std::move(source);
    return id;
}

// An unknown or already removed id is ignored.
void UIOverlay::RemoveSource(int id) { Overlays().sources.erase(id); }

std::vector<OverlayRect> UIOverlay::Collect() {
    std::vector<OverlayRect> out;
    // Copy first: a source may add or remove sources while it runs.
    auto sources = Overlays().sources;
    // Because this walks the copy, a source removed during the pass still runs in it, and one
    // added during the pass first runs at the next Collect.
    for (auto& [id, source] : sources) {
        if (!source) continue;
        auto rects = source();
        out.insert(out.end(), rects.begin(), rects.end());
    }
    std::stable_sort(out.begin(), out.end(), [](const OverlayRect& a, const OverlayRect& b) { return a.order < b.order; });
    return out;
}

// There is one toolkit slot: a new source replaces the last, and an empty one switches the toolkit
// overlay off.
void UIOverlay::SetToolkitSource(ToolkitSource source) { Overlays().toolkit = std::move(source); }

ToolkitOverlayFrame UIOverlay::CollectToolkit(int targetWidth, int targetHeight) {
    // Held by reference, not copied as in Collect, so the toolkit source must not call
    // SetToolkitSource while it runs: that would replace the function being executed.
    const auto& toolkit = Overlays().toolkit;
    return toolkit ? toolkit(targetWidth, targetHeight) : ToolkitOverlayFrame{};
}

// ---- capture ---------------------------------------------------------------

glm::vec4 BaseColor(const Material* material, const MaterialPropertyBlock& block) {
    // White is the starting point; the material's _Color replaces it, and the block's _Color takes
    // precedence over both. A block entry of another kind counts as absent, which also keeps
    // std::get from throwing.
    glm::vec4 c(1.0f);
    if (const auto* e = block.Find("_Color"); e && (e->kind == MaterialPropertyBlock::Kind::Color ||
                                                     e->kind == MaterialPropertyBlock::Kind::Vector)) {
        c = std::get<glm::vec4>(e->value);
    } else if (material && material->HasProperty("_Color")) {
        auto v = material->GetVector("_Color");
        c = {v[0], v[1], v[2], v[3]};
    }
    // _Alpha multiplies the colour's own alpha instead of replacing it: a colour alpha of 0.5 with
    // _Alpha 0.5 gives 0.25. Here too the block comes before the material.
    if (const auto* e = block.Find("_Alpha"); e && e->kind == MaterialPropertyBlock::Kind::Float)
        c.a *= std::get<float>(e->value);
    else if (material && material->HasProperty("_Alpha"))
        c.a *= material->GetFloat("_Alpha");
    return c;
}

namespace {

// True when the world box (mesh bounds under `world`) lies wholly outside one
// side of the view volume.
bool OutsideView(const CameraModel& cam, const glm::mat4& world, const Bounds& b) {
    // Takes mesh-local points straight to camera space, so the corners below can be built from the
    // untransformed bounds.
    glm::mat4 toCam = cam.worldToCameraMatrix() * world;
    // Slopes of the top and right sides of the view. At 60 degrees and 16:9 they are 0.577 and
    // 1.026, so at depth 10 the view reaches 5.77 up and 10.26 to the right.
    float th = cam.tanHalfFov(), ta = th * cam.aspect();
    int outside[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        // Each bit of i picks the sign on one axis: i = 5 (binary 101) is the corner at +x, -y,
        // +z.
        glm::vec3 corner = b.center + glm::vec3((i & 1) ? b.extents.x : -b.extents.x,
                                                (i & 2) ? b.extents.y : -b.extents.y,
                                                (i & 4) ? b.extents.z : -b.extents.z);
        glm::vec3 c = glm::vec3(toCam * glm::vec4(corner, 1.0f));
        // Each comparison adds 0 or 1, and one corner may count against several sides.
        outside[0] += c.z < cam.nearClipPlane;
        outside[1] += c.z > cam.farClipPlane;
        outside[2] += c.x > c.z * ta;
        outside[3] += c.x < -c.z * ta;
        outside[4] += c.y > c.z * th;
        outside[5] += c.y < -c.z * th;
    }
    // Only a side that all eight corners lie beyond rejects the box. A box whose corners fail
    // different sides is kept, even if it misses the view near a corner, so the test errs towards
    // drawing too much.
    for (int n : outside)
        if (n == 8) return true;
    return false;
}

} // namespace

DrawList DrawList::Capture(const Camera& camera) {
    DrawList list;
    list.cameraName = camera.name();
    // The model is taken once, and the toolkit size, culling and distances all use this copy, so
    // they agree even if a callback moves the camera meanwhile.
    list.camera = camera.model();
    const CameraModel& cam = list.camera;

    // The toolkit first: scene objects it shows inside graphs are drawn there.
    ToolkitOverlayFrame ui = UIOverlay::CollectToolkit(cam.pixelWidth, cam.pixelHeight);

    for (MeshRenderer* r : Object::FindObjectsOfType<MeshRenderer>()) {
        auto mesh = r->mesh();
        // Renderers the toolkit already shows are left out so they don't appear twice; this is why
        // its frame has to be collected before this loop.
        if (!mesh || ui.uiRenderers.count(r->GetInstanceID())) continue;
        Transform* t = r->transform();
        RendererItem item;
        item.instanceId = r->GetInstanceID();
        item.name = r->name();
        item.path = r->gameObject()->GetPath();
        item.source = r->sourcePath();
        item.world = t->localToWorldMatrix();
        item.mesh = mesh;
        item.material = r->drawnMaterial();
        item.queue = r->renderQueue();
        item.sortingOrder = r->sortingOrder();
        glm::vec3 pos = t->position();
        // Measured to the transform's origin, not to the centre of the bounds, so a mesh with a
        // far-off pivot sorts by that pivot.
        item.distance = glm::length(pos - cam.position);
        item.pooled = pos.y < kPooledBelowY;
        item.properties = r->propertyBlock();
        // Pooled renderers skip the view test: they are listed with their flag set even when out
        // of sight.
        if (!item.pooled && OutsideView(cam, item.world, mesh->bounds())) continue;
        list.renderers.push_back(std::move(item));
    }
    std::stable_sort(list.renderers.begin(), list.renderers.end(), [](const RendererItem& a, const RendererItem& b) {
        // Lower queues come first. Below kTransparentQueue nearer items lead, from there on
        // farther ones do, so that blended surfaces are laid over what is behind them: distances 2
        // and 5 give 2, 5 for opaque and 5, 2 for transparent. The instance id settles ties, which
        // keeps the order independent of how the objects were found.
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.distance != b.distance)
            return a.queue < kTransparentQueue ? a.distance < b.distance : a.distance > b.distance;
        return a.instanceId < b.instanceId;
    });

    // The order is stage, then attachment, then recording. These draws are neither culled nor
    // sorted, and a buffer attached at two stages is listed once under each.
    for (const auto& [stage, buffers] : camera.commandBuffers()) {
        for (const auto& buffer : buffers) {
            for (const auto& d : buffer->draws()) {
                CommandDraw draw;
                draw.buffer = buffer->name();
                draw.stage = ToString(stage);
                draw.mesh = d.mesh;
                draw.material = d.material;
                draw.matrices = d.matrices;
                draw.properties = d.properties;
                list.commandDraws.push_back(std::move(draw));
            }
        }
    }

    for (LineRenderer* l : Object::FindObjectsOfType<LineRenderer>()) {
        LineItem item;
        item.instanceId = l->GetInstanceID();
        item.path = l->gameObject()->GetPath();
        item.points = l->WorldPositions();
        int n = static_cast<int>(item.points.size());
        for (int i = 0; i < n; ++i) {
            // The blend runs by point index, not by length along the line. With five points, point
            // 1 has f = 0.25, so widths from 1 to 3 give 1.5 there. A single point takes the start
            // values, avoiding 0 / 0.
            float f = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
            item.widths.push_back(l->startWidth() + (l->endWidth() - l->startWidth()) * f);
            item.colors.push_back(l->startColor() + (l->endColor() - l->startColor()) * f);
        }
        item.material = l->drawnMaterial();
        // A line without a material is still listed, so it needs a queue number of its own.
        item.queue = item.material ? item.material->renderQueue() : 3000;
        list.lines.push_back(std::move(item));
    }
    for (Polyline* p : Object::FindObjectsOfType<Polyline>()) {
        LineItem item;
        item.instanceId = p->GetInstanceID();
        item.path = p->gameObject()->GetPath();
        item.polyline = true;
        item.points = p->WorldPoints();
        // Thickness and colour come from each stored point, with no start-to-end blend as above.
        for (const auto& pt : p->points()) {
            item.widths.push_back(pt.thickness);
            item.colors.push_back(pt.color);
        }
        item.closed = p->closed();
        item.material = p->drawnMaterial();
        item.queue = item.material ? item.material->renderQueue() : 3000;
        // Capture is therefore not a pure read: it clears this flag once the current points have
        // been taken.
        p->SetMeshOutOfDate(false);
        list.lines.push_back(std::move(item));
    }

    for (WorldPanel* w : Object::FindObjectsOfType<WorldPanel>()) {
        PanelItem item;
        item.instanceId = w->GetInstanceID();
        item.path = w->gameObject()->GetPath();
        item.world = w->transform()->localToWorldMatrix();
        item.sortingOrder = w->sortingOrder();
        item.size = w->size();
        item.color = w->color();
        item.label = w->label();
        item.snapshot = w->Snapshot();
        list.panels.push_back(std::move(item));
    }
    // The sort is stable, so panels with equal sortingOrder keep the order in which they were
    // found.
    std::stable_sort(list.panels.begin(), list.panels.end(),
                     [](const PanelItem& a, const PanelItem& b) { return a.sortingOrder < b.sortingOrder; });

    // The toolkit's rects go in first and the final sort is stable, so at equal order they come
    // before those of the other sources. The other sources run only now, after the scene has been
    // read.
    list.overlays = std::move(ui.rects);
    auto others = UIOverlay::Collect();
    list.overlays.insert(list.overlays.end(), std::make_move_iterator(others.begin()), std::make_move_iterator(others.end()));
    std::stable_sort(list.overlays.begin(), list.overlays.end(),
                     [](const OverlayRect& a, const OverlayRect& b) { return a.order < b.order; });
    return list;
}

// ---- JSON ------------------------------------------------------------------

namespace {

using Json = nlohmann::ordered_json;

double R(float v) {
    // Rounds to four decimals, so 0.12345678 becomes 0.1235 and tiny float noise doesn't make two
    // dumps differ. A small negative such as -0.00001 rounds to -0.0, which the next line turns
    // into 0. NaN and infinity pass through, and the JSON library writes them as null.
    double d = std::round(static_cast<double>(v) * 10000.0) / 10000.0;
    return d == 0.0 ? 0.0 : d;  // no negative zero
}
Json Vec(const glm::vec2& v) { return Json::array({R(v.x), R(v.y)}); }
Json Vec(const glm::vec3& v) { return Json::array({R(v.x), R(v.y), R(v.z)}); }
Json Vec(const glm::vec4& v) { return Json::array({R(v.x), R(v.y), R(v.z), R(v.w)}); }
Json Mat(const glm::mat4& m) {
    Json a = Json::array();
    // Written column by column, as glm stores it, so the translation is at entries 12 to 14 of the
    // sixteen.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) a.push_back(R(m[c][r]));
    return a;
}

Json Block(const MaterialPropertyBlock& block) {
    Json out = Json::object();
    for (const auto& [name, e] : block.entries()) {
        Json v;
        // The kind decides which type is read from the variant, and std::get throws if the two
        // disagree. A kind without a case here would be written with a null value.
        switch (e.kind) {
            case MaterialPropertyBlock::Kind::Float: v = R(std::get<float>(e.value)); break;
            case MaterialPropertyBlock::Kind::Color:
            case MaterialPropertyBlock::Kind::Vector: v = Vec(std::get<glm::vec4>(e.value)); break;
            case MaterialPropertyBlock::Kind::FloatArray:
                v = Json::array();
                for (float f : std::get<std::vector<float>>(e.value)) v.push_back(R(f));
                break;
            case MaterialPropertyBlock::Kind::VectorArray:
                v = Json::array();
                for (const auto& q : std::get<std::vector<glm::vec4>>(e.value)) v.push_back(Vec(q));
                break;
        }
        out[name] = Json{{"kind", MaterialPropertyBlock::KindName(e.kind)}, {"value", v}};
    }
    // Textures share the object with the values above, so a texture of the same name replaces that
    // value's entry. A null texture keeps its name, with a null value.
    for (const auto& [name, tex] : block.textures())
        out[name] = Json{{"kind", "texture"}, {"value", tex ? Json(tex->name()) : Json(nullptr)}};
    return out;
}

Json TextureJson(const std::shared_ptr<Texture2D>& t) {
    if (!t) return nullptr;
    return Json{{"name", t->name()}, {"width", t->width()}, {"height", t->height()}};
}

Json MaterialJson(const std::shared_ptr<Material>& m) {
    if (!m) return nullptr;
    Json textures = Json::object();
    for (const auto& prop : m->GetPropertyNames()) {
        // Properties without a texture slot are skipped. A slot whose texture isn't there still
        // reports the stored texture name, with "loaded" false.
        const Material::TextureSlot* slot = m->GetTexture(prop);
        if (!slot) continue;
        textures[prop] = Json{{"texture", slot->texture ? slot->texture->name() : slot->textureName},
                              {"loaded", slot->texture != nullptr},
                              {"scale", Json::array({R(slot->scale[0]), R(slot->scale[1])})},
                              {"offset", Json::array({R(slot->offset[0]), R(slot->offset[1])})}};
    }
    return Json{{"name", m->name()}, {"shader", m->shaderName()}, {"queue", m->renderQueue()}, {"textures", textures}};
}

} // namespace

nlohmann::ordered_json DrawList::ToJson() const {
    Json j;
    // Keys stay in the order they are assigned, since Json is the ordered type. The rotation is
    // written w first, so no rotation reads [1, 0, 0, 0].
    j["camera"] = Json{{"name", cameraName},
                       {"position", Vec(camera.position)},
                       {"rotation", Json::array({R(camera.rotation.w), R(camera.rotation.x), R(camera.rotation.y),
                                                 R(camera.rotation.z)})},
                       {"fieldOfView", R(camera.fieldOfView)},
                       {"near", R(camera.nearClipPlane)},
                       {"far", R(camera.farClipPlane)},
                       {"width", camera.pixelWidth},
                       {"height", camera.pixelHeight}};
    Json rs = Json::array();
    for (const auto& r : renderers) {
        // A missing mesh becomes an empty name and a missing material becomes null, so each entry
        // has the same keys.
        rs.push_back(Json{{"id", r.instanceId},
                          {"name", r.name},
                          {"path", r.path},
                          {"source", r.source},
                          {"pooled", r.pooled},
                          {"mesh", r.mesh ? r.mesh->name() : ""},
                          {"material", MaterialJson(r.material)},
                          {"queue", r.queue},
                          {"sortingOrder", r.sortingOrder},
                          {"world", Mat(r.world)},
                          {"properties", Block(r.properties)}});
    }
    j["renderers"] = rs;
    Json cds = Json::array();
    for (const auto& d : commandDraws) {
        // Matrices are written in full for each instance, so a draw at the limit of 1023 instances
        // adds 16368 numbers.
        Json ms = Json::array();
        for (const auto& m : d.matrices) ms.push_back(Mat(m));
        cds.push_back(Json{{"buffer", d.buffer},
                           {"stage", d.stage},
                           {"mesh", d.mesh ? d.mesh->name() : ""},
                           {"material", MaterialJson(d.material)},
                           {"instances", static_cast<int>(d.matrices.size())},
                           {"matrices", ms},
                           {"properties", Block(d.properties)}});
    }
    j["commandDraws"] = cds;
    Json ls = Json::array();
    for (const auto& l : lines) {
        Json pts = Json::array();
        for (const auto& p : l.points) pts.push_back(Vec(p));
        Json ws = Json::array();
        for (float w : l.widths) ws.push_back(R(w));
        Json cs = Json::array();
        for (const auto& c : l.colors) cs.push_back(Vec(c));
        ls.push_back(Json{{"id", l.instanceId},
                          {"path", l.path},
                          {"kind", l.polyline ? "polyline" : "line"},
                          {"points", pts},
                          {"widths", ws},
                          {"colors", cs},
                          {"closed", l.closed},
                          {"material", MaterialJson(l.material)},
                          {"queue", l.queue}});
    }
    j["lines"] = ls;
    Json ps = Json::array();
    for (const auto& p : panels) {
        // The snapshot goes through text to become this function's Json type; the parse throws if
        // that text isn't valid JSON.
        ps.push_back(Json{{"id", p.instanceId},
                          {"path", p.path},
                          {"sortingOrder", p.sortingOrder},
                          {"size", Vec(p.size)},
                          {"color", Vec(p.color)},
                          {"label", p.label},
                          {"world", Mat(p.world)},
                          {"ui", Json::parse(p.snapshot.dump())}});
    }
    j["panels"] = ps;
    Json os = Json::array();
    for (const auto& o : overlays) {
        Json meshes = Json::array();
        for (const auto& m : o.meshes)
            meshes.push_back(Json{{"name", m.name},
                                  {"mesh", m.mesh ? m.mesh->name() : ""},
                                  {"material", MaterialJson(m.material)},
                                  {"toScreen", Mat(m.toScreen)},
                                  {"properties", Block(m.properties)}});
        // "clip" is null when the rect isn't clipped, which tells that apart from a clip area of
        // zero size.
        os.push_back(Json{{"source", o.source},
                          {"path", o.path},
                          {"order", o.order},
                          {"rect", Json::array({R(o.x), R(o.y), R(o.width), R(o.height)})},
                          {"color", Vec(o.color)},
                          {"outline", Vec(o.outline)},
                          {"texture", TextureJson(o.texture)},
                          {"tint", Vec(o.tint)},
                          {"text", o.text},
                          {"textColor", Vec(o.textColor)},
                          {"fontSize", o.fontSize},
                          {"centerText", o.centerText},
                          {"clip", o.clipped ? Vec(o.clip) : Json(nullptr)},
                          {"meshes", meshes}});
    }
    j["overlays"] = os;
    return j;
}

// A negative indent puts everything on one line; zero or more breaks lines and indents by that
// many spaces. The library throws when a string, such as an object name, isn't valid UTF-8.
std::string DrawList::Dump(int indent) const { return ToJson().dump(indent); }

} // namespace Host
