#pragma once
// The window layers, bottom to top. A layer's base sort order is its value
// times UIWindowLayer::LAYER_INTERVAL; windows of a higher layer are drawn
// above every window of a lower one.
#include <cstdint>
#include <string>

namespace VornEngine::WindowUI {

enum class UISortLayerType : std::int32_t {
    Scene = 0,
    SceneTop = 1,
    WindowBottom = 2,
    MainWindow = 3,
    MainTop = 4,
    Window = 5,
    WindowTop = 6,
    Popup = 7,
    Guide = 8,
    Notification = 9,
    Network = 10,
    Loader = 11,
    Forward = 12,
};

/// Every layer, in declaration order.
inline constexpr UISortLayerType UI_SORT_LAYER_TYPES[] = {
    UISortLayerType::Scene,        UISortLayerType::SceneTop, UISortLayerType::WindowBottom,
    UISortLayerType::MainWindow,   UISortLayerType::MainTop,  UISortLayerType::Window,
    UISortLayerType::WindowTop,    UISortLayerType::Popup,    UISortLayerType::Guide,
    UISortLayerType::Notification, UISortLayerType::Network,  UISortLayerType::Loader,
    UISortLayerType::Forward,
};

/// The value's name ("Popup"); the number in decimal for a value that names no layer.
std::string UISortLayerTypeName(std::int32_t value);
inline std::string UISortLayerTypeName(UISortLayerType value) { return UISortLayerTypeName(static_cast<std::int32_t>(value)); }

} // namespace VornEngine::WindowUI
