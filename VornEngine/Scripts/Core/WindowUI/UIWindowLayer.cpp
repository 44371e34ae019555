/*
 * Keeps one list of windows per layer and turns list positions into sort orders. UIWindowLayer's
 * static calls find the layer by the window's value, creating all layers on first use, and pass
 * the work to its UISortLayer. The lists hold plain pointers and own nothing, so a window must be
 * removed before it is destroyed, as UIWindow's destructor does.
 */
#include "Core/WindowUI/UIWindowLayer.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "Core/WindowUI/UIWindow.h"
#include "host/TypeName.h"

HOST_TYPE_NAME(VornEngine::WindowUI::UIWindowLayer, "VornEngine.WindowUI.UIWindowLayer");

namespace VornEngine::WindowUI {

namespace {
bool s_initialized = false;

// Never destroyed: windows may still leave their layers while the process exits.
std::map<UISortLayerType, UISortLayer>& Layers() {
    static auto* layers = new std::map<UISortLayerType, UISortLayer>();
    return *layers;
}
} // namespace

// The value indexes the table directly, so the names must follow the enum's values from 0 without
// gaps: 7 gives "Popup", 13 gives "13".
std::string UISortLayerTypeName(std::int32_t value) {
    static constexpr const char* names[] = {"Scene",   "SceneTop", "WindowBottom", "MainWindow", "MainTop",
                                            "Window",  "WindowTop", "Popup",       "Guide",      "Notification",
                                            "Network", "Loader",   "Forward"};
    if (value >= 0 && value < static_cast<std::int32_t>(std::size(names))) return names[value];
    return std::to_string(value);
}

// Erasing first keeps a window listed once. With A, B, C over base 5000000, adding A again sorts B
// to 5000000, C to 5000001 and A to 5000002, then returns 5000003, which the caller must apply
// itself.
std::int32_t UISortLayer::Add(UIWindow& window, bool isAutoSort) {
    auto it = std::find(m_windows.begin(), m_windows.end(), &window);
    if (it != m_windows.end()) m_windows.erase(it);
    m_windows.push_back(&window);
    if (isAutoSort) Sort();
    return m_baseIndex + static_cast<std::int32_t>(m_windows.size());
}

void UISortLayer::Sort() {
    for (std::size_t i = 0; i < m_windows.size(); ++i)
        m_windows[i]->setSortingOrder(m_baseIndex + static_cast<std::int32_t>(i));
}

void UISortLayer::Remove(UIWindow& window) {
    auto it = std::find(m_windows.begin(), m_windows.end(), &window);
    if (it != m_windows.end()) m_windows.erase(it);
}

// Works from the count and reads no window's order: two windows over base 5000000 give 5000003.
std::int32_t UISortLayer::Next() const { return m_baseIndex + static_cast<std::int32_t>(m_windows.size()) + 1; }

void UIWindowLayer::Initialize() {
    if (s_initialized) return;
    s_initialized = true;
    for (UISortLayerType type : UI_SORT_LAYER_TYPES)
        Layers().emplace(type, UISortLayer(static_cast<std::int32_t>(type) * LAYER_INTERVAL));
}

bool UIWindowLayer::initialized() { return s_initialized; }

// The returned pointer stays valid, because map elements do not move and no layer is ever erased.
UISortLayer* UIWindowLayer::Find(UISortLayerType layer) {
    Initialize();
    auto it = Layers().find(layer);
    return it == Layers().end() ? nullptr : &it->second;
}

std::int32_t UIWindowLayer::Add(UIWindow& window, bool isAutoSort) {
    UISortLayer* l = Find(static_cast<UISortLayerType>(window.layer));
    return l ? l->Add(window, isAutoSort) : -1;
}

void UIWindowLayer::Remove(UIWindow& window) {
    if (UISortLayer* l = Find(static_cast<UISortLayerType>(window.layer))) l->Remove(window);
}

std::int32_t UIWindowLayer::Next(UISortLayerType layer) {
    // Without a layer only the base is computed: value 20 gives 20000000, while 3000 passes the
    // 32-bit range and becomes -1294967296.
    UISortLayer* l = Find(layer);
    // Wraps like the 32-bit arithmetic it stands for, for values far outside the layers.
    return l ? l->Next() : static_cast<std::int32_t>(static_cast<std::int64_t>(layer) * LAYER_INTERVAL);
}

void UIWindowLayer::Sort(UISortLayerType layer) {
    if (UISortLayer* l = Find(layer)) l->Sort();
}

void UIWindowLayer::SortAll() {
    Initialize();
    for (auto& [type, l] : Layers()) l.Sort();
}

const std::map<UISortLayerType, UISortLayer>& UIWindowLayer::layerDictionary() {
    Initialize();
    return Layers();
}

} // namespace VornEngine::WindowUI
