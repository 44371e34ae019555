// The per-frame draw list: renderers with property blocks, instanced
// command-buffer draws with per-instance arrays, pooled objects, lines,
// panels, and its stable JSON form.
#include <gtest/gtest.h>

#include "host/Application.h"
#include "host/bundle/Assets.h"
#include "host/render/Camera.h"
#include "host/render/DrawList.h"
#include "host/render/Mesh.h"
#include "host/render/Renderer.h"
#include "host/scene/Engine.h"
#include "host/scene/GameObject.h"
#include "host/scene/Transform.h"
#include "host/ui/UIRoot.h"
#include "tests/host/scene/SceneTestSupport.h"

namespace {

using namespace Host;
using Json = nlohmann::ordered_json;

// Each test gets an engine, a 640x360 camera above and behind the origin, and one hexagon mesh
// that tiles share. From (0, 20, -20) the camera looks towards +z and down, so tiles with a larger
// z are farther away.
class DrawListTest : public ::testing::Test {
protected:
    void SetUp() override {
        UIRoot::Reset();  // no windows left by other tests over these frames
        // Instancing support is a static setting that outlives the fixture, and one test switches
        // it off, so it is set at both ends.
        SystemInfo::SetSupportsInstancing(true);
        camGo = GameObject::Create("Main Camera");
        cam = camGo->AddComponent<Camera>();
        cam->SetTargetSize(640, 360);
        camGo->transform()->SetPosition({0, 20, -20});
        camGo->transform()->LookAt({0, 0, 0});
        hex = Mesh::CreateHexagon(1.0f);
    }
    // GoogleTest runs this even after a fatal assertion, so a test that stops while instancing is
    // off does not affect later ones.
    void TearDown() override { SystemInfo::SetSupportsInstancing(true); }

    // Builds a complete drawable object and returns its renderer, through which the test can add a
    // property block, disable it or reach the game object.
    MeshRenderer* AddTile(const std::string& name, glm::vec3 pos, std::shared_ptr<Material> mat) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(pos);
        go->AddComponent<MeshFilter>()->SetSharedMesh(hex);
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(std::move(mat));
        return r;
    }

    Engine engine;
    // Plain pointers to objects made in SetUp; the fixture never deletes them.
    GameObject* camGo = nullptr;
    Camera* cam = nullptr;
    std::shared_ptr<Mesh> hex;
};

TEST_F(DrawListTest, PropertyBlocksAndQueueOrder) {
    auto ground = std::make_shared<Material>("ground", "Map/Ground");
    ground->setRenderQueue(3000);
    auto cover = std::make_shared<Material>("cover", "Map/Cover");
    cover->setRenderQueue(3005);
    // Distances from the camera are about 32 for Far, 25 for Near and 28 for Cover. Cover lies
    // between the two, so only its higher queue can put it last.
    auto* far = AddTile("Far", {0, 0, 5}, ground);
    auto* near = AddTile("Near", {0, 0, -5}, ground);
    auto* top = AddTile("Cover", {0, 0, 0}, cover);
    top->SetSourcePath("map/terrain/cover_01");
    MaterialPropertyBlock block;
    // The colour's own alpha is 1, so the 0.5 that BaseColor returns further down can only come
    // from _Alpha.
    block.SetColor("_Color", {1, 0, 0, 1});
    block.SetVector("_ST", {0.25f, 0.5f, 0.75f, 0});
    block.SetFloat("_FogFlag", 1.0f);
    block.SetFloat("_Alpha", 0.5f);
    top->SetPropertyBlock(block);
    (void)far;
    (void)near;

    DrawList list = DrawList::Capture(*cam);
    // Fatal, because the entries are indexed below.
    ASSERT_EQ(list.renderers.size(), 3u);
    // Same transparent queue: far to near; then the higher queue.
    EXPECT_EQ(list.renderers[0].name, "Far");
    EXPECT_EQ(list.renderers[1].name, "Near");
    EXPECT_EQ(list.renderers[2].name, "Cover");

    Json j = list.ToJson();
    const Json& r = j["renderers"][2];
    EXPECT_EQ(r["source"], "map/terrain/cover_01");
    EXPECT_EQ(r["material"]["name"], "cover");
    EXPECT_EQ(r["queue"], 3005);
    EXPECT_EQ(r["properties"]["_Color"]["kind"], "color");
    EXPECT_EQ(r["properties"]["_Color"]["value"], Json::parse("[1.0,0.0,0.0,1.0]"));
    EXPECT_EQ(r["properties"]["_ST"]["value"], Json::parse("[0.25,0.5,0.75,0.0]"));
    EXPECT_EQ(r["properties"]["_FogFlag"]["value"], 1.0);
    // A renderer without a block gives an empty object, not a missing key, so readers of the JSON
    // need no special case.
    EXPECT_EQ(j["renderers"][0]["properties"], Json::object());
    EXPECT_EQ(BaseColor(list.renderers[2].material.get(), list.renderers[2].properties), glm::vec4(1, 0, 0, 0.5f));

    // Clearing the block (an empty block) takes the values out again.
    top->SetPropertyBlock(MaterialPropertyBlock{});
    // Setting an empty block is the way to remove one, so it must not count as having a block.
    EXPECT_FALSE(top->HasPropertyBlock());
    EXPECT_EQ(DrawList::Capture(*cam).ToJson()["renderers"][2]["properties"], Json::object());
}

