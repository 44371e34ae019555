#pragma once
// Consumer of the log messages that Logger receives from the host. The
// framework's writer keeps nothing; a build that stores or uploads log
// records derives from it and installs its writer with Logger::SetLogWriter.
#include "Core/Log/LogInfo.h"

namespace VornEngine::Core {

class LogWriter {
public:
    virtual ~LogWriter() = default;
    /// One received message. Runs on whichever thread wrote the message, so an
    /// override must be thread-safe. The framework's writer discards it.
    virtual void Received(const LogInfo& info) { (void)info; }
};

} // namespace VornEngine::Core
