/*
 * Stores a text, works out its height from its line breaks and looks up its font in the toolkit
 * settings. Only setText applies the automatic height, so a later change of font size alone does
 * not resize the field.
 */
#include "host/Log.h"
#include "host/LogFormat.h"
#include "host/ui/UITextField.h"

#include <algorithm>

#include "host/ui/UIPackageNode.h"
#include "host/ui/UIToolkitSettings.h"

namespace Host {

void UITextField::setText(const std::string& value) {
    m_text = value;
    if (autoSizeHeight) SetSize(width(), textHeight());
}

float UITextField::textHeight() const {
    if (m_text.empty()) return 0;
    // Two line breaks make 3 lines, which at size 24 need 3 × 24 × 1.25 = 90.
    auto lines = 1 + std::count(m_text.begin(), m_text.end(), '\n');
    return static_cast<float>(lines) * fontSize * 1.25f;
}

std::string UITextField::effectiveFont() const { return font.empty() ? UIToolkitSettings::defaultFont() : font; }

std::string UITextField::fontResource() const {
    const auto& fonts = UIToolkitSettings::registeredFonts();
    auto it = fonts.find(effectiveFont());
    return it == fonts.end() ? std::string() : it->second;
}

bool UITextField::ReadProperties(const UIPackageNode& node) {
    if (!UIObject::ReadProperties(node)) return false;
    const nlohmann::json& n = node.json;
    if (n.contains("fontSize")) fontSize = n.value("fontSize", 24.0f);
    if (n.contains("font")) font = n.value("font", "");
    if (n.contains("autoSize")) autoSizeHeight = n.value("autoSize", false);
    // Comes after size and autoSize because setText uses both to set the height.
    if (n.contains("text")) setText(n.value("text", ""));
    if (!node.ReadColor(*this, color)) return false;
    return true;
}

} // namespace Host
