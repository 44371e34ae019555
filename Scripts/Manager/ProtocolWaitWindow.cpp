/*
 * Builds the overlay's content on demand and ties its transition to the window's visibility.
 * ShowWindow shows only after BuildContent has succeeded, and OnShown and OnHide start and stop
 * the transition. ani_t0 stays null until the content is built, so its users check it first.
 */
#include "Scripts/Manager/ProtocolWaitWindow.h"

#include <memory>
#include <string>

#include "host/Log.h"
#include "host/TypeName.h"
#include "host/ui/UIComponent.h"
#include "host/ui/UIPackage.h"
#include "host/ui/UITransition.h"

HOST_TYPE_NAME(TavikGame::ProtocolWaitWindow, "TavikGame.ProtocolWaitWindow");

namespace TavikGame {

bool ProtocolWaitWindow::BuildContent() {
    // An existing content pane means the build is done. The failure paths below return before
    // setting one, so a later show tries the whole build again.
    if (contentPane()) return true;
    if (!Host::UIPackage::GetByName(PACKAGE_NAME)) {
        Host::Debug::LogError(std::string("protocol wait window: UI package \"") + PACKAGE_NAME +
                              "\" is not loaded, \"" + COMPONENT_NAME + "\" cannot be shown");
        return false;
    }
    auto content = std::dynamic_pointer_cast<Host::UIComponent>(Host::UIPackage::CreateObject(PACKAGE_NAME, COMPONENT_NAME));
    // Null both when no object was created and when the created object is not a UIComponent.
    if (!content) {
        Host::Debug::LogError(std::string("protocol wait window: no component \"") + COMPONENT_NAME +
                              "\" in UI package \"" + PACKAGE_NAME + "\"");
        return false;
    }
    setContentPane(content);
    MakeFullScreen();
    setSortingOrder(SORTING_ORDER);
    ani_t0 = content->GetTransition(TRANSITION_NAME);
    return true;
}

bool ProtocolWaitWindow::ShowWindow() {
    if (!BuildContent()) return false;
    Show();
    return true;
}

void ProtocolWaitWindow::HideWindow() {
    if (isShowing()) Hide();
}

void ProtocolWaitWindow::Reset() {
    if (!ani_t0) return;
    if (ani_t0->playing()) ani_t0->Stop();
    ani_t0->Play();
}

void ProtocolWaitWindow::OnShown() {
    if (ani_t0) ani_t0->Play();
}

void ProtocolWaitWindow::OnHide() {
    if (ani_t0) ani_t0->Stop();
}

} // namespace TavikGame
