// The software renderer: golden snapshots of small map-like frames (compared
// with a small per-pixel tolerance), pixel probes through the camera model,
// and PNG reading and writing.
//
// To refresh the golden images after an intended change, run the tests with
// TAVIK_UPDATE_GOLDEN=1; they then write tests/host/render/golden/*.png.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host/Application.h"
#include "host/bundle/Assets.h"
#include "host/render/Camera.h"
#include "host/render/DrawList.h"
#include "host/render/Image.h"
#include "host/render/Mesh.h"
#include "host/render/Renderer.h"
#include "host/render/SoftwareRenderer.h"
#include "host/scene/Engine.h"
#include "host/scene/GameObject.h"
#include "host/scene/Transform.h"
#include "host/ui/UIRoot.h"
#include "support/TempDir.h"
#include "tests/host/scene/SceneTestSupport.h"

namespace {

using namespace Host;

const glm::vec4 kGrass{0.25f, 0.65f, 0.30f, 1.0f};
const glm::vec4 kSand{0.85f, 0.75f, 0.45f, 1.0f};
constexpr int kCols = 9, kRows = 7;
// The factor the fogged test expects the renderer to apply to a fogged cell's colour; the two must
// stay equal.
constexpr float kFogShade = 0.45f;

// Golden images live in the source tree, not the build folder, so an update run changes the files
// kept with the tests.
std::string GoldenPath(const std::string& name) {
    return std::string(TAVIK_SOURCE_DIR) + "/tests/host/render/golden/" + name;
}

class SoftwareRenderTest : public ::testing::Test {
protected:
    // What the test expects of one hexagon, kept beside the instance data so each centre can be
    // probed later.
    struct Cell {
        glm::vec3 centre;
        glm::vec4 color;
        bool fogged;
    };

    void SetUp() override {
        UIRoot::Reset();  // no windows left by other tests over these frames
        SystemInfo::SetSupportsInstancing(true);
        GameObject* camGo = GameObject::Create("Main Camera");
        cam = camGo->AddComponent<Camera>();
        // The random camera test's check for centres outside the frame relies on this 320x180
        // size.
        cam->SetTargetSize(320, 180);
        camGo->transform()->SetPosition({0, 14, -10});
        camGo->transform()->LookAt({0, 0, 0});
    }

    // A field of hex cells (pointy top, radius 1, drawn at 0.95 so the seams
    // show) as one instanced draw, colours and fog per instance.
    void BuildField(bool fogRightHalf) {
        auto mat = std::make_shared<Material>("ground", "Map/Ground");
        mat->setRenderQueue(3000);
        std::vector<glm::mat4> matrices;
        std::vector<glm::vec4> colors;
        std::vector<float> fog;
        // A pointy-top hexagon of radius 1 is sqrt(3) wide, and its rows are 1.5 apart.
        const float w = std::sqrt(3.0f);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c) {
                // Odd rows shift right by half a cell so the rows interlock. Row 0, column 0 lands
                // at about (-6.93, 4.5) in x and z; row 3, column 4 at about (0.87, 0).
                glm::vec3 p((static_cast<float>(c) - 4.0f) * w + ((r & 1) ? w * 0.5f : 0.0f), 0.0f,
                            (3.0f - static_cast<float>(r)) * 1.5f);
                glm::mat4 m(1.0f);
                // The scale is on the diagonal and the position in column 3, so shrinking a cell
                // does not move its centre.
                m[0][0] = m[1][1] = m[2][2] = 0.95f;
                m[3] = glm::vec4(p, 1.0f);
                matrices.push_back(m);
                glm::vec4 color = ((c + r) % 2 == 0) ? kGrass : kSand;
                // Strictly greater, so cells centred exactly on x = 0 stay clear.
                bool fogged = fogRightHalf && p.x > 0.0f;
                colors.push_back(color);
                fog.push_back(fogged ? 1.0f : 0.0f);
                // Appends without clearing, so a test should build the field once.
                cells.push_back({p, color, fogged});
            }
        MaterialPropertyBlock block;
        block.SetVectorArray("_Color", colors);
        block.SetFloatArray("_FogFlag", fog);
        auto buffer = std::make_shared<CommandBuffer>("ground");
        // The count -1 draws every matrix given, here 63, well below the limit for one instanced
        // draw.
        ASSERT_TRUE(buffer->DrawMeshInstanced(Mesh::CreateHexagon(1.0f), 0, mat, 0, matrices, -1, &block));
        cam->AddCommandBuffer(CameraEvent::AfterForwardOpaque, buffer);
    }

