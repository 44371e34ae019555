// The software renderer draws the UI toolkit's tree over the frame: pixel
// probes on a small package (a coloured rectangle, an image of the package,
// a text, a progress bar, a half-transparent rectangle) at several screen
// sizes, window sort order, clipping, a scene object shown in a graph, and
// the draw list's record of textures.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "host/Resources.h"
#include "host/bundle/Assets.h"
#include "host/render/BitmapFont.h"
#include "host/render/Camera.h"
#include "host/render/DrawList.h"
#include "host/render/Image.h"
#include "host/render/Mesh.h"
#include "host/render/Renderer.h"
#include "host/render/SoftwareRenderer.h"
#include "host/ui/UIToolkitOverlay.h"
#include "host/scene/Engine.h"
#include "host/scene/GameObject.h"
#include "host/scene/Transform.h"
#include "host/ui/UIPackage.h"
#include "host/ui/UIRoot.h"
#include "host/ui/UISceneContent.h"
#include "host/ui/UIToolkitSettings.h"
#include "support/TempDir.h"

namespace {

using namespace Host;
using Json = nlohmann::json;

// The colour the probes expect wherever neither the UI nor a mesh has painted. The blended
// expectations below are computed from it, so when the clear colour changes this is the one value
// to adapt.
const Color32 kBackground{40, 44, 52, 255};

// Design resolution 2048 x 1152. "hud" holds one of each drawn kind.
const char* kPackage = R"({
  "id": "p01", "name": "probe",
  "images": [ { "id": "i0", "name": "checker", "file": "checker" } ],
  "components": [
    { "name": "hud", "width": 2048, "height": 1152, "children": [
      { "type": "image", "name": "panel", "x": 128, "y": 128, "width": 512, "height": 256, "color": "#FF0000" },
      { "type": "image", "name": "pic", "x": 1024, "y": 128, "width": 512, "height": 512, "url": "ui://probe/checker" },
      { "type": "text", "name": "label", "x": 128, "y": 640, "width": 1024, "height": 128,
        "text": "HI", "color": "#FFFF00", "fontSize": 64 },
      { "type": "progress", "name": "pb", "x": 128, "y": 896, "width": 1024, "height": 64, "max": 100, "value": 25 },
      { "type": "image", "name": "veil", "x": 1536, "y": 768, "width": 256, "height": 256, "color": "#0000FF",
        "alpha": 0.5 } ] },
    { "name": "cover", "width": 512, "height": 512, "children": [
      { "type": "image", "name": "fill", "width": 512, "height": 512, "color": "#00FF00" } ] },
    { "name": "narrow", "width": 2048, "height": 1152, "children": [
      { "type": "text", "name": "long", "x": 0, "y": 0, "width": 256, "height": 128,
        "text": "WWWWWWWWWWWW", "color": "#FFFFFF", "fontSize": 64 },
      { "type": "component", "name": "view", "x": 1024, "y": 0, "width": 512, "height": 512, "scroll": "vertical",
        "children": [ { "type": "image", "name": "below", "y": 640, "width": 512, "height": 256, "color": "#FF00FF" },
                      { "type": "image", "name": "end", "y": 1200, "width": 8, "height": 8 } ] } ] },
    { "name": "model", "width": 2048, "height": 1152, "children": [
      { "type": "graph", "name": "holder", "x": 0, "y": 0, "width": 512, "height": 512 } ] }
  ] })";

// The length test has to come first: for a path shorter than the tail, p.size() - tail.size()
// would wrap around, since both are unsigned.
bool EndsWith(const Json& path, const std::string& tail) {
    std::string p = path.get<std::string>();
    return p.size() >= tail.size() && p.compare(p.size() - tail.size(), tail.size(), tail) == 0;
}

