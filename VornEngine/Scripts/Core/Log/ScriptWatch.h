#pragma once
// A stopwatch that writes how long a piece of work took, coloured by speed:
//     ScriptWatch::Start("open_window");
//     ...
//     ScriptWatch::Stop();  // "<color=#00ff00>[Script Watch] open_window 耗时: 12.5毫秒</color>"
// Enabled in every run model but Release. One shared stopwatch and mark, so
// measurements do not nest. Main thread.
#include <string>

#include "host/Stopwatch.h"

namespace VornEngine::Debuger {

class ScriptWatch {
public:
    ScriptWatch() = delete;

    /// Sets enabledWatch.
    static void Initialize(bool enabled);
    /// When enabled: keeps the mark, resets and starts the stopwatch.
    static void Start(std::string markStr);
    /// When enabled: stops the stopwatch and writes to the info log
    /// "<color={0}>[Script Watch] {1} 耗时: {2}毫秒</color>" with the colour
    /// ("#00ff00" up to 30 ms, "#00ffff" below 100 ms, "#ff0000" from 100 ms),
    /// the mark and the elapsed milliseconds (fractions kept, e.g. 12.5).
    static void Stop();

    /// The colour for an elapsed time in milliseconds.
    static const char* ColorFor(double elapsedMilliseconds);

    inline static bool enabledWatch = false;
    inline static Host::Stopwatch stopwatch;
    inline static std::string mark;
};

} // namespace VornEngine::Debuger
