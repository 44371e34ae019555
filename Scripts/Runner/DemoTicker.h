#pragma once
// A small component of the launch demo: counts its frames and fixed steps and
// logs a beat every `interval` seconds of game time from a routine, so a run
// of the runner shows the frame loop, the fixed step and routines at work.
#include "host/scene/Component.h"

namespace TavikGame {

class DemoTicker : public Host::ScriptBehaviour {
    HOST_COMPONENT(DemoTicker, "TavikGame.DemoTicker")

    /// Seconds of game time between two beats (scene field "interval", default 1).
    double interval = 1.0;
    /// Frames and fixed steps seen, and beats logged.
    int frames = 0;
    int fixedSteps = 0;
    int beats = 0;

protected:
    void ReadFields(const Host::SceneFields& fields) override;
    void Awake() override;
    void Start() override;
    void Update() override { ++frames; }
    void FixedUpdate() override { ++fixedSteps; }
    void OnApplicationQuit() override;

private:
    Host::Routine Beat();
};

} // namespace TavikGame