// 2 x 2: blue, green / white, transparent.
Image Checker() {
    // Row 0 is the top row of the picture, so the probes look for blue at the top left and green
    // at the top right. The four different texels make a flipped or rotated image fail.
    Image img(2, 2);
    img.SetPixel(0, 0, {0, 0, 255, 255});
    img.SetPixel(1, 0, {0, 255, 0, 255});
    img.SetPixel(0, 1, {255, 255, 255, 255});
    img.SetPixel(1, 1, {0, 0, 0, 0});
    return img;
}

// Each test gets its own package on disk and its own camera, but the resource root, the toolkit
// settings, the packages and the UI root are global state, so they are put back both before and
// after a test.
class UIRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An ofstream does not create directories, so both levels have to exist before the package
        // is written.
        std::filesystem::create_directories(dir / "UI/probe");
        // The stream is a temporary and closes at the end of this statement, so the JSON is
        // complete on disk when AddPackage reads it.
        std::ofstream(dir / "UI/probe/probe.json") << kPackage;
        ASSERT_TRUE(Checker().WritePng((dir / "UI/probe/checker.png").string()));
        Resources::SetRoot(dir.str());
        UIToolkitSettings::Reset();
        UIToolkitSettings::SetContentScale(2048, 1152, ScreenMatchMode::MatchWidthOrHeight);
        // Packages and windows left by an earlier test in the same process would otherwise mix
        // with the ones added here.
        UIPackage::RemoveAllPackages();
        UIRoot::Reset();
        ASSERT_TRUE(UIPackage::AddPackage("UI/probe/probe"));
        GameObject* camGo = GameObject::Create("Main Camera");
        cam = camGo->AddComponent<Camera>();
        // The camera looks along z at the origin, so an object created without a position appears
        // in the middle of the picture.
        camGo->transform()->SetPosition({0, 0, -10});
        camGo->transform()->LookAt({0, 0, 0});
        SetScreen(256, 144);
    }
    void TearDown() override {
        // Switched on here as well, so a test that ends while the overlay is off cannot blank the
        // pictures of the tests after it.
        UIToolkitOverlay::SetEnabled(true);
        UIRoot::Reset();
        UIPackage::RemoveAllPackages();
        UIToolkitSettings::Reset();
        Resources::SetRoot("");
    }

    // The camera's picture and the UI's screen are separate sizes. They must change together for
    // At() to find the right pixel; the one test that sets them apart reads pixels directly.
    void SetScreen(int w, int h) {
        cam->SetTargetSize(w, h);
        UIRoot::inst().SetScreenSize(w, h);
    }

    std::shared_ptr<UIWindowBase> Show(const std::string& component, int order = 0) {
        auto w = std::make_shared<UIWindowBase>();
        auto pane = std::dynamic_pointer_cast<UIComponent>(UIPackage::CreateObject("probe", component));
        // EXPECT and not ASSERT, because gtest's fatal macros return without a value and do not
        // compile in a function that returns one.
        EXPECT_TRUE(pane) << component;
        w->name = "Window-" + component;
        w->setContentPane(pane);
        w->setSortingOrder(order);
        w->Show();
        // Keeps the window alive to the end of the test even when the caller drops the returned
        // pointer, as Show("hud") does.
        windows.push_back(w);
        return w;
    }

    // Every call captures the scene and the UI anew, so a property changed between two calls shows
    // in the second picture.
    Image Render() { return SoftwareRenderer().Render(DrawList::Capture(*cam)); }

    // The pixel showing a design-space point.
    static Color32 At(const Image& image, float designX, float designY) {
        // Maps design units to pixels with the root's current scale. On a 256 x 144 screen the
        // scale is 1/8, so design (384, 256) is pixel (48, 32). The UI screen must therefore have
        // the size of the picture that is probed.
        float s = UIRoot::inst().contentScaleFactor();
        return image.GetPixel(static_cast<int>(std::floor(designX * s)), static_cast<int>(std::floor(designY * s)));
    }

    // One step of tolerance per channel absorbs differences in rounding when colours are converted
    // or blended. Alpha is not compared.
    static void Expect(Color32 got, Color32 want, const std::string& what) {
        EXPECT_NEAR(got.r, want.r, 1) << what;
        EXPECT_NEAR(got.g, want.g, 1) << what;
        EXPECT_NEAR(got.b, want.b, 1) << what;
    }

    // Members are destroyed in reverse order: the windows go first, then the engine, and the
    // directory with the package files last.
    TestSupport::TempDir dir;
    Engine engine;
    Camera* cam = nullptr;
    std::vector<std::shared_ptr<UIWindowBase>> windows;
};

