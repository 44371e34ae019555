#pragma once
// A timer: finishes on the first frame at which the summed scaled frame times
// reach the delay (a delay of 0 or less finishes on its first frame). Being
// measured in scaled time, it stretches when the game's time scale is lowered.
// Main thread only.
#include "Core/Action/ActionBase.h"

namespace VornEngine::Core {

class DelayAction : public ActionBase {
public:
    /// A delay of `time` seconds.
    explicit DelayAction(float time);

    /// The delay in seconds.
    float delayTime() const { return m_delayTime; }
    /// Scaled time accumulated so far.
    float delay() const { return m_delay; }

protected:
    void OnExecute(float deltaTime) override;
    void OnReset() override;
    void OnDispose() override;

private:
    float m_delayTime;
    float m_delay = 0.0f;
};

} // namespace VornEngine::Core
