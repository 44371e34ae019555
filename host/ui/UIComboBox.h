#pragma once
// A combo box: a button-like component showing the selected one of its
// items. A click opens the drop-down, a component named "ComboBoxPopup" on
// the root above everything: a full-root backdrop (a click on it closes the
// drop-down) holding the component "list" below the combo box, with one
// button "item_<i>" per item (vertically scrolling past visibleItemCount
// rows). Clicking an item selects it, closes the drop-down and fires
// "onChanged" on the combo box (a program setting the selection fires
// nothing). Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "host/ui/UIComponent.h"

namespace Host {

class UIComboBox : public UIComponent {
public:
    static constexpr const char* POPUP_NAME = "ComboBoxPopup";

    ~UIComboBox() override;
    std::string kind() const override { return "combobox"; }
    /// The selected item's text ("" when nothing is selected).
    std::string text() const override;
    /// Selects the first item with that text (none: nothing selected).
    void setText(const std::string& value) override;

    const std::vector<std::string>& items() const { return m_items; }
    /// Replaces the items; the selection is kept when still in range, else cleared.
    void setItems(std::vector<std::string> items);
    /// Values by item index (the item's text where missing).
    std::vector<std::string> values;
    int visibleItemCount = 10;

    /// -1: nothing selected.
    int selectedIndex() const { return m_selected; }
    /// Out-of-range indexes select nothing.
    void setSelectedIndex(int index);
    std::string value() const;
    void setValue(const std::string& value);

    void ShowDropdown();
    void HideDropdown();
    bool dropdownShowing() const;
    /// The drop-down while it is shown, else null.
    UIComponent* dropdown() const { return dropdownShowing() ? m_popup.get() : nullptr; }

    void Dispose() override;

protected:
    bool ReadComponentProperties(const UIPackageNode& node) override;
    void OnEvent(UIEventContext& context) override;
    void OnRemovedFromParent() override;

private:
    void Choose(int index);
    std::vector<std::string> m_items;
    int m_selected = -1;
    std::shared_ptr<UIComponent> m_popup;
};

} // namespace Host
