// Scene descriptions make the things the renderer draws: meshes with
// materials, textured quads (sprites), lines and world panels, from their
// components' fields; malformed fields are warned about and the object is
// still made.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "host/Log.h"
#include "host/Resources.h"
#include "host/bundle/Assets.h"
#include "host/render/Camera.h"
#include "host/render/DrawList.h"
#include "host/render/Image.h"
#include "host/render/Mesh.h"
#include "host/RenderComponents.h"
#include "host/render/Renderer.h"
#include "host/render/SoftwareRenderer.h"
#include "host/scene/Engine.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "support/TempDir.h"
#include "tests/host/scene/SceneTestSupport.h"

namespace {

using namespace Host;

// Colours appear both as number arrays and as hex strings, so both forms get parsed. The last
// object combines three faults in one place: an unknown mesh, a colour in neither form and a
// texture with no file behind it.
const char* kScene = R"({
  "name": "Drawn",
  "objects": [
    { "name": "Main Camera", "position": [0, 0, -10],
      "components": [ { "type": "Host.Camera", "fields": { "width": 320, "height": 180 } } ] },
    { "name": "Box", "position": [-2, 0, 0],
      "components": [ { "type": "Host.MeshFilter", "fields": { "mesh": "Cube" } },
                      { "type": "Host.MeshRenderer",
                        "fields": { "sortingOrder": 3,
                                    "material": { "name": "crate", "queue": 2001, "color": [1, 0, 0, 1] } } } ] },
    { "name": "Sprite", "position": [2, 0, 0], "scale": [2, 2, 1],
      "components": [ { "type": "Host.MeshFilter", "fields": { "mesh": "Quad" } },
                      { "type": "Host.MeshRenderer",
                        "fields": { "material": { "color": "#FFFFFF", "texture": "Art/green" } } } ] },
    { "name": "Path",
      "components": [ { "type": "Host.LineRenderer",
                        "fields": { "positions": [[-4, -2, 0], [4, -2, 0]], "startWidth": 0.3, "endWidth": 0.3,
                                    "startColor": [0, 0, 1, 1], "endColor": [0, 0, 1, 1],
                                    "material": { "queue": 3002 } } } ] },
    { "name": "Title", "position": [0, 2, 0],
      "components": [ { "type": "Host.WorldPanel",
                        "fields": { "size": [3, 1], "color": "#FFFF00FF", "label": "HQ", "sortingOrder": 4 } } ] },
    { "name": "Broken",
      "components": [ { "type": "Host.MeshFilter", "fields": { "mesh": "Teapot" } },
                      { "type": "Host.MeshRenderer",
                        "fields": { "material": { "color": "red", "texture": "Art/missing" } } } ] }
  ] })";

// Supplies a temporary resource folder with one green texture, and an engine to load the scene
// into.
class SceneObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The component types named in the scene text have to be registered before the scene is
        // loaded.
        RegisterRenderComponents();
        std::filesystem::create_directories(dir / "Art");
        // The scene's "Art/green" resolves to this file under the resource root, with the
        // extension left out.
        ASSERT_TRUE(Image(2, 2, {0, 255, 0, 255}).WritePng((dir / "Art/green.png").string()));
        Resources::SetRoot(dir.str());
    }
    // The root is a static setting, so it must not go on pointing into a folder that is deleted
    // with the fixture.
    void TearDown() override { Resources::SetRoot(""); }

    // Declared before the engine and therefore destroyed after it, so the files outlast the
    // objects loaded from them.
    TestSupport::TempDir dir;
    Engine engine;
};