TEST_F(DrawListTest, InstancedDrawsCarryPerInstanceArraysAndReplayUntilRerecorded) {
    auto mat = std::make_shared<Material>("ground-instanced", "Map/GroundInstanced");
    auto buffer = std::make_shared<CommandBuffer>("ground");
    std::vector<glm::mat4> matrices;
    std::vector<float> fog;
    std::vector<glm::vec4> st;
    for (int i = 0; i < 3; ++i) {
        glm::mat4 m(1.0f);
        // glm matrices are column-major, so column 3 holds the translation. Instance i sits at x =
        // 2i, which puts the third one at x = 4.
        m[3] = glm::vec4(static_cast<float>(i) * 2.0f, 0, 0, 1);
        matrices.push_back(m);
        fog.push_back(i == 1 ? 1.0f : 0.0f);
        st.push_back({0.125f, 0.125f, 0.125f * static_cast<float>(i), 0});
    }
    MaterialPropertyBlock block;
    // Entry i of each array belongs to instance i, so the arrays are built in the same loop as the
    // matrices to keep them in step.
    block.SetFloatArray("_FogFlag", fog);
    block.SetVectorArray("_ST", st);
    ASSERT_TRUE(buffer->DrawMeshInstanced(hex, 0, mat, 0, matrices, 3, &block));
    cam->AddCommandBuffer(CameraEvent::AfterForwardOpaque, buffer);
    cam->AddCommandBuffer(CameraEvent::AfterForwardOpaque, buffer);  // once only

    for (int frame = 0; frame < 2; ++frame) {  // replayed every frame unchanged
        engine.Step(0.02f);
        Json j = DrawList::Capture(*cam).ToJson();
        // Exactly one draw, although the buffer was added twice: attaching the same buffer again
        // to the same event has no effect.
        ASSERT_EQ(j["commandDraws"].size(), 1u);
        const Json& d = j["commandDraws"][0];
        EXPECT_EQ(d["buffer"], "ground");
        EXPECT_EQ(d["stage"], "AfterForwardOpaque");
        EXPECT_EQ(d["mesh"], "Hexagon");
        EXPECT_EQ(d["instances"], 3);
        // Element 12 of the flattened matrix is column 3, row 0, the x translation: 2 * 2 = 4.
        EXPECT_EQ(d["matrices"][2][12], 4.0);
        EXPECT_EQ(d["properties"]["_FogFlag"]["kind"], "floatArray");
        EXPECT_EQ(d["properties"]["_FogFlag"]["value"], Json::parse("[0.0,1.0,0.0]"));
        // Third instance: 0.125 * 2 = 0.25 in the z component.
        EXPECT_EQ(d["properties"]["_ST"]["value"][2], Json::parse("[0.125,0.125,0.25,0.0]"));
    }
    // Re-recording replaces what is replayed; detaching stops it.
    buffer->Clear();
    // The count may be smaller than the matrices and arrays supplied; here one instance is drawn
    // from data for three.
    ASSERT_TRUE(buffer->DrawMeshInstanced(hex, 0, mat, 0, matrices, 1, &block));
    EXPECT_EQ(DrawList::Capture(*cam).ToJson()["commandDraws"][0]["instances"], 1);
    // Detaching takes the same event and buffer that were used to attach it.
    cam->RemoveCommandBuffer(CameraEvent::AfterForwardOpaque, buffer);
    EXPECT_TRUE(DrawList::Capture(*cam).commandDraws.empty());
}

