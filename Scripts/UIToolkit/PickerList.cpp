/*
 * Turns a scrolling list into a picker wheel by adding padding rows at both ends and restyling
 * rows by their distance from the centre. Init hooks the list's renderer and scroll event, and
 * setNumItems then sizes the list. From there each scroll runs DoSpecialEffect, which scales the
 * rows and reports a new centred index. List rows and data rows are numbered differently, and
 * m_balance is the offset between them.
 */
#include "Scripts/UIToolkit/PickerList.h"

#include <cmath>

#include "host/Log.h"
#include "host/LogFormat.h"

namespace TavikGame::UIToolkit {

namespace {

constexpr const char* PICKER_WRAP = "wrap";
constexpr const char* PICKER_SELECTED = "selected";

Host::UIComponent* PickerWrapOf(Host::UIObject& row) {
    auto* com = dynamic_cast<Host::UIComponent*>(&row);
    return com ? com->GetChild<Host::UIComponent>(PICKER_WRAP) : nullptr;
}

} // namespace

PickerList::PickerList() : m_self(std::make_shared<PickerList*>(this)) {}

PickerList::~PickerList() {
    Detach();
    *m_self = nullptr;
}

std::shared_ptr<PickerList> PickerList::Create(const std::shared_ptr<Host::UIList>& list, int itemSize, int viewCount,
                                               float factor, float subFixScale) {
    auto picker = std::make_shared<PickerList>();
    picker->Init(list, itemSize, viewCount, factor, subFixScale);
    return picker;
}

void PickerList::Detach() {
    if (!m_list) return;
    if (m_scrollListener) m_list->RemoveEventListener(Host::UIEvents::Scroll, m_scrollListener);
    m_scrollListener = 0;
    // The row renderer stays: through the token it does nothing once the
    // picker is gone, and another picker may have taken the list over.
}

void PickerList::Init(const std::shared_ptr<Host::UIList>& list, int itemSize, int viewCount, float factor,
                      float subFixScale) {
    if (!list) {
        Host::Debug::LogError("PickerList.Init: no list");
        return;
    }
    if (itemSize < 1 || viewCount < 1) {
        Host::Debug::LogErrorFormat("PickerList.Init on list '{0}': item size {1} and view count {2} must be 1 or more",
                                    list->name, itemSize, viewCount);
        return;
    }
    if (viewCount % 2 == 0)
        Host::Debug::LogWarningFormat("PickerList.Init on list '{0}': view count {1} is even; no row sits at the centre",
                                      list->name, viewCount);
    // Has to run while m_list is still the old list, since that is where the scroll listener is
    // registered.
    Detach();
    m_list = list;
    m_itemSize = itemSize;
    m_viewCount = viewCount;
    m_factor = factor;
    m_subFixScale = subFixScale;
    // Padding rows above the first data row: 2 for a view count of 5, and 1 for 4 because the
    // division rounds down.
    m_balance = (viewCount - 1) / 2;
    // The callbacks live in the list, which the picker itself owns, so a strong capture of the
    // picker would keep both alive in a cycle.
    std::weak_ptr<PickerList*> self = m_self;
    m_list->itemRenderer = [self](int index, Host::UIObject& item) {
        if (auto p = self.lock(); p && *p) (*p)->RenderListItem(index, item);
    };
    m_scrollListener = m_list->AddEventListener(Host::UIEvents::Scroll, [self](Host::UIEventContext&) {
        if (auto p = self.lock(); p && *p) (*p)->DoSpecialEffect();
    });
}

int PickerList::numItems() const { return m_list ? m_list->numItems() : 0; }

void PickerList::setNumItems(int n) {
    if (!m_list) {
        Host::Debug::LogErrorFormat("PickerList: numItems {0} set before Init", n);
        return;
    }
    if (n < 0) {
        Host::Debug::LogErrorFormat("PickerList on list '{0}': numItems {1} is negative", m_list->name, n);
        return;
    }
    // Ten data rows with a view count of 5 give 14 list rows: 0 and 1 are padding, 2 to 11 hold
    // data 0 to 9, and 12 and 13 are padding.
    m_list->setNumItems(n == 0 ? 0 : n + m_viewCount - 1);
    // Called directly because a new row count need not cause a scroll event, and the rows would
    // otherwise keep their old scale and page.
    DoSpecialEffect();
}

int PickerList::selectIndex() const {
    if (!m_list || m_itemSize < 1) return 0;
    // With 50 per row, a position of 125 is 2.5 rows and gives 2, while 175 is 3.5 rows and gives
    // 4.
    float pos = m_list->scrollPane() ? m_list->scrollPane()->posY() : 0.0f;
    // nearbyint rounds in the default mode, to nearest with halves to even.
    return static_cast<int>(std::nearbyint(pos / static_cast<float>(m_itemSize)));
}

void PickerList::RenderListItem(int index, Host::UIObject& item) {
    Host::UIComponent* wrap = PickerWrapOf(item);
    if (!wrap) {
        if (!m_reportedMissingWrap)
            Host::Debug::LogErrorFormat("PickerList on list '{0}': row '{1}' has no component child \"wrap\"",
                                        m_list ? m_list->name : std::string(), item.name);
        m_reportedMissingWrap = true;
        return;
    }
    int rows = numItems();
    // With an even view count the padding is one row short of viewCount - 1:
    // a row past the last data index is padding as well.
    int dataCount = rows > 0 ? rows - (m_viewCount - 1) : 0;
    int dataIndex = index - m_balance;
    // The last test matters for even view counts. Ten data rows with a view count of 4 make 13
    // list rows and a balance of 1, so row 11 passes the first two tests with data index 10, which
    // does not exist.
    bool data = index >= m_balance && index < rows - m_balance && dataIndex < dataCount;
    wrap->setVisible(data);
    if (data && itemRenderer) itemRenderer(dataIndex, *wrap);
}

void PickerList::DoSpecialEffect() {
    if (!m_list) return;
    Host::UIScrollPane* pane = m_list->scrollPane();
    float posY = pane ? pane->posY() : 0.0f;
    float viewH = pane ? pane->viewHeight() : m_list->height();
    // At scroll 0, five rows of 50 in a view of 250 put the centre at 125, the middle of list row
    // 2. That row holds data 0, matching selectIndex.
    float centre = posY + viewH * 0.5f;
    // A renderer may change the list: walk a copy of the rows it holds now.
    auto rows = m_list->children();
    for (const auto& row : rows) {
        Host::UIComponent* wrap = PickerWrapOf(*row);
        float h = row->height();
        // A row without height is skipped because the scale below divides by it.
        if (!wrap || h <= 0) continue;
        float d = std::fabs(centre - (row->y() + h * 0.5f));
        // Falls in a straight line with distance. With factor 0.24 and no subFixScale, the centred
        // row gets 1.24, a row one height away 1.0 and a row two heights away 0.76. There is no
        // lower limit.
        float s = m_factor * (1 - d / h) + 1 - m_subFixScale;
        wrap->SetScale(s, s);
        if (Host::UIController* selected = wrap->GetController(PICKER_SELECTED))
            selected->setSelectedIndex(d < h * 0.5f ? 0 : 1);
    }
    int idx = selectIndex();
    if (idx != _selectIndex) {
        // Stored before the callback, so a handler that causes another run does not get the same
        // index reported again. Refilling the list without moving the centred index reports
        // nothing.
        _selectIndex = idx;
        if (itemChange) itemChange(idx);
    }
}

} // namespace TavikGame::UIToolkit
