#pragma once
// A text in a font, size and colour; the base of the rich text and input
// kinds. Main thread only.
#include <cstdint>
#include <string>

#include "host/ui/UIObjectBase.h"

namespace Host {

class UITextField : public UIObject {
public:
    std::string kind() const override { return "text"; }
    std::string text() const override { return m_text; }
    void setText(const std::string& value) override;
    std::uint32_t color = 0x000000FFu;
    float fontSize = 24;
    std::string font;  ///< "" uses the default font
    /// With autoSize the height follows the text (line count × line height).
    bool autoSizeHeight = false;
    /// Height the text needs: lines × fontSize × 1.25.
    float textHeight() const;
    /// The font drawn with: `font`, else the toolkit's default font.
    std::string effectiveFont() const;
    /// The built-in font resource of effectiveFont() ("" when it is not registered).
    std::string fontResource() const;

    bool ReadProperties(const UIPackageNode& node) override;

private:
    std::string m_text;
};

} // namespace Host