TEST_F(UIRenderTest, PackageKindsLandWhereContentScalingPutsThem) {
    Show("hud");
    struct Probe {
        float x, y;
        Color32 want;
        const char* what;
    };
    // Blue at half strength over the background: red 40 / 2 = 20, green 44 / 2 = 22, blue (255 +
    // 52) / 2 = 153. The exact blue is 153.5, so either rounding stays within the tolerance.
    const Color32 halfBlue{static_cast<std::uint8_t>(kBackground.r / 2), static_cast<std::uint8_t>(kBackground.g / 2),
                           static_cast<std::uint8_t>((255 + kBackground.b) / 2), 255};
    // Points are chosen well inside their areas so that rounding at an edge does not matter. The
    // picture spans x 1024..1536 and y 128..640, so its texels meet at (1280, 384). The bar is
    // filled for 25 of 100, which is x 128..384: 192 lies inside and 1000 outside.
    const Probe probes[] = {
        {384, 256, {255, 0, 0, 255}, "coloured rectangle"},
        {1152, 256, {0, 0, 255, 255}, "image, top-left texel"},
        {1408, 256, {0, 255, 0, 255}, "image, top-right texel"},
        {1152, 512, {255, 255, 255, 255}, "image, bottom-left texel"},
        {1408, 512, kBackground, "image, transparent texel shows what is below"},
        {192, 928, {77, 191, 89, 255}, "progress bar, filled part"},
        {1000, 928, kBackground, "progress bar, beyond its value"},
        {1664, 896, halfBlue, "half-transparent rectangle"},
        {1900, 1100, kBackground, "nothing there"},
    };
    // The design resolution matched on width or height at three screen sizes.
    const std::pair<int, int> screens[] = {{256, 144}, {512, 288}, {384, 288}};
    // The third screen has another aspect ratio: 384 / 2048 = 0.1875 is smaller than 288 / 1152 =
    // 0.25, and the smaller ratio becomes the scale. The red panel's probe then lands on pixel
    // (72, 48).
    for (auto [w, h] : screens) {
        SetScreen(w, h);
        Image image = Render();
        // Fatal, so that a picture of the wrong size is not probed at all.
        ASSERT_EQ(image.width(), w);
        for (const auto& p : probes) Expect(At(image, p.x, p.y), p.want, std::string(p.what) + " at " + std::to_string(w));
    }
}

TEST_F(UIRenderTest, TextIsDrawnInItsColourAndCutToItsRectangle) {
    Show("hud");
    // Lies over "hud" but paints nothing near the label, so both texts can be read from one
    // picture.
    Show("narrow");
    Image image = Render();  // 256 x 144: scale 1/8, font size 64 -> 8 pixels -> glyph scale 1
    // "HI" from two pixels inside the label's corner (16, 80): the H's top row
    // lights its first and fifth columns only.
    const Color32 yellow{255, 255, 0, 255};
    // The label starts at design (128, 640), which is pixel (16, 80). With the two-pixel inset the
    // first glyph column is x = 18 and the fifth x = 22.
    Expect(image.GetPixel(18, 82), yellow, "H, column 1");
    Expect(image.GetPixel(22, 82), yellow, "H, column 5");
    Expect(image.GetPixel(19, 82), kBackground, "H, column 2 is empty");
    Expect(image.GetPixel(18 + BitmapFont::kCellWidth + 2, 82), yellow, "I, middle column");
    // The long text fills its 32-pixel-wide box and stops at its edge.
    int lit = 0, beyond = 0;
    // Rows 2 to 8 are the seven rows of a glyph below the two-pixel inset. No other white lies in
    // this region: the white texel of "hud" is far to the right.
    for (int y = 2; y < 9; ++y)
        for (int x = 0; x < 60; ++x) {
            bool white = image.GetPixel(x, y) == Color32{255, 255, 255, 255};
            (x < 32 ? lit : beyond) += white;
        }
    // Guards the next check, which would also pass if no text were drawn. The H above shows that a
    // glyph is at least five columns wide, so twelve of them need 60 pixels or more and do not fit
    // into 32.
    EXPECT_GT(lit, 20);
    EXPECT_EQ(beyond, 0) << "text runs past its rectangle";
}

