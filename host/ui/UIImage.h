#pragma once
// A picture: a texture tinted by a colour. Main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "host/ui/UIObjectBase.h"

namespace Host {

class UIImage : public UIObject {
public:
    std::string kind() const override { return "image"; }
    /// RGBA colour multiplied over the image.
    std::uint32_t color = 0xFFFFFFFFu;
    std::shared_ptr<Texture2D> texture;

    bool ReadProperties(const UIPackageNode& node) override;
};

} // namespace Host
