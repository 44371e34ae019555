#pragma once
// The protocol-wait overlay's window: the component "wait_tcp_window" of the
// UI package "wait", full screen, above every window layer (sorting order
// 2147483647), with its transition "ani_t0" played while shown and stopped
// when hidden.
//
// The package is loaded by the scripts. When it is not there at a show, the
// error is logged naming it, the window stays off screen, and its content is
// built at the next show that finds the package. Main thread only.
#include <climits>

#include "host/ui/UIRoot.h"

namespace Host {
class UITransition;
}

namespace TavikGame {

class ProtocolWaitWindow : public Host::UIWindowBase {
public:
    static constexpr const char* PACKAGE_NAME = "wait";
    static constexpr const char* COMPONENT_NAME = "wait_tcp_window";
    static constexpr const char* TRANSITION_NAME = "ani_t0";
    static constexpr int SORTING_ORDER = INT_MAX;

    /// Builds the content when needed, then shows; false (logged) when the
    /// package is not loaded.
    bool ShowWindow();
    /// Hides when showing.
    void HideWindow();
    /// Stops ani_t0 if it plays, then plays it from the start.
    void Reset();

    Host::UITransition* ani_t0 = nullptr;

protected:
    void OnShown() override;
    void OnHide() override;

private:
    bool BuildContent();
};

} // namespace TavikGame