TEST_F(UIRenderTest, ScrolledContentIsCutToTheView) {
    auto w = Show("narrow");
    auto* view = dynamic_cast<UIComponent*>(w->contentPane()->GetChild("view"));
    ASSERT_TRUE(view && view->scrollPane());
    const Color32 magenta{255, 0, 255, 255};
    // The view covers design x 1024..1536, y 0..512 (screen 128..192, 0..64).
    Image before = Render();
    // Unscrolled, the image spans y 640..896. The probe at 700 is inside it but below the view's
    // edge at 512, so a missing cut would show magenta.
    Expect(At(before, 1280, 700), kBackground, "below the view, not scrolled in");
    // The content reaches down to 1208 at the "end" child while the view is 512 high, so a scroll
    // of 200 is well within the range.
    view->scrollPane()->setPosY(200);  // the image now spans 440..696, the view ends at 512
    Image after = Render();
    Expect(At(after, 1280, 480), magenta, "scrolled into the view");
    // 600 is still inside the moved image, so the background can appear here only through the cut
    // at the view's edge.
    Expect(At(after, 1280, 600), kBackground, "the rest stays cut off below the view");
}

TEST_F(UIRenderTest, HigherSortOrderIsDrawnAbove) {
    Show("hud", 0);
    auto cover = Show("cover", 10);
    // The cover now spans x 256..768 and y 128..640. Design point (384, 256) lies in both windows,
    // so its colour tells which one is on top.
    cover->SetXY(256, 128);  // over the red panel
    Expect(At(Render(), 384, 256), {0, 255, 0, 255}, "cover above");
    // Changing the order of a window already on show has to take effect in the next capture,
    // without showing it again.
    cover->setSortingOrder(-1);
    Expect(At(Render(), 384, 256), {255, 0, 0, 255}, "cover below");
    cover->setVisible(false);
    // Inside the cover's rectangle but clear of everything in "hud", so any green here would come
    // from the hidden window.
    Expect(At(Render(), 700, 500), kBackground, "hidden window leaves no trace");
}

