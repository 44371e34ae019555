#pragma once
// The client's loader widget type for external images: the framework's
// start-up registers this type (not an instance) with the UI toolkit, so
// every loader of every package is made as one. For now only the type and
// its name exist; its loading of external images is not part of it yet.
namespace VornEngine::WindowUI {

class IconLoader {
public:
    IconLoader();
    virtual ~IconLoader();
};

} // namespace VornEngine::WindowUI