    // Captures the scene anew on each call, so camera moves between calls show up in the next
    // image.
    Image Render() { return SoftwareRenderer().Render(DrawList::Capture(*cam)); }

    // Reads the pixel under a world point, through the camera model.
    Color32 Probe(const Image& image, const glm::vec3& world) {
        glm::vec3 s = cam->WorldToScreenPoint(world);
        int x = static_cast<int>(std::floor(s.x));
        // Screen y runs up and image rows run down. With height 180, a screen y of 0.5 reads row
        // 179 and 179.5 reads row 0.
        int row = image.height() - 1 - static_cast<int>(std::floor(s.y));
        return image.GetPixel(x, row);
    }

    // Turns the wanted colour into bytes and allows a difference of 1 per channel for rounding.
    // Alpha is not compared.
    static void ExpectColor(Color32 got, glm::vec4 want, const std::string& what) {
        auto b = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
        EXPECT_NEAR(got.r, b(want.r), 1) << what;
        EXPECT_NEAR(got.g, b(want.g), 1) << what;
        EXPECT_NEAR(got.b, b(want.b), 1) << what;
    }

    // In update mode this writes the image and compares nothing. Otherwise it compares with the
    // stored file, and a mismatch is a non-fatal failure, so the caller's pixel probes still run.
    void CompareGolden(const Image& image, const std::string& name) {
        const std::string path = GoldenPath(name);
        const char* update = std::getenv("TAVIK_UPDATE_GOLDEN");
        if (update && std::string(update) == "1") {
            ASSERT_TRUE(image.WritePng(path));
            return;
        }
        auto golden = Image::ReadPng(path);
        ASSERT_TRUE(golden.has_value()) << "missing golden image " << path << " (run with TAVIK_UPDATE_GOLDEN=1)";
        auto diff = Image::Compare(image, *golden, 8);
        ASSERT_TRUE(diff.sameSize);
        // A channel may be off by up to 8, and 16 of the 57,600 pixels may exceed that, which
        // leaves room for small differences along edges.
        if (diff.pixelsOverTolerance > 16) {
            // Written to the build folder so that the golden file stays untouched and the two can
            // be viewed side by side.
            std::string actual = std::string(TAVIK_BINARY_DIR) + "/" + name;
            image.WritePng(actual);
            ADD_FAILURE() << name << ": " << diff.pixelsOverTolerance << " pixels differ (max channel delta "
                          << diff.maxChannelDelta << "); this frame was written to " << actual;
        }
    }

    Engine engine;
    Camera* cam = nullptr;
    std::vector<Cell> cells;
};

TEST_F(SoftwareRenderTest, GoldenHexFieldInTwoColours) {
    BuildField(false);
    Image image = Render();
    CompareGolden(image, "hex_field.png");
    // Checks against the known cell colours rather than the stored image, so a wrong golden file
    // cannot hide a wrong frame.
    for (const auto& c : cells) ExpectColor(Probe(image, c.centre), c.color, "cell");
}