TEST_F(DrawListTest, InstancedDrawLimitsAndCapability) {
    // Must exist before the draws, since it collects the errors they log.
    SceneTest::LogCapture log;
    auto mat = std::make_shared<Material>("m", "s");
    CommandBuffer buffer("b");
    std::vector<glm::mat4> many(1024, glm::mat4(1.0f));
    struct Case { int count; bool ok; };
    // A single draw holds at most 1023 instances. The count -1 stands for every matrix given, here
    // 1024, so it is refused by the same limit.
    const Case cases[] = {{1023, true}, {1024, false}, {0, false}, {-1, false} /* all 1024 */};
    for (const auto& c : cases) EXPECT_EQ(buffer.DrawMeshInstanced(hex, 0, mat, 0, many, c.count), c.ok) << c.count;
    EXPECT_FALSE(buffer.DrawMeshInstanced(hex, 0, mat, 0, std::vector<glm::mat4>(5), 6));  // more than given
    EXPECT_FALSE(buffer.DrawMeshInstanced(nullptr, 0, mat, 0, many, 1));
    // Only the 1023 case was recorded; refused draws leave nothing in the buffer.
    EXPECT_EQ(buffer.sizeInCommands(), 1);
    // The five refusals are counts 1024, 0 and -1, six instances from five matrices, and the null
    // mesh.
    EXPECT_EQ(log.Count(LogType::Error, {"DrawMeshInstanced", "refused"}), 5);

    SystemInfo::SetSupportsInstancing(false);
    EXPECT_FALSE(SystemInfo::supportsInstancing());
    // The arguments are valid, and the same call succeeds once support is back, so the refusal
    // depends on the capability alone. It logs a different message from the limit errors.
    EXPECT_FALSE(buffer.DrawMeshInstanced(hex, 0, mat, 0, many, 10));
    EXPECT_EQ(log.Count(LogType::Error, {"instancing is not supported"}), 1);
    SystemInfo::SetSupportsInstancing(true);
    EXPECT_TRUE(buffer.DrawMeshInstanced(hex, 0, mat, 0, many, 10));
}

