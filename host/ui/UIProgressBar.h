#pragma once
// A component showing a value between a minimum and a maximum. Main thread only.
#include <string>

#include "host/ui/UIComponent.h"

namespace Host {

class UIProgressBar : public UIComponent {
public:
    std::string kind() const override { return "progress"; }
    double min = 0;
    double max = 100;
    double value = 0;

protected:
    bool ReadComponentProperties(const UIPackageNode& node) override;
};

} // namespace Host
