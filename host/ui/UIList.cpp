/*
 * Stacks rows taken from a pool, either one per item or, in virtual mode, just enough to cover the
 * view. setNumItems is the entry point for both modes, and scrolling reaches a virtual list
 * through OnScrolled, which runs Layout again. Layout picks the item range from the scroll
 * position, adjusts the number of held rows and renders those whose item changed. In virtual mode
 * m_rowItems runs parallel to the children, with -1 marking a row that has to be rendered.
 */
#include "host/ui/UIList.h"

#include <algorithm>

#include "host/Log.h"
#include "host/LogFormat.h"
#include "host/ui/UIObjectFactory.h"
#include "host/ui/UIPackage.h"
#include "host/ui/UIPackageNode.h"
#include "host/ui/UIScrollPane.h"

namespace Host {

UIList::UIList() { EnableScrolling(); }

void UIList::SetVirtual() {
    if (m_virtual) return;
    m_virtual = true;
    RemoveChildrenToPool();
}

std::shared_ptr<UIObject> UIList::MakeRow(const std::string& url) {
    std::string u = url.empty() ? defaultItem : url;
    // Taking a pooled row lowers the count by one, so an unchanged count with a valid row means
    // that GetObject created it.
    int before = m_pool.count();
    auto row = m_pool.GetObject(u);
    if (row && m_pool.count() == before) ++m_created;
    if (!row) Debug::LogErrorFormat("UI list '{0}': cannot make a row from '{1}'", name, u);
    return row;
}

std::string UIList::RowURL(int index) const {
    std::string url = itemProvider ? itemProvider(index) : std::string();
    return url.empty() ? defaultItem : url;
}

// The replacement is made before the old row is given up, so a failure returns null and leaves the
// children as they were. The new row takes the same child index, which keeps m_rowItems aligned.
UIObject* UIList::RowFor(int childIndex, int index) {
    auto* row = GetChildAt(childIndex);
    if (!itemProvider || !row) return row;
    const std::string url = RowURL(index);
    if (row->resourceURL == url) return row;
    auto fresh = MakeRow(url);
    if (!fresh) return nullptr;
    fresh->SetXY(row->x(), row->y());
    RemoveChildToPoolAt(childIndex);
    AddChildAt(fresh, childIndex);
    return fresh.get();
}

// The first row with a positive height stands for all of them, so virtual layout relies on rows of
// equal height.
float UIList::rowHeight() const {
    for (const auto& c : children())
        if (c->height() > 0) return c->height();
    return 0;
}

std::shared_ptr<UIObject> UIList::GetFromPool(const std::string& url) { return MakeRow(url); }

UIObject* UIList::AddItemFromPool(const std::string& url) {
    auto row = MakeRow(url);
    if (!row) return nullptr;
    float y = 0;
    if (numChildren() > 0) {
        auto* last = GetChildAt(numChildren() - 1);
        y = last->y() + last->height() + lineGap;
    }
    row->SetXY(0, y);
    row->setVisible(true);
    AddChild(row);
    return row.get();
}

void UIList::RemoveChildToPoolAt(int index) {
    auto row = RemoveChildAt(index);
    if (row) m_pool.ReturnObject(std::move(row));
}

void UIList::RemoveChildrenToPool() {
    while (numChildren() > 0) RemoveChildToPoolAt(numChildren() - 1);
    m_rowItems.clear();
}

int UIList::ChildIndexToItemIndex(int childIndex) const {
    if (!m_virtual) return childIndex;
    if (childIndex < 0 || childIndex >= static_cast<int>(m_rowItems.size())) return -1;
    return m_rowItems[static_cast<size_t>(childIndex)];
}

void UIList::setNumItems(int n) {
    m_numItems = std::max(0, n);
    if (!m_virtual) {
        // Drops a fixed height so that the pane measures the rows, whose heights may differ in a
        // plain list.
        scrollPane()->setContentHeight(std::nullopt);
        while (numChildren() < m_numItems)
            if (!AddItemFromPool(itemProvider ? RowURL(numChildren()) : std::string())) break;
        while (numChildren() > m_numItems) RemoveChildToPoolAt(numChildren() - 1);
        float y = 0;
        for (int i = 0; i < numChildren(); ++i) {
            auto* row = RowFor(i, i);
            if (!row) break;
            if (itemRenderer) itemRenderer(i, *row);
            row->SetXY(row->x(), y);
            // Read after rendering, since the renderer may resize the row: heights 20 and 30 with
            // a gap of 5 put the third row at 60.
            y += row->height() + lineGap;
        }
        return;
    }
    m_rowItems.assign(m_rowItems.size(), -1);  // every held row is rendered afresh
    Layout();
}

void UIList::RefreshVirtualList() {
    if (!m_virtual) return setNumItems(m_numItems);
    m_rowItems.assign(m_rowItems.size(), -1);
    Layout();
}

void UIList::OnScrolled() {
    if (m_virtual) Layout();
}

void UIList::Layout() {
    // One row must exist before anything is measured, because rowHeight reads the height from a
    // child.
    if (m_numItems > 0 && numChildren() == 0) {
        auto probe = MakeRow(itemProvider ? RowURL(0) : std::string());
        if (!probe) return;
        AddChild(probe);
        m_rowItems.assign(1, -1);
    }
    float rh = rowHeight();
    float step = rh + lineGap;
    if (step <= 0) step = 1;
    // No gap follows the last row: 100 rows of 40 with a gap of 10 give 100 x 50 - 10 = 4990.
    scrollPane()->setContentHeight(m_numItems > 0 ? m_numItems * step - lineGap : 0.0f);
    float maxY = std::max(0.0f, scrollPane()->contentHeight() - height());
    if (scrollPane()->posY() > maxY) {
        scrollPane()->setPosY(maxY);  // re-enters Layout through OnScrolled
        return;
    }
    int first = static_cast<int>(std::floor(scrollPane()->posY() / step));
    // The extra row covers a view that begins partway into a row: with height 200, step 50 and
    // position 120, items 2 to 6 are held.
    int inView = static_cast<int>(std::ceil(height() / step)) + 1;
    int count = std::clamp(m_numItems - first, 0, inView);
    while (numChildren() < count) {
        auto row = MakeRow(itemProvider ? RowURL(first + numChildren()) : std::string());
        if (!row) break;
        AddChild(row);
        m_rowItems.push_back(-1);
    }
    while (numChildren() > count) {
        RemoveChildToPoolAt(numChildren() - 1);
        m_rowItems.pop_back();
    }
    m_rowItems.resize(static_cast<size_t>(numChildren()), -1);
    // Keep the rows whose item stays in view where they are; re-render the others.
    std::vector<int> wanted;
    for (int i = 0; i < numChildren(); ++i) wanted.push_back(first + i);
    for (int i = 0; i < numChildren(); ++i) {
        int index = wanted[static_cast<size_t>(i)];
        auto* row = m_rowItems[static_cast<size_t>(i)] != index ? RowFor(i, index) : GetChildAt(i);
        if (!row) break;
        row->SetXY(row->x(), static_cast<float>(index) * step);
        row->setVisible(true);
        if (m_rowItems[static_cast<size_t>(i)] != index) {
            m_rowItems[static_cast<size_t>(i)] = index;
            if (itemRenderer) itemRenderer(index, *row);
        }
    }
    m_firstIndex = first;
}

void UIList::ScrollToView(int index) {
    if (index < 0 || index >= m_numItems) return;
    float step = rowHeight() + lineGap;
    float top = static_cast<float>(index) * step;
    // Moves no further than needed: with step 50, row height 40 and view 200, going from position
    // 0 to item 10 gives 500 + 40 - 200 = 340.
    if (top < scrollPane()->posY()) scrollPane()->setPosY(top);
    else if (top + rowHeight() > scrollPane()->posY() + height()) scrollPane()->setPosY(top + rowHeight() - height());
}

void UIList::OnEvent(UIEventContext& context) {
    if (context.type != UIEvents::Click || context.sender != this || context.initiator == this) return;
    UIObject* row = context.initiator;
    while (row && row->parent() != this) row = row->parent();
    if (!row) return;
    UIEventContext item;
    item.type = UIEvents::ClickItem;
    item.initiator = row;
    item.touchId = context.touchId;
    item.position = context.position;
    item.data = row;
    DispatchEvent(item);
}

bool UIList::ReadComponentProperties(const UIPackageNode& node) {
    const nlohmann::json& n = node.json;
    std::string item = n.value("defaultItem", defaultItem);
    // A value without the url prefix is taken as an item name in the node's own package.
    if (!item.empty() && item.rfind(UIPackage::URL_PREFIX, 0) != 0 && node.package) item = UIPackage::GetItemURL(node.package->name(), item);
    defaultItem = item;
    lineGap = n.value("lineGap", lineGap);
    if (n.value("virtual", false)) SetVirtual();
    return true;
}

bool UIList::ReadPropertiesAfterChildren(const UIPackageNode& node) {
    if (node.json.contains("numItems")) setNumItems(node.json.value("numItems", 0));
    return true;
}

} // namespace Host
