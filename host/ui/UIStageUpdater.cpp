/*
 * Passes each Update's frame delta time to the UI root.
 */
#include "host/ui/UIStageUpdater.h"

#include "host/Time.h"
#include "host/ui/UIRoot.h"

namespace Host {

void UIStageUpdater::Update() { UIRoot::inst().Advance(Time::deltaTime()); }

} // namespace Host
