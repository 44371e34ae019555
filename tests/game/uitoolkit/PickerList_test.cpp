// The picker wheel through the toolkit's test driver: padding rows, the scale
// and "selected" page of each row's "wrap" by its distance from the view
// centre, the centred index (halves to even), and when the scripts are told.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Scripts/UIToolkit/PickerList.h"
#include "support/LogCapture.h"
#include "tests/host/ui/UITestSupport.h"

namespace PickerListTests {

using namespace Host;
using TavikGame::UIToolkit::PickerList;

// Rows 100 high in a 500 high view; each row's "wrap" holds a label the
// renderer writes the data index into.
const char* PICKER_PACKAGE = R"({"id":"pk01","name":"picker","components":[
  {"name":"wrap_com","width":300,"height":100,
   "controllers":[{"name":"selected","pages":2}],
   "children":[{"type":"text","name":"label","width":300,"height":100}]},
  {"name":"row","width":300,"height":100,"children":[{"src":"wrap_com","name":"wrap"}]},
  {"name":"bare_row","width":300,"height":100,"children":[{"type":"text","name":"label"}]},
  {"name":"picker_panel","width":300,"height":500,
   "children":[{"type":"list","name":"list","width":300,"height":500,"defaultItem":"row","virtual":true}]}
]})";

// Every test starts from a shown panel whose virtual list has no picker attached yet. Rows are 100
// high and the view is 500, so at scroll position p the view centre lies at p + 250 in list
// coordinates, the figure the distances below are measured from.
class PickerListTest : public UITest::UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        ASSERT_TRUE(AddJson(PICKER_PACKAGE));
        window = ShowComponent("picker", "picker_panel");
        // The driver hands back a plain pointer, while the picker is given a shared one. Going
        // through shared_from_this joins the ownership the list already has; a second shared_ptr
        // made from the raw pointer would destroy the list twice.
        auto* raw = driver->Find<UIList>("picker_panel/list");
        ASSERT_TRUE(raw);
        list = std::static_pointer_cast<UIList>(raw->shared_from_this());
    }

    // The defaults make a full-size centre row: 0.5 x (1 - 0) + 0.5 = 1. Both callbacks capture
    // the fixture, so a picker must not outlive the test that made it.
    std::shared_ptr<PickerList> MakePicker(int viewCount = 5, float factor = 0.5f, float subFixScale = 0.5f) {
        auto picker = PickerList::Create(list, 100, viewCount, factor, subFixScale);
        // The index received here is the data index, with the padding rows already taken off, and
        // the object is the row's "wrap", not the row itself.
        picker->itemRenderer = [this](int index, UIObject& wrap) {
            rendered.push_back(index);
            dynamic_cast<UIComponent&>(wrap).GetChild("label")->setText(std::to_string(index));
        };
        picker->itemChange = [this](int index) { changes.push_back(index); };
        return picker;
    }

    /// The held row whose top is at y, or null.
    UIComponent* RowAt(float y) const {
        // Comparing floats exactly works because rows sit at whole multiples of 100. The position
        // is within the list's content, so scrolling does not change a row's y; it only changes
        // which rows are held.
        for (const auto& c : list->children())
            if (c->y() == y) return dynamic_cast<UIComponent*>(c.get());
        return nullptr;
    }
    static UIComponent* Wrap(UIComponent* row) { return row ? row->GetChild<UIComponent>("wrap") : nullptr; }
    // Wrap passes a null row on as null, but Page dereferences the result, so call it only for a
    // row that is held and has a "wrap".
    static int Page(UIComponent* row) { return Wrap(row)->GetController("selected")->selectedIndex(); }

    std::shared_ptr<UIWindowBase> window;
    std::shared_ptr<UIList> list;
    // Both logs grow for the whole test in call order. A test that wants only the later calls has
    // to clear them first.
    std::vector<int> rendered;
    std::vector<int> changes;
};