TEST_F(UIRenderTest, GraphShowsItsSceneObjectInUIOrderAndNotInTheScene) {
    // A quad facing the camera: drawn from the front only, so it vanishes if
    // the UI's winding were wrong, and blends once under the UI's alpha.
    auto* hero = GameObject::Create("Hero");
    hero->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::CreateQuad());
    auto* r = hero->AddComponent<MeshRenderer>();
    auto mat = std::make_shared<Material>("skin", "Unlit");
    // Half green is 127.5 of 255 and is expected as 128.
    mat->SetVector("_Color", {1, 0.5f, 0, 1});
    r->SetSharedMaterial(mat);
    // Without the UI the camera sees the quad in the middle of the picture.
    Expect(Render().GetPixel(128, 72), {255, 128, 0, 255}, "quad in the scene");

    auto w = Show("model");
    auto* holder = dynamic_cast<UIGraph*>(w->contentPane()->GetChild("holder"));
    ASSERT_TRUE(holder);
    auto wrapper = std::make_shared<UISceneObjectWrapper>(hero);
    // From here on the quad belongs to the UI: the capture below has to leave it out of the
    // scene's renderers and list it under the graph.
    holder->SetNativeObject(wrapper);
    DrawList list = DrawList::Capture(*cam);
    EXPECT_TRUE(list.renderers.empty()) << "the wrapped quad is drawn by the UI only";
    Image image = SoftwareRenderer().Render(list);
    Expect(At(image, 256, 256), {255, 128, 0, 255}, "quad inside the graph");
    // The middle of the picture is design (1024, 576), outside the 512 x 512 graph, so a quad
    // still drawn by the camera would show here.
    Expect(image.GetPixel(128, 72), kBackground, "not in the scene");
    holder->alpha = 0.5f;
    // Rounded average of the quad's channel and the background's: red gives (255 + 40 + 1) / 2 =
    // 148. If both faces were drawn, a second blend would give (255 + 148 + 1) / 2 = 202, far
    // outside the tolerance.
    auto half = [](int c, int bg) { return static_cast<std::uint8_t>((c + bg + 1) / 2); };
    Expect(At(Render(), 256, 256),
           {half(255, kBackground.r), half(128, kBackground.g), half(0, kBackground.b), 255}, "faded with the graph");
    holder->alpha = 1.0f;
    // The dump comes from the list captured before the fade, not from the picture just rendered.
    Json j = Json::parse(list.Dump());
    // The assertions in the loop run only for a matching path, so without this flag a dump that
    // lacks the graph would pass.
    bool found = false;
    for (const auto& o : j["overlays"])
        if (EndsWith(o["path"], "/holder")) {
            ASSERT_EQ(o["meshes"].size(), 1u);
            EXPECT_EQ(o["meshes"][0]["name"], "Hero");
            found = true;
        }
    EXPECT_TRUE(found);

    // Only the wrapper is hidden. The quad itself stays active, so the scene has to take it up
    // again in a fresh capture.
    wrapper->visible = false;
    list = DrawList::Capture(*cam);
    EXPECT_EQ(list.renderers.size(), 1u) << "a hidden wrapper gives the quad back to the scene";
}

TEST_F(UIRenderTest, DrawListRecordsTexturesOfImagesAndMaterials) {
    Show("hud");
    // 4 x 4 texels of four bytes make the 64 bytes.
    auto tex = std::make_shared<Texture2D>("atlas", 4, 4, std::vector<std::uint8_t>(64, 255));
    auto* go = GameObject::Create("Tile");
    go->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::CreateCube());
    auto mat = std::make_shared<Material>("ground", "Map/Ground");
    mat->SetTexture("_MainTex", tex);
    // Both factors are exact in binary floating point, so the dump can be compared for equality
    // without a tolerance.
    mat->SetTextureScale("_MainTex", {0.5f, 0.25f});
    // Gives the slot a texture name without a texture. The dump has to keep the name and mark it
    // as not loaded.
    mat->SetTextureName("_Mask", "mask_a");
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(mat);
    // Textures set through a property block are recorded under the renderer's "properties", apart
    // from those of the shared material.
    MaterialPropertyBlock block;
    block.SetTexture("_Detail", tex);
    go->GetComponent<MeshRenderer>()->SetPropertyBlock(block);

    Json j = Json::parse(DrawList::Capture(*cam).Dump());
    ASSERT_EQ(j["renderers"].size(), 1u);
    const auto& textures = j["renderers"][0]["material"]["textures"];
    EXPECT_EQ(textures["_MainTex"]["texture"], "atlas");
    EXPECT_EQ(textures["_MainTex"]["scale"], Json::parse("[0.5,0.25]"));
    EXPECT_EQ(textures["_Mask"]["texture"], "mask_a");
    EXPECT_EQ(textures["_Mask"]["loaded"], false);
    EXPECT_EQ(j["renderers"][0]["properties"]["_Detail"], Json::parse(R"({"kind":"texture","value":"atlas"})"));

    // Points into j, so j must not change while it is in use. The loop has to bind by reference:
    // the address of a copy would dangle after its round.
    const Json* pic = nullptr;
    for (const auto& o : j["overlays"])
        if (EndsWith(o["path"], "/pic")) pic = &o;
    ASSERT_TRUE(pic);
    EXPECT_EQ((*pic)["source"], "ui");
    EXPECT_EQ((*pic)["texture"]["width"], 2);
    // The rectangle is in screen pixels, not design units: 1024 / 8 = 128, 128 / 8 = 16 and 512 /
    // 8 = 64.
    EXPECT_EQ((*pic)["rect"], Json::parse("[128.0,16.0,64.0,64.0]"));
}

