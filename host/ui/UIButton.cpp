/*
 * Handles a button's selection, its clicks and its loading from a package node. A click plays the
 * sound first, then check mode flips the selection, radio mode only ever sets it, and common mode
 * leaves it alone.
 */
#include "host/Log.h"
#include "host/LogFormat.h"
#include "host/ui/UIButton.h"

#include "host/ui/UIPackage.h"
#include "host/ui/UIPackageNode.h"
#include "host/ui/UIRoot.h"

namespace Host {

void UIButton::setSelected(bool s) {
    m_selected = s;
    // Page 1 is selected, page 0 is not; with fewer than two pages only the flag changes.
    if (auto* c = GetController("button"); c && c->pageCount() >= 2) c->setSelectedIndex(s ? 1 : 0);
}

void UIButton::OnEvent(UIEventContext& context) {
    if (context.type != UIEvents::Click || context.sender != this) return;
    if (!sound.empty())
        if (auto* r = root()) r->PlayOneShotSound(sound, soundVolumeScale);
    if (mode == Mode::Check) setSelected(!m_selected);
    else if (mode == Mode::Radio) setSelected(true);
}

bool UIButton::ReadComponentProperties(const UIPackageNode& node) {
    const nlohmann::json& n = node.json;
    if (n.contains("sound")) {
        std::string snd = n.value("sound", "");
        // A bare name found in the node's package becomes a full item URL; other values, such as
        // resource paths, stay as written.
        if (!snd.empty() && snd.rfind(UIPackage::URL_PREFIX, 0) != 0 && node.package && node.package->GetItem(snd))
            snd = UIPackage::GetItemURL(node.package->name(), snd);
        sound = snd;
    }
    soundVolumeScale = n.value("soundVolumeScale", soundVolumeScale);
    if (n.contains("title")) title = n.value("title", "");
    std::string modeName = n.value("mode", "");
    // A missing or unknown mode name keeps the current mode.
    if (modeName == "check") mode = Mode::Check;
    else if (modeName == "radio") mode = Mode::Radio;
    else if (modeName == "common") mode = Mode::Common;
    return true;
}

} // namespace Host
