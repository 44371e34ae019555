/*
 * Fills the range and value from the JSON node; a member left out keeps its current number.
 */
#include "host/ui/UIProgressBar.h"

#include "host/ui/UIPackageNode.h"

namespace Host {

bool UIProgressBar::ReadComponentProperties(const UIPackageNode& node) {
    const nlohmann::json& n = node.json;
    min = n.value("min", min);
    max = n.value("max", max);
    value = n.value("value", value);
    return true;
}

} // namespace Host
