#pragma once
// A picker wheel over a virtual, vertically scrolling toolkit list: the rows
// near the centre of the view grow, the centred row's "wrap" is put on page 0
// of its "selected" controller (the others on page 1), the list is padded so
// that the first and the last data row can reach the centre, and the scripts
// hear whenever the centred row changes. The scripts make and keep pickers
// (module UIToolkit); nothing in the client calls them. Main thread only.
//
// Every row of the list must have a component child "wrap"; the scripts
// render a data row into it. That child may have a controller "selected"
// with two pages (0 centred, 1 not).
#include <functional>
#include <memory>

#include "host/ui/UIObject.h"

namespace TavikGame::UIToolkit {

/// Told the newly centred row's data index.
using PickerListItemChange = std::function<void(int index)>;
/// Renders data row `index` into the row's "wrap" child (the list's row renderer type).
using PickerListItemRenderer = std::function<void(int index, Host::UIObject& item)>;

class PickerList {
public:
    PickerList();
    ~PickerList();
    PickerList(const PickerList&) = delete;
    PickerList& operator=(const PickerList&) = delete;

    /// A new picker on which Init has run.
    static std::shared_ptr<PickerList> Create(const std::shared_ptr<Host::UIList>& list, int itemSize, int viewCount,
                                              float factor = 0.24f, float subFixScale = 0);

    /// Drives `list`: its row renderer becomes RenderListItem and its scroll
    /// event runs DoSpecialEffect. `itemSize` is the row pitch (the scroll
    /// distance of one row), `viewCount` the rows in view (odd). A missing
    /// list, an item size below 1 or a view count below 1 is refused with a
    /// logged error and leaves the picker as it was; an even view count is
    /// taken, with a warning (the data rows are then off centre by half a row).
    void Init(const std::shared_ptr<Host::UIList>& list, int itemSize, int viewCount, float factor = 0.24f,
              float subFixScale = 0);

    /// The list's row count, padding included.
    int numItems() const;
    /// n data rows: the list gets n + viewCount - 1 rows (0 for 0), then
    /// DoSpecialEffect runs. A negative n is refused with a logged error.
    void setNumItems(int n);

    /// The data index of the centred row: the scroll position / itemSize,
    /// rounded to the nearest integer, halves to the even one.
    int selectIndex() const;

    /// Scales every held row's "wrap" by its distance from the view centre,
    /// sets its "selected" page, and calls itemChange when the centred row
    /// changed (always on the first run).
    void DoSpecialEffect();

    /// The list's row renderer: padding rows hide their "wrap"; data rows
    /// show it and hand it to itemRenderer with the data index.
    void RenderListItem(int index, Host::UIObject& item);

    PickerListItemRenderer itemRenderer;
    PickerListItemChange itemChange;

    const std::shared_ptr<Host::UIList>& list() const { return m_list; }
    int viewCount() const { return m_viewCount; }
    int itemSize() const { return m_itemSize; }
    float factor() const { return m_factor; }
    int balance() const { return m_balance; }
    float subFixScale() const { return m_subFixScale; }

private:
    void Detach();

    std::shared_ptr<Host::UIList> m_list;
    int m_viewCount = 0;
    int m_itemSize = 0;
    float m_factor = 0.24f;
    int m_balance = 0;
    float m_subFixScale = 0;
    int _selectIndex = -1;

    // The list's callbacks reach the picker through this token, so a picker
    // dropped before its list leaves nothing dangling behind.
    std::shared_ptr<PickerList*> m_self;
    int m_scrollListener = 0;
    bool m_reportedMissingWrap = false;
};

} // namespace TavikGame::UIToolkit