TEST_F(SoftwareRenderTest, GoldenHexFieldHalfFogged) {
    BuildField(true);
    Image image = Render();
    CompareGolden(image, "hex_field_fogged.png");
    int fogged = 0;
    for (const auto& c : cells) {
        // Fog darkens only the colour channels; alpha stays 1. A red of 0.85 becomes about 0.38.
        glm::vec4 want = c.fogged ? glm::vec4(glm::vec3(c.color) * kFogShade, 1.0f) : c.color;
        ExpectColor(Probe(image, c.centre), want, c.fogged ? "fogged cell" : "clear cell");
        fogged += c.fogged;
    }
    // Guards against passing with no fog at all. The layout has 31 cells right of centre: four in
    // each of the four even rows and five in each of the three odd ones.
    EXPECT_GT(fogged, 20);
}

TEST_F(SoftwareRenderTest, GoldenLineOverTilesWithUIPanel) {
    BuildField(false);
    GameObject* pathGo = GameObject::Create("Path");
    auto* line = pathGo->AddComponent<LineRenderer>();
    auto lineMat = std::make_shared<Material>("line", "Map/Line");
    // Above the field's queue of 3000, so the line is drawn after the tiles.
    lineMat->setRenderQueue(3002);
    lineMat->SetVector("_Color", {1, 0.1f, 0.1f, 1});
    line->SetSharedMaterial(lineMat);
    line->SetWidth(0.3f, 0.3f);
    // Raised slightly above the tiles at y = 0. The two ends are symmetric, so the middle probed
    // below is (0, 0.03, 0).
    line->SetPosition(0, {-6, 0.03f, -3});
    line->SetPosition(1, {6, 0.03f, 3});
    // The panel spans x from 8 to 118 and y from 8 to 30, counted from the top left like image
    // pixels, so (100, 26) falls inside it.
    int overlay = UIOverlay::AddSource([] {
        return std::vector<OverlayRect>{{8, 8, 110, 22, {0.05f, 0.05f, 0.1f, 1.0f}, "PANEL 1", {1, 1, 1, 1}, 8, 0, "test"}};
    });
    Image image = Render();
    // Removed straight after rendering, before any check, because the source is registered
    // statically and would appear in later frames.
    UIOverlay::RemoveSource(overlay);
    CompareGolden(image, "line_panel.png");
    // The line's middle shows the line colour; the panel covers its corner.
    ExpectColor(Probe(image, {0, 0.03f, 0}), {1, 0.1f, 0.1f, 1}, "line");
    ExpectColor(image.GetPixel(100, 26), {0.05f, 0.05f, 0.1f, 1}, "panel");
    ExpectColor(image.GetPixel(10, 10), {1, 1, 1, 1}, "first text pixel ('P' top-left)");
}

TEST_F(SoftwareRenderTest, DepthOrderPooledAndMissingMaterial) {
    auto cube = Mesh::CreateCube();
    auto make = [&](const std::string& name, glm::vec3 pos, glm::vec4 color, int queue) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(pos);
        go->AddComponent<MeshFilter>()->SetSharedMesh(cube);
        auto* r = go->AddComponent<MeshRenderer>();
        // A queue of 0 means no material is assigned, which is how the magenta case below is set
        // up.
        if (queue > 0) {
            auto m = std::make_shared<Material>(name, "Unlit");
            m->setRenderQueue(queue);
            m->SetVector("_Color", {color.r, color.g, color.b, color.a});
            r->SetSharedMaterial(m);
        }
        return r;
    };
    // The front cube spans z from -2.5 to -1.5 and is nearer to the camera at z = -10. Both cubes
    // share a queue, so what is seen must follow depth.
    make("Front", {0, 0.5f, -2}, {0, 0, 1, 1}, 2000);
    make("Back", {0, 0.5f, 0}, {1, 0, 0, 1}, 2000);      // hidden behind Front where they overlap
    make("Pooled", {3, -1000, 0}, {0, 1, 0, 1}, 2000);
    make("NoMaterial", {-4, 0.5f, 0}, {}, 0);
    auto* glass = make("Glass", {4, 0.5f, 0}, {1, 1, 1, 0.5f}, 3000);
    (void)glass;
    Image image = Render();
    ExpectColor(Probe(image, {0, 0.5f, -2.5f}), {0, 0, 1, 1}, "front cube");
    ExpectColor(Probe(image, {-4, 0.5f, -0.5f}), {1, 0, 1, 1}, "magenta without material");
    // Half-transparent white over the background.
    Color32 bg{40, 44, 52, 255};
    // Half white plus half background. For red that is 0.5 + 0.5 * 40 / 255, about 0.578, or byte
    // 147.
    glm::vec4 want(0.5f + 0.5f * bg.r / 255.0f, 0.5f + 0.5f * bg.g / 255.0f, 0.5f + 0.5f * bg.b / 255.0f, 1);
    ExpectColor(Probe(image, {4, 0.5f, -0.5f}), want, "glass");
    // Nothing green: the pooled cube is not drawn.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            Color32 p = image.GetPixel(x, y);
            // Fatal, so a frame with green in it reports one pixel instead of thousands.
            ASSERT_FALSE(p.g == 255 && p.r == 0 && p.b == 0) << x << "," << y;
        }
}