TEST_F(DrawListTest, PooledInactiveAndCulledObjects) {
    auto mat = std::make_shared<Material>("m", "s");
    // All six tiles share a material, so they differ only in place, active state or enabled state.
    AddTile("Visible", {0, 0, 0}, mat);
    AddTile("Parked", {0, -1000, 0}, mat);       // parked by a pool: listed as pooled
    AddTile("Hidden", {1, 0, 0}, mat)->gameObject()->SetActive(false);
    AddTile("Off", {2, 0, 0}, mat)->SetEnabled(false);
    // The offset from the camera is (0, -20, -40). Along the view direction that is about -14,
    // hence behind it.
    AddTile("Behind", {0, 0, -60}, mat);          // behind the camera: culled
    // At this depth the view reaches roughly 29 units to each side, far short of 500.
    AddTile("Aside", {500, 0, 0}, mat);           // far outside the view: culled
    DrawList list = DrawList::Capture(*cam);
    std::vector<std::pair<std::string, bool>> seen;
    for (const auto& r : list.renderers) seen.emplace_back(r.name, r.pooled);
    std::vector<std::pair<std::string, bool>> want{{"Visible", false}, {"Parked", true}};
    // Both lists are sorted because this test is about which objects appear, not their draw order.
    std::sort(seen.begin(), seen.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(seen, want);
}

TEST_F(DrawListTest, LinesPanelsAndStableJson) {
    GameObject* lineGo = GameObject::Create("Path");
    auto* line = lineGo->AddComponent<LineRenderer>();
    // A new line renderer already has two points, so indices 0 and 1 can be set directly, while
    // index 2 is out of range.
    line->SetPosition(0, {0, 0.03f, 0});
    line->SetPosition(1, {4, 0.03f, 2});
    line->SetPosition(2, {1, 1, 1});  // out of range: refused, list unchanged
    GameObject* polyGo = GameObject::Create("March");
    polyGo->transform()->SetPosition({1, 0, 0});
    auto* poly = polyGo->AddComponent<Polyline>();
    // Points are relative to the object, which stands at x = 1: the local point (0, 0, 3) is
    // captured as (1, 0, 3).
    poly->SetPoints({{{0, 0, 0}, 0.2f, {1, 0, 0, 1}}, {{0, 0, 3}, 0.4f, {0, 1, 0, 1}}});
    EXPECT_TRUE(poly->meshOutOfDate());
    GameObject* panelGo = GameObject::Create("Title");
    auto* panel = panelGo->AddComponent<WorldPanel>();
    panel->SetSortingOrder(7);
    panel->SetLabel("Keep");
    // The provider's JSON appears under the panel's "ui" key in the dump.
    panel->SetSnapshotProvider([] { return nlohmann::json{{"name", "title"}, {"visible", true}}; });
    // The returned id is needed to remove the source again. Sources are registered statically, not
    // on the engine, so this one must be removed before the test ends.
    int overlay = UIOverlay::AddSource([] {
        return std::vector<OverlayRect>{{10, 20, 100, 40, {0, 0, 0, 0.5f}, "HELLO", {1, 1, 1, 1}, 8, 1, "test"}};
    });

    std::string first = DrawList::Capture(*cam).Dump();
    // Capturing brings the polyline's mesh up to date, so a capture changes state on the component
    // it reads.
    EXPECT_FALSE(poly->meshOutOfDate());
    // The scene is unchanged, so the text must match exactly, even though the first capture
    // refreshed the polyline.
    EXPECT_EQ(DrawList::Capture(*cam).Dump(), first);  // stable text
    Json j = Json::parse(first);
    ASSERT_EQ(j["lines"].size(), 2u);
    EXPECT_EQ(j["lines"][0]["kind"], "line");
    EXPECT_EQ(j["lines"][0]["points"], Json::parse("[[0.0,0.03,0.0],[4.0,0.03,2.0]]"));
    // No width was set, so this is the default of 0.1 at both ends.
    EXPECT_EQ(j["lines"][0]["widths"], Json::parse("[0.1,0.1]"));
    EXPECT_EQ(j["lines"][1]["kind"], "polyline");
    EXPECT_EQ(j["lines"][1]["points"][1], Json::parse("[1.0,0.0,3.0]"));
    EXPECT_EQ(j["lines"][1]["widths"], Json::parse("[0.2,0.4]"));
    ASSERT_EQ(j["panels"].size(), 1u);
    EXPECT_EQ(j["panels"][0]["sortingOrder"], 7);
    EXPECT_EQ(j["panels"][0]["ui"]["name"], "title");
    EXPECT_EQ(j["overlays"][0]["text"], "HELLO");
    EXPECT_EQ(j["camera"]["width"], 640);
    // The fixture sets no field of view, so 60 is the camera's default.
    EXPECT_EQ(j["camera"]["fieldOfView"], 60.0);
    UIOverlay::RemoveSource(overlay);
    EXPECT_TRUE(DrawList::Capture(*cam).overlays.empty());
}

} // namespace
