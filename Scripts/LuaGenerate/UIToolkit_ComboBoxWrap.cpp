/*
 * Binds the host combo box to Lua as ComboBox, a scriptable Component with writable items,
 * selection and text value, whose dropdown can be opened and closed but only read as a property.
 */
#include "Scripts/LuaGenerate/LuaUIToolkitWraps.h"
#include "host/ui/UIComboBox.h"

using namespace TavikGame::LuaGenerate::UI;

void UIToolkit_ComboBoxWrap::Register(Host::Lua::LuaState& L) {
    using Host::UIComboBox;
    auto c = L.BeginClass<UIComboBox, Host::UIComponent>("ComboBox");
    c.Method("ShowDropdown", &UIComboBox::ShowDropdown);
    c.Method("HideDropdown", &UIComboBox::HideDropdown);
    c.Factories([] { return std::make_shared<UIComboBox>(); });
    c.ToString();
    // The getter lambda returns by value, so editing the list a script has read does not alter the
    // box; the script must assign a whole list to reach setItems.
    c.Prop("items", [](UIComboBox* b) { return b->items(); },
           [](UIComboBox* b, const std::vector<std::string>& items) { b->setItems(items); });
    c.Var("values", &UIComboBox::values);
    c.Prop("selectedIndex", &UIComboBox::selectedIndex, &UIComboBox::setSelectedIndex);
    c.Prop("value", &UIComboBox::value, [](UIComboBox* b, const std::string& v) { b->setValue(v); });
    c.Var("visibleItemCount", &UIComboBox::visibleItemCount);
    c.PropRO("dropdownShowing", &UIComboBox::dropdownShowing);
    c.PropRO("dropdown", &UIComboBox::dropdown);
    c.End();
}
