#pragma once
// One log message as the host reported it to the log-message hook.
#include <string>

#include "host/Log.h"

namespace VornEngine::Core {

class LogInfo {
public:
    LogInfo(std::string content, std::string track, Host::LogType type)
        : content(std::move(content)), track(std::move(track)), type(type) {}

    /// The message text.
    std::string content;
    /// The stack trace that came with it (often empty).
    std::string track;
    /// The host's log kind: error, assert, warning, log or exception.
    Host::LogType type;
};

} // namespace VornEngine::Core
