#pragma once
// A text field the user types into. Main thread only.
#include <string>

#include "host/ui/UITextField.h"

namespace Host {

class UITextInput : public UITextField {
public:
    std::string kind() const override { return "input"; }
    /// Text typed by the user: sets the text and fires "onChanged" (a program setText does not).
    void Type(const std::string& value);
    std::string promptText;

    bool ReadProperties(const UIPackageNode& node) override;
};

} // namespace Host