// No picker callbacks are set here, so only the stored values and the hooks on the list are seen.
// With seven rows in view, three lie on each side of the centred one, which is the balance.
TEST_F(PickerListTest, CreateStoresTheValuesAndDefaults) {
    auto picker = PickerList::Create(list, 80, 7);
    EXPECT_EQ(picker->list(), list);
    EXPECT_EQ(picker->itemSize(), 80);
    EXPECT_EQ(picker->viewCount(), 7);
    EXPECT_FLOAT_EQ(picker->factor(), 0.24f);
    EXPECT_FLOAT_EQ(picker->subFixScale(), 0.0f);
    EXPECT_EQ(picker->balance(), 3);
    EXPECT_TRUE(list->itemRenderer) << "the list renders its rows through the picker";
    EXPECT_TRUE(list->HasEventListeners(UIEvents::Scroll));
}

// The scale is factor x (1 - distance / row size) + subFixScale. At position 300 the view centre
// is 550, the middle of the row at 500. That is list row 5, and taking off two padding rows gives
// data row 3.
TEST_F(PickerListTest, TheWorkedExampleAtScrollPositionThreeHundred) {
    auto picker = MakePicker();
    picker->setNumItems(10);
    EXPECT_EQ(list->numItems(), 14) << "two padding rows at each end";
    EXPECT_EQ(picker->numItems(), 14);

    ASSERT_TRUE(driver->Scroll("picker_panel/list", 300));
    EXPECT_EQ(picker->selectIndex(), 3);
    UIComponent* centre = RowAt(500);
    ASSERT_TRUE(centre);
    EXPECT_FLOAT_EQ(Wrap(centre)->scaleX(), 1.0f);
    EXPECT_FLOAT_EQ(Wrap(centre)->scaleY(), 1.0f);
    EXPECT_EQ(Page(centre), 0);
    EXPECT_TRUE(Wrap(centre)->visible());
    EXPECT_EQ(Wrap(centre)->GetChild("label")->text(), "3") << "data row 3 is rendered into the centred row's wrap";
    // One row away the distance is 100, so the scale is 0.5 x (1 - 1) + 0.5 = 0.5, and the page is
    // the unselected one.
    for (float y : {400.0f, 600.0f}) {
        UIComponent* next = RowAt(y);
        ASSERT_TRUE(next) << y;
        EXPECT_FLOAT_EQ(Wrap(next)->scaleX(), 0.5f) << y;
        EXPECT_EQ(Page(next), 1) << y;
    }
    EXPECT_FLOAT_EQ(Wrap(RowAt(300))->scaleX(), 0.0f) << "two rows away: 0.5 x (1 - 2) + 0.5";
    EXPECT_EQ(driver->Page("picker_panel/list/#2/wrap", "selected"), 0) << "the driver sees the same page";
}

// Zero items is a case of its own: the padding is left out too, so the list is empty rather than
// four blank rows long. One item gives 1 + 2 x 2 = 5 rows, with the data in row 2, whose middle at
// 250 is the view centre.
TEST_F(PickerListTest, NoDataMakesNoRowsAndOneDataRowIsPaddedToTheView) {
    auto picker = MakePicker();
    picker->setNumItems(0);
    EXPECT_EQ(list->numItems(), 0);
    EXPECT_EQ(list->numChildren(), 0);
    EXPECT_TRUE(rendered.empty());

    picker->setNumItems(1);
    EXPECT_EQ(list->numItems(), 5);
    // The loop below looks up all five rows by position and dereferences each, so the test stops
    // here if one is not held.
    ASSERT_EQ(list->numChildren(), 5);
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(Wrap(RowAt(row * 100.0f))->visible(), row == 2) << "row " << row;
    EXPECT_EQ(rendered, (std::vector<int>{0})) << "only the data row is rendered";
    EXPECT_EQ(Page(RowAt(200)), 0);
    EXPECT_FLOAT_EQ(Wrap(RowAt(200))->scaleX(), 1.0f);
}

