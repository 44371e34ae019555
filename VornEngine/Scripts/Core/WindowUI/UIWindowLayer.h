#pragma once
// Sort orders of script windows by layer. Each layer (UISortLayerType) keeps
// the list of its shown windows, oldest first; a window shown again moves to
// the end. Showing re-sorts the layer (position i gets base + i) and gives
// the shown window base + count, one above what the sort gave it, so the
// window shown last is on top and no two windows of a layer share an order:
//
//     layer Window (base 5000000):   show A -> A 5000001
//                                    show B -> A 5000000, B 5000002
//                                    show A -> B 5000000, A 5000002
//                                    hide A -> B keeps 5000000
//
// The registry is built on first use and lives for the process. Main thread only.
#include <cstdint>
#include <map>
#include <vector>

#include "Core/WindowUI/UISortLayerType.h"

namespace VornEngine::WindowUI {

class UIWindow;

/// One layer's shown windows.
class UISortLayer {
public:
    explicit UISortLayer(std::int32_t index) : m_baseIndex(index) {}

    /// Moves the window to the end of the list (appending it when absent),
    /// re-sorts when isAutoSort, and returns base + the number of windows.
    std::int32_t Add(UIWindow& window, bool isAutoSort);
    /// Gives the window at list position i the sort order base + i.
    void Sort();
    /// Drops the window from the list; the others keep their orders.
    void Remove(UIWindow& window);
    /// base + the number of windows + 1.
    std::int32_t Next() const;

    std::int32_t baseIndex() const { return m_baseIndex; }
    const std::vector<UIWindow*>& windows() const { return m_windows; }

private:
    std::vector<UIWindow*> m_windows;
    std::int32_t m_baseIndex;
};

class UIWindowLayer {
public:
    UIWindowLayer() = delete;

    /// Sort orders between two layers' bases.
    static constexpr std::int32_t LAYER_INTERVAL = 1000000;

    /// Builds one layer per UISortLayerType value (base value × LAYER_INTERVAL),
    /// the first time only. Every operation below runs it first.
    static void Initialize();
    static bool initialized();

    /// Add on the layer of the window's `layer`; -1 when no layer has that value.
    static std::int32_t Add(UIWindow& window, bool isAutoSort = true);
    /// Remove on the window's layer, when the layer exists.
    static void Remove(UIWindow& window);
    /// Next() of the layer; layer × LAYER_INTERVAL when there is no such layer.
    static std::int32_t Next(UISortLayerType layer);
    /// Sort() of the layer, when it exists.
    static void Sort(UISortLayerType layer);
    /// Sort() of every layer.
    static void SortAll();

    /// The layers by type.
    static const std::map<UISortLayerType, UISortLayer>& layerDictionary();
    /// The layer of a type, or null.
    static UISortLayer* Find(UISortLayerType layer);
};

} // namespace VornEngine::WindowUI
