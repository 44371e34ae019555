#pragma once
// The frame hook of the UI: a behaviour that advances the root (transitions,
// window updates) by the frame's delta time in its Update. The App frame adds
// one to a kept scene object; tests without an Engine call UIRoot::Advance
// (or UITestDriver::Step) instead.
#include <string_view>

#include "host/scene/Component.h"

namespace Host {

class UIStageUpdater : public ScriptBehaviour {
public:
    std::string_view TypeName() const override { return "Host.UI.UIStageUpdater"; }
protected:
    void Update() override;
};

} // namespace Host
