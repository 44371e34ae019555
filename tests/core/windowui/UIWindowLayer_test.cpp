// Window layers and their sort orders: the order a shown window gets, the next
// order of a layer, appending without a sort, unknown layers, the one-time
// build of the layers, the grouped 3D order, and a property check over random
// show/hide sequences.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "Core/WindowUI/UI3DObject.h"
#include "Core/WindowUI/UIWindowLayer.h"
#include "core/windowui/WindowUITestSupport.h"

namespace {

using namespace WindowUITest;
using VornEngine::WindowUI::UIWindow3DObject;
using VornEngine::WindowUI::UIWindowLayer;

// One package with one component is enough here, since the tests look at layers and orders and not
// at what a window shows.
class UIWindowLayerTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        Pack({{"ui/p", UIBundle("p", {Component("c")})}});
    }
    // The layer lists windows by raw pointer, so the tests hold on to the returned shared pointer
    // while they look at the list.
    static std::shared_ptr<UIWindow> Shown(UISortLayerType layer) {
        auto w = Window(layer, "c", "p");
        w->Show();
        return w;
    }
};

// Showing a window moves it to the end of its layer's list, numbers the list from the base up,
// then gives that window one more than its number. With a and b listed, the sort gives 5000000 and
// 5000001, and b ends at 5000002.
TEST_F(UIWindowLayerTest, TheWindowShownLastIsOneAboveWhatTheSortGaveIt) {
    auto a = Shown(UISortLayerType::Window);
    EXPECT_EQ(a->sortingOrder(), 5000001);
    auto b = Shown(UISortLayerType::Window);
    EXPECT_EQ(a->sortingOrder(), 5000000);
    EXPECT_EQ(b->sortingOrder(), 5000002);
    a->Show();
    EXPECT_EQ(b->sortingOrder(), 5000000);
    EXPECT_EQ(a->sortingOrder(), 5000002);
    a->Hide();
    EXPECT_EQ(b->sortingOrder(), 5000000) << "the others keep their orders";
    EXPECT_EQ(UIWindowLayer::Find(UISortLayerType::Window)->windows(), (std::vector<UIWindow*>{b.get()}));
}

// The result is the base plus the number of listed windows plus one: 7000001 for an empty layer
// and 7000003 with two windows.
TEST_F(UIWindowLayerTest, NextIsOneAboveTheOrderAShownWindowWouldGet) {
    EXPECT_EQ(UIWindowLayer::Next(UISortLayerType::Popup), 7000001);
    auto first = Shown(UISortLayerType::Popup);
    auto second = Shown(UISortLayerType::Popup);
    EXPECT_EQ(UIWindowLayer::Next(UISortLayerType::Popup), 7000003);
    // An unknown type has no list to count, so the result is the bare product of type and
    // interval, without the one added.
    EXPECT_EQ(UIWindowLayer::Next(static_cast<UISortLayerType>(42)), 42000000) << "no such layer";
}

TEST_F(UIWindowLayerTest, AddWithoutSortAppendsAndStillCountsTheWindows) {
    auto x = Window(UISortLayerType::Guide, "c", "p");
    auto y = Window(UISortLayerType::Guide, "c", "p");
    // Add sorts the list, which gives x 8000000, and returns 8000001 for the caller to store.
    // Without setSortingOrder the window would keep the lower number.
    x->setSortingOrder(UIWindowLayer::Add(*x));
    EXPECT_EQ(x->sortingOrder(), 8000001);
    EXPECT_EQ(UIWindowLayer::Add(*y, false), 8000002);
    EXPECT_EQ(x->sortingOrder(), 8000001) << "not re-sorted";
    // The returned order is the base plus the length of the list, so a second entry for y would
    // show up as 8000003.
    EXPECT_EQ(UIWindowLayer::Add(*y, false), 8000002) << "a window already listed moves to the end, once";
    UIWindowLayer::Sort(UISortLayerType::Guide);
    EXPECT_EQ(x->sortingOrder(), 8000000);
    EXPECT_EQ(y->sortingOrder(), 8000001);
}

TEST_F(UIWindowLayerTest, AWindowOfNoLayerGetsMinusOneAndRemovingAStrangerChangesNothing) {
    auto lost = Window(static_cast<UISortLayerType>(13), "c", "p");
    EXPECT_EQ(UIWindowLayer::Add(*lost), -1);
    UIWindowLayer::Remove(*lost);
    auto shown = Shown(UISortLayerType::Loader);
    auto stranger = Window(UISortLayerType::Loader, "c", "p");
    // The layer exists but this window was never shown in it, so Remove finds no entry and leaves
    // the list and the orders alone.
    UIWindowLayer::Remove(*stranger);
    EXPECT_EQ(UIWindowLayer::Find(UISortLayerType::Loader)->windows(), (std::vector<UIWindow*>{shown.get()}));
    EXPECT_EQ(shown->sortingOrder(), 11000001);
}