TEST_F(SoftwareRenderTest, ProbeAgreesWithTapOverRandomCameras) {
    // Each cell centre, projected, lands on a pixel of that cell's colour for
    // several camera poses (the renderer and the camera share one projection).
    BuildField(false);
    const glm::vec3 poses[] = {{0, 14, -10}, {3, 20, -6}, {-2, 9, -12}, {1, 30, -1}};
    for (const auto& pose : poses) {
        cam->transform()->SetPosition(pose);
        // Has to be repeated after each move, as the rotation depends on the new position.
        cam->transform()->LookAt({0, 0, 0});
        Image image = Render();
        for (const auto& c : cells) {
            glm::vec3 s = cam->WorldToScreenPoint(c.centre);
            // Some poses leave cells outside the frame; their centres have no pixel to read. The
            // one-pixel margin also skips centres right at the border.
            if (s.x < 1 || s.y < 1 || s.x > 319 || s.y > 179) continue;
            ExpectColor(Probe(image, c.centre), c.color, "cell");
        }
    }
}

TEST(ImagePng, RoundTripAndBadFiles) {
    TestSupport::TempDir dir;
    SceneTest::LogCapture log;
    Image img(3, 2, {1, 2, 3, 255});
    // One odd pixel in the last corner, with four different channel values and partial alpha,
    // would reveal swapped channels, flipped rows or lost alpha.
    img.SetPixel(2, 1, {200, 100, 50, 128});
    const std::string path = dir.str() + "/a.png";
    ASSERT_TRUE(img.WritePng(path));
    auto back = Image::ReadPng(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width(), 3);
    EXPECT_EQ(back->GetPixel(2, 1), (Color32{200, 100, 50, 128}));
    EXPECT_EQ(Image::Compare(img, *back, 0).pixelsOverTolerance, 0);

    // Truncated and garbage files give a logged error, never a crash.
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The second entry keeps just the first 8 bytes, the length of the PNG signature, so it passes
    // as a PNG at first but has no chunks.
    const std::pair<std::string, std::string> bad[] = {
        {"truncated.png", bytes.substr(0, bytes.size() / 2)},
        {"header-only.png", bytes.substr(0, 8)},
        {"text.png", "not a png at all"},
        {"empty.png", ""},
    };
    for (const auto& [name, content] : bad) {
        // The temporary stream is flushed and closed at the end of this statement, so the read on
        // the next line sees the whole file.
        std::ofstream(dir.str() + "/" + name, std::ios::binary) << content;
        EXPECT_FALSE(Image::ReadPng(dir.str() + "/" + name).has_value()) << name;
    }
    EXPECT_FALSE(Image::ReadPng(dir.str() + "/missing.png").has_value());
    // One error for each of the four bad files and one for the missing file.
    EXPECT_GE(log.Count(LogType::Error, {"Image.ReadPng"}), 5);
    // Writing into a folder that does not exist returns false; the folder is not created.
    EXPECT_FALSE(img.WritePng(dir.str() + "/no/such/dir/x.png"));
}

} // namespace
