/*
 * Exercises the combo box, movie clip, graph, loader and button sound, mostly on one form that the
 * fixture loads from JSON and shows in a window. The driver finds widgets by path, clicks them and
 * steps UI frames, while listeners collect the events for comparison. A few tests build a widget
 * directly, without the stage, to check a single rule. The sound tests add an engine and a reset
 * audio device on top of the same form.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "host/audio/Audio.h"
#include "host/bundle/Assets.h"
#include "host/scene/Engine.h"
#include "host/ui/UIComboBox.h"
#include "host/ui/UIMovieClip.h"
#include "host/ui/UITexture.h"
#include "tests/host/ui/UITestSupport.h"

using namespace Host;
using UITest::UIFixture;

namespace {

// The tests compute with these numbers: the combo box geometry, four frames of 0.1 s, a graph of
// 200 by 100 and a button volume scale of 0.5.
const char* PKG = R"({"id":"mw01","name":"more","sounds":[{"id":"s0","name":"click"}],
  "components":[
  {"name":"form","width":800,"height":600,"children":[
     {"type":"combobox","name":"combo","x":100,"y":100,"width":200,"height":40,
      "items":["low","mid","high"],"values":["1","2","3"],"selectedIndex":0},
     {"type":"movieclip","name":"spinner","x":400,"width":50,"height":50,"frames":4,"interval":0.1},
     {"type":"graph","name":"radar","x":500,"y":300,"width":200,"height":100},
     {"type":"button","name":"btn","y":500,"width":100,"height":50,"sound":"click","soundVolumeScale":0.5}]}]})";

// A single-pixel texture made in memory, so no image file is needed.
std::shared_ptr<Texture2D> Pixel(const char* name) {
    return std::make_shared<Texture2D>(name, 1, 1, std::vector<std::uint8_t>{1, 2, 3, 255});
}

// Stands in for an external source: it hands out the prepared texture, or reports a failure when
// there is none, and notes the url at the time of each release.
struct TextureLoader : UILoader {
    std::shared_ptr<UITexture> next;
    std::vector<std::string> freed;
    void LoadExternal() override {
        if (next) OnExternalLoadSuccess(next);
        else OnExternalLoadFailed();
    }
    void FreeExternal(std::shared_ptr<Texture2D>) override { freed.push_back(url()); }
};

} // namespace

// Loads the package before showing the form, since the form is created from it; paths in the tests
// begin at "form".
class UIMoreWidgetTest : public UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        ASSERT_TRUE(AddJson(PKG));
        window = ShowComponent("more", "form");
    }
    std::shared_ptr<UIWindowBase> window;
};

// Follows a choice through the popup: the click opens the list, the item click closes it, and the
// index, value and change event then agree on item 2.
TEST_F(UIMoreWidgetTest, AComboBoxPicksAnItemFromItsDropdown) {
    auto* combo = driver->Find<UIComboBox>("form/combo");
    ASSERT_TRUE(combo);
    EXPECT_EQ(driver->Text("form/combo"), "low");
    std::vector<int> changes;
    // The event carries the new index as an int; any_cast throws if the type is another.
    combo->AddEventListener(UIEvents::Changed, [&](UIEventContext& c) { changes.push_back(std::any_cast<int>(c.data)); });

    ASSERT_TRUE(driver->Click("form/combo"));
    ASSERT_TRUE(combo->dropdownShowing());
    EXPECT_EQ(driver->Text("ComboBoxPopup/list/item_2"), "high");
    auto item = driver->Position("ComboBoxPopup/list/item_0");
    ASSERT_TRUE(item);
    // The combo box stands at (100, 100) and is 40 high, so its lower edge is at y = 140.
    EXPECT_EQ(*item, (UIPoint{100, 140})) << "the list opens right below the combo box";
    ASSERT_TRUE(driver->Click("ComboBoxPopup/list/item_2"));
    EXPECT_FALSE(combo->dropdownShowing());
    EXPECT_FALSE(driver->Find("ComboBoxPopup"));
    EXPECT_EQ(combo->selectedIndex(), 2);
    EXPECT_EQ(combo->value(), "3");
    EXPECT_EQ(changes, (std::vector<int>{2}));

    // A click beside the list closes it and changes nothing.
    ASSERT_TRUE(driver->Click("form/combo"));
    driver->ClickAt({700, 50});
    EXPECT_FALSE(combo->dropdownShowing());
    EXPECT_EQ(combo->selectedIndex(), 2);
    // Selects by value, which brings back the text "low", but raises no change event; only the
    // user's pick is in the list.
    combo->setValue("1");
    EXPECT_EQ(combo->text(), "low");
    EXPECT_EQ(changes.size(), 1u) << "a program choice fires nothing";
}

TEST_F(UIMoreWidgetTest, AComboBoxLeavingTheStageTakesItsDropdownAlong) {
    auto* combo = driver->Find<UIComboBox>("form/combo");
    combo->ShowDropdown();
    ASSERT_TRUE(driver->Find("ComboBoxPopup"));
    window->HideImmediately();
    // Removing the window does not close the popup by itself; the next UI frame notices that the
    // combo box is gone.
    driver->Step();
    EXPECT_FALSE(driver->Find("ComboBoxPopup")) << "closed on the next UI frame";
    combo->ShowDropdown();
    EXPECT_FALSE(driver->Find("ComboBoxPopup")) << "a combo box off the stage opens nothing";
}

TEST_F(UIMoreWidgetTest, AMovieClipLoopsItsFramesWithTheUIFrames) {
    auto* clip = driver->Find<UIMovieClip>("form/spinner");
    ASSERT_TRUE(clip);
    ASSERT_EQ(clip->frames.size(), 4u);
    std::vector<int> frames;
    int ends = 0;
    clip->AddEventListener(UIEvents::FrameChanged, [&](UIEventContext& c) { frames.push_back(std::any_cast<int>(c.data)); });
    clip->AddEventListener(UIEvents::PlayEnd, [&](UIEventContext&) { ++ends; });
    EXPECT_TRUE(clip->looping());
    // The step is longer than a frame, so leftover time has to carry over: ten steps that each
    // changed one frame would give only 10 changes.
    driver->Step(10, 0.125f);  // 1.25 s: 12 frame changes at 0.1 s each
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0}));
    // One end for each wrap from frame 3 back to 0.
    EXPECT_EQ(ends, 3);
    EXPECT_TRUE(clip->playing());
    clip->setPlaying(false);
    driver->Step(5, 0.125f);
    EXPECT_EQ(frames.size(), 12u) << "a stopped clip stays on its frame";
}

TEST_F(UIMoreWidgetTest, AMovieClipWithRoundsStopsOnItsEndFrame) {
    auto* clip = driver->Find<UIMovieClip>("form/spinner");
    // Starting on frame 1, two rounds of two frames need 0.4 s. The 2 s stepped below go well past
    // that, so a clip that failed to stop would show more than two ends.
    clip->SetPlaySettings(1, 2, 2, 3);  // frames 1..2, two rounds, then rest on 3
    int ends = 0;
    clip->AddEventListener(UIEvents::PlayEnd, [&](UIEventContext&) { ++ends; });
    EXPECT_EQ(clip->frame(), 1);
    driver->Step(40, 0.05f);
    EXPECT_EQ(ends, 2);
    EXPECT_FALSE(clip->playing());
    EXPECT_EQ(clip->frame(), 3);
    EXPECT_FALSE(clip->looping());
}

TEST_F(UIMoreWidgetTest, AMovieClipWithoutFrameTimeStepsOncePerFrame) {
    UIMovieClip clip;
    clip.frames.resize(3);
    // With no interval there is no time to divide by, so each Advance moves one frame whatever its
    // dt; three calls on three frames come back to 0.
    clip.interval = 0;
    clip.Advance(1.0f);
    EXPECT_EQ(clip.frame(), 1);
    clip.Advance(1.0f);
    clip.Advance(1.0f);
    EXPECT_EQ(clip.frame(), 0);
}

TEST_F(UIMoreWidgetTest, MovieClipFramesNameImagesOfThePackage) {
    ASSERT_TRUE(AddJson(R"({"id":"mw02","name":"clips","images":[{"name":"a"}],"components":[
      {"name":"ok","children":[{"type":"movieclip","name":"m","frames":["a","a"]}]},
      {"name":"bad","children":[{"type":"movieclip","name":"m","frames":["a","nope"]}]}]})"));
    // The package only names the image, so its texture is supplied here, before the component that
    // uses it is created.
    UIPackage::GetByName("clips")->GetItem("a")->texture = Pixel("a");
    auto ok = std::dynamic_pointer_cast<UIComponent>(UIPackage::CreateObject("clips", "ok"));
    ASSERT_TRUE(ok);
    auto* m = ok->GetChild<UIMovieClip>("m");
    ASSERT_EQ(m->frames.size(), 2u);
    EXPECT_EQ(m->texture()->name(), "a");
    EXPECT_TRUE(errors.empty());
    // One unknown image makes the whole creation fail with a null result, and the single error
    // names the missing image.
    EXPECT_FALSE(UIPackage::CreateObject("clips", "bad"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("nope"), std::string::npos);
}

TEST_F(UIMoreWidgetTest, ARegularPolygonSitsInTheGraphWithPerVertexDistances) {
    auto* g = driver->Find<UIGraph>("form/radar");
    ASSERT_TRUE(g);
    const UIColor line = UIColor::FromBytes(253, 192, 2), centre = UIColor::FromBytes(116, 92, 22);
    g->DrawRegularPolygon(4, 5, centre, line, centre, 0, {1, 1, 1, 1});
    ASSERT_TRUE(g->shape());
    // 253, 192 and 2 are FD, C0 and 02 in hex, followed by full alpha.
    EXPECT_EQ(g->shape()->lineColor.ToRGBA32(), 0xFDC002FFu);
    EXPECT_EQ(g->polygonSides, 4);
    auto pts = g->polygonPoints();
    // Centre (100, 50), full radius min(200, 100) / 2 = 50; first vertex straight up, then clockwise.
    const UIPoint expected[] = {{100, 0}, {150, 50}, {100, 100}, {50, 50}};
    ASSERT_EQ(pts.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(pts[i].x, expected[i].x, 1e-3) << i;
        EXPECT_NEAR(pts[i].y, expected[i].y, 1e-3) << i;
    }

    // Drawing again replaces the shape; distances shrink single vertices.
    g->DrawRegularPolygon(5, 5, centre, line, centre, 0, {0.5f, 0, 1, 0, 0});
    pts = g->polygonPoints();
    ASSERT_EQ(pts.size(), 5u);
    EXPECT_NEAR(pts[0].y, 25, 1e-3);
    EXPECT_NEAR(pts[1].x, 100, 1e-3) << "distance 0 collapses to the centre";
    // Vertices start at -90 degrees, straight up with y pointing down, and five sides are 72
    // degrees apart, so the third one is at 54.
    const double a = (-90.0 + 144.0) * 3.14159265358979 / 180.0;
    EXPECT_NEAR(pts[2].x, 100 + 50 * std::cos(a), 1e-3);
    EXPECT_NEAR(pts[2].y, 50 + 50 * std::sin(a), 1e-3);
}

TEST_F(UIMoreWidgetTest, PolygonInputOutOfRangeIsMended) {
    UIGraph g;
    g.SetSize(100, 100);
    // The negative line size becomes 0, and the two distances given for three sides cover both a
    // NaN and a negative value.
    g.DrawRegularPolygon(3, -2, {}, {}, {}, 90, {NAN, -1});
    ASSERT_TRUE(g.shape());
    EXPECT_EQ(g.shape()->lineSize, 0);
    EXPECT_EQ(g.shape()->distances, (std::vector<float>{0, 0, 1})) << "bad distances are 0, missing ones 1";
    auto pts = g.polygonPoints();
    // The third of three vertices lies 2 * 120 = 240 degrees after the first, and the rotation is
    // added on top.
    EXPECT_NEAR(pts[2].x, 50 + 50 * std::cos((-90.0 + 90 + 240) * 3.14159265358979 / 180.0), 1e-3) << "rotated by 90 degrees";
    // The failed call also removes the triangle drawn before and logs one error.
    g.DrawRegularPolygon(2, 1, {}, {}, {});
    EXPECT_FALSE(g.shape()) << "too few sides leaves nothing drawn";
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(g.polygonPoints().empty());
}

TEST_F(UIMoreWidgetTest, ALoaderShowsAToolkitTextureAndUnloadingTakesTheAssetAlong) {
    auto loader = std::make_shared<TextureLoader>();
    auto asset = Pixel("icon");
    auto tex = std::make_shared<UITexture>(asset);
    EXPECT_EQ(tex->width(), 1);
    loader->next = tex;
    loader->setUrl("Art/Icon/a.png");
    EXPECT_EQ(loader->texture(), asset);
    EXPECT_EQ(loader->uiTexture(), tex);
    EXPECT_FALSE(loader->loadFailed());
    // Without a prepared texture the next load fails, yet the old texture still has to be
    // released, and before the url changes.
    loader->next = nullptr;
    loader->setUrl("Art/Icon/b.png");
    EXPECT_EQ(loader->freed, (std::vector<std::string>{"Art/Icon/a.png"})) << "freed under the old url";
    EXPECT_TRUE(loader->loadFailed());
    EXPECT_FALSE(loader->uiTexture());

    // Unloading the wrapper reaches through to the asset, after which its width reads 0 and a
    // second call does nothing. Dispose, further down, only lets go of the asset.
    tex->Unload();
    EXPECT_FALSE(asset->isValid()) << "the wrapped asset is unloaded with the wrapper";
    EXPECT_FALSE(tex->isValid());
    EXPECT_EQ(tex->width(), 0);
    tex->Unload();  // again: nothing
    auto kept = Pixel("kept");
    UITexture soft(kept);
    soft.Dispose();
    EXPECT_TRUE(kept->isValid()) << "Dispose lets go without unloading";
}

// Adds what playback needs to the form. Teardown runs in the reverse order of set-up: the engine
// goes first, then the audio device, then the UI.
class UISoundTest : public UIMoreWidgetTest {
protected:
    void SetUp() override {
        UIMoreWidgetTest::SetUp();
        AudioDevice::Reset();
        engine = std::make_unique<Engine>();
        // One second of silence, made in code: the package's sound item is given its clip.
        UIPackage::GetByName("more")->GetItem("click")->clip =
            std::make_shared<AudioClip>("click", 1, 8000, std::vector<float>(8000, 0.0f));
    }
    void TearDown() override {
        engine.reset();
        AudioDevice::Reset();
        UIMoreWidgetTest::TearDown();
    }
    std::unique_ptr<Engine> engine;
};

TEST_F(UISoundTest, AButtonClickPlaysItsSoundAtTheUIVolume) {
    root().SetSoundVolume(0.8f);
    ASSERT_TRUE(driver->Click("form/btn"));
    // Fetched after the click because there is no source until a sound has played.
    AudioSource* src = root().soundSource();
    ASSERT_TRUE(src);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(src->clip()->name(), "click");
    // The UI volume is multiplied by the button's own scale: 0.8 * 0.5 = 0.4.
    EXPECT_NEAR(src->volume(), 0.8f * 0.5f, 1e-5);
    root().SetSoundVolume(0.2f);
    EXPECT_NEAR(src->volume(), 0.2f * 0.5f, 1e-5) << "the playing sound follows the volume";

    root().SetSoundEnabled(false);
    EXPECT_FALSE(src->isPlaying()) << "switching sound off stops it";
    ASSERT_TRUE(driver->Click("form/btn"));
    EXPECT_FALSE(src->isPlaying()) << "no sound while off";

    root().soundEnabled = true;  // a plain write, as a script property does
    ASSERT_TRUE(driver->Click("form/btn"));
    EXPECT_TRUE(src->isPlaying());
    // A plain write runs no code that could stop the source, so the sound goes on until the next
    // step compares the flag.
    root().soundEnabled = false;
    driver->Step();
    EXPECT_FALSE(src->isPlaying()) << "the next UI frame applies the switch";
}

TEST_F(UISoundTest, AnUnknownSoundIsAWarningAndPlaysNothing) {
    std::vector<std::string> warnings;
    // The handler captures the local list by reference, so it has to be removed before the test
    // returns.
    int id = Debug::AddLogMessageHandler([&](const std::string& text, const std::string&, LogType type) {
        if (type == LogType::Warning) warnings.push_back(text);
    });
    // A package url and a plain asset path are both tried; each unknown name gives one warning,
    // and no source is created.
    root().PlayOneShotSound("ui://more/none");
    root().PlayOneShotSound("Audio/none");
    Debug::RemoveLogMessageHandler(id);
    EXPECT_EQ(warnings.size(), 2u);
    EXPECT_FALSE(root().soundSource());
    EXPECT_TRUE(errors.empty());
}