// Selection needs a distance strictly below half a row. At an exact tie neither row is selected;
// with "at most half", both would be. The scale there is 0.5 x (1 - 0.5) + 0.5 = 0.75.
TEST_F(PickerListTest, ARowHalfARowFromTheCentreIsNotSelected) {
    auto picker = MakePicker();
    picker->setNumItems(10);
    driver->Scroll("picker_panel/list", 50);  // centre 300: rows at 200 and 300 are both 50 away
    for (float y : {200.0f, 300.0f}) {
        EXPECT_EQ(Page(RowAt(y)), 1) << y;
        EXPECT_FLOAT_EQ(Wrap(RowAt(y))->scaleX(), 0.75f) << y;
    }
    // One unit back moves the view centre to 299. The middle of the row at 200 is then 49 away and
    // that of the row at 300 is 51 away, so only the first is selected.
    driver->Scroll("picker_panel/list", 49);
    EXPECT_EQ(Page(RowAt(200)), 0) << "49.5 from the centre is less than half a row";
    EXPECT_EQ(Page(RowAt(300)), 1);
}

// The index is the scroll position divided by the row size, rounded. The cases at 250 and 450 tell
// the rounding modes apart: 2.5 gives 2 and 4.5 gives 4, where rounding halves up would give 3 and
// 5. Position 900 is the end of the scroll range, 1400 of rows less the 500 view.
TEST_F(PickerListTest, SelectIndexRoundsHalvesToEven) {
    auto picker = MakePicker();
    picker->setNumItems(10);
    struct Case {
        float pos;
        int index;
    } cases[] = {{0, 0}, {249, 2}, {250, 2}, {251, 3}, {300, 3}, {350, 4}, {450, 4}, {900, 9}};
    for (const auto& c : cases) {
        driver->Scroll("picker_panel/list", c.pos);
        EXPECT_EQ(picker->selectIndex(), c.index) << "at " << c.pos;
    }
}

TEST_F(PickerListTest, ItemChangeOnTheFirstRunAndOnlyWhenTheCentredRowChanges) {
    auto picker = MakePicker();
    picker->setNumItems(10);
    EXPECT_EQ(changes, (std::vector<int>{0})) << "the first run always reports";
    // These positions give 0.2, 0.4 and 0.1 rows, which all round to 0.
    for (float pos : {20.0f, 40.0f, 10.0f}) driver->Scroll("picker_panel/list", pos);
    EXPECT_EQ(changes, (std::vector<int>{0})) << "row 0 stays centred";
    driver->Scroll("picker_panel/list", 120);
    driver->Scroll("picker_panel/list", 140);
    // 360 rounds to 4, a jump from row 1. Only the new centre is reported, not rows 2 and 3 passed
    // on the way.
    driver->Scroll("picker_panel/list", 360);
    EXPECT_EQ(changes, (std::vector<int>{0, 1, 4}));
    picker->DoSpecialEffect();
    // Setting the same count again must not forget the last reported index, or the scripts would
    // be told of row 4 twice.
    picker->setNumItems(10);
    EXPECT_EQ(changes, (std::vector<int>{0, 1, 4})) << "re-running with the same centre says nothing";
}

// Four rows in view put one padding row above the data and two below, 3 + 4 - 1 = 6 rows in all.
// Row 4 maps to data index 3, which equals the count, so it has to be treated as padding instead
// of being passed to the renderer.
TEST_F(PickerListTest, WithAnEvenViewCountNoRowAsksForTheIndexPastTheData) {
    // The capture has to exist before the picker, because the warning is logged while the picker
    // is being created.
    TestSupport::LogCapture log;
    auto picker = MakePicker(4);
    EXPECT_EQ(log.Warnings().size(), 1u) << "an even view count is flagged";
    picker->setNumItems(3);
    EXPECT_EQ(list->numItems(), 6) << "n + viewCount - 1 rows, one padding row above";
    ASSERT_EQ(list->numChildren(), 6);
    EXPECT_EQ(rendered, (std::vector<int>{0, 1, 2}));
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(Wrap(RowAt(row * 100.0f))->visible(), row >= 1 && row <= 3) << "row " << row;
}

