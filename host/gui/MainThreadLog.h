#pragma once
// The main-thread log event: every log line, from any thread, delivered to
// the handlers on the main thread (lines written on the main thread at once,
// others at the next frame's main-thread hand-off), in the order written.
// Main thread only (adding and removing handlers).
#include <functional>
#include <string>

#include "host/Log.h"

namespace Host {

class MainThreadLog {
public:
    using Handler = std::function<void(const std::string& text, const std::string& stackTrace, LogType type)>;
    /// Returns an id for RemoveHandler.
    static int AddHandler(Handler handler);
    static void RemoveHandler(int id);
};

} // namespace Host
