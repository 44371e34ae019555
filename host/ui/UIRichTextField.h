#pragma once
// A text field of the rich text kind. Main thread only.
#include <string>

#include "host/ui/UITextField.h"

namespace Host {

class UIRichTextField : public UITextField {
public:
    std::string kind() const override { return "richtext"; }
};

} // namespace Host
