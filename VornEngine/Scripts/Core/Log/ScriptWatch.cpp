/*
 * Times one piece of work at a time: Stop reads the stopwatch and mark that the last Start set,
 * and Start begins a new measurement even when the previous one was not stopped.
 */
#include "Core/Log/ScriptWatch.h"

#include "host/LogFormat.h"

namespace VornEngine::Debuger {

void ScriptWatch::Initialize(bool enabled) { enabledWatch = enabled; }

void ScriptWatch::Start(std::string markStr) {
    if (!enabledWatch) return;
    mark = std::move(markStr);
    stopwatch.Restart();
}

const char* ScriptWatch::ColorFor(double elapsedMilliseconds) {
    // Exactly 30.0 is still green and 100.0 is already red, so 30.5 gives "#00ffff".
    if (elapsedMilliseconds <= 30.0) return "#00ff00";
    if (elapsedMilliseconds < 100.0) return "#00ffff";
    return "#ff0000";
}

void ScriptWatch::Stop() {
    if (!enabledWatch) return;
    stopwatch.Stop();
    const double elapsed = stopwatch.ElapsedMillisecondsDouble();
    Host::Debug::LogFormat("<color={0}>[Script Watch] {1} 耗时: {2}毫秒</color>", ColorFor(elapsed), mark, elapsed);
}

} // namespace VornEngine::Debuger
