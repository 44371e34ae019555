#pragma once
// Rows stacked vertically, plain or virtual. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/ui/UIObjectPool.h"

#include "host/ui/UIComponent.h"

namespace Host {

/// Rows stacked vertically. In virtual mode only the rows in view exist: the
/// list holds enough rows to cover its height and re-renders them as it
/// scrolls, asking the item renderer to fill a row for an index.
class UIList : public UIComponent {
public:
    UIList();
    std::string kind() const override { return "list"; }

    /// "ui://pkg/row" url of the row template.
    std::string defaultItem;
    float lineGap = 0;
    std::function<void(int index, UIObject& row)> itemRenderer;
    /// The resource of the row that shows an item: a "ui://" url, or empty
    /// for defaultItem. Asked for each row as it is made or re-rendered; a
    /// held row of another resource goes back to the pool for one of this.
    std::function<std::string(int index)> itemProvider;

    void SetVirtual();
    bool isVirtual() const { return m_virtual; }
    int numItems() const { return m_numItems; }
    /// Virtual: sets the row count and re-renders the rows in view. Plain: creates/removes rows to match.
    void setNumItems(int n);
    /// The item index shown by a held row, or -1.
    int ChildIndexToItemIndex(int childIndex) const;
    /// Re-renders every held row.
    void RefreshVirtualList();
    void ScrollToView(int index);

    /// Plain-list helpers.
    std::shared_ptr<UIObject> GetFromPool(const std::string& url = {});
    UIObject* AddItemFromPool(const std::string& url = {});
    void RemoveChildrenToPool();
    void RemoveChildToPoolAt(int index);
    UIObjectPool& itemPool() { return m_pool; }
    /// Rows made from the template so far (creation, not reuse).
    int rowsCreated() const { return m_created; }
    float rowHeight() const;

protected:
    bool ReadComponentProperties(const UIPackageNode& node) override;
    bool ReadPropertiesAfterChildren(const UIPackageNode& node) override;
    void OnEvent(UIEventContext& context) override;

private:
    friend class UIScrollPane;
    void OnScrolled();
    void Layout();
    std::shared_ptr<UIObject> MakeRow(const std::string& url);
    /// The url of the row for an item (the provider's, else defaultItem).
    std::string RowURL(int index) const;
    /// The row at childIndex, swapped for one of the item's resource when
    /// the provider names another; null when no such row can be made.
    UIObject* RowFor(int childIndex, int index);
    bool m_virtual = false;
    int m_numItems = 0;
    int m_firstIndex = 0;
    int m_created = 0;
    UIObjectPool m_pool;
    std::vector<int> m_rowItems;  // item index per held row (virtual)
};

} // namespace Host
