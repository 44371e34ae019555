#pragma once
// The client's global log switch. Logger::Initialize(AppConfig.enableLog)
// runs once during start-up; switched off, the host's logger writes nothing
// at all, whoever writes (LogUser objects and framework lines alike).
#include <memory>

#include "Core/Log/LogWriter.h"

namespace VornEngine::Core {

class Logger {
public:
    Logger() = delete;

    /// Applies the switch: the host's logger on or off, then logEnabled. When
    /// on, also creates a new LogWriter and (re)registers the threaded
    /// log-message handler, so it is registered once however often this runs.
    static void Initialize(bool enable);

    /// False until Initialize; then the last switch applied. Any thread.
    static bool logEnabled();

    /// The writer that receives every host log message; none until
    /// Initialize(true). Any thread.
    static std::shared_ptr<LogWriter> logWriter();
    /// Replaces the writer (none: received messages are dropped). Any thread.
    static void SetLogWriter(std::shared_ptr<LogWriter> writer);

private:
    /// The host's log-message hook: hands each message to logWriter as a
    /// LogInfo. Runs on the thread that logged.
    static void ReceivedThreaded(const std::string& condition, const std::string& stackTrace, Host::LogType type);
};

} // namespace VornEngine::Core
