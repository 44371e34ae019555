/*
 * Reads an image's tint and, when the url names an image item, takes the texture from the package
 * that owns the item.
 */
#include "host/ui/UIImage.h"

#include "host/ui/UIPackage.h"
#include "host/ui/UIPackageNode.h"

namespace Host {

bool UIImage::ReadProperties(const UIPackageNode& node) {
    if (!UIObject::ReadProperties(node) || !node.ReadColor(*this, color)) return false;
    const nlohmann::json& n = node.json;
    if (n.contains("url"))
        if (auto* item = UIPackage::GetItemByURL(n.value("url", "")); item && item->type == UIPackageItem::Type::Image)
            texture = item->owner->GetTexture(*item);
    return true;
}

} // namespace Host