TEST_F(SceneObjectsTest, FieldsMakeMeshesSpritesLinesAndPanels) {
    // Has to be in place before loading, because that is when bad fields are reported.
    SceneTest::LogCapture log;
    Scene s = SceneManager::LoadSceneFromText(kScene);
    ASSERT_TRUE(s.isLoaded());

    auto* camera = GameObject::Find("Main Camera")->GetComponent<Camera>();
    ASSERT_TRUE(camera);
    DrawList list = DrawList::Capture(*camera);
    ASSERT_EQ(list.renderers.size(), 2u) << "the box and the sprite; the broken object has no mesh";
    // The two entries are told apart by name, so the checks do not depend on the order the draw
    // list sorts them into.
    const auto& box = list.renderers[0].name == "Box" ? list.renderers[0] : list.renderers[1];
    const auto& sprite = list.renderers[0].name == "Box" ? list.renderers[1] : list.renderers[0];
    // Compared with a newly made cube's name, so the test does not repeat the literal.
    EXPECT_EQ(box.mesh->name(), Mesh::CreateCube()->name());
    ASSERT_TRUE(box.material);
    EXPECT_EQ(box.material->name(), "crate");
    EXPECT_EQ(box.queue, 2001);
    EXPECT_EQ(box.sortingOrder, 3);
    EXPECT_EQ(box.material->GetVector("_Color"), (Material::Vector4{1, 0, 0, 1}));
    // Fatal, as the texture is dereferenced on the next line.
    ASSERT_TRUE(sprite.material && sprite.material->GetTexture("_MainTex"));
    EXPECT_TRUE(sprite.material->GetTexture("_MainTex")->texture);
    ASSERT_EQ(list.lines.size(), 1u);
    EXPECT_EQ(list.lines[0].points, (std::vector<glm::vec3>{{-4, -2, 0}, {4, -2, 0}}));
    EXPECT_FLOAT_EQ(list.lines[0].widths[0], 0.3f);
    EXPECT_EQ(list.lines[0].queue, 3002);
    ASSERT_EQ(list.panels.size(), 1u);
    EXPECT_EQ(list.panels[0].label, "HQ");
    EXPECT_EQ(list.panels[0].sortingOrder, 4);
    EXPECT_EQ(list.panels[0].size, glm::vec2(3, 1));

    // Drawn where the camera sees them.
    Image image = SoftwareRenderer().Render(list);
    // Screen y counts up from the bottom while image rows count down from the top, so the row is
    // flipped. In this 180-pixel-high image, a screen y of 90.4 becomes row 180 - 1 - 90 = 89.
    auto at = [&](glm::vec3 world) {
        glm::vec3 p = camera->WorldToScreenPoint(world);
        return image.GetPixel(static_cast<int>(std::floor(p.x)), image.height() - 1 - static_cast<int>(std::floor(p.y)));
    };
    // The probe aims at the middle of the unit cube's near face, half a unit closer to the camera
    // than its centre.
    EXPECT_EQ(at({-2, 0, -0.5f}), (Color32{255, 0, 0, 255})) << "box";
    // The material colour is white, so the green seen here can only come from the texture.
    EXPECT_EQ(at({2, 0, 0}), (Color32{0, 255, 0, 255})) << "sprite shows its texture";
    EXPECT_EQ(at({0, -2, 0}), (Color32{0, 0, 255, 255})) << "line";
    // The panel covers x from -1.5 to 1.5 and y from 1.5 to 2.5. This point is inside it but away
    // from the centre.
    EXPECT_EQ(at({0.8f, 2.2f, 0}), (Color32{255, 255, 0, 255})) << "panel";

    // The broken object is there, with warnings naming what was wrong.
    auto* broken = GameObject::Find("Broken");
    ASSERT_TRUE(broken);
    // The component itself is still made; only its mesh stays unset, which is why the object is
    // absent from the draw list.
    EXPECT_FALSE(broken->GetComponent<MeshFilter>()->sharedMesh());
    auto warnings = log.Of(LogType::Warning);
    // Looks for a fragment in any of the warnings, so neither their order nor their full wording
    // matters.
    auto has = [&](const std::string& part) {
        return std::any_of(warnings.begin(), warnings.end(), [&](const std::string& w) { return w.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(has("unknown mesh 'Teapot'"));
    EXPECT_TRUE(has("field 'color' should be a colour"));
    EXPECT_TRUE(has("texture 'Art/missing'"));
    // Bad scene data is reported as warnings only, so no error may be logged.
    EXPECT_TRUE(log.Of(LogType::Error).empty());
}

} // namespace