TEST_F(UIRenderTest, UIDrawsOnlyWhileEnabledAndAtTheCameraSize) {
    Show("hud");
    UIToolkitOverlay::SetEnabled(false);
    Expect(At(Render(), 384, 256), kBackground, "switched off");
    UIToolkitOverlay::SetEnabled(true);
    // A camera picture twice the UI's screen: the UI is stretched to it.
    cam->SetTargetSize(512, 288);
    // The UI's screen is still 256 x 144, where the panel covers x 16..80 and y 16..48. Stretched
    // by two it covers x 32..160 and y 32..96.
    Image image = Render();
    Expect(image.GetPixel(96, 64), {255, 0, 0, 255}, "panel at twice the size");
    Expect(image.GetPixel(40, 40), {255, 0, 0, 255}, "panel's corner region");
    // This pixel lies inside the unstretched panel but outside the stretched one, so it fails if
    // the UI is drawn at its own size.
    Expect(image.GetPixel(20, 20), kBackground, "outside the stretched panel");
}

TEST_F(UIRenderTest, OutlandishOverlayItemsAreCutNotFatal) {
    const float nan = std::nanf("");
    // The overlay asks the source for its items while a capture runs. TearDown does not remove
    // sources, so the id is kept to do it here; otherwise later tests in the process would draw
    // these items too.
    int id = UIOverlay::AddSource([nan] {
        std::vector<OverlayRect> out(5);
        // NaN makes every ordered comparison false and converting it to an integer is undefined,
        // so a range check that merely looks for values outside the picture would let it pass.
        out[0].x = nan;  // nowhere
        out[0].width = 10;
        out[0].height = 10;
        out[0].color = {1, 1, 1, 1};
        // A rectangle from -1e30 to 1e30 contains the whole picture, and its coordinates do not
        // fit an integer. Doubling the font size of two billion would overflow a 32-bit int as
        // well.
        out[1] = {-1e30f, -1e30f, 2e30f, 2e30f, {0, 0, 0, 0}, "W", {1, 1, 1, 1}, 2000000000, 0, "test"};
        out[2].width = out[2].height = 1e9f;  // a mesh that is missing, under a huge outline
        out[2].outline = {1, 0, 0, 1};
        out[2].meshes.push_back({});
        // A normal cyan item of 8 x 8 pixels at (8, 8), placed among the bad ones to show that
        // drawing goes on after them.
        out[3] = {8, 8, 8, 8, {0, 1, 1, 1}, "", {1, 1, 1, 1}, 8, 1, "test"};
        out[4].width = out[4].height = 4;
        // A texture without texels: sampling it has no valid index, and scaling by its size would
        // divide by zero.
        out[4].texture = std::make_shared<Texture2D>("empty", 0, 0, std::vector<std::uint8_t>{});
        return out;
    });
    Image image = Render();
    UIOverlay::RemoveSource(id);
    Expect(image.GetPixel(10, 10), {0, 255, 255, 255}, "the sound item is still drawn");
    Expect(image.GetPixel(0, 0), {255, 0, 0, 255}, "huge outline, top-left corner");
}

TEST_F(UIRenderTest, SnapshotWritesTheUIToAPng) {
    Show("hud");
    const std::string path = (dir / "frame.png").string();
    ASSERT_TRUE(SoftwareRenderer::Snapshot(*cam, path));
    auto back = Image::ReadPng(path);
    // Fatal, since the next line dereferences the result and a file that could not be read gives
    // none.
    ASSERT_TRUE(back);
    Expect(At(*back, 384, 256), {255, 0, 0, 255}, "panel in the written frame");
}

} // namespace
