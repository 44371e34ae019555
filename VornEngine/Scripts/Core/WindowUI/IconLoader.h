#pragma once
// The client's loader widget type for external images: the framework's
// start-up registers this type with the UI toolkit as its loader extension,
// so every loader of every package is made as one. "ui://" urls are resolved
// by the toolkit; other urls are icon resource paths served by IconPool: the
// loader takes one reference on the icon while it shows it and gives it back
// (by the old url) before it takes the next one.
#include <memory>

#include "host/ui/UIObject.h"

namespace VornEngine::WindowUI {

class IconEntity;

class IconLoader : public Host::UILoader {
public:
    IconLoader();
    ~IconLoader() override;
    /// The pooled icon shown, or null.
    const std::shared_ptr<IconEntity>& iconEntity() const { return m_iconEntity; }

protected:
    void LoadExternal() override;
    void FreeExternal(std::shared_ptr<Host::Texture2D> texture) override;

private:
    std::shared_ptr<IconEntity> m_iconEntity;
};

} // namespace VornEngine::WindowUI