// A refused Init stores nothing and leaves the list without a renderer, so the picker acts like
// one never set up and its index reads 0. The log is never cleared, so the error counts add up:
// four refused settings, then the negative count, then the picker without a list.
TEST_F(PickerListTest, BadSettingsAreRefusedAndLeaveTheListAlone) {
    TestSupport::LogCapture log;
    struct Case {
        int itemSize, viewCount;
    } cases[] = {{0, 5}, {-100, 5}, {100, 0}, {100, -3}};
    for (const auto& c : cases) {
        PickerList picker;
        picker.Init(list, c.itemSize, c.viewCount);
        EXPECT_EQ(picker.list(), nullptr) << c.itemSize << " " << c.viewCount;
        EXPECT_FALSE(list->itemRenderer);
        EXPECT_EQ(picker.selectIndex(), 0);
    }
    EXPECT_EQ(log.Errors().size(), 4u);

    auto picker = MakePicker();
    picker->setNumItems(10);
    picker->setNumItems(-2);
    EXPECT_EQ(list->numItems(), 14) << "a negative count leaves the rows as they were";
    EXPECT_EQ(log.Errors().size(), 5u);
    PickerList unset;
    unset.setNumItems(3);
    EXPECT_EQ(unset.numItems(), 0);
    EXPECT_EQ(log.Errors().size(), 6u);
}

TEST_F(PickerListTest, RowsWithoutAWrapAreReportedOnceAndSkipped) {
    TestSupport::LogCapture log;
    // The row type is swapped before any rows are made. This one has a label but no "wrap", so the
    // picker finds nothing to scale or render into.
    list->defaultItem = "ui://picker/bare_row";
    auto picker = MakePicker();
    picker->setNumItems(10);
    driver->Scroll("picker_panel/list", 200);
    EXPECT_TRUE(rendered.empty());
    // Ten data rows plus a scroll touch many rows, yet the error appears once per picker, not once
    // per row.
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("\"wrap\""), std::string::npos) << log.Errors()[0];
}

TEST_F(PickerListTest, APickerDroppedBeforeItsListLeavesTheListWorking) {
    auto picker = MakePicker();
    picker->setNumItems(10);
    // Dropping the picker has to take its scroll listener off the list, which lives on and would
    // otherwise call into a destroyed object.
    picker.reset();
    EXPECT_FALSE(list->HasEventListeners(UIEvents::Scroll));
    // Filling the list has already recorded calls, so both logs are emptied to show that the
    // scroll and the refresh add none.
    rendered.clear();
    changes.clear();
    driver->Scroll("picker_panel/list", 600);
    list->RefreshVirtualList();
    EXPECT_TRUE(rendered.empty());
    EXPECT_TRUE(changes.empty());
}

TEST_F(PickerListTest, InitAgainMovesThePickerToTheNewListOnly) {
    auto picker = MakePicker();
    auto panel = std::dynamic_pointer_cast<UIComponent>(UIPackage::CreateObject("picker", "picker_panel"));
    ASSERT_TRUE(panel);
    auto second = std::static_pointer_cast<UIList>(panel->GetChild("list")->shared_from_this());
    // With a view count of 3 there is one padding row at each end, so two items make 2 + 2 = 4
    // rows in the new list while the old one stays at zero.
    picker->Init(second, 100, 3);
    EXPECT_FALSE(list->HasEventListeners(UIEvents::Scroll)) << "the first list no longer drives the picker";
    picker->setNumItems(2);
    EXPECT_EQ(second->numItems(), 4);
    EXPECT_EQ(list->numItems(), 0);
}

} // namespace PickerListTests
