/*
 * Keeps a combo box's items and selection and builds its drop-down on demand. A click toggles the
 * drop-down: opening makes a fresh popup under the root, while choosing an item, clicking the
 * backdrop or losing the combo box takes it down again. The combo box holds the popup strongly,
 * whereas the popup and its buttons refer back weakly, so the two don't keep each other alive.
 */
#include "host/ui/UIComboBox.h"

#include <algorithm>
#include <climits>

#include "host/ui/UIPackageNode.h"
#include "host/ui/UIRoot.h"

namespace Host {

namespace {

/// The drop-down closes itself once its combo box is gone or no longer shown.
class ComboPopup : public UIComponent {
public:
    std::weak_ptr<UIObject> owner;
    // Checks the owner before the children advance. A combo box that still exists is closed
    // through HideDropdown, so its m_popup is cleared as well; once it is gone, the popup can only
    // unhook itself.
    void Advance(float dt) override {
        auto combo = std::dynamic_pointer_cast<UIComboBox>(owner.lock());
        if (!combo || combo->isDisposed() || !combo->visibleOnStage()) {
            if (combo) combo->HideDropdown();
            else if (parent()) parent()->RemoveChild(this);
            return;
        }
        UIComponent::Advance(dt);
    }
};

} // namespace

UIComboBox::~UIComboBox() { HideDropdown(); }

std::string UIComboBox::text() const {
    return m_selected >= 0 && m_selected < static_cast<int>(m_items.size()) ? m_items[static_cast<size_t>(m_selected)] : std::string();
}

void UIComboBox::setText(const std::string& value) {
    auto it = std::find(m_items.begin(), m_items.end(), value);
    m_selected = it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

void UIComboBox::setItems(std::vector<std::string> items) {
    m_items = std::move(items);
    // The index is kept, not the text: with index 2 selected, a new list of three keeps index 2
    // and whatever text is there now, while a list of two clears it.
    if (m_selected >= static_cast<int>(m_items.size())) m_selected = -1;
    // The open buttons were made from the old items, so the popup is rebuilt. With an empty new
    // list ShowDropdown returns early and it stays closed.
    if (dropdownShowing()) {
        HideDropdown();
        ShowDropdown();
    }
}

void UIComboBox::setSelectedIndex(int index) {
    m_selected = index >= 0 && index < static_cast<int>(m_items.size()) ? index : -1;
}

std::string UIComboBox::value() const {
    if (m_selected < 0) return {};
    // values may be shorter than the items: with items A, B, C and values 1, 2, index 1 gives "2"
    // and index 2 falls back to "C".
    if (m_selected < static_cast<int>(values.size())) return values[static_cast<size_t>(m_selected)];
    return text();
}

void UIComboBox::setValue(const std::string& v) {
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        // Same fallback as in value(), so what that returns can be passed back in. With duplicates
        // the first match wins.
        std::string vi = i < static_cast<int>(values.size()) ? values[static_cast<size_t>(i)] : m_items[static_cast<size_t>(i)];
        if (vi == v) {
            m_selected = i;
            return;
        }
    }
    m_selected = -1;
}

bool UIComboBox::dropdownShowing() const { return m_popup && m_popup->parent() && m_popup->onStage(); }

void UIComboBox::ShowDropdown() {
    UIRoot* r = root();
    if (!r || !visibleOnStage() || dropdownShowing() || m_items.empty()) return;
    auto popup = std::make_shared<ComboPopup>();
    popup->owner = weak_from_this();
    popup->name = POPUP_NAME;
    popup->SetSize(r->width(), r->height());
    popup->setSortingOrder(INT_MAX - 1);  // above every window, below the drag agent
    auto list = std::make_shared<UIComponent>();
    list->name = "list";
    UIRect at = globalRect();
    float rowH = std::max(1.0f, height());
    // With visibleItemCount 10, 4 items give 4 rows and 25 give 10; a count of 0 or less still
    // gives one row.
    int rows = std::max(1, std::min(visibleItemCount, static_cast<int>(m_items.size())));
    list->SetXY(at.x, at.y + at.height);
    list->SetSize(std::max(1.0f, at.width), rowH * static_cast<float>(rows));
    list->EnableScrolling();
    std::weak_ptr<UIObject> self = weak_from_this();
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        auto item = std::make_shared<UIButton>();
        item->name = "item_" + std::to_string(i);
        item->title = m_items[static_cast<size_t>(i)];
        item->SetXY(0, rowH * static_cast<float>(i));
        item->SetSize(list->width(), rowH);
        item->setSelected(i == m_selected);
        item->AddEventListener(UIEvents::Click, [self, i](UIEventContext& ctx) {
            ctx.StopPropagation();  // the backdrop must not see it
            if (auto combo = std::dynamic_pointer_cast<UIComboBox>(self.lock())) combo->Choose(i);
        });
        list->AddChild(item);
    }
    popup->AddChild(list);
    popup->AddEventListener(UIEvents::Click, [self](UIEventContext&) {
        if (auto combo = std::dynamic_pointer_cast<UIComboBox>(self.lock())) combo->HideDropdown();
    });
    m_popup = popup;
    r->AddChild(popup);
}

void UIComboBox::HideDropdown() {
    if (!m_popup) return;
    // Moved out first, so m_popup is already null if the removal leads back here, and the local
    // keeps the popup alive until RemoveChild has returned.
    auto popup = std::move(m_popup);
    if (popup->parent()) popup->parent()->RemoveChild(popup.get());
}

// Closes before selecting, so listeners of the change find the drop-down gone. Picking the item
// already selected closes it without an event.
void UIComboBox::Choose(int index) {
    HideDropdown();
    if (index < 0 || index >= static_cast<int>(m_items.size())) return;
    bool changed = index != m_selected;
    m_selected = index;
    if (changed) DispatchEvent(UIEvents::Changed, m_selected);
}

void UIComboBox::OnEvent(UIEventContext& context) {
    if (context.type != UIEvents::Click || context.sender != this) return;
    if (dropdownShowing()) HideDropdown();
    else ShowDropdown();
}

// The popup hangs under the root, not under the combo box, so it would stay behind without this.
void UIComboBox::OnRemovedFromParent() { HideDropdown(); }

void UIComboBox::Dispose() {
    HideDropdown();
    UIComponent::Dispose();
}

bool UIComboBox::ReadComponentProperties(const UIPackageNode& node) {
    const nlohmann::json& n = node.json;
    std::vector<std::string> itemTexts, valueTexts;
    // Entries that are not strings are kept as their JSON text: the number 5 becomes "5".
    for (const auto& i : n.value("items", nlohmann::json::array())) itemTexts.push_back(i.is_string() ? i.get<std::string>() : i.dump());
    for (const auto& v : n.value("values", nlohmann::json::array())) valueTexts.push_back(v.is_string() ? v.get<std::string>() : v.dump());
    if (n.contains("items")) setItems(std::move(itemTexts));
    if (n.contains("values")) values = std::move(valueTexts);
    visibleItemCount = n.value("visibleItemCount", visibleItemCount);
    // Has to follow setItems, because the index is checked against the current items; against a
    // list still empty, index 2 would turn into -1.
    if (n.contains("selectedIndex")) setSelectedIndex(n.value("selectedIndex", -1));
    return true;
}

} // namespace Host
