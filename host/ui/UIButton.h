#pragma once
// A clickable component with a title, a mode (common, check, radio) and a
// click sound. Main thread only.
#include <string>

#include "host/ui/UIComponent.h"

namespace Host {

class UIButton : public UIComponent {
public:
    enum class Mode { Common, Check, Radio };
    std::string kind() const override { return "button"; }
    std::string text() const override { return title; }
    void setText(const std::string& value) override { title = value; }
    std::string title;
    Mode mode = Mode::Common;
    /// Played through the root's UI sound on every click ("ui://pkg/sound" or a
    /// built-in resource path; "" for none), at the root's volume × soundVolumeScale.
    std::string sound;
    float soundVolumeScale = 1;
    bool selected() const { return m_selected; }
    void setSelected(bool s);

protected:
    bool ReadComponentProperties(const UIPackageNode& node) override;
    void OnEvent(UIEventContext& context) override;

private:
    bool m_selected = false;
};

} // namespace Host
