/*
 * Typing stores the text first and then dispatches the change event, so listeners run after
 * setText; loading adds an optional prompt.
 */
#include "host/ui/UITextInput.h"

#include "host/ui/UIPackageNode.h"

namespace Host {

void UITextInput::Type(const std::string& value) {
    setText(value);
    DispatchEvent(UIEvents::Changed, value);
}

bool UITextInput::ReadProperties(const UIPackageNode& node) {
    if (!UITextField::ReadProperties(node)) return false;
    promptText = node.json.value("prompt", promptText);
    return true;
}

} // namespace Host