TEST_F(UIWindowLayerTest, TheLayersAreBuiltOnceWithTheirBases) {
    UIWindowLayer::Initialize();
    auto shown = Shown(UISortLayerType::Notification);
    const auto* before = UIWindowLayer::Find(UISortLayerType::Notification);
    // Building the layers again would replace the list and lose the window already shown, so the
    // second call has to leave everything as it is.
    UIWindowLayer::Initialize();
    EXPECT_TRUE(UIWindowLayer::initialized());
    EXPECT_EQ(UIWindowLayer::Find(UISortLayerType::Notification), before) << "the same layer object";
    EXPECT_EQ(before->windows().size(), 1u) << "and its windows kept";
    const auto& layers = UIWindowLayer::layerDictionary();
    ASSERT_EQ(layers.size(), 13u);
    for (const auto& [type, layer] : layers)
        EXPECT_EQ(layer.baseIndex(), static_cast<int>(type) * UIWindowLayer::LAYER_INTERVAL);
}

// Only the part above the layer's base is multiplied: 12000001 gives 12000000 + 1 * 1000 =
// 12001000. Multiplying the whole order first would reach about 12 billion, beyond a 32-bit int.
TEST(UIWindow3DOrder, IsComputedInTheGroupedFormWithoutOverflow) {
    struct Case {
        int layer, order, expected;
    };
    for (const Case& c : std::vector<Case>{{5, 5000001, 5001000},
                                           {5, 5000002, 5002000},
                                           {12, 12000001, 12001000},
                                           {3, 3000001, 3001000},
                                           {0, 1, 1000}})
        EXPECT_EQ(UIWindow3DObject::SortOrder3D(c.layer, c.order), c.expected) << c.layer << " " << c.order;
}

TEST_F(UIWindowLayerTest, RandomShowsAndHidesKeepOrdersUniqueAndTheLastShownOnTop) {
    // The seed is fixed, so a failing step number points to the same sequence in every run.
    std::mt19937 random(20240611);
    const UISortLayerType layers[] = {UISortLayerType::Window, UISortLayerType::Popup};
    std::vector<std::shared_ptr<UIWindow>> windows;
    // Even indices go to one layer and odd ones to the other, four windows each, so changes in one
    // layer can be checked against the other.
    for (int i = 0; i < 8; ++i) windows.push_back(Window(layers[i % 2], "c", "p"));
    std::map<int, UIWindow*> lastShown;  // per layer
    for (int step = 0; step < 300; ++step) {
        UIWindow& w = *windows[random() % windows.size()];
        // About one step in three hides a window. It may be hidden already, just as Show may meet
        // a window on show, so repeated calls are covered too.
        if (random() % 3 == 0) {
            w.Hide();
            // Once the top window is hidden, no other is known to be the last shown, so the check
            // for the top pauses until the next Show in that layer. Hiding a lower window leaves
            // the top one in place.
            if (lastShown[w.layer] == &w) lastShown[w.layer] = nullptr;
        } else {
            w.Show();
            lastShown[w.layer] = &w;
        }
        for (UISortLayerType type : layers) {
            const int base = static_cast<int>(type) * UIWindowLayer::LAYER_INTERVAL;
            std::set<int> orders;
            int highest = -1;
            size_t showing = 0;
            for (const auto& other : windows) {
                if (other->layer != static_cast<int>(type) || !other->isShowing()) continue;
                ++showing;
                // The second member is false when the order is already in the set, that is, when
                // two shown windows share it. Gaps are allowed: with four windows the orders end
                // in 0, 1, 2 and 4 after a Show.
                EXPECT_TRUE(orders.insert(other->sortingOrder()).second) << "step " << step << ": a shared order";
                EXPECT_GE(other->sortingOrder(), base);
                EXPECT_LT(other->sortingOrder(), base + UIWindowLayer::LAYER_INTERVAL);
                highest = std::max(highest, other->sortingOrder());
            }
            // Equal sizes rule out a window listed twice and one left behind after Hide.
            EXPECT_EQ(UIWindowLayer::Find(type)->windows().size(), showing) << "the list holds the shown windows";
            if (UIWindow* top = lastShown[static_cast<int>(type)]) {
                EXPECT_EQ(top->sortingOrder(), highest) << "step " << step << ": the window shown last is on top";
            }
        }
    }
}

} // namespace
