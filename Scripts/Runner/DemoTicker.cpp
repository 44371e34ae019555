/*
 * Reads the beat interval from the scene, then runs one endless routine from Start that waits,
 * counts and logs; at quit the counters are logged as totals.
 */
#include "Scripts/Runner/DemoTicker.h"

#include "host/Log.h"
#include "host/Time.h"
#include "host/scene/SceneFields.h"

namespace TavikGame {

void DemoTicker::ReadFields(const Host::SceneFields& fields) {
    interval = fields.Number("interval", interval);
    // The negated test also catches NaN, for which "interval <= 0.0" would be false.
    if (!(interval > 0.0)) {
        Host::Debug::LogWarning("DemoTicker: interval must be positive; using 1 s");
        interval = 1.0;
    }
}

void DemoTicker::Awake() { Host::Debug::Log("DemoTicker: awake on '" + gameObject()->GetPath() + "'"); }

void DemoTicker::Start() { StartCoroutine(Beat()); }

Host::Routine DemoTicker::Beat() {
    for (;;) {
        // Waiting comes first, so beat 1 is logged one interval after the start.
        co_yield Host::WaitForSeconds(static_cast<float>(interval));
        ++beats;
        Host::Debug::Log("DemoTicker: beat " + std::to_string(beats) + " at " + std::to_string(Host::Time::time()) +
                         " s of game time");
    }
}

void DemoTicker::OnApplicationQuit() {
    Host::Debug::Log("DemoTicker: quit after " + std::to_string(frames) + " frames, " + std::to_string(fixedSteps) +
                     " fixed steps, " + std::to_string(beats) + " beats");
}

} // namespace TavikGame
